/*
 * Creates PixelSurface records with a table of row pointers over pixel memory of one of three
 * kinds: malloc'd and owned, a post-processor block, or memory borrowed from the caller.
 * FreeSurface releases each kind its own way. The copy, stretch, compose and fill routines reach
 * pixels only through the row table, clip to the surfaces and to the destination's clip rectangle,
 * and move pixels raw, so source and destination need matching pixel sizes. The keyed variants
 * skip source pixels equal to a key colour. 32-bit rows are handled four pixels at a time with GCC
 * vector types.
 */
#include "player/render/pixel_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Largest pixel memory of one surface.
constexpr int64_t kMaxSurfaceBytes = int64_t{1} << 30;

// Pixel memory size, or -1 when the size is not positive or too large.
int64_t PixelBytes(int32_t bpp, int32_t width, int32_t height) {
  // Checking the pixel count before multiplying keeps the product within int64. Example: 16384 x
  // 16384 at 4 bytes is exactly 2^30 and allowed; one more row is refused.
  if (width <= 0 || height <= 0) return -1;
  int64_t pixels = int64_t{width} * height;  // below 2^62
  if (pixels > kMaxSurfaceBytes) return -1;
  int64_t bytes = pixels * BytesPerPixel(bpp);
  return bytes > kMaxSurfaceBytes ? -1 : bytes;
}

// A record with its fields set for the depth and size; no pixel memory.
PixelSurface* NewRecord(int32_t bpp, int32_t width, int32_t height) {
  auto* s = new (std::nothrow) PixelSurface;
  if (!s) return nullptr;
  try {
    // The row table comes before any pixel memory, so a failure here only needs the record
    // deleted.
    s->Rows.resize(static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    delete s;
    return nullptr;
  }
  s->Width = width;
  s->Height = height;
  // A new surface clips to its full area.
  s->Clip = 1;
  s->ClipLeft = 0;
  s->ClipRight = width;
  s->ClipTop = 0;
  s->ClipBottom = height;
  s->BitsPerPixel = bpp;
  s->KeyColour = KeyColourForDepth(bpp);
  return s;
}

void SetRows(PixelSurface* s, uint8_t* data, int64_t pitch) {
  s->Data = data;
  // The offset is 64-bit because pitch is; rows may be spaced wider than their pixels when a
  // caller gives the pitch.
  for (int32_t y = 0; y < s->Height; ++y) s->Rows[static_cast<size_t>(y)] = data + y * pitch;
}

// --- pixel access by depth ---

struct Pixel24 {
  uint8_t b[3];
};

inline uint32_t Load(const uint8_t* p, uint8_t) { return *p; }
inline uint32_t Load(const uint8_t* p, uint16_t) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// 24-bit pixels have no aligned type, so they are read byte by byte, lowest byte first.
inline uint32_t Load(const uint8_t* p, Pixel24) { return p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16); }
inline uint32_t Load(const uint8_t* p, uint32_t) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The key compares with as many low bytes as a pixel has.
template <typename Px>
constexpr uint32_t KeyMask() {
  // Example: a 16-bit pixel is compared with key & 0xFFFF, a 24-bit one with key & 0xFFFFFF.
  return sizeof(Px) >= 4 ? 0xFFFFFFFFu : (1u << (8 * sizeof(Px))) - 1;
}

template <typename Px>
inline bool IsKey(const uint8_t* p, uint32_t key) {
  return Load(p, Px{}) == (key & KeyMask<Px>());
}

template <typename Px>
void CopyRowKeyed(const uint8_t* s, uint8_t* d, int32_t w, uint32_t key) {
  for (int32_t i = 0; i < w; ++i, s += sizeof(Px), d += sizeof(Px))
    if (!IsKey<Px>(s, key)) std::memcpy(d, s, sizeof(Px));
}

// 32-bit rows, the common case: four pixels at a time with a mask of the
// key pixels (GCC vector extensions, so the same code serves the sign's
// processor and a PC).
typedef uint32_t Quad __attribute__((vector_size(16)));

void CopyRowKeyed32(const uint8_t* s, uint8_t* d, int32_t w, uint32_t key) {
  const Quad keys = {key, key, key, key};
  int32_t i = 0;
  for (; i + 4 <= w; i += 4, s += 16, d += 16) {
    Quad source, target;
    std::memcpy(&source, s, 16);
    std::memcpy(&target, d, 16);
    // Lanes equal to the key become all-ones and keep the destination pixel there.
    Quad keep = reinterpret_cast<Quad>(source == keys);
    target = (target & keep) | (source & ~keep);
    std::memcpy(d, &target, 16);
  }
  // The last 0..3 pixels, with s and d already past the vector part.
  CopyRowKeyed<uint32_t>(s, d, w - i, key);
}

