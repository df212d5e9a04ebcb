// Lines of text compiled by the composer's code, drawn by the composer's
// line images and by the player's line rendering (run as the separate
// program player_picture_dump on the same coded text): both light the same
// pixels and give each line the same width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "interop/tests/pc_side.h"
#include "model/coded_text.h"
#include "model/line_image.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "model/text_grid.h"

namespace {

using interop_test::RunCommand;

// Colours are in Windows order 0x00BBGGRR, so red is the low byte and yellow is red plus green.
constexpr uint32_t kRed = 0x0000FF;  // Windows colours
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;

// One line as rows of '#' (lit) and '.'.
struct LitLine {
  int width = 0;
  std::vector<std::string> rows;
};

// Builds one text cell with foreground fg on a black background. operand carries an extra value,
// such as the pixel width of a fixed space (6 in the "fixed space" case).
ETextCell Cell(uint8_t code, uint8_t font, uint8_t flags = 0, uint32_t fg = kRed, uint8_t operand = 0) {
  ETextCell c;
  c.code = code;
  c.color = 200;
  c.font = font;
  c.flags = flags;
  c.operand = operand;
  c.charColors = MakeColorPair(fg, 0x000000);
  c.shadowColors = static_cast<uint64_t>(0xFF0000) << 32;  // blue shadow and outline
  return c;
}

// One cell per byte of text, all with the same font, flags and colour. The cast keeps codes above
// 127 positive.
std::vector<ETextCell> Text(const std::string& text, uint8_t font, uint8_t flags = 0, uint32_t fg = kRed) {
  std::vector<ETextCell> cells;
  for (char ch : text) cells.push_back(Cell(static_cast<uint8_t>(ch), font, flags, fg));
  return cells;
}

// Concatenates the parts in order, so a single line can mix fonts, flags and colours.
std::vector<ETextCell> Join(std::initializer_list<std::vector<ETextCell>> parts) {
  std::vector<ETextCell> cells;
  for (const auto& p : parts) cells.insert(cells.end(), p.begin(), p.end());
  return cells;
}

// A pixel counts as lit unless it is the key colour or black. A zero-width bitmap gives width 0
// and no rows, which must match what the player prints for an empty line.
LitLine Lit(const TBitmap& b) {
  LitLine l;
  l.width = b.Width();
  for (int y = 0; y < b.Height() && b.Width() > 0; ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      const TColor c = b.GetPixel(x, y);
      row += c != kKeyColor && c != 0 ? '#' : '.';
    }
    l.rows.push_back(row);
  }
  return l;
}

// Passes the coded text as uppercase hex pairs, so bytes {0x1B, 0x41} become "1B41". Each "line"
// header gives a width and a height h, followed by h rows of '#' and '.'. Reading stops at the
// first other word or at the end of the output.
std::vector<LitLine> PlayerLines(int rows, int height, const std::vector<uint8_t>& code) {
  std::string hex;
  for (uint8_t b : code) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  std::istringstream out(RunCommand(std::string(PLAYER_PICTURE_DUMP) + " line " + SIGN_FONT_DIR + " " +
                                    std::to_string(rows) + " " + std::to_string(height) + " " + hex));
  std::vector<LitLine> lines;
  std::string word;
  while (out >> word && word == "line") {
    int n, h;
    LitLine l;
    out >> n >> l.width >> h;
    for (int y = 0; y < h; ++y) {
      std::string row;
      out >> row;
      l.rows.push_back(row);
    }
    lines.push_back(l);
  }
  return lines;
}

class LineRenderTest : public ::testing::Test {
 protected:
  // Saves the program data before changing it so TearDown can restore it, and silences reports.
  // The font comes from the same SIGN_FONT_DIR that the player is given.
  void SetUp() override {
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    saved_ = ProgramData();
    ProgramData().SignWidth = 160;
    ProgramData().RowHeight = 8;
    ProgramData().SevenRowSign = false;
    font_ = std::make_unique<EFont>(SIGN_FONT_DIR, false);
  }
  // Restores the settings in the reverse order to SetUp.
  void TearDown() override {
    ProgramData() = saved_;
    SetReportHandler({});
  }
  TProgramData saved_;
  std::unique_ptr<EFont> font_;
};

