/*
 * Implements JBitmap over one owned PixelSurface pointer. Sizing replaces or frees that surface,
 * and pixel access reads rows through ScanLine. Copies, stretches and fills go to the
 * pixel_surface functions, which do their own clipping and key tests. The draw mode picks raw or
 * keyed copies in DrawTo and CopyRectTo, and Swap and Assign move it along with the pixels.
 * CopyDimmed has its own pixel loop: a vector part, chosen once per process by CPU support, then a
 * scalar tail for the pixels left over.
 */
#include "player/render/jbitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The vector part of a row of CopyDimmed: N pixels at a time (GCC vector
// extensions) while N are left; returns the pixels done. The lanes are true
// 16-bit ones, which the products and sums fit (at most 65280), so that the
// multiply is a 16-bit one. An empty pixel is copied as it is.
typedef uint32_t Pixels4 __attribute__((vector_size(16)));
// Each 16-byte vector is also read as eight 16-bit lanes, so each masked pixel byte gets a lane of
// its own.
typedef uint16_t Lanes4 __attribute__((vector_size(16)));
typedef uint32_t Pixels8 __attribute__((vector_size(32)));
typedef uint16_t Lanes8 __attribute__((vector_size(32)));

template <typename Pixels, typename Lanes>
inline __attribute__((always_inline)) int32_t DimPixels(const uint32_t* s, uint32_t* d, int32_t count,
                                                        uint16_t level) {
  // N is the number of pixels per vector: 4 for 16-byte vectors, 8 for 32-byte ones.
  constexpr int N = sizeof(Pixels) / 4;
  Pixels mask, keys;
  Lanes levels, one;
  for (int i = 0; i < N; ++i) {
    // 0x00FF00FF keeps bytes 0 and 2 of a pixel, each at the bottom of its own 16-bit lane;
    // shifting by 8 first brings bytes 1 and 3 there.
    mask[i] = 0x00FF00FFu;
    keys[i] = kEmptyColour;
  }
  for (int i = 0; i < 2 * N; ++i) {
    levels[i] = level;
    one[i] = 1;
  }
  int32_t c = 0;
  // Stops while fewer than N pixels are left; the caller's scalar loop finishes from the returned
  // count.
  for (; c + N <= count; c += N) {
    Pixels v;
    std::memcpy(&v, s + c, sizeof v);
    const Lanes low = reinterpret_cast<Lanes>(v & mask) * levels;
    const Lanes high = reinterpret_cast<Lanes>((v >> 8) & mask) * levels;
    // The shifts stay inside each 16-bit lane, so no mask is needed after them. Each result is
    // below 256, so the second half moves up 8 bits without overlapping the first. Example: byte
    // 200 at level 128 gives 25600, then (25600 + 1 + 100) >> 8 = 100.
    const Pixels dimmed = reinterpret_cast<Pixels>((low + one + (low >> 8)) >> 8) |
                          reinterpret_cast<Pixels>((high + one + (high >> 8)) >> 8) << 8;
    // A 32-bit compare gives all-ones lanes where the whole pixel equals kEmptyColour; those lanes
    // take the key, the rest the dimmed value.
    const Pixels keep = reinterpret_cast<Pixels>(v == keys);
    const Pixels out = (keys & keep) | (dimmed & ~keep);
    std::memcpy(d + c, &out, sizeof out);
  }
  return c;
}

int32_t DimPixels4(const uint32_t* s, uint32_t* d, int32_t count, uint16_t level) {
  return DimPixels<Pixels4, Lanes4>(s, d, count, level);
}

#if defined(__x86_64__)
// Eight pixels at a time in 256-bit registers.
__attribute__((target("avx2"))) int32_t DimPixelsWide(const uint32_t* s, uint32_t* d, int32_t count,
                                                       uint16_t level) {
  // The target attribute lets only this function use AVX2, so it may run only when WidePixels() is
  // true.
  return DimPixels<Pixels8, Lanes8>(s, d, count, level);
}