// The rectangle copy's clipping; false when nothing is left to copy.
bool ClipCopy(const PixelSurface* src, const PixelSurface* dst, int32_t& sx, int32_t& sy, int32_t& dx, int32_t& dy,
              int32_t& w, int32_t& h) {
  if (!src || !dst || !src->Data || !dst->Data) return false;
  // Both surfaces must use one pixel size: pixels are moved raw.
  if (src->BitsPerPixel != dst->BitsPerPixel) return false;
  // The destination's clip rectangle, never reaching past its edges.
  int32_t left = std::max(dst->ClipLeft, 0), top = std::max(dst->ClipTop, 0);
  int32_t right = std::min(dst->ClipRight, dst->Width), bottom = std::min(dst->ClipBottom, dst->Height);
  if (sx >= src->Width || sy >= src->Height || dx >= right || dy >= bottom) return false;
  // Kept in 64 bits so adding negative offsets to large sizes cannot overflow.
  int64_t W = w, H = h, SX = sx, SY = sy, DX = dx, DY = dy;
  // Example: sx = -3, w = 10, dx = 5 becomes sx = 0, w = 7, dx = 8, so the cut columns also move
  // the destination.
  if (SX < 0) { W += SX; DX -= SX; SX = 0; }
  if (SY < 0) { H += SY; DY -= SY; SY = 0; }
  if (SX + W > src->Width) W = src->Width - SX;
  if (SY + H > src->Height) H = src->Height - SY;
  // Cuts on the destination side move the source start by the same amount, so source and
  // destination pixels stay paired.
  if (DX < left) { SX += left - DX; W -= left - DX; DX = left; }
  if (DY < top) { SY += top - DY; H -= top - DY; DY = top; }
  if (DX + W > right) W = right - DX;
  if (DY + H > bottom) H = bottom - DY;
  if (W <= 0 || H <= 0) return false;
  sx = static_cast<int32_t>(SX);
  sy = static_cast<int32_t>(SY);
  dx = static_cast<int32_t>(DX);
  dy = static_cast<int32_t>(DY);
  w = static_cast<int32_t>(W);
  h = static_cast<int32_t>(H);
  return true;
}

void CopyRect(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
              int32_t h, bool keyed) {
  if (!ClipCopy(src, dst, sx, sy, dx, dy, w, h)) return;
  int32_t bpp = src->BitsPerPixel;
  // Other depths, 15 included, copy nothing.
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
  size_t p = static_cast<size_t>(BytesPerPixel(bpp));
  // Keyed copies compare with the destination's key colour.
  uint32_t key = dst->KeyColour;
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* s = src->Row(sy + i) + sx * p;
    uint8_t* d = dst->Row(dy + i) + dx * p;
    if (!keyed) {
      // memmove keeps the copy correct when source and destination are one surface with
      // overlapping rows.
      std::memmove(d, s, static_cast<size_t>(w) * p);
      continue;
    }
    switch (bpp) {
      case 8: CopyRowKeyed<uint8_t>(s, d, w, key); break;
      case 16: CopyRowKeyed<uint16_t>(s, d, w, key); break;
      case 24: CopyRowKeyed<Pixel24>(s, d, w, key); break;
      default: CopyRowKeyed32(s, d, w, key); break;
    }
  }
}

// The error-term walk of one axis of the scaled copy: `span` and `dspan`
// are the source and destination spans less one.
struct Stepper {
  // inc is the number of whole source steps per destination pixel; dd is the error term; i1 and i2
  // are its increments without and with an extra step.
  int32_t inc = 0, dd = 0, i1 = 0, i2 = 0;
  Stepper(int32_t span, int32_t dspan) {
    if (dspan > 0) {
      // Example, 8 source pixels onto 4 (span 7, dspan 3): inc 2, remainder 1, i1 2, dd -1, i2 -4.
      // Stepping from 0 gives 0, 2, 5, 7, ending on the last source pixel.
      inc = span / dspan;
      span %= dspan;
    }
    // Example, 4 onto 8 (span 3, dspan 7): inc 0, i1 6, dd -1, i2 -8, which gives 0, 0, 1, 1, 2,
    // 2, 3, 3.
    i1 = 2 * span;
    dd = i1 - dspan;
    i2 = dd - dspan;
  }
  // Moves a source coordinate on by one destination pixel.
  void Step(int32_t& position) {
    position += inc;
    if (dd >= 0) {
      position += 1;
      dd += i2;
    } else {
      dd += i1;
    }
  }
};

