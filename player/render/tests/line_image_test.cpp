// ELineImage: a line of the text page rendered into the full and the
// steady picture, and measured.
#include <gtest/gtest.h>

#include "player/render/line_image.h"
#include "player/render/tests/render_rig.h"
#include "player/render/text_page.h"

namespace {

ETextCell Glyph(uint8_t font, uint8_t style = 0, uint32_t fore = 0xFFFFFF) {
  ETextCell c;
  c.Code = '!';
  c.FontAndToken = font;
  c.Style = style;
  c.BackColour = 0x000010;
  c.ForeColour = fore;
  return c;
}

struct LineFixture {
  RenderRig rig;
  EWorkBuffer page;
  ELineImage line{64, 8, 0, page, *rig.font};
  JBitmap all, steady;
  void Set(std::initializer_list<ETextCell> cells) {
    int32_t i = 0;
    for (const ETextCell& c : cells) page.Cells[0][i++] = c;
    page.Counts[0] = i;
  }
};

TEST(LineImageTest, RendersCellsUpToTheLineEndAlignedToTheBottom) {
  LineFixture f;
  f.Set({Glyph(1), Glyph(1), Glyph(1)});
  f.line.SetHeight(10);
  f.line.RenderCells(f.all, f.steady, 0, 10);
  ASSERT_EQ(f.all.Width(), 18);
  ASSERT_EQ(f.all.Height(), 10);
  EXPECT_EQ(f.steady.Width(), 18);
  EXPECT_EQ(f.all.GetPixel(0, 0), kEmptyColour);  // above the 8-pixel glyphs
  EXPECT_EQ(f.all.GetPixel(0, 2), 0xFFFFFFu);
  EXPECT_EQ(f.all.GetPixel(17, 9), 0xFFFFFFu);
  EXPECT_EQ(f.line.CellsWidth(0, 10), 18);
  EXPECT_EQ(f.line.CellWidthAt(3), 0);

  f.line.RenderCells(f.all, f.steady, 2, 1);
  EXPECT_EQ(f.all.Surface(), nullptr);
  EXPECT_EQ(f.steady.Surface(), nullptr);
}

TEST(LineImageTest, FlashingCellsAreMissingFromTheSteadyPicture) {
  LineFixture f;
  f.Set({Glyph(1), Glyph(1, kStyleFlash, 0x00FF00)});
  f.line.RenderCells(f.all, f.steady, 0, 1);
  EXPECT_EQ(f.all.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(f.steady.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(f.all.GetPixel(6, 0), 0x00FF00u);
  EXPECT_EQ(f.steady.GetPixel(6, 0), kEmptyColour);
}

TEST(LineImageTest, SpaceCellsAddNoWidthAndLineFontsFollowTheHeight) {
  LineFixture f;
  ETextCell space;
  space.Code = kCellSpace;
  space.Argument = 5;
  f.Set({space, Glyph(7, kStyleLineFont1)});
  f.line.SetHeight(16);
  EXPECT_EQ(f.line.AutoFont(kStyleLineFont1), 3);
  EXPECT_EQ(f.line.AutoFont(kStyleLineFont2), 4);
  EXPECT_EQ(f.line.AutoFont(0), 1);
  f.line.RenderCells(f.all, f.steady, 0, 1);
  EXPECT_EQ(f.all.Width(), 8);  // font 3 is 8 wide; the space adds nothing
  EXPECT_EQ(f.all.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(f.page.Cells[0][1].FontNumber(), 3);  // the page keeps the font
}

TEST(LineImageTest, TokenCellsMarkTheLineUntilItsHeightChanges) {
  LineFixture f;
  ETextCell clock = Glyph(1);
  clock.Code = kCellToken;
  clock.FontAndToken = 1 | (6 << 4);
  f.Set({clock});
  EXPECT_FALSE(f.line.HasToken());
  f.line.RenderCells(f.all, f.steady, 0, 0);
  EXPECT_TRUE(f.line.HasToken());
  EXPECT_EQ(f.all.Width(), 24);  // "0:07"
  f.line.SetHeight(8);
  EXPECT_FALSE(f.line.HasToken());
}

}  // namespace