bool WidePixels() {
  // The CPU check runs on the first call; later calls read the cached result.
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#else
int32_t DimPixelsWide(const uint32_t* s, uint32_t* d, int32_t count, uint16_t level) {
  return DimPixels<Pixels4, Lanes4>(s, d, count, level);
}

bool WidePixels() { return false; }
#endif

}  // namespace

JBitmap::~JBitmap() { FreePixels(); }

void JBitmap::FreePixels() {
  FreeSurface(surface_);
  surface_ = nullptr;
}

void JBitmap::SetSize(int32_t width, int32_t height) {
  if (width == 0 && height == 0) {
    FreePixels();
    return;
  }
  // Example: SetSize(0, 32) on a 96x16 bitmap gives 96x32; without a surface the kept side is 0,
  // so no surface is made.
  if (width == 0) width = Width();
  if (height == 0) height = Height();
  if (surface_ && width == Width() && height == Height()) return;
  FreePixels();
  // CreateSurface returns nullptr for non-positive or oversized sizes or when memory runs out,
  // which leaves the bitmap without surface.
  if (width != 0 && height != 0) surface_ = CreateSurface(32, width, height);
}

void JBitmap::SetSizeInPpMemory(int32_t width, int32_t height, int32_t fromReserved) {
  // Always a new surface, even at the same size.
  FreePixels();
  surface_ = CreateSurfaceInPpMemory(32, width, height, fromReserved);
}

int32_t JBitmap::Width() const { return surface_ ? surface_->Width : 0; }

int32_t JBitmap::Height() const { return surface_ ? surface_->Height : 0; }

uint32_t* JBitmap::Bits() const { return surface_ ? reinterpret_cast<uint32_t*>(surface_->Data) : nullptr; }

uint32_t* JBitmap::ScanLine(int32_t y) const {
  // Computed in 64 bits so that y times Width cannot overflow; y itself is not range-checked.
  return surface_ ? reinterpret_cast<uint32_t*>(surface_->Data) + int64_t{y} * surface_->Width : nullptr;
}

