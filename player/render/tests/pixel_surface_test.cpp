/*
 * Exercises the pixel surface routines: creation and its size checks, plain, keyed and scaled
 * rectangle copies, fills, and the two one-pass compose calls. Results are read back through each
 * surface's own row pointers. Make gives zero backgrounds and Ramp gives each source pixel a
 * distinct value, so every copied pixel shows where it came from. Surfaces live in unique_ptrs
 * whose deleter calls FreeSurface. The last test drives random rectangles into surfaces built over
 * caller memory framed by guard words.
 */
#include "player/render/pixel_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// Lets unique_ptr release surfaces through FreeSurface, so a surface is freed even when an
// assertion returns early.
struct SurfaceDeleter {
  void operator()(PixelSurface* s) const { FreeSurface(s); }
};
using Surface = std::unique_ptr<PixelSurface, SurfaceDeleter>;

// memset repeats the low byte of fill in every byte, so fill 0x5A gives 32-bit pixels of
// 0x5A5A5A5A. The size assumes rows packed with no padding, which the stride checks in the first
// test confirm. Casting to size_t before multiplying keeps w * h from overflowing int.
Surface Make(int32_t bpp, int32_t w, int32_t h, uint32_t fill = 0) {
  Surface s(CreateSurface(bpp, w, h));
  if (s) std::memset(s->Data, static_cast<int>(fill), static_cast<size_t>(w) * h * BytesPerPixel(bpp));
  return s;
}

// Copies four bytes at column x of row y, so it is only meaningful on 32-bit surfaces. memcpy
// makes no alignment assumption about the row.
uint32_t Px(const PixelSurface* s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s->Row(y) + x * 4, 4);
  return v;
}

// A 32-bit row whose pixels are their column numbers + 1.
Surface Ramp(int32_t w, int32_t h = 1) {
  Surface s = Make(32, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetSurfacePixel(s.get(), x, y, static_cast<uint32_t>(y * 100 + x + 1));
  return s;
}

std::vector<uint32_t> Row(const PixelSurface* s, int y) {
  std::vector<uint32_t> v;
  for (int x = 0; x < s->Width; ++x) v.push_back(Px(s, x, y));
  return v;
}

TEST(PixelSurfaceTest, CreationSetsRowsKeyAndClip) {
  Surface s(CreateSurface(32, 4, 2));
  ASSERT_TRUE(s);
  // Four 32-bit pixels make a 16-byte row stride.
  EXPECT_EQ(s->Row(1) - s->Row(0), 16);
  EXPECT_EQ(s->KeyColour, 0x10B6Fu);
  EXPECT_EQ(s->Clip, 1);
  EXPECT_EQ(s->ClipRight, 4);
  EXPECT_EQ(s->ClipBottom, 2);
  EXPECT_TRUE(s->Block.IsNull());
  struct Case {
    int32_t bpp;
    uint32_t key;
    int32_t bytes;
  };
  for (Case c : {Case{8, 0, 1}, Case{16, 0xF81F, 2}, Case{24, 0xFF00FF, 3}, Case{15, 0xF81F, 2}}) {
    Surface t(CreateSurface(c.bpp, 4, 2));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->KeyColour, c.key) << c.bpp;
    EXPECT_EQ(t->Row(1) - t->Row(0), 4 * c.bytes) << c.bpp;
  }
  // Sizes are checked before anything is allocated.
  EXPECT_EQ(CreateSurface(32, 0, 5), nullptr);
  EXPECT_EQ(CreateSurface(32, -4, 5), nullptr);
  // Here w * h overflows 32 bits, so the request must be refused rather than wrap to a small
  // allocation.
  EXPECT_EQ(CreateSurface(32, 0x7FFFFFFF, 0x7FFFFFFF), nullptr);
  FreeSurface(nullptr);
}