// One destination row of the scaled copy: `columns` holds the source
// offset of each destination pixel, the same for every row.
template <typename Px, bool Keyed>
void StretchRow(const uint8_t* s, uint8_t* d, const std::vector<int32_t>& columns, uint32_t key) {
  const size_t p = sizeof(Px);
  for (int32_t offset : columns) {
    const uint8_t* from = s + static_cast<size_t>(offset) * p;
    // Keyed is a template argument, so the unkeyed form drops the key test at compile time.
    if (!Keyed || !IsKey<Px>(from, key)) std::memcpy(d, from, p);
    d += p;
  }
}

template <bool Keyed>
void StretchRect(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                 int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
  if (!src || !dst || !src->Data || !dst->Data) return;
  // The source is read with the destination's pixel size: both must match.
  if (BytesPerPixel(src->BitsPerPixel) != BytesPerPixel(dst->BitsPerPixel)) return;
  if (sx < 0 || sy < 0) return;
  if (sy > src->Height || sx > src->Width || dx > dst->Width || dy > dst->Height) return;
  // Spans are cut to what is left of each surface; a start on the far edge leaves a non-positive
  // size and returns.
  sh = std::min(sh, src->Height - sy);
  sw = std::min(sw, src->Width - sx);
  dh = std::min(dh, dst->Height - dy);
  dw = std::min(dw, dst->Width - dx);
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;

  // The destination range, always inside the surface.
  int64_t dybeg = dy, dyend = int64_t{dy} + dh, dxbeg = dx, dxend = int64_t{dx} + dw;
  // Here the clip rectangle applies only when Clip is 1.
  if (dst->Clip == 1) {
    dybeg = std::max<int64_t>(dybeg, dst->ClipTop);
    dyend = std::min<int64_t>(dyend, dst->ClipBottom);
    dxbeg = std::max<int64_t>(dxbeg, dst->ClipLeft);
    dxend = std::min<int64_t>(dxend, dst->ClipRight);
  }
  dybeg = std::max<int64_t>(dybeg, 0);
  dxbeg = std::max<int64_t>(dxbeg, 0);
  dyend = std::min<int64_t>(dyend, dst->Height);
  dxend = std::min<int64_t>(dxend, dst->Width);
  if (dybeg >= dyend || dxbeg >= dxend) return;

  // Spans as differences of end points: whole source steps per
  // destination pixel and an integer error term for the rest.
  Stepper xs(sw - 1, dw - 1), ys(sh - 1, dh - 1);
  // Destination pixels cut at the left or top still advance the walks. The visible part then
  // samples the same source pixels as an uncut copy would, and sx and sy move with it.
  for (int64_t x = dx; x < dxbeg; ++x) xs.Step(sx);
  for (int64_t y = dy; y < dybeg; ++y) ys.Step(sy);

  int32_t bpp = dst->BitsPerPixel;
  if (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return;
  int32_t p = BytesPerPixel(bpp);
  // The depth's fixed key colour, not the destination record's KeyColour.
  uint32_t key = KeyColourForDepth(bpp);
  auto row = p == 1   ? &StretchRow<uint8_t, Keyed>
             : p == 2 ? &StretchRow<uint16_t, Keyed>
             : p == 3 ? &StretchRow<Pixel24, Keyed>
                      : &StretchRow<uint32_t, Keyed>;
  // The horizontal walk is the same for every row: once, into a table.
  std::vector<int32_t> columns(static_cast<size_t>(dxend - dxbeg));
  int32_t column = 0;
  // The offsets are relative to sx; each row reads from src->Row(sy) + sx.
  for (int32_t& c : columns) {
    c = column;
    xs.Step(column);
  }
  for (int64_t y = dybeg; y < dyend; ++y) {
    row(src->Row(sy) + int64_t{sx} * p, dst->Row(static_cast<int32_t>(y)) + dxbeg * p, columns, key);
    // sy moves on by one destination row, repeating or skipping source rows as the ratio needs.
    ys.Step(sy);
  }
}

}  // namespace

