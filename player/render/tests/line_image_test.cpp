// ELineImage: a line of the text page rendered into the full and the
// steady picture, and measured.
#include <gtest/gtest.h>

#include <functional>

#include "player/render/line_image.h"
#include "player/render/tests/ptn_bytes.h"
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

// The line keeps its pictures between renders; a change of a cell, of a
// colour or of the fonts must show at the next render all the same.
TEST(LineImageTest, KeptPicturesFollowTheCellsTheColoursAndTheFonts) {
  LineFixture f;
  f.Set({Glyph(1), Glyph(1)});
  const ELineImage::Pictures first = f.line.RenderPictures(f.all, f.steady, 0, 1);
  EXPECT_NE(first.all, &f.all);  // the line's own pictures
  EXPECT_EQ(first.all->GetPixel(6, 0), 0xFFFFFFu);
  const ELineImage::Pictures again = f.line.RenderPictures(f.all, f.steady, 0, 1);
  EXPECT_EQ(again.all, first.all);

  struct Step {
    const char* what;
    std::function<void()> change;
    int32_t x, y;
    uint32_t expected;
  };
  const Step steps[] = {
      {"fore colour", [&] { f.page.Cells[0][1].ForeColour = 0xFF0000; }, 6, 0, 0xFF0000u},
      {"back colour of a blank glyph", [&] { f.page.Cells[0][0].Code = ' '; }, 0, 0, 0x000010u},
      {"flash", [&] { f.page.Cells[0][1].Style = kStyleFlash; }, 6, 0, 0xFF0000u},
      {"font rebuilt from a changed file",
       [&] {
         f.rig.Write("FONT1.PTN", ptn_bytes::CountingFont(6, 8, 10));
         f.rig.font->LoadFonts();
       },
       7, 0, 0x000010u},
  };
  for (const Step& step : steps) {
    step.change();
    f.line.RenderCells(f.all, f.steady, 0, 1);
    EXPECT_EQ(f.all.GetPixel(step.x, step.y), step.expected) << step.what;
  }
  // The flashing cell is missing from the steady picture; '!' of the
  // counting font has ink in its first pixel only.
  EXPECT_EQ(f.steady.GetPixel(6, 0), kEmptyColour);
  EXPECT_EQ(f.all.GetPixel(6, 0), 0xFF0000u);
  // A new height draws the line again.
  f.line.SetHeight(10);
  f.line.RenderCells(f.all, f.steady, 0, 1);
  EXPECT_EQ(f.all.Height(), 10);
  EXPECT_EQ(f.all.GetPixel(6, 2), 0xFF0000u);
}

TEST(LineImageTest, LinesWithFieldsAreDrawnEachTime) {
  LineFixture f;
  ETextCell clock = Glyph(1);
  clock.Code = kCellToken;
  clock.FontAndToken = 1 | (6 << 4);
  f.Set({clock});
  const ELineImage::Pictures p = f.line.RenderPictures(f.all, f.steady, 0, 0);
  EXPECT_EQ(p.all, &f.all);
  EXPECT_EQ(f.all.Width(), 24);  // "0:07"
  f.rig.clock->SetRealtime(RenderRig::Utc(2014, 3, 5, 10, 7, 0));
  f.line.RenderPictures(f.all, f.steady, 0, 0);
  EXPECT_EQ(f.all.Width(), 30);  // "10:07"
}

// Shadowed and outlined glyphs are kept by the font: a new shadow colour
// or glyph data gives new pixels.
TEST(LineImageTest, KeptEdgedGlyphsFollowTheShadowColourAndTheFonts) {
  LineFixture f;
  ETextCell shadowed = Glyph(1, kStyleShadow);
  shadowed.ShadowColour2 = 0x0000FF;
  f.Set({shadowed});
  f.line.RenderCells(f.all, f.steady, 0, 0);
  ASSERT_EQ(f.all.Width(), 7);
  EXPECT_EQ(f.all.GetPixel(6, 1), 0x0000FFu);
  f.page.Cells[0][0].ShadowColour2 = 0x00FF00;
  f.line.RenderCells(f.all, f.steady, 0, 0);
  EXPECT_EQ(f.all.GetPixel(6, 1), 0x00FF00u);
  f.page.Cells[0][0].Style = kStyleOutline;
  f.line.RenderCells(f.all, f.steady, 0, 0);
  EXPECT_EQ(f.all.Width(), 8);
  f.rig.Write("FONT1.PTN", ptn_bytes::CountingFont(6, 8, 10));
  f.rig.font->LoadFonts();
  f.page.Cells[0][0].Style = kStyleShadow;
  f.line.RenderCells(f.all, f.steady, 0, 0);
  EXPECT_EQ(f.all.GetPixel(1, 1), 0x00FF00u);  // the shadow of the one ink pixel
  EXPECT_EQ(f.all.GetPixel(6, 1), 0x000010u);
}

}  // namespace
