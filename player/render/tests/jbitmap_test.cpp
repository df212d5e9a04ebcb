#include "player/render/jbitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "player/render/post_processor.h"

namespace {

// A bitmap of w x h filled with one colour.
std::unique_ptr<JBitmap> Filled(int32_t w, int32_t h, uint32_t colour) {
  auto b = std::make_unique<JBitmap>();
  b->SetSize(w, h);
  b->Fill(colour);
  return b;
}

int Count(const JBitmap& b, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == colour;
  return n;
}

TEST(JBitmapTest, Sizing) {
  JBitmap b;
  EXPECT_EQ(b.Surface(), nullptr);
  EXPECT_EQ(b.DrawMode(), 1);
  EXPECT_EQ(b.Width(), 0);
  b.SetSize(0, 7);  // no width to keep: still no surface
  EXPECT_EQ(b.Surface(), nullptr);

  b.SetSize(10, 3);
  b.Fill(5);
  b.SetSize(10, 3);  // same size: pixels stay
  EXPECT_EQ(b.GetPixel(9, 2), 5u);
  b.SetSize(0, 5);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 5);
  EXPECT_EQ(b.ScanLine(1), b.Bits() + 10);
  b.SetSize(0, 0);
  EXPECT_EQ(b.Surface(), nullptr);
  EXPECT_EQ(b.Width(), 0);
}

TEST(JBitmapTest, PixelsAndFills) {
  auto b = Filled(4, 3, 1);
  EXPECT_EQ(b->GetPixel(4, 0), 0u);
  EXPECT_EQ(b->GetPixel(0, 3), 0u);
  EXPECT_EQ(b->GetPixel(-1, 0), 0u);
  b->SetPixel(4, 0, 9);
  b->SetPixel(-1, 0, 9);
  EXPECT_EQ(Count(*b, 9), 0);
  b->SetPixel(3, 2, 9);
  EXPECT_EQ(b->GetPixel(3, 2), 9u);

  b->Fill(1);
  b->FillRect(TRect(0, 0, 0, 0), 2);
  b->FillRect(TRect(2, 0, 2, 3), 2);  // width 0
  b->FillRect(TRect(0, 1, 4, 1), 2);  // height 0
  EXPECT_EQ(Count(*b, 1), 12);
  b->FillRect(TRect(1, 1, 3, 3), 2);
  EXPECT_EQ(Count(*b, 2), 4);
  EXPECT_EQ(b->GetPixel(1, 1), 2u);
  EXPECT_EQ(b->GetPixel(3, 2), 1u);

  // Bitmaps one pixel wide or high are filled too.
  auto column = Filled(1, 4, 7);
  EXPECT_EQ(Count(*column, 7), 4);
  auto row = Filled(5, 1, 7);
  EXPECT_EQ(Count(*row, 7), 5);
  auto dot = Filled(1, 1, 7);
  EXPECT_EQ(dot->GetPixel(0, 0), 7u);

  b->ReplaceColour(2, 3);
  EXPECT_EQ(Count(*b, 3), 4);
  EXPECT_EQ(Count(*b, 2), 0);
}

TEST(JBitmapTest, DrawToByDrawMode) {
  auto src = Filled(2, 1, 4);
  src->SetPixel(1, 0, kEmptyColour);
  auto dst = Filled(4, 2, 1);
  src->SetDrawMode(0);
  src->DrawTo(*dst, 1, 1);
  EXPECT_EQ(dst->GetPixel(1, 1), 4u);
  EXPECT_EQ(dst->GetPixel(2, 1), 1u);
  src->SetDrawMode(1);
  src->DrawTo(*dst, 1, 1);
  EXPECT_EQ(dst->GetPixel(2, 1), kEmptyColour);
  // Clipped at the edges.
  src->DrawTo(*dst, 3, 0);
  src->DrawTo(*dst, -1, 0);
  EXPECT_EQ(dst->GetPixel(3, 0), 4u);
  EXPECT_EQ(dst->GetPixel(0, 0), kEmptyColour);
}

