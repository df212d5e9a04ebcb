// EFont: drawing and measuring cells with hand-made .PTN fonts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "player/foundation/file_container.h"
#include "player/foundation/streams.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/font.h"
#include "player/render/jbitmap.h"
#include "player/render/tests/font_folder.h"
#include "player/render/tests/ptn_bytes.h"

namespace {

using ptn_bytes::CountingFont;
using ptn_bytes::MakePtn;

using namespace font_fixture;

// Ink pixels of the first row (the counting fonts' glyph i has i + 1).
int FirstRowInk(JBitmap* b) {
  int n = 0;
  // Only kFore counts, so background, shadow and outline pixels leave the tally alone.
  for (int32_t x = 0; x < b->Width(); ++x) n += b->GetPixel(x, 0) == kFore;
  return n;
}

// The second constructor argument switches the number table. Without it, 6 and 8 draw FONT3 and
// FONT5 at twice their height (7 x 9 becomes 7 x 18). With it, 3 and 5 are FONT1P7 and FONT2P7,
// and 6 and 7 are those two doubled in height. Both tables give 9 the digit font and 10 FONT64.
TEST(FontTest, FontSlotsByColourFlag) {
  FontFolder f;
  EFont mono("", 0);
  EFont colour("", 1);
  struct Case {
    EFont* font;
    uint8_t number;
    int width, height;
  } cases[] = {
      {&mono, 1, 5, 7},   {&mono, 3, 7, 9},    {&mono, 5, 9, 11},   {&mono, 6, 7, 18},  {&mono, 8, 9, 22},
      {&mono, 9, 4, 7},   {&mono, 10, 9, 12},  {&colour, 3, 5, 7},  {&colour, 5, 6, 7}, {&colour, 6, 5, 14},
      {&colour, 7, 6, 14}, {&colour, 9, 4, 7}, {&colour, 10, 9, 12},
  };
  for (const Case& c : cases) {
    c.font->Cell = Char('!', c.number);
    JBitmap* b = c.font->DrawCell();
    ASSERT_NE(b, nullptr) << int(c.number);
    EXPECT_EQ(b->Width(), c.width) << int(c.number);
    EXPECT_EQ(b->Height(), c.height) << int(c.number);
    // CellW and CellH keep the size of the cell drawn last.
    EXPECT_EQ(c.font->CellW, c.width);
    EXPECT_EQ(c.font->CellH, c.height);
  }
}

TEST(FontTest, GlyphOfEachCodeAndTheBlankCodes) {
  FontFolder f;
  EFont font("", 0);
  for (uint8_t code : {'!', '"', '#'}) {
    font.Cell = Char(code, 1);
    // '!' to '#' are the counting font's glyphs 0 to 2, so they show 1 to 3 ink pixels.
    EXPECT_EQ(FirstRowInk(font.DrawCell()), code - '!' + 1) << code;
  }
  // The space has a blank slot of its own: a full 5 x 7 cell of background.
  font.Cell = Char(' ', 1);
  JBitmap* space = font.DrawCell();
  ASSERT_EQ(space->Width(), 5);
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(space->GetPixel(x, y), kBack);
}

TEST(FontTest, DoubleWidthAndShadow) {
  FontFolder f;
  EFont font("", 0);
  font.Cell = Char('!', 1, kStyleDoubleWidth);
  EXPECT_EQ(font.CellWidth(), 10);
  JBitmap* b = font.DrawCell();
  EXPECT_EQ(b->Width(), 10);
  EXPECT_EQ(font.CellW, 10);
  // Double width doubles each column: the one ink pixel of '!' becomes two.
  EXPECT_EQ(FirstRowInk(b), 2);

  font.Cell = Char('!', 1, kStyleDoubleWidth | kStyleShadow);
  // The shadow adds two columns to the measure but only one to the bitmap (11), and CellW keeps
  // the glyph's 10 without it.
  EXPECT_EQ(font.CellWidth(), 12);
  b = font.DrawCell();
  EXPECT_EQ(b->Width(), 11);
  EXPECT_EQ(font.CellW, 10);
  // The shadow of the two ink pixels lies one pixel right and down.
  EXPECT_EQ(b->GetPixel(1, 1), 0x00FF00u);
  EXPECT_EQ(b->GetPixel(2, 1), 0x00FF00u);
  EXPECT_EQ(b->GetPixel(0, 1), kBack);
}

TEST(FontTest, MeasuredHeightDoublesOnlyWithDoubleWidth) {
  FontFolder f;
  EFont font("", 0);
  font.Cell = Char('!', 6);
  // Font 6 measures the file's 9 rows even though DrawCell makes it 18 high; only the double-width
  // style doubles the measure.
  EXPECT_EQ(font.CellHeight(), 9);
  font.Cell = Char('!', 6, kStyleDoubleWidth);
  EXPECT_EQ(font.CellHeight(), 18);
  font.Cell = Char('!', 10, kStyleDoubleWidth);
  EXPECT_EQ(font.CellHeight(), 24);
  // For font 10 the measure reads 24 while the drawn bitmap keeps FONT64's 12 rows.
  EXPECT_EQ(font.DrawCell()->Height(), 12);
  font.Cell = Char('!', 1, kStyleOutline | kStyleShadow);
  EXPECT_EQ(font.CellWidth(), 8);
}

TEST(FontTest, SpaceCallAndAnimationCells) {
  FontFolder f;
  EFont font("", 0);
  font.Cell = Char(kCellSpace, 2);
  font.Cell.Argument = 5;
  // A space cell draws nothing, but it sets CellW from its Argument (5) and CellH from the font's
  // height (FONT2, 6 + 2 = 8).
  EXPECT_EQ(font.DrawCell(), nullptr);
  EXPECT_EQ(font.CellW, 5);
  EXPECT_EQ(font.CellH, 8);
  // CellWidth reports 0 for it and leaves CellW and CellH as DrawCell set them.
  EXPECT_EQ(font.CellWidth(), 0);
  EXPECT_EQ(font.CellW, 5);
  EXPECT_EQ(font.CellH, 8);
  for (uint8_t code : {kCellCall, kCellAnimation}) {
    font.Cell = Char(code, 1);
    EXPECT_EQ(font.DrawCell(), nullptr);
    EXPECT_EQ(font.CellWidth(), 0);
  }
}

TEST(FontTest, EmptyForeColourWithOutlineLeavesTheGlyphTransparent) {
  FontFolder f;
  TestFolder::Write("FONT2.PTN", MakePtn(3, 3, {{"...", ".#.", "..."}}));
  EFont font("", 0);
  font.Cell = Char('!', 2, kStyleOutline);
  font.Cell.ForeColour = kEmptyColour;
  font.Cell.BackColour = 0;
  JBitmap* b = font.DrawCell();
  // The outline adds two columns, both at the right, and no rows.
  ASSERT_EQ(b->Width(), 5);
  ASSERT_EQ(b->Height(), 3);
  const uint32_t G = 0x00FF00, K = kEmptyColour;
  // The ink pixel stays at column 1 and keeps kEmptyColour; the outline, in ShadowColour2, marks
  // only its four neighbours.
  const uint32_t expected[3][5] = {{0, G, 0, 0, 0}, {G, K, G, 0, 0}, {0, G, 0, 0, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b->GetPixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(FontTest, CellsOutsideTheFontsFallBackToFontOneOrABlankCell) {
  FontFolder f;
  TestFolder::Write("FONT9P7.PTN", "abc");  // too short to hold a font
  EFont font("", 0);
  // 0, 11 and 15 lie outside the fonts, and 9 names the unreadable FONT9P7.PTN; each draws font
  // 1's 5 x 7 '#', with three ink pixels.
  for (uint8_t number : {0, 11, 15, 9}) {
    font.Cell = Char('#', number);
    JBitmap* b = font.DrawCell();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 5) << int(number);
    EXPECT_EQ(b->Height(), 7) << int(number);
    EXPECT_EQ(FirstRowInk(b), 3) << int(number);
  }
  // External font numbers past the (empty) list: font 1.
  font.Cell = Char('#', 0);
  font.Cell.ExternalFont = 200;
  EXPECT_EQ(FirstRowInk(font.DrawCell()), 3);
  // Codes below 31 and past the last glyph: a blank cell of the font.
  for (uint8_t code : {1, 30, 36, 255}) {
    font.Cell = Char(code, 3);
    JBitmap* b = font.DrawCell();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 7);
    EXPECT_EQ(FirstRowInk(b), 0) << int(code);
  }
}

TEST(FontTest, ExternalFontsOfTheList) {
  FontFolder f;
  TestFolder::Write("ExtFont/WIDE.PTN", CountingFont(12, 5, 3));
  EFont font("", 0);
  TMemoryStream list;
  const uint32_t count = 1;
  const uint16_t length = 8;
  list.WriteBuffer(&count, 4);
  list.WriteBuffer(&length, 2);
  list.WriteBuffer("WIDE.PTN", 8);
  list.Position = 0;
  font.FontList().LoadFromStream(list);
  // With ExternalFont 1 the list's WIDE.PTN draws at 12 x 5, even though the font number is 0.
  font.Cell = Char('"', 0);
  font.Cell.ExternalFont = 1;
  JBitmap* b = font.DrawCell();
  EXPECT_EQ(b->Width(), 12);
  EXPECT_EQ(b->Height(), 5);
  EXPECT_EQ(FirstRowInk(b), 2);
}

TEST(FontTest, MissingBuiltInFontStopsConstruction) {
  FontFolder f;
  // A missing FONT64.PTN stops the constructor, while the unreadable FONT9P7.PTN above only falls
  // back to font 1.
  std::remove("FONT64.PTN");
  EXPECT_THROW(EFont("", 0), Exception);
}

TEST(FontTest, RainbowRows) {
  // The composer's gradient, 0x00RRGGBB: red (n - i) x (255 / n), green
  // i x (255 / n), blue the low byte of 255 x sin(i / (n / 3)).
  struct Case {
    int32_t i, n;
    uint32_t colour;
  } cases[] = {
      {1, 8, 0xD91F00},  // 255 / 8 = 31: red 217, green 31; 1 / 2 = 0: blue 0
      {2, 8, 0xBA3ED6},  // sin 1: blue 214
      {5, 8, 0x5D9BE7},  // sin 2: blue 231
      {8, 8, 0x00F840},  // sin 4 is negative: -192 wraps to 64
      {3, 9, 0xA854D6},
      {1, 2, 0x7F7F00},  // fewer than three rows: blue 0
      {1, 0, 0x00FF00},  // no rows count as one
  };
  for (const Case& c : cases) EXPECT_EQ(RainbowColour(c.i, c.n), c.colour) << c.i << "/" << c.n;

  FontFolder f;
  // Two solid columns and eight rows, so every row's colour comes from the rainbow alone.
  TestFolder::Write("FONT1.PTN", MakePtn(2, 8, {{"##", "##", "##", "##", "##", "##", "##", "##"}}));
  EFont font("", 0);
  font.Cell = Char('!', 1, kStyleRainbow);
  JBitmap* b = font.DrawCell();
  // Rows count from 1: row 0 takes RainbowColour(1, 8), which is 0xD91F00 in the table above.
  for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(b->GetPixel(1, y), RainbowColour(y + 1, 8)) << y;
}

}  // namespace