// Unknown depths count as one byte, so a size is never zero.
int32_t BytesPerPixel(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 1;
  }
}

uint32_t KeyColourForDepth(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
    case 16: return 0xF81F;
    case 24: return 0xFF00FF;
    case 32: return kEmptyColour;
    default: return 0;
  }
}

PixelSurface* CreateSurface(int32_t bpp, int32_t width, int32_t height) {
  int64_t bytes = PixelBytes(bpp, width, height);
  if (bytes < 0) return nullptr;
  PixelSurface* s = NewRecord(bpp, width, height);
  if (!s) return nullptr;
  auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (!data) {
    delete s;
    return nullptr;
  }
  s->Pixels = PixelSurface::Memory::Owned;
  // Rows are packed, with a pitch of exactly width x bytes, so the pixels form one run.
  SetRows(s, data, int64_t{width} * BytesPerPixel(bpp));
  return s;
}

PixelSurface* CreateSurfaceInPpMemory(int32_t bpp, int32_t width, int32_t height, int32_t fromReserved) {
  int64_t bytes = PixelBytes(bpp, width, height);
  EPostProcessor* pp = PostProcessor();
  if (bytes < 0 || !pp) return nullptr;
  PixelSurface* s = NewRecord(bpp, width, height);
  if (!s) return nullptr;
  // This fits in 32 bits because PixelBytes never exceeds 2^30.
  uint32_t size = static_cast<uint32_t>(bytes);
  // 1 takes a block from reserved memory; any other value takes kernel memory.
  PpBlock block = fromReserved == 1 ? pp->AllocBlock(size) : pp->AllocKernelMemory(size);
  if (block.IsNull()) {
    delete s;
    return nullptr;
  }
  // The block is kept so FreeSurface can hand it back.
  s->Block = block;
  s->Pixels = PixelSurface::Memory::PostProcessor;
  SetRows(s, block.Virtual, int64_t{width} * BytesPerPixel(bpp));
  return s;
}

PixelSurface* CreateSurfaceOver(int32_t bpp, int32_t width, int32_t height, uint8_t* data, int32_t pitch,
                                const PpBlock& block) {
  if (!data || PixelBytes(bpp, width, height) < 0 || pitch <= 0) return nullptr;
  PixelSurface* s = NewRecord(bpp, width, height);
  if (!s) return nullptr;
  s->Block = block;
  // FreeSurface frees neither the data nor the block of a borrowed surface; they remain the
  // caller's.
  s->Pixels = PixelSurface::Memory::Borrowed;
  SetRows(s, data, pitch);
  return s;
}

void FreeSurface(PixelSurface* surface) {
  if (!surface) return;
  if (surface->Pixels == PixelSurface::Memory::Owned) {
    std::free(surface->Data);
  } else if (surface->Pixels == PixelSurface::Memory::PostProcessor) {
    // Without a post-processor the block is not handed back, but the record is still deleted.
    if (EPostProcessor* pp = PostProcessor()) pp->FreeBlock(surface->Block);
  }
  delete surface;
}

void CopySurfaceRect(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                     int32_t w, int32_t h) {
  CopyRect(src, dst, sx, sy, dx, dy, w, h, false);
}

void CopySurfaceRectKeyed(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t dx,
                          int32_t dy, int32_t w, int32_t h) {
  CopyRect(src, dst, sx, sy, dx, dy, w, h, true);
}

namespace {

bool SameSize32(const PixelSurface* a, const PixelSurface* b) {
  // Row pitches may differ; only depth and size must match.
  return a && b && a->Data && b->Data && a->BitsPerPixel == 32 && b->BitsPerPixel == 32 && a->Width == b->Width &&
         a->Height == b->Height;
}

// dst = src where src is not the key, else the pixel below: `under` when
// given, else the colour.
void ComposeRows(const PixelSurface* src, const PixelSurface* under, uint32_t colour, PixelSurface* dst) {
  const uint32_t key = dst->KeyColour;
  const Quad keys = {key, key, key, key}, colours = {colour, colour, colour, colour};
  const int32_t w = src->Width;
  for (int32_t y = 0; y < src->Height; ++y) {
    const uint8_t* s = src->Row(y);
    const uint8_t* u = under ? under->Row(y) : nullptr;
    uint8_t* d = dst->Row(y);
    int32_t i = 0;
    for (; i + 4 <= w; i += 4, s += 16, d += 16) {
      Quad source, below = colours;
      std::memcpy(&source, s, 16);
      if (u) {
        std::memcpy(&below, u, 16);
        u += 16;
      }
      const Quad keep = reinterpret_cast<Quad>(source == keys);
      // Key lanes take the pixel below (the under surface's pixel or the colour); the others keep
      // the source.
      source = (below & keep) | (source & ~keep);
      std::memcpy(d, &source, 16);
    }
    for (; i < w; ++i, s += 4, d += 4) {
      uint32_t v;
      std::memcpy(&v, s, 4);
      if (v == key) {
        v = colour;
        // With an under surface present, its pixel replaces the colour just set.
        if (u) std::memcpy(&v, u, 4);
      }
      // u advances for every pixel, key or not, to stay in step with s.
      if (u) u += 4;
      std::memcpy(d, &v, 4);
    }
  }
}

}  // namespace