TEST(JBitmapTest, CopyRectToScalesWhenSizesDiffer) {
  JBitmap src;
  src.SetSize(10, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) src.SetPixel(x, y, static_cast<uint32_t>(y * 10 + x));
  auto dst = Filled(20, 16, 0xFFFFFF);
  src.CopyRectTo(*dst, TRect(0, 0, 20, 16), TRect(0, 0, 10, 8));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(dst->GetPixel(x, y), static_cast<uint32_t>((y / 2) * 10 + x / 2)) << x << "," << y;

  auto same = Filled(4, 4, 0);
  src.CopyRectTo(*same, TRect(1, 1, 3, 2), TRect(5, 6, 7, 7));
  EXPECT_EQ(same->GetPixel(1, 1), 65u);
  EXPECT_EQ(same->GetPixel(2, 1), 66u);
  EXPECT_EQ(Count(*same, 0), 14);

  // Keyed mode skips the key colour in both kinds of copy.
  src.SetPixel(0, 0, kEmptyColour);
  src.SetDrawMode(0);
  auto keyed = Filled(2, 2, 3);
  src.CopyRectTo(*keyed, TRect(0, 0, 2, 2), TRect(0, 0, 1, 1));
  EXPECT_EQ(Count(*keyed, 3), 4);
  src.CopyRectTo(*keyed, TRect(0, 0, 1, 1), TRect(0, 0, 1, 1));
  EXPECT_EQ(keyed->GetPixel(0, 0), 3u);
}

TEST(JBitmapTest, CopyDimmedScalesEveryByte) {
  auto src = Filled(2, 1, 0x80FF8040);
  src->SetPixel(1, 0, kEmptyColour);
  auto dst = Filled(3, 2, 9);
  const TRect all(0, 0, 3, 2);
  src->CopyDimmed(*dst, 0, 0, 128, all);
  // 0xFF, 0x80 and 0x40 become 0x80, 0x40 and 0x20; the fourth byte too.
  EXPECT_EQ(dst->GetPixel(0, 0), 0x40804020u);
  EXPECT_EQ(dst->GetPixel(1, 0), kEmptyColour);  // key colour copied as it is
  src->CopyDimmed(*dst, 2, 1, 300, all);
  EXPECT_EQ(dst->GetPixel(2, 1), 0x80FF8040u);  // level capped at 255: unchanged
  EXPECT_EQ(Count(*dst, 9), 3);                  // clipped at the right edge
  src->CopyDimmed(*dst, -1, 0, 0, all);
  EXPECT_EQ(dst->GetPixel(0, 0), kEmptyColour);  // only the key pixel fell inside
}

TEST(JBitmapTest, CopyDimmedWritesEmptyPixelsAndKeepsToTheClip) {
  auto src = Filled(6, 1, 0x00FF8040);
  src->SetPixel(1, 0, kEmptyColour);
  auto dst = Filled(8, 2, 9);
  // Columns 0..5 land at 1..6, cut to columns 2..4 of row 0.
  src->CopyDimmed(*dst, 1, 0, 128, TRect(2, 0, 5, 1));
  EXPECT_EQ(dst->GetPixel(1, 0), 9u);
  EXPECT_EQ(dst->GetPixel(2, 0), kEmptyColour);  // the empty pixel is copied
  EXPECT_EQ(dst->GetPixel(3, 0), 0x00804020u);
  EXPECT_EQ(dst->GetPixel(4, 0), 0x00804020u);
  EXPECT_EQ(dst->GetPixel(5, 0), 9u);
  EXPECT_EQ(Count(*dst, 9), 13);
  // A clip past dst's edges is cut to them.
  src->CopyDimmed(*dst, -2, 1, 255, TRect(-5, -5, 50, 50));
  EXPECT_EQ(dst->GetPixel(0, 1), 0x00FF8040u);
  EXPECT_EQ(dst->GetPixel(3, 1), 0x00FF8040u);
  EXPECT_EQ(dst->GetPixel(4, 1), 9u);
}