TEST(PixelSurfaceTest, CopyClipsToBothSurfaces) {
  Surface src = Ramp(10);
  Surface dst = Make(32, 10, 1);
  // Destination x -3 is cut to 0, moving source x from 2 to 5 and the width from 6 to 3, so values
  // 6, 7 and 8 land in columns 0 to 2.
  CopySurfaceRect(src.get(), dst.get(), 2, 0, -3, 0, 6, 1);
  // Starts at source column 5, three pixels fewer.
  EXPECT_EQ(Row(dst.get(), 0), (std::vector<uint32_t>{6, 7, 8, 0, 0, 0, 0, 0, 0, 0}));

  Surface nothing = Make(32, 10, 1);
  // Source x equal to the source width, destination x equal to the destination width, and a zero
  // width: none of these three copies may write.
  CopySurfaceRect(src.get(), nothing.get(), 10, 0, 0, 0, 5, 1);
  CopySurfaceRect(src.get(), nothing.get(), 0, 0, 10, 0, 5, 1);
  CopySurfaceRect(src.get(), nothing.get(), 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Row(nothing.get(), 0), std::vector<uint32_t>(10, 0));

  // Source past its right edge and a negative source top.
  Surface big = Ramp(4, 3);
  Surface out = Make(32, 6, 3);
  // Source top -1 pushes the copy one destination row down, and source x 2 leaves two of four
  // columns. Row 1 gets 3 and 4, and row 2 gets 103 and 104; the requested 9 x 9 shrinks to 2 x 2.
  CopySurfaceRect(big.get(), out.get(), 2, -1, 0, 0, 9, 9);
  EXPECT_EQ(Row(out.get(), 1), (std::vector<uint32_t>{3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(Row(out.get(), 2), (std::vector<uint32_t>{103, 104, 0, 0, 0, 0}));

  // A clip rectangle that reaches past the surface does not let a copy out.
  std::vector<uint32_t> memory(3 * 4 + 4, 0xAAAAAAAA);
  // The surface uses words 0 to 11 (3 x 4 pixels, 12-byte stride). Words 12 to 15 lie past it and
  // must keep 0xAAAAAAAA.
  Surface over(CreateSurfaceOver(32, 3, 4, reinterpret_cast<uint8_t*>(memory.data()), 12, PpBlock{}));
  over->ClipRight = 50;
  over->ClipBottom = 50;
  CopySurfaceRect(big.get(), over.get(), 0, 0, 1, 1, 4, 3);
  CopySurfaceRectKeyed(big.get(), over.get(), 0, 0, 1, 1, 4, 3);
  StretchSurfaceRect(big.get(), over.get(), 0, 0, 4, 3, 1, 1, 8, 8);
  // The fill reaches word 11, the last pixel, so it ran but stopped at the surface edge rather
  // than at the enlarged clip.
  FillSurfaceRect(over.get(), 0, 0, 40, 40, 7);
  EXPECT_EQ(memory[12], 0xAAAAAAAAu);
  EXPECT_EQ(memory[15], 0xAAAAAAAAu);
  EXPECT_EQ(memory[11], 7u);

  // Surfaces of different depths are not mixed.
  Surface bytes = Make(8, 10, 1);
  // Neither the copy nor the scaled copy into the 8-bit surface changes its first byte from Make's
  // zero.
  CopySurfaceRect(src.get(), bytes.get(), 0, 0, 0, 0, 10, 1);
  StretchSurfaceRect(src.get(), bytes.get(), 0, 0, 10, 1, 0, 0, 10, 1);
  EXPECT_EQ(bytes->Data[0], 0);
}

TEST(PixelSurfaceTest, KeyedCopySkipsKeyColourOfEachDepth) {
  Surface src = Ramp(3);
  // The middle source pixel becomes the 32-bit key, so the keyed copy leaves the 9 beneath it,
  // while the plain copy below moves it like any value.
  SetSurfacePixel(src.get(), 1, 0, kEmptyColour);
  Surface dst = Make(32, 3, 1);
  FillSurfaceRect(dst.get(), 0, 0, 2, 0, 9);
  CopySurfaceRectKeyed(src.get(), dst.get(), 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(Row(dst.get(), 0), (std::vector<uint32_t>{1, 9, 3}));
  CopySurfaceRect(src.get(), dst.get(), 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(Px(dst.get(), 1, 0), kEmptyColour);

  // 24 bits: the 3-byte value; 16 bits: the 16-bit word; 8 bits: the byte.
  Surface s24 = Make(24, 2, 1), d24 = Make(24, 2, 1, 0x11);
  // Pixel 0 is the 24-bit key from the creation table. The fill stores pixel 1 low byte first, so
  // the destination gets 56 34 12 there and keeps 0x11 under the key.
  FillSurfaceRect(s24.get(), 0, 0, 1, 0, 0xFF00FF);
  FillSurfaceRect(s24.get(), 1, 0, 1, 0, 0x123456);
  CopySurfaceRectKeyed(s24.get(), d24.get(), 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(d24->Data, d24->Data + 6), (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x56, 0x34, 0x12}));
  Surface s16 = Make(16, 2, 1), d16 = Make(16, 2, 1, 0x22);
  FillSurfaceRect(s16.get(), 0, 0, 0, 0, 0xF81F);
  FillSurfaceRect(s16.get(), 1, 0, 1, 0, 0x1234);
  CopySurfaceRectKeyed(s16.get(), d16.get(), 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(d16->Data, d16->Data + 4), (std::vector<uint8_t>{0x22, 0x22, 0x34, 0x12}));
  Surface s8 = Make(8, 2, 1), d8 = Make(8, 2, 1, 0x33);
  // Byte 0 stays zero, the 8-bit key, so only byte 1 is copied.
  s8->Data[1] = 5;
  CopySurfaceRectKeyed(s8.get(), d8.get(), 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(d8->Data, d8->Data + 2), (std::vector<uint8_t>{0x33, 5}));
}

// The keyed copy over a colour gives what a fill and a keyed copy give,
// for rows of every length around the four pixels done at a time.
TEST(PixelSurfaceTest, ComposingInOnePassIsAFillOrCopyAndAKeyedCopy) {
  // Widths 1 and 3 are shorter than one group, 4 is exactly one, and 5 and 9 leave one pixel after
  // whole groups.
  for (int32_t w : {1, 3, 4, 5, 9}) {
    Surface src = Ramp(w, 2);
    // Row 1 gets key pixels in the even columns while row 0 has none, so both fully opaque and
    // mixed rows are checked.
    for (int32_t x = 0; x < w; x += 2) SetSurfacePixel(src.get(), x, 1, kEmptyColour);
    Surface expected = Make(32, w, 2, 0x5A), got = Make(32, w, 2, 0x5A);
    FillSurfaceRect(expected.get(), 0, 0, w - 1, 1, 0x123456);
    CopySurfaceRectKeyed(src.get(), expected.get(), 0, 0, 0, 0, w, 2);
    ASSERT_TRUE(CopySurfaceOverColour(src.get(), got.get(), 0x123456));
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Row(got.get(), y), Row(expected.get(), y)) << w;
    // Over a picture: a plain copy of it and a keyed copy.
    Surface under = Ramp(w, 2), over = Make(32, w, 2, 0x5A);
    for (int32_t x = 0; x < w; ++x) SetSurfacePixel(under.get(), x, 0, static_cast<uint32_t>(0x700 + x));
    CopySurfaceRect(under.get(), expected.get(), 0, 0, 0, 0, w, 2);
    CopySurfaceRectKeyed(src.get(), expected.get(), 0, 0, 0, 0, w, 2);
    ASSERT_TRUE(ComposeSurfaceOver(src.get(), under.get(), over.get()));
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Row(over.get(), y), Row(expected.get(), y)) << w;
  }
  Surface other = Make(32, 4, 3), small = Make(32, 4, 2), deep = Make(16, 4, 2);
  // Sizes 4 x 2 and 4 x 3 differ, so the call returns false. The next line shows a 16-bit pair is
  // refused even at equal sizes.
  EXPECT_FALSE(CopySurfaceOverColour(small.get(), other.get(), 0));
  EXPECT_FALSE(CopySurfaceOverColour(deep.get(), deep.get(), 0));
  // Compose refuses when either the underlying picture or the output differs in size from the
  // source.
  EXPECT_FALSE(ComposeSurfaceOver(small.get(), other.get(), small.get()));
  EXPECT_FALSE(ComposeSurfaceOver(small.get(), small.get(), other.get()));
}

TEST(PixelSurfaceTest, ScaledCopies) {
  Surface src = Ramp(3);
  struct Case {
    int32_t dw;
    std::vector<uint32_t> row;
  };
  // Doubling to 6 repeats each column, squeezing to 2 keeps the outer columns 1 and 3, 3 is a
  // straight copy, and 1 keeps the first column.
  for (const Case& c : {Case{6, {1, 1, 2, 2, 3, 3}}, Case{2, {1, 3}}, Case{3, {1, 2, 3}}, Case{1, {1}}}) {
    Surface dst = Make(32, c.dw, 1);
    StretchSurfaceRect(src.get(), dst.get(), 0, 0, 3, 1, 0, 0, c.dw, 1);
    EXPECT_EQ(Row(dst.get(), 0), c.row) << c.dw;
  }

  // A destination sticking out 4 columns is cut before scaling: the whole
  // source is squeezed into the visible 2 columns.
  Surface narrow = Make(32, 4, 1);
  StretchSurfaceRect(src.get(), narrow.get(), 0, 0, 3, 1, 2, 0, 6, 1);
  EXPECT_EQ(Row(narrow.get(), 0), (std::vector<uint32_t>{0, 0, 1, 3}));

  // Vertical doubling of a 2 x 2 source, and a clipped start row.
  Surface square = Ramp(2, 2);
  Surface tall = Make(32, 2, 4);
  StretchSurfaceRect(square.get(), tall.get(), 0, 0, 2, 2, 0, 0, 2, 4);
  EXPECT_EQ(Row(tall.get(), 0), Row(tall.get(), 1));
  // Destination rows 2 and 3 both come from source row 1.
  EXPECT_EQ(Row(tall.get(), 3), (std::vector<uint32_t>{101, 102}));
  Surface clipped = Make(32, 4, 4);
  clipped->ClipTop = 2;
  clipped->ClipLeft = 3;
  // Unlike the surface edge in the narrow case, the clip leaves the scale alone: 2 x 2 still maps
  // to the full 4 x 4, and only pixels inside the clip are written. So row 3 gets just column 3,
  // source pixel (1, 1) = 102, and row 1 stays zero.
  StretchSurfaceRect(square.get(), clipped.get(), 0, 0, 2, 2, 0, 0, 4, 4);
  EXPECT_EQ(Row(clipped.get(), 1), std::vector<uint32_t>(4, 0));
  EXPECT_EQ(Row(clipped.get(), 3), (std::vector<uint32_t>{0, 0, 0, 102}));

  // Keyed: key pixels of the destination's depth are skipped.
  SetSurfacePixel(src.get(), 1, 0, kEmptyColour);
  Surface keyed = Make(32, 6, 1);
  FillSurfaceRect(keyed.get(), 0, 0, 5, 0, 9);
  StretchSurfaceRectKeyed(src.get(), keyed.get(), 0, 0, 3, 1, 0, 0, 6, 1);
  // Source column 1 is the key, so both doubled destination columns keep the 9.
  EXPECT_EQ(Row(keyed.get(), 0), (std::vector<uint32_t>{1, 1, 9, 9, 3, 3}));

  // Source rectangles outside the source copy nothing.
  Surface none = Make(32, 3, 1);
  StretchSurfaceRect(src.get(), none.get(), 3, 0, 3, 1, 0, 0, 3, 1);
  // A source start of -1 copies nothing, though most of the rectangle lies inside the source.
  StretchSurfaceRect(src.get(), none.get(), -1, 0, 3, 1, 0, 0, 3, 1);
  EXPECT_EQ(Row(none.get(), 0), std::vector<uint32_t>(3, 0));
}

TEST(PixelSurfaceTest, FillTakesBothCornersAndThinRectangles) {
  Surface s = Make(32, 5, 10);
  // Column 0 alone is a rectangle one pixel wide.
  FillSurfaceRect(s.get(), 0, 5, 0, 9, 1);
  EXPECT_EQ(Px(s.get(), 0, 5), 1u);
  EXPECT_EQ(Px(s.get(), 0, 9), 1u);
  EXPECT_EQ(Px(s.get(), 1, 5), 0u);
  EXPECT_EQ(Px(s.get(), 0, 4), 0u);
  // Corners in either order, clipped to the surface.
  FillSurfaceRect(s.get(), 3, 9, 1, 5, 2);
  int filled = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) filled += Px(s.get(), x, y) == 2;
  EXPECT_EQ(filled, 15);
  EXPECT_EQ(Px(s.get(), 1, 5), 2u);
  EXPECT_EQ(Px(s.get(), 3, 9), 2u);
  FillSurfaceRect(s.get(), -5, -5, 100, 0, 3);
  EXPECT_EQ(Row(s.get(), 0), std::vector<uint32_t>(5, 3));

  Surface s24 = Make(24, 2, 1);
  FillSurfaceRect(s24.get(), 0, 0, 1, 0, 0xAABBCC);
  EXPECT_EQ(std::vector<uint8_t>(s24->Data, s24->Data + 6), (std::vector<uint8_t>{0xCC, 0xBB, 0xAA, 0xCC, 0xBB, 0xAA}));
  Surface s15 = Make(15, 2, 1);
  FillSurfaceRect(s15.get(), 0, 0, 1, 0, 0xFFFF);
  // A fill on a 15-bit surface leaves the data untouched.
  EXPECT_EQ(s15->Data[0], 0);
}

// Copies, scaled copies and fills with rectangles anywhere, into surfaces
// framed by guard words: nothing outside the surfaces is touched, and the
// plain copy writes exactly the clipped rectangle.
TEST(PixelSurfaceTest, RandomRectanglesStayInsideBothSurfaces) {
  // A fixed seed makes every round repeat exactly.
  std::mt19937 random(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  constexpr uint32_t kGuard = 0xDEADBEEF;
  for (int round = 0; round < 3000; ++round) {
    int sw = pick(1, 9), sh = pick(1, 9), dw = pick(1, 9), dh = pick(1, 9);
    // Four guard words precede and follow each surface's pixels, which start at word 4.
    std::vector<uint32_t> srcMemory(static_cast<size_t>(sw * sh + 8), kGuard);
    std::vector<uint32_t> dstMemory(static_cast<size_t>(dw * dh + 8), kGuard);
    // Source pixel i holds i + 1, so the expected value fy * sw + fx + 1 below names exactly one
    // source pixel.
    for (int i = 0; i < sw * sh; ++i) srcMemory[static_cast<size_t>(4 + i)] = static_cast<uint32_t>(i + 1);
    for (int i = 0; i < dw * dh; ++i) dstMemory[static_cast<size_t>(4 + i)] = 0;
    Surface src(CreateSurfaceOver(32, sw, sh, reinterpret_cast<uint8_t*>(srcMemory.data() + 4), sw * 4, PpBlock{}));
    Surface dst(CreateSurfaceOver(32, dw, dh, reinterpret_cast<uint8_t*>(dstMemory.data() + 4), dw * 4, PpBlock{}));
    // With clipping off a quarter of the time, the expected result is unchanged, since a new
    // surface clips to its whole area.
    if (pick(0, 3) == 0) dst->Clip = 0;
    int sx = pick(-12, 12), sy = pick(-12, 12), dx = pick(-12, 12), dy = pick(-12, 12);
    int w = pick(-2, 14), h = pick(-2, 14);
    switch (round % 4) {
      case 0: {
        CopySurfaceRect(src.get(), dst.get(), sx, sy, dx, dy, w, h);
        // The expected result, pixel by pixel.
        for (int y = 0; y < dh; ++y)
          for (int x = 0; x < dw; ++x) {
            // Each destination pixel maps back to source (fx, fy). It holds that source value only
            // when it lies in the requested rectangle and (fx, fy) lies in the source; otherwise
            // it stays zero.
            int fx = x - dx + sx, fy = y - dy + sy;
            bool inside = x >= dx && x < dx + w && y >= dy && y < dy + h && fx >= 0 && fx < sw && fy >= 0 &&
                          fy < sh && sx < sw && sy < sh;
            uint32_t want = inside ? static_cast<uint32_t>(fy * sw + fx + 1) : 0;
            ASSERT_EQ(Px(dst.get(), x, y), want) << round << " at " << x << "," << y;
          }
        break;
      }
      case 1: CopySurfaceRectKeyed(src.get(), dst.get(), sx, sy, dx, dy, w, h); break;
      case 2:
        // std::abs keeps source starts non-negative, since a negative start copies nothing.
        // Destination sizes still range over negative and oversized values.
        StretchSurfaceRect(src.get(), dst.get(), std::abs(sx), std::abs(sy), w, h, dx, dy, pick(-2, 20),
                           pick(-2, 20));
        break;
      default: FillSurfaceRect(dst.get(), sx, sy, dx, dy, 7); break;
    }
    // The other three operations are checked only by the guard words.
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(dstMemory[static_cast<size_t>(i)], kGuard) << round;
      ASSERT_EQ(dstMemory[dstMemory.size() - 1 - static_cast<size_t>(i)], kGuard) << round;
    }
  }
}

}  // namespace
