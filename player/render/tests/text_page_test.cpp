// The coded-text parser: what each code puts into the page, and text that
// would not fit the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/foundation/streams.h"
#include "player/render/text_page.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds the page and the result of ToWorkBuffer.
struct Parsed {
  std::unique_ptr<EWorkBuffer> page = std::make_unique<EWorkBuffer>();
  bool ok = false;
};

// Sets both texts on a fresh message and parses them into a deliberately dirtied page, so every
// test also checks that the parser clears it.
Parsed Parse(const Bytes& sign, const Bytes& function, int32_t rows) {
  EMessage message;
  message.SetTexts(sign.data(), static_cast<int32_t>(sign.size()), function.data(),
                   static_cast<int32_t>(function.size()));
  Parsed r;
  // A page left dirty by an earlier frame must come back clean.
  r.page->Counts[0] = 99;
  r.page->Cells[0][0].Code = 'Z';
  r.ok = message.ToWorkBuffer(*r.page, rows);
  return r;
}

// Looks only at each line's count, first function character and first cell code: enough to tell a
// cleared page from a parsed one.
bool PageIsClear(const EWorkBuffer& page) {
  for (int l = 0; l < EWorkBuffer::kLines; ++l) {
    if (page.Counts[l] != 0 || page.FunctionCodes[l][0] != 0 || page.Cells[l][0].Code != 0) return false;
  }
  return true;
}

TEST(TextPageTest, FontReturnsToOneAtEachLineEnd) {
  // Lines fill the page from the top index down: with 2 rows, 'A' goes to index 1 and 'B' to index
  // 0. Code 3 with operand 2 sets font 2 for 'A'; after the line end, 'B' is back in font 1 with
  // the starting colour code 200.
  Parsed r = Parse({3, 2, 'A', 10, 'B', 10, 13}, {'U', '2', 10, 'D', 10, 13}, 2);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.page->Counts[1], 1);
  EXPECT_EQ(r.page->Cells[1][0].Code, 'A');
  EXPECT_EQ(r.page->Cells[1][0].FontNumber(), 2);
  EXPECT_EQ(r.page->Counts[0], 1);
  EXPECT_EQ(r.page->Cells[0][0].Code, 'B');
  EXPECT_EQ(r.page->Cells[0][0].FontNumber(), 1);
  EXPECT_EQ(r.page->Cells[0][0].ColourCode, 200);
  EXPECT_STREQ(r.page->FunctionCodes[1], "U2");
  EXPECT_STREQ(r.page->FunctionCodes[0], "D");
}

TEST(TextPageTest, ColoursAreTurnedIntoThePlayersByteOrder) {
  // Codes 16 and 18 each take two four-byte colours, 16 the back and fore colours and 18 the two
  // shadow colours. The first three bytes become the high to low bytes, so 1, 2, 3 gives 0x010203.
  Parsed r = Parse({16, 1, 2, 3, 0, 4, 5, 6, 0, 18, 7, 0, 0, 0, 0, 0, 9, 0, 'x', 10, 13}, {13}, 1);
  ASSERT_TRUE(r.ok);
  const ETextCell& c = r.page->Cells[0][0];
  EXPECT_EQ(c.BackColour, 0x010203u);
  EXPECT_EQ(c.ForeColour, 0x040506u);
  EXPECT_EQ(c.ShadowColour1, 0x070000u);
  EXPECT_EQ(c.ShadowColour2, 0x000009u);
}

TEST(TextPageTest, StartStateAndAttributeCodes) {
  // 'a' shows the starting state: colour code 200, font 1 and all-ones colours. Code 4 then sets
  // colour code 7, and code 9 sets style 0x11 for 'b'.
  Parsed r = Parse({'a', 4, 7, 9, 0x11, 'b', 10, 13}, {13}, 1);
  ASSERT_TRUE(r.ok);
  const ETextCell& a = r.page->Cells[0][0];
  EXPECT_EQ(a.ColourCode, 200);
  EXPECT_EQ(a.FontNumber(), 1);
  EXPECT_EQ(a.BackColour, 0xFFFFFFFFu);
  EXPECT_EQ(a.ShadowColour2, 0xFFFFFFFFu);
  const ETextCell& b = r.page->Cells[0][1];
  EXPECT_EQ(b.ColourCode, 7);
  EXPECT_EQ(b.Style, 0x11);
}