TEST_F(LineRenderTest, TheComposerAndThePlayerLightTheSamePixels) {
  struct Case {
    const char* name;
    int rows, height;
    // Line 0 (the bottom line) first.
    std::vector<std::vector<ETextCell>> lines;
  };
  // A line group's text, in its bottom line, in the fonts its height picks.
  const std::vector<ETextCell> group = Join({Text("Gp", 1, kFlagSpecialFont1), Text("Xy", 1, kFlagSpecialFont5)});
  // rows is the number of sign lines and height is each line's pixel height. In the group cases
  // only the bottom line holds text and the lines above it are empty.
  const std::vector<Case> cases = {
      {"font 1", 1, 32, {Text("Hello 1,Wg", 1)}},
      {"font 2", 1, 32, {Text("Hello 2,Wg", 2)}},
      {"font 3", 1, 32, {Text("Hello 3,Wg", 3)}},
      {"font 4", 1, 32, {Text("Hello 4,Wg", 4)}},
      {"font 5", 1, 32, {Text("Hello 5,Wg", 5)}},
      {"two lines", 2, 8, {Text("low", 1), Text("HIGH", 2)}},
      {"double width", 1, 16, {Join({Text("ab", 1), Text("CD", 1, kFlagBold), Text("ef", 3, kFlagBold)})}},
      {"colour change", 1, 8, {Join({Text("Re", 1), Text("Gr", 1, 0, kGreen), Text("Ye", 2, 0, kYellow)})}},
      {"shadow and outline", 1, 16, {Join({Text("Sh", 1, kFlagShadow), Text("Ou", 2, kFlagOutline)})}},
      // A space of 6 pixels between two characters.
      {"fixed space", 1, 8, {Join({Text("A", 1), {Cell(kCellSpace, 1, 0, kRed, 6)}, Text("B", 1)})}},
      {"group of two", 2, 16, {group, {}}},
      {"group of four", 4, 32, {group, {}, {}, {}}},
  };
  // Each case sets the sign's line count and then fills a fresh grid line by line.
  // grid.count[line] is the position passed to InsertCell, so each cell is appended to the end of
  // its line.
  for (const Case& c : cases) {
    ProgramData().SignLines = c.rows;
    EWorkBuffer grid;
    grid.Clear();
    std::vector<std::unique_ptr<ELineImage>> images;
    for (int line = 0; line < c.rows; ++line) {
      images.push_back(std::make_unique<ELineImage>(ProgramData().SignWidth, c.height, line));
      images.back()->SetGrid(&grid);
      images.back()->SetFont(font_.get());
      for (const ETextCell& cell : c.lines[static_cast<size_t>(line)])
        ASSERT_EQ(images.back()->InsertCell(cell, grid.count[line]), 0) << c.name;
    }
    // The message is built from the whole grid, and its sign code is the exact byte stream the
    // player renders.
    EMessage message;
    message.FromWorkBuffer(grid);
    const std::vector<LitLine> seen = PlayerLines(c.rows, c.height, message.SignCode());
    ASSERT_EQ(seen.size(), static_cast<size_t>(c.rows)) << c.name;
    for (int line = 0; line < c.rows; ++line) {
      TBitmap a, b;
      // Renders cells 0 through count-1, which is the whole line. Only the first bitmap is
      // compared.
      images[static_cast<size_t>(line)]->RenderToBitmaps(a, b, 0, grid.count[line] - 1);
      const LitLine pc = Lit(a);
      const LitLine& player = seen[static_cast<size_t>(line)];
      EXPECT_EQ(player.width, pc.width) << c.name << " line " << line;
      EXPECT_EQ(player.rows, pc.rows) << c.name << " line " << line;
      if (!c.lines[static_cast<size_t>(line)].empty()) {
        // Ink on a dark background: some pixels lit, not all.
        int lit = 0;
        for (const std::string& row : pc.rows) lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        EXPECT_GT(lit, 0) << c.name << " line " << line;
        EXPECT_LT(lit, pc.width * c.height) << c.name << " line " << line;
      }
    }
  }
}

}  // namespace
