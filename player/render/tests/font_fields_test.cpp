// Special fields (date, time, temperature) and global variables of EFont.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player/foundation/global_variables.h"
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

// The date fields hold on any clock the sign may keep: a clock before the
// calendar's first year decodes as month 0, which names no month and reads
// nothing outside the month tables.
TEST(FontFieldsTest, DateFieldsHoldOnAnyClock) {
  RenderRig rig;
  struct Case {
    int year;
    std::string month, abbreviation;
  } cases[] = {
      {0, "", ""}, {1, "June", "JUN"}, {2014, "June", "JUN"}, {9999, "June", "JUN"},
  };
  for (const Case& c : cases) {
    rig.clock->SetRealtime(RenderRig::Utc(c.year, 6, 15, 12, 0, 0));
    EXPECT_EQ(Token(*rig.font, 2), c.month) << c.year;
    EXPECT_EQ(Token(*rig.font, 11), c.abbreviation) << c.year;
    for (int token = 0; token < 12; ++token) Token(*rig.font, token);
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
  // blank but for a circle of diameter 7 drawn with a pen of 1 pixel,
  // starting 2 pixels right of the cell's centred place: a ring of radius 2.
  f.Cell = FieldCell(kCellToken, 2, 7);
  b = f.DrawCell();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Width(), 32);
  ASSERT_EQ(b->Height(), 16);
  const char* const ring[16] = {"........", "....###.", "...#...#", "...#...#", "...#...#", "....###.",
                                "........", "........", "........", "........", "........", "........",
                                "........", "........", "........", "........"};
  for (int32_t y = 0; y < 16; ++y) {
    std::string row;
    for (int32_t x = 16; x < 24; ++x) row += b->GetPixel(x, y) == 0xFFFFFFu ? '#' : b->GetPixel(x, y) == 0 ? '.' : '?';
    EXPECT_EQ(row, ring[y]) << "row " << y;
  }
  // The "F" after it is whole: the circle stays inside its own cell.
  for (int32_t y = 0; y < 16; ++y) EXPECT_EQ(b->GetPixel(24, y), 0xFFFFFFu) << y;
}

// The degree circle's pen grows with the font's height: 8 to 23 rows draw
// with 1 pixel, 24 to 39 with 2, 40 to 63 with 3, 64 to 71 with 4; the
// circle's left edge on its middle row is one pen wide.
TEST(FontFieldsTest, DegreeCirclePenByFontHeight) {
  RenderRig rig;
  const struct {
    uint16_t height;
    int32_t pen, diameter;
  } cases[] = {{8, 1, 2 + 2}, {16, 1, 7},  {23, 1, 7},  {24, 2, 8},  {39, 2, 13},
               {40, 3, 13},   {63, 3, 21}, {64, 4, 21}, {71, 4, 23}};
  constexpr int32_t kWidth = 32;
  for (const auto& c : cases) {
    rig.font.reset();
    rig.Write("FONT2.PTN", SolidFont(kWidth, c.height));
    rig.font = std::make_unique<EFont>("", 0);
    EFont& f = *rig.font;
    f.Cell = FieldCell(kCellToken, 2, 7);
    JBitmap* b = f.DrawCell();
    ASSERT_NE(b, nullptr) << c.height;
    ASSERT_EQ(b->Width(), 4 * kWidth) << c.height;
    ASSERT_EQ(b->Height(), c.height);
    // The degree cell is the third; its circle's box starts at the top.
    const int32_t cell = 2 * kWidth, middle = c.diameter / 2;
    int32_t left = cell;
    while (left < cell + kWidth && b->GetPixel(left, middle) != 0xFFFFFFu) ++left;
    int32_t right = left;
    while (right < cell + kWidth && b->GetPixel(right, middle) == 0xFFFFFFu) ++right;
    EXPECT_LT(left, cell + kWidth) << c.height << ": no circle";
    EXPECT_EQ(right - left, c.pen) << c.height;
    // Nothing below the circle's box.
    for (int32_t y = c.diameter + 1; y < c.height; ++y)
      for (int32_t x = cell; x < cell + kWidth; ++x) ASSERT_EQ(b->GetPixel(x, y), 0u) << c.height << " " << x << "," << y;
  }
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