TEST(TextPageTest, PictureCellKeepsTheFontAndColourCodeInForce) {
  // Font 4 and colour code 9 are set, then picture code 5 stores its operands 3, 7 and 255 in its
  // own cell. 'x' after it still has font 4 and colour code 9.
  Parsed r = Parse({3, 4, 4, 9, 5, 3, 7, 255, 'x', 10, 13}, {13}, 1);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.page->Counts[0], 2);
  const ETextCell& pic = r.page->Cells[0][0];
  EXPECT_EQ(pic.Code, kCellPicture);
  EXPECT_EQ(pic.ColourCode, 3);
  EXPECT_EQ(pic.FontAndToken, 7);
  EXPECT_EQ(pic.Argument, 255);
  const ETextCell& x = r.page->Cells[0][1];
  EXPECT_EQ(x.FontNumber(), 4);
  EXPECT_EQ(x.ColourCode, 9);
}

TEST(TextPageTest, SpaceTokenVariableAndExternalFont) {
  // Code 17 sets external font 4 for 'a'. Codes 6, 12 and 15 each make a space, token or variable
  // cell from one operand. Code 3 with 1 then sets font 1 and clears the external font.
  Parsed r = Parse({3, 0, 17, 4, 'a', 6, 5, 12, 3, 15, 9, 3, 1, 'b', 10, 13}, {13}, 1);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.page->Counts[0], 5);
  const ETextCell* c = r.page->Cells[0];
  EXPECT_EQ(c[0].ExternalFont, 4);
  EXPECT_EQ(c[1].Code, kCellSpace);
  EXPECT_EQ(c[1].Argument, 5);
  EXPECT_EQ(c[2].Code, kCellToken);
  EXPECT_EQ(c[2].TokenNumber(), 3);
  EXPECT_EQ(c[3].Code, kCellVariable);
  EXPECT_EQ(c[3].Argument, 9);
  EXPECT_EQ(c[4].FontNumber(), 1);
  EXPECT_EQ(c[4].ExternalFont, 0);
}

TEST(TextPageTest, CallMarkerGoesToTheFirstCellOfTheTopLine) {
  // The first line is empty. The call code 14 after it, with operands 2 and 3, lands in the first
  // cell of the top line (index 1) with a zero back colour, while 'q' is the second cell of the
  // bottom line.
  Parsed r = Parse({10, 14, 2, 3, 'q', 10, 13}, {13}, 2);
  ASSERT_TRUE(r.ok);
  const ETextCell& marker = r.page->Cells[1][0];
  EXPECT_EQ(marker.Code, kCellCall);
  EXPECT_EQ(marker.ColourCode, 2);
  EXPECT_EQ(marker.FontAndToken, 3);
  EXPECT_EQ(marker.BackColour, 0u);
  EXPECT_EQ(r.page->Counts[0], 2);
  EXPECT_EQ(r.page->Cells[0][1].Code, 'q');
}

TEST(TextPageTest, EmptyTextsAndUnfinishedLines) {
  Parsed onlyEnd = Parse({13}, {13}, 4);
  EXPECT_TRUE(onlyEnd.ok);
  EXPECT_TRUE(PageIsClear(*onlyEnd.page));

  // A line with no line-end code counts no cells, yet the parse succeeds.
  Parsed open = Parse({'a', 'b', 13}, {13}, 1);
  EXPECT_TRUE(open.ok);
  EXPECT_EQ(open.page->Counts[0], 0);

  EMessage none;
  auto page = std::make_unique<EWorkBuffer>();
  page->Counts[3] = 5;
  EXPECT_TRUE(none.ToWorkBuffer(*page, 4));
  EXPECT_TRUE(PageIsClear(*page));
}