// Every byte value at every level and in every position of the pixel gives
// c x level / 255 rounded down.
TEST(JBitmapTest, CopyDimmedScalesByLevelOver255) {
  auto src = Filled(256, 1, 0);
  for (int32_t c = 0; c < 256; ++c) {
    const uint32_t b = static_cast<uint32_t>(c);
    src->SetPixel(c, 0, b | (255 - b) << 8 | (b ^ 0x5A) << 16 | (b ^ 0xC3) << 24);
  }
  auto dst = Filled(256, 1, 0);
  // Each byte c at level l: c x l / 255 rounded down.
  const auto scaled = [](uint32_t c, uint32_t l) { return c * l / 255; };
  for (int32_t level = 0; level < 256; ++level) {
    src->CopyDimmed(*dst, 0, 0, level, TRect(0, 0, 256, 1));
    for (int32_t c = 0; c < 256; ++c) {
      const uint32_t v = src->GetPixel(c, 0);
      uint32_t expected = 0;
      for (int shift = 0; shift < 32; shift += 8)
        expected |= scaled((v >> shift) & 0xFF, static_cast<uint32_t>(level)) << shift;
      if (v == kEmptyColour) expected = v;
      ASSERT_EQ(dst->GetPixel(c, 0), expected) << level << " " << c;
    }
  }
}

// Empty pixels anywhere in a row (in the eight- and four-pixel steps and
// in the tail) are copied as they are.
TEST(JBitmapTest, DimmingCopiesEmptyPixelsAtEveryColumn) {
  constexpr int32_t kWidth = 23;
  const std::vector<int32_t> empty = {0, 5, 7, 8, 13, 16, 19, 22};
  auto src = Filled(kWidth, 1, 0x00FF8040);
  for (int32_t c : empty) src->SetPixel(c, 0, kEmptyColour);
  auto dst = Filled(kWidth + 2, 1, 9);
  src->CopyDimmed(*dst, 1, 0, 128, TRect(0, 0, kWidth + 2, 1));
  for (int32_t c = 0; c < kWidth; ++c) {
    const bool isEmpty = std::find(empty.begin(), empty.end(), c) != empty.end();
    EXPECT_EQ(dst->GetPixel(c + 1, 0), isEmpty ? kEmptyColour : 0x00804020u) << c;
  }
  EXPECT_EQ(dst->GetPixel(0, 0), 9u);
  EXPECT_EQ(dst->GetPixel(kWidth + 1, 0), 9u);
}

// A fill of any width and start stops at its edges.
TEST(JBitmapTest, FillRectCoversExactlyItsColumns) {
  for (int32_t left : {0, 1, 3}) {
    for (int32_t width : {1, 3, 4, 5, 8, 11}) {
      auto b = Filled(16, 2, 9);
      b->FillRect(TRect(left, 1, left + width, 2), 5);
      for (int32_t c = 0; c < 16; ++c) {
        EXPECT_EQ(b->GetPixel(c, 0), 9u);
        EXPECT_EQ(b->GetPixel(c, 1), c >= left && c < left + width ? 5u : 9u) << left << " " << width << " " << c;
      }
    }
  }
}

TEST(JBitmapTest, AssignCopiesPixelsAndMode) {
  auto src = Filled(3, 2, 6);
  src->SetDrawMode(0);
  JBitmap copy;
  copy.Assign(*src);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_EQ(Count(copy, 6), 6);
  EXPECT_EQ(copy.DrawMode(), 0);
  EXPECT_NE(copy.Bits(), src->Bits());
  JBitmap empty;
  copy.Assign(empty);
  EXPECT_EQ(copy.Surface(), nullptr);
}