uint32_t JBitmap::GetPixel(int32_t x, int32_t y) const {
  if (!surface_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return kClearColour;
  return ScanLine(y)[x];
}

void JBitmap::SetPixel(int32_t x, int32_t y, uint32_t colour) {
  if (!surface_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  ScanLine(y)[x] = colour;
}

// Goes through SetPixel, so points off the bitmap are dropped.
void JBitmap::Plot(int32_t x, int32_t y, uint32_t colour) { SetPixel(x, y, colour); }

void JBitmap::Fill(uint32_t colour) { FillSurfaceRect(surface_, 0, 0, Width() - 1, Height() - 1, colour); }

void JBitmap::FillRect(const TRect& r, uint32_t colour) {
  // Needed because FillSurfaceRect takes inclusive corners and swaps them: (5, 0, 5, 10) would
  // become columns 4..5.
  if (r.Width() == 0 || r.Height() == 0) return;
  FillSurfaceRect(surface_, r.left, r.top, r.right - 1, r.bottom - 1, colour);
}

void JBitmap::DrawTo(JBitmap& dst, int32_t x, int32_t y) const {
  // Only kPlain copies raw; every other mode skips source pixels equal to the destination's key
  // colour.
  if (drawMode_ == kPlain)
    CopySurfaceRect(surface_, dst.surface_, 0, 0, x, y, Width(), Height());
  else
    CopySurfaceRectKeyed(surface_, dst.surface_, 0, 0, x, y, Width(), Height());
}

void JBitmap::CopyRectTo(JBitmap& dst, const TRect& dstRect, const TRect& srcRect) const {
  if (dstRect.Width() == srcRect.Width() && dstRect.Height() == srcRect.Height()) {
    if (drawMode_ == kPlain)
      CopySurfaceRect(surface_, dst.surface_, srcRect.left, srcRect.top, dstRect.left, dstRect.top, srcRect.Width(),
                      srcRect.Height());
    else
      CopySurfaceRectKeyed(surface_, dst.surface_, srcRect.left, srcRect.top, dstRect.left, dstRect.top,
                           srcRect.Width(), srcRect.Height());
    return;
  }
  if (drawMode_ == kPlain)
    StretchSurfaceRect(surface_, dst.surface_, srcRect.left, srcRect.top, srcRect.Width(), srcRect.Height(),
                       dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height());
  else
    StretchSurfaceRectKeyed(surface_, dst.surface_, srcRect.left, srcRect.top, srcRect.Width(), srcRect.Height(),
                            dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height());
}

void JBitmap::CopyDimmed(JBitmap& dst, int32_t x, int32_t y, int32_t level, const TRect& clip) const {
  // Only 32-bit destinations, because the row loops write uint32_t pixels.
  if (!surface_ || !dst.surface_ || dst.surface_->BitsPerPixel != 32) return;
  level = std::max(0, std::min(level, 255));
  // The copied area, cut to clip and to dst's edges on every side.
  const int32_t left = std::max(clip.left, 0), top = std::max(clip.top, 0);
  const int32_t right = std::min(clip.right, dst.Width()), bottom = std::min(clip.bottom, dst.Height());
  // Source column c lands at destination column x + c, so the first visible source column is left
  // - x; rows work the same way. Example: x = -10 with clip.left 0 gives firstColumn 10.
  int32_t firstColumn = std::max(0, left - x), firstRow = std::max(0, top - y);
  // columns and rows are exclusive end indexes in source coordinates, not counts.
  int32_t columns = std::min(Width(), right - x);
  int32_t rows = std::min(Height(), bottom - y);
  // Each byte c becomes c x level / 255 rounded down, computed two bytes
  // at a time in 16-bit lanes: for
  // x = c x level (at most 65025), x / 255 = (x + 1 + x / 256) / 256.
  const uint32_t l = static_cast<uint32_t>(level);
  const auto scale = [l](uint32_t lanes) {
    const uint32_t x = lanes * l;
    // Example: byte 255 at level 255 gives x = 65025, and (65025 + 1 + 254) >> 8 = 255. The mask
    // drops the low bits of the upper half, which the shift moves into bits 8..15.
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  const uint16_t l16 = static_cast<uint16_t>(l);
  const auto pixels = WidePixels() ? &DimPixelsWide : &DimPixels4;
  for (int32_t row = firstRow; row < rows; ++row) {
    const uint32_t* s = ScanLine(row);
    uint32_t* d = dst.ScanLine(y + row);
    int32_t c = firstColumn;
    // The vector part does as many whole groups as fit, and c then points at the first pixel it
    // left.
    if (c < columns) c += pixels(s + c, d + x + c, columns - c, l16);
    for (; c < columns; ++c) {
      const uint32_t v = s[c];
      const uint32_t dimmed = scale(v & 0x00FF00FFu) | scale((v >> 8) & 0x00FF00FFu) << 8;
      d[x + c] = v != kEmptyColour ? dimmed : v;
    }
  }
}

void JBitmap::Swap(JBitmap& other) {
  std::swap(surface_, other.surface_);
  std::swap(drawMode_, other.drawMode_);
}

void JBitmap::Assign(const JBitmap& src) {
  if (!src.surface_) {
    FreePixels();
    drawMode_ = src.drawMode_;
    return;
  }
  // The existing surface is reused when the size already matches, so repeated assigns of
  // equal-size pictures allocate nothing.
  if (!surface_ || Width() != src.Width() || Height() != src.Height()) {
    FreePixels();
    surface_ = CreateSurface(src.surface_->BitsPerPixel, src.Width(), src.Height());
  }
  CopySurfaceRect(src.surface_, surface_, 0, 0, 0, 0, Width(), Height());
  drawMode_ = src.drawMode_;
}

void JBitmap::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (!surface_) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A line that starts past the right or bottom edge draws nothing; the far ends are cut to the
  // last column and row.
  if (x1 >= Width() || y1 >= Height()) return;
  x2 = std::min(x2, Width() - 1);
  y2 = std::min(y2, Height() - 1);
  if (x1 == x2) {
    for (int32_t y = std::max(y1, 0); y <= y2; ++y) Plot(x1, y, colour);
    return;
  }
  if (y1 == y2) {
    // Horizontal runs write the row directly, so y1 must lie on the bitmap; x runs from max(x1, 0)
    // to the cut x2, so every write is inside the row.
    if (y1 < 0) return;
    uint32_t* row = ScanLine(y1);
    for (int32_t x = std::max(x1, 0); x <= x2; ++x) row[x] = colour;
    return;
  }
  // Bresenham from (x1, y1) to (x2, y2), one pixel per step of the longer
  // axis, both ends included.
  int32_t dx = x2 - x1, dy = y2 - y1;
  bool steep = dy > dx;
  int32_t major = steep ? dy : dx, minor = steep ? dx : dy;
  // Example: (0, 0) to (4, 2) has major 4, minor 2 and d starting at 0, and plots (0,0), (1,0),
  // (2,1), (3,1), (4,2).
  int32_t d = 2 * minor - major, x = x1, y = y1;
  for (int32_t i = 0; i <= major; ++i) {
    Plot(x, y, colour);
    // A positive error moves one step along the minor axis and takes 2 x major off the error.
    if (d > 0) {
      (steep ? x : y) += 1;
      d -= 2 * major;
    }
    d += 2 * minor;
    (steep ? y : x) += 1;
  }
}

void JBitmap::DrawCircle(const TRect& r, uint32_t colour, int32_t pen) {
  if (!surface_) return;
  int32_t w = r.Width(), h = r.Height();
  // Example: r = (0, 0, 10, 10) gives centre (5, 5) and radius 4.
  int32_t cx = r.left + w / 2, cy = r.top + h / 2, radius = w / 2 - 1;
  auto point = [&](int32_t px, int32_t py) {
    // SetSurfacePixel checks the bounds of each pixel and draws only on 32-bit surfaces.
    for (int32_t i = 0; i < pen; ++i) SetSurfacePixel(surface_, px + i, py, colour);
  };
  // The four mirror images of (px, py), each point once.
  auto mirrored = [&](int32_t px, int32_t py) {
    point(cx + px, cy + py);
    // A point on an axis is its own mirror across that axis, so the duplicate is skipped.
    if (px != 0) point(cx - px, cy + py);
    if (py != 0) point(cx + px, cy - py);
    if (px != 0 && py != 0) point(cx - px, cy - py);
  };
  // Midpoint circle: d is the decision value, and e holds 2(x - y) + 5, which is added when y
  // steps down. e rises by 2 for each step in x and by 4 when y also drops. Radius 4 plots (0,4),
  // (1,4), (2,3) and (3,3) in the first octant.
  int32_t x = 0, y = radius, d = 1 - radius, e = 5 - 2 * radius;
  while (y >= x) {
    mirrored(x, y);
    if (x != y) mirrored(y, x);
    if (d < 0) {
      d += 2 * x + 3;
      e += 2;
    } else {
      d += e;
      e += 4;
      y -= 1;
    }
    x += 1;
  }
}

void JBitmap::ReplaceColour(uint32_t from, uint32_t to) {
  if (!surface_) return;
  uint32_t* p = Bits();
  // Treats the pixels as one run of Width x Height; SetSize and SetSizeInPpMemory make surfaces
  // whose rows are packed with no gap.
  std::replace(p, p + int64_t{Width()} * Height(), from, to);
}