TEST(TextPageTest, TextThatDoesNotFitThePageIsARejectedReadError) {
  Bytes full255(255, 'a');
  full255.push_back(10);
  full255.push_back(13);
  Bytes over255(256, 'a');
  over255.push_back(10);
  over255.push_back(13);
  Bytes fn47(47, 'w');
  fn47.push_back(10);
  fn47.push_back(13);
  Bytes fn48(48, 'w');
  fn48.push_back(10);
  fn48.push_back(13);
  struct Case {
    const char* what;
    Bytes sign, function;
    int32_t rows;
    bool ok;
  } cases[] = {
      {"255 cells fit", full255, {13}, 1, true},
      {"256 cells", over255, {13}, 1, false},
      {"a line more than the sign has", {'a', 10, 'b', 10, 13}, {13}, 1, false},
      {"a cell after the last line", {'a', 10, 'b', 13}, {13}, 1, false},
      {"a marker after the last line", {'a', 10, 14, 1, 2, 13}, {13}, 1, false},
      {"47 function characters fit", {'a', 10, 13}, fn47, 1, true},
      {"48 function characters", {'a', 10, 13}, fn48, 1, false},
      {"a function line more than the sign has", {'a', 10, 13}, {'e', 10, 'e', 10, 13}, 1, false},
      {"no end code", {'a', 10}, {13}, 1, false},
      {"colour operands cut off", {16, 1, 2, 3}, {13}, 1, false},
      {"picture operands cut off", {5, 1}, {13}, 1, false},
      {"font operand cut off", {3}, {13}, 1, false},
      {"no rows", {'a', 10, 13}, {13}, 0, false},
      {"more rows than the page", {'a', 10, 13}, {13}, 25, false},
  };
  // Every rejected parse must also leave the page clear.
  for (const Case& c : cases) {
    Parsed r = Parse(c.sign, c.function, c.rows);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_TRUE(PageIsClear(*r.page)) << c.what;
    }
  }
}

TEST(TextPageTest, LoadFromStreamReadsFunctionTextThenSignText) {
  TMemoryStream s;
  // Each text is a 16-bit little-endian length followed by its bytes, function text first: 'e',
  // 13, then 'A', 10, 13.
  const uint8_t bytes[] = {2, 0, 'e', 13, 3, 0, 'A', 10, 13};
  s.WriteBuffer(bytes, sizeof bytes);
  s.Position = 0;
  EMessage m;
  m.LoadFromStream(s);
  ASSERT_EQ(m.FunctionCodeLength(), 2);
  EXPECT_EQ(m.FunctionCode()[0], 'e');
  ASSERT_EQ(m.SignCodeLength(), 3);
  EXPECT_EQ(m.SignCode()[0], 'A');
}

TEST(TextPageTest, LoadFromStreamRefusesNegativeAndShortLengths) {
  // 0xFFFF is a negative length, and so is 0xFFFE for the sign text after a valid function text.
  // Length 5 has only one byte behind it, and a single byte cannot hold a length. Each throws
  // EReadError.
  for (const Bytes& bytes : {Bytes{0xFF, 0xFF}, Bytes{1, 0, 13, 0xFE, 0xFF}, Bytes{5, 0, 'a'}, Bytes{1}}) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.Position = 0;
    EMessage m;
    EXPECT_THROW(m.LoadFromStream(s), EReadError);
  }
}

// Either text may be empty; a sign text cut short leaves the function text
// read before it; a second load replaces both texts.
TEST(TextPageTest, LoadFromStreamTextsAloneCutOrReloaded) {
  struct Case {
    Bytes bytes;
    bool throws;
    std::string function, sign;
  };
  // 13 is read back as '\r'. In the last two cases the sign length promises more bytes than
  // follow, or is cut to one byte; the load throws with "ef" kept and the sign text emptied.
  const Case cases[] = {
      {{0, 0, 2, 0, 'A', 13}, false, "", "A\r"},
      {{1, 0, 'e', 0, 0}, false, "e", ""},
      {{0, 0, 0, 0}, false, "", ""},
      {{2, 0, 'e', 'f', 4, 0, 'A'}, true, "ef", ""},
      {{2, 0, 'e', 'f', 1}, true, "ef", ""},
  };
  for (const Case& c : cases) {
    EMessage m;
    const uint8_t old[] = {'o', 'l', 'd'};
    // Old texts are set first, so each case shows that the load replaced them.
    m.SetTexts(old, 3, old, 2);
    TMemoryStream s;
    s.WriteBuffer(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    s.Position = 0;
    bool threw = false;
    try {
      m.LoadFromStream(s);
    } catch (const EReadError&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws) << c.function << "/" << c.sign;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.FunctionCode()), static_cast<size_t>(m.FunctionCodeLength())),
              c.function);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.SignCode()), static_cast<size_t>(m.SignCodeLength())), c.sign);
    // An empty text is held as a null pointer.
    EXPECT_EQ(m.SignCode() == nullptr, c.sign.empty());
    EXPECT_EQ(m.FunctionCode() == nullptr, c.function.empty());
  }
}

}  // namespace
