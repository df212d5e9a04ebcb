// Special fields (date, time, temperature) and global variables of EFont.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player/content/global_variables.h"
#include "player/render/tests/render_rig.h"

namespace {

std::string Token(EFont& font, int token) {
  font.FormatToken(token);
  return std::string(font.TokenText.c_str() ? font.TokenText.c_str() : "", static_cast<size_t>(font.TokenText.Length()));
}

TEST(FontFieldsTest, TokenTextsByTimeAndDate) {
  RenderRig rig;
  const std::string deg(1, static_cast<char>(137));
  struct Case {
    int hour, minute, token;
    std::string text;
  } cases[] = {
      {0, 7, 5, "12:07"}, {0, 7, 6, "0:07"},   {0, 7, 9, "am"},     {13, 0, 5, "1:00"},    {13, 0, 9, "pm"},
      {23, 45, 6, "23:45"}, {9, 5, 5, "9:05"}, {12, 30, 5, "12:30"}, {0, 7, 1, "5"},       {0, 7, 3, "3"},
      {0, 7, 4, "14"},    {0, 7, 2, "March"},  {0, 7, 11, "MAR"},   {0, 7, 0, "Wednesday"}, {0, 7, 10, "WED"},
      {0, 7, 13, ""},     {0, 7, 15, ""},      {0, 7, 7, "77" + deg + "F"}, {0, 7, 8, "25" + deg + "C"},
  };
  for (const Case& c : cases) {
    rig.clock->SetRealtime(RenderRig::Utc(2014, 3, 5, c.hour, c.minute, 0));
    EXPECT_EQ(Token(*rig.font, c.token), c.text) << c.hour << ":" << c.minute << " token " << c.token;
  }
}

TEST(FontFieldsTest, TemperatureAndOffset) {
  RenderRig rig;
  const std::string deg(1, static_cast<char>(137));
  struct Case {
    float t, o;
    int token;
    std::string text;
  } cases[] = {
      {-0.4f, 0, 8, "0" + deg + "C"},  // the sign follows the truncated value
      {25, 9, 8, "30" + deg + "C"},    {25, 9, 7, "86" + deg + "F"},
      {-20, 0, 7, "-4" + deg + "F"},   {-3.7f, 0, 8, "-3" + deg + "C"},
  };
  for (const Case& c : cases) {
    SetFieldTemperature(c.t, c.o);
    EXPECT_EQ(Token(*rig.font, c.token), c.text) << c.t << " " << c.o;
  }
}

ETextCell FieldCell(uint8_t code, uint8_t font, uint8_t tokenOrArgument) {
  ETextCell c;
  c.Code = code;
  c.FontAndToken = static_cast<uint8_t>(font | (code == kCellToken ? tokenOrArgument << 4 : 0));
  c.Argument = code == kCellVariable ? tokenOrArgument : 0;
  c.BackColour = 0;
  c.ForeColour = 0xFFFFFF;
  return c;
}

TEST(FontFieldsTest, TokenCellDrawsOneGlyphPerCharacterAndADegreeCircle) {
  RenderRig rig;
  EFont& f = *rig.font;
  // Token 6 at 00:07: "0:07", four 6 x 8 cells.
  f.Cell = FieldCell(kCellToken, 1, 6);
  JBitmap* b = f.DrawCell();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 24);
  EXPECT_EQ(f.CellW, 24);
  EXPECT_EQ(f.CellWidth(), 24);
  EXPECT_EQ(b->GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(f.Cell.Code, kCellToken);  // the cell is restored

  // Token 13 has no text: no width, no pixels.
  f.Cell = FieldCell(kCellToken, 1, 13);
  EXPECT_EQ(f.CellWidth(), 0);
  b = f.DrawCell();
  EXPECT_TRUE(b == nullptr || b->Width() == 0);

  // Token 7 on a 16-pixel font: "77", degree sign, "F"; the degree cell is
  // blank but for a circle of diameter 7 and pen 1 starting 2 pixels right.
  f.Cell = FieldCell(kCellToken, 2, 7);
  b = f.DrawCell();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Width(), 32);
  ASSERT_EQ(b->Height(), 16);
  int ink = 0, inkLeft = 99, inkRight = -1, inkBottom = -1;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 16; x < 24; ++x)
      if (b->GetPixel(x, y) == 0xFFFFFFu) {
        ++ink;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        inkBottom = std::max(inkBottom, y);
      }
  EXPECT_GT(ink, 0);
  EXPECT_LT(ink, 8 * 16 / 2);  // a circle, not a block
  EXPECT_GE(inkLeft, 16 + (8 - 7) / 2 + 2);
  EXPECT_LE(inkBottom, 7);
}

TEST(FontFieldsTest, VariablesDrawTheirTextInTheirOwnColours) {
  RenderRig rig;
  EFont& f = *rig.font;
  // Colours in the composer's order (0x00BBGGRR): back blue, fore red.
  std::array<uint8_t, 8> colours = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
  GlobalVariables().Set(3, AnsiString(std::string(600, '!').c_str()), colours);
  GlobalVariables().Set(4, AnsiString(), colours);
  GlobalVariables().Set(5, AnsiString("!\x0f!"), colours);

  f.Cell = FieldCell(kCellVariable, 1, 3);
  JBitmap* b = f.DrawCell();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 511 * 6);
  EXPECT_EQ(b->GetPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(f.Cell.ForeColour, 0xFFFFFFu);  // the cell keeps its own colours

  f.Cell = FieldCell(kCellVariable, 1, 4);
  EXPECT_EQ(f.CellWidth(), 0);
  b = f.DrawCell();
  EXPECT_TRUE(b == nullptr || b->Width() == 0);

  // A variable's text that holds a variable code draws a blank there.
  f.Cell = FieldCell(kCellVariable, 1, 5);
  b = f.DrawCell();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 18);
  EXPECT_EQ(b->GetPixel(6, 0), 0x0000FFu);

  // Numbers of 50 and above draw nothing.
  f.Cell = FieldCell(kCellVariable, 1, 50);
  EXPECT_EQ(f.CellWidth(), 0);
  b = f.DrawCell();
  EXPECT_TRUE(b == nullptr || b->Width() == 0);
  GlobalVariables().Clear();
}

}  // namespace