bool CopySurfaceOverColour(const PixelSurface* src, PixelSurface* dst, uint32_t under) {
  if (!SameSize32(src, dst)) return false;
  ComposeRows(src, nullptr, under, dst);
  return true;
}

bool ComposeSurfaceOver(const PixelSurface* src, const PixelSurface* under, PixelSurface* dst) {
  if (!SameSize32(src, dst) || !SameSize32(under, dst) || dst == src || dst == under) return false;
  ComposeRows(src, under, 0, dst);
  return true;
}

void StretchSurfaceRect(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
  StretchRect<false>(src, dst, sx, sy, sw, sh, dx, dy, dw, dh);
}

void StretchSurfaceRectKeyed(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t sw,
                             int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
  StretchRect<true>(src, dst, sx, sy, sw, sh, dx, dy, dw, dh);
}

void FillSurfaceRect(PixelSurface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!surface || !surface->Data) return;
  // Corners are inclusive: (0, y1, 0, y2) is column 0, not an empty area.
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) std::swap(x1, x2);
  int32_t left = 0, right = surface->Width - 1, top = 0, bottom = surface->Height - 1;
  // ClipRight and ClipBottom are exclusive, hence the -1 for these inclusive bounds.
  if (surface->Clip == 1) {
    left = std::max(left, surface->ClipLeft);
    right = std::min(right, surface->ClipRight - 1);
    top = std::max(top, surface->ClipTop);
    bottom = std::min(bottom, surface->ClipBottom - 1);
  }
  x1 = std::max(x1, left);
  x2 = std::min(x2, right);
  y1 = std::max(y1, top);
  y2 = std::min(y2, bottom);
  if (x2 < x1 || y2 < y1) return;
  int32_t count = x2 - x1 + 1;
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* row = surface->Row(y);
    switch (surface->BitsPerPixel) {
      case 32: {
        // Four pixels a store.
        uint8_t* p = row + int64_t{x1} * 4;
        const Quad quad = {colour, colour, colour, colour};
        int32_t i = 0;
        // Whole groups of four, then single pixels for the 0..3 left.
        for (; i + 4 <= count; i += 4, p += 16) std::memcpy(p, &quad, 16);
        for (; i < count; ++i, p += 4) std::memcpy(p, &colour, 4);
        break;
      }
      case 16: std::fill_n(reinterpret_cast<uint16_t*>(row) + x1, count, static_cast<uint16_t>(colour)); break;
      // 8-bit surfaces take the colour's low byte.
      case 8: std::memset(row + x1, static_cast<int>(colour & 0xFF), static_cast<size_t>(count)); break;
      case 24:
        // Three bytes per pixel, lowest first, the same order Load reads.
        for (uint8_t* p = row + x1 * 3; p < row + (x1 + count) * 3; p += 3) {
          p[0] = static_cast<uint8_t>(colour);
          p[1] = static_cast<uint8_t>(colour >> 8);
          p[2] = static_cast<uint8_t>(colour >> 16);
        }
        break;
      // Other depths, 15 included, fill nothing.
      default: return;
    }
  }
}

void SetSurfacePixel(PixelSurface* surface, int32_t x, int32_t y, uint32_t colour) {
  // Only 32-bit surfaces; the pixel is tested against the surface's edges, not its clip rectangle.
  if (!surface || !surface->Data || surface->BitsPerPixel != 32) return;
  if (x < 0 || y < 0 || x >= surface->Width || y >= surface->Height) return;
  std::memcpy(surface->Row(y) + int64_t{x} * 4, &colour, 4);
}
