/*
 * Checks that BitmapClientRect reports a bitmap's size and that FillBitmap paints every pixel,
 * doing nothing before a size is set.
 */
#include "player/content/bitmap_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapHelpersTest, ClientRectAndFill) {
  JBitmap b;
  EXPECT_EQ(BitmapClientRect(b), TRect(0, 0, 0, 0));
  FillBitmap(b, 5);  // no surface: nothing
  b.SetSize(1, 3);
  EXPECT_EQ(BitmapClientRect(b), TRect(0, 0, 1, 3));
  FillBitmap(b, 0x123456);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(b.GetPixel(0, y), 0x123456u);
}

}  // namespace