TEST(JBitmapTest, Lines) {
  auto b = Filled(8, 6, 0);
  b->DrawLine(5, 2, 1, 2, 1);
  EXPECT_EQ(Count(*b, 1), 5);
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(b->GetPixel(x, 2), 1u);

  b->DrawLine(3, 5, 3, 0, 2);  // vertical, both ends
  EXPECT_EQ(Count(*b, 2), 6);
  b->DrawLine(6, 4, 40, 4, 3);  // cut at the right edge
  EXPECT_EQ(Count(*b, 3), 2);
  b->DrawLine(8, 0, 9, 0, 4);  // starts outside: nothing
  EXPECT_EQ(Count(*b, 4), 0);

  auto d = Filled(8, 8, 0);
  d->DrawLine(0, 0, 6, 3, 5);  // Bresenham: one pixel per column
  EXPECT_EQ(Count(*d, 5), 7);
  EXPECT_EQ(d->GetPixel(0, 0), 5u);
  EXPECT_EQ(d->GetPixel(6, 3), 5u);
  auto steep = Filled(8, 8, 0);
  steep->DrawLine(1, 0, 3, 6, 5);
  EXPECT_EQ(Count(*steep, 5), 7);
  EXPECT_EQ(steep->GetPixel(3, 6), 5u);
}

TEST(JBitmapTest, CircleWithPen) {
  auto one = Filled(20, 20, 0);
  one->DrawCircle(TRect(2, 2, 14, 14), 1, 1);
  std::set<std::pair<int, int>> points;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (one->GetPixel(x, y) == 1) points.insert({x, y});
  // Centre (8, 8), radius 5: the four extreme points are on it.
  for (auto p : {std::make_pair(8, 13), std::make_pair(8, 3), std::make_pair(13, 8), std::make_pair(3, 8)})
    EXPECT_TRUE(points.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(points.count({8, 8}));

  auto two = Filled(20, 20, 0);
  two->DrawCircle(TRect(2, 2, 14, 14), 1, 2);
  std::set<std::pair<int, int>> expected = points;
  for (auto p : points) expected.insert({p.first + 1, p.second});
  std::set<std::pair<int, int>> got;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (two->GetPixel(x, y) == 1) got.insert({x, y});
  EXPECT_EQ(got, expected);

  // Points outside the bitmap are skipped.
  auto small = Filled(4, 4, 0);
  small->DrawCircle(TRect(0, 0, 8, 8), 1, 3);
  EXPECT_EQ(small->GetPixel(3, 1), 1u);  // on the circle; the rest of its pen run is outside
}

TEST(JBitmapTest, PostProcessorMemoryComesBackOnRelease) {
  EPostProcessor pp(std::make_unique<SoftwarePostProcessor>(1024 * 1024));
  SetPostProcessor(&pp);
  JBitmap screen;
  screen.SetSizeInPpMemory(64, 16, 1);
  ASSERT_NE(screen.Surface(), nullptr);
  EXPECT_EQ(screen.Surface()->Block.Physical, SoftwarePostProcessor::kReservedPhysicalBase);
  EXPECT_EQ(screen.Surface()->Block.Size, 64u * 16u * 4u);
  uint8_t* first = screen.Surface()->Data;
  screen.SetSize(0, 0);
  JBitmap again;
  again.SetSizeInPpMemory(32, 16, 1);  // the given-back block serves it
  ASSERT_NE(again.Surface(), nullptr);
  EXPECT_EQ(again.Surface()->Data, first);
  EXPECT_EQ(pp.Used(), 64 * 16 * 4);
  JBitmap huge;
  huge.SetSizeInPpMemory(1024, 1024, 1);
  EXPECT_EQ(huge.Surface(), nullptr);
  EXPECT_EQ(huge.Width(), 0);
  again.SetSize(0, 0);
  SetPostProcessor(nullptr);
}

}  // namespace
