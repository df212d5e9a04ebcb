// The player's own messages: header, frame records and texts read back
// byte by byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/content/startup_messages.h"
#include "player/foundation/tests/test_folder.h"
#include "player/render/text_page.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One frame record: type and subtype bytes, the 24 split bytes, then the function text and the
// sign text.
struct Record {
  uint8_t type, subType;
  std::string splits;
  std::string function, sign;
};

// Reads the 14-byte header's fields the tests look at and the text records
// (type 226) after it.
struct MessageBytes {
  explicit MessageBytes(const std::string& b) : bytes(b) {}
  // Little-endian 16-bit read; each byte is cast to uint8_t first so a high byte does not
  // sign-extend. at + 1 must lie inside bytes.
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); }
  // Walks the records after the 14-byte header. A record whose type is not 226 is still returned
  // but ends the walk, so nothing after it is parsed.
  std::vector<Record> TextFrames() const {
    std::vector<Record> out;
    size_t p = 14;
    while (p < bytes.size()) {
      Record r;
      r.type = uint8_t(bytes[p]);
      r.subType = uint8_t(bytes[p + 1]);
      r.splits = bytes.substr(p + 2, 24);
      // 28 = 2 type bytes + 24 split bytes + 2 further bytes that are skipped unread.
      p += 28;
      // Each text is a 16-bit length followed by that many bytes.
      const uint16_t fl = U16(p);
      r.function = bytes.substr(p + 2, fl);
      p += 2 + fl;
      const uint16_t sl = U16(p);
      r.sign = bytes.substr(p + 2, sl);
      p += 2 + sl;
      out.push_back(r);
      if (r.type != 226) break;
    }
    return out;
  }
  std::string bytes;
};

StartupMessageInputs Sign(int32_t rows, int32_t columns = 64, int32_t rowHeight = 8) {
  StartupMessageInputs in;
  in.Rows = rows;
  in.Columns = columns;
  in.RowHeight = rowHeight;
  in.ColourMode = 253;
  in.PlayerVersion = "V1.941    2014.05.19";
  in.KernelVersion = "2.6.28-sign";
  in.Ip = "10.0.0.5";
  return in;
}

TEST(StartupMessagesTest, DefaultMessageHasBlankLinesTheTextPageReads) {
  TestFolder folder;
  ASSERT_EQ(WriteDefaultMessage("__DEF__.S8B", Sign(2)), 0);
  MessageBytes m(ReadAll("__DEF__.S8B"));
  // Header fields: 401 at 0, colour mode at 2, width 64 at 4, and height 16 at 6 (2 rows x 8
  // pixels); the 16-bit value at 8 is 1.
  EXPECT_EQ(m.U16(0), 401);
  EXPECT_EQ(uint8_t(m.bytes[2]), 253);
  EXPECT_EQ(m.U16(4), 64);
  EXPECT_EQ(uint8_t(m.bytes[6]), 16);
  EXPECT_EQ(m.U16(8), 1);
  const auto frames = m.TextFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, 226);
  EXPECT_EQ(frames[0].splits, std::string(24, '\0'));
  // One "e" per line, each line ended by '\n', and the whole text closed by '\r'.
  EXPECT_EQ(frames[0].function, std::string("e\ne\n\r"));
  // Code 16 has its eight operand bytes: each line is nine spaces.
  EMessage text;
  text.SetTexts(reinterpret_cast<const uint8_t*>(frames[0].sign.data()), int32_t(frames[0].sign.size()),
                reinterpret_cast<const uint8_t*>(frames[0].function.data()), int32_t(frames[0].function.size()));
  EWorkBuffer page;
  ASSERT_TRUE(text.ToWorkBuffer(page, 2));
  EXPECT_EQ(page.Counts[1], 9);
  EXPECT_EQ(page.Counts[0], 9);
  EXPECT_EQ(page.Cells[0][0].Code, ' ');
  EXPECT_STREQ(page.FunctionCodes[1], "e");
}

TEST(StartupMessagesTest, InformationScreenFramesAndTheirLastEntry) {
  TestFolder folder;
  struct Case {
    int32_t rows;
    std::vector<size_t> lengths;
    // Four rows give four frames, five rows give four longer frames, and 24 rows fit everything in
    // one 51-byte frame. An entry of 0 means the last frame starts with "!!2".
    size_t lastFrameEntry;  // position of "!!2" in the last frame's text
  } cases[] = {
      {4, {9, 9, 9, 11}, 6},
      {5, {11, 11, 11, 13}, 0},
      {24, {51}, 30},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteInfoMessage("___info___.S89", Sign(c.rows)));
    const auto frames = MessageBytes(ReadAll("___info___.S89")).TextFrames();
    ASSERT_EQ(frames.size(), c.lengths.size()) << c.rows;
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].function.size(), c.lengths[i]) << c.rows;
    EXPECT_EQ(frames.back().function.substr(c.lastFrameEntry, 4), "!!2\n") << c.rows;
    // Checks that "!!2" first appears there, not earlier in the text.
    EXPECT_EQ(frames.back().function.find("!!2"), c.lastFrameEntry) << c.rows;
  }
  // The lines of the 4-line screen: the first frame starts with the name.
  ASSERT_TRUE(WriteInfoMessage("___info___.S89", Sign(4)));
  const auto frames = MessageBytes(ReadAll("___info___.S89")).TextFrames();
  EXPECT_NE(frames[0].sign.find("Plavo Sign\n"), std::string::npos);
  EXPECT_NE(frames[0].sign.find("Player V1.941\n"), std::string::npos);
  EXPECT_NE(frames[0].sign.find("kernel 2.6.28\n"), std::string::npos);
  EXPECT_NE(frames[0].sign.find("64 X 32\n"), std::string::npos);
  EXPECT_NE(frames[1].sign.find("Brt:100%\n"), std::string::npos);
  EXPECT_NE(frames[3].sign.find(std::string("\x0c\x08\n", 3)), std::string::npos);
  EXPECT_NE(frames[3].sign.find("Display ON\n"), std::string::npos);
}

TEST(StartupMessagesTest, BackgroundMessageTilesThePicture) {
  TestFolder folder;
  int applied = 0;
  StartupMessageInputs in = Sign(2);
  in.BrightnessMode = 1;
  // The callback counts calls; with BrightnessMode 1, writing the background must apply brightness
  // exactly once.
  in.ApplyBrightness = [&] { ++applied; };
  EXPECT_TRUE(WriteBackgroundMessage("__COPYRIGHT__.S8B", in));
  EXPECT_EQ(applied, 1);
  const std::string b = ReadAll("__COPYRIGHT__.S8B");
  MessageBytes m(b);
  // The first record has type 241 and all 24 split bytes set to 0xff.
  EXPECT_EQ(uint8_t(b[14]), 241);
  EXPECT_EQ(b.substr(16, 24), std::string(24, '\xff'));
  // Skips the 14-byte header and the 28-byte record head; the two length-prefixed texts follow.
  size_t p = 14 + 28;
  EXPECT_EQ(b.substr(p + 2, m.U16(p)), std::string("\nw3\n\r"));
  p += 2 + m.U16(p);
  EXPECT_EQ(b.substr(p + 2, m.U16(p)), std::string("\n\n\r"));
  p += 2 + m.U16(p);
  // Font name, text, byte, list, uint32, four bytes, then the pixel size.
  p += 3 + 3 + 1 + 2 + 4 + 4;
  // The pixel size is a 32-bit little-endian value read as two 16-bit halves.
  const uint32_t size = m.U16(p) | uint32_t(m.U16(p + 2)) << 16;
  // 64 columns x 16 rows x 4 bytes per pixel.
  EXPECT_EQ(size, 64u * 16u * 4u);
  // The file must end right after the pixel data.
  EXPECT_EQ(b.size(), p + 4 + size);
  // Column 52 repeats column 0.
  EXPECT_EQ(b.substr(p + 4, 4), b.substr(p + 4 + 52 * 4, 4));

  // A sign 300 pixels high writes the low 8 bits of its height.
  EXPECT_EQ(WriteDefaultMessage("tall.S8B", Sign(1, 8, 300)), 0);
  // 300 keeps only its low byte: 300 - 256 = 44.
  EXPECT_EQ(uint8_t(ReadAll("tall.S8B")[6]), 44);
}

}  // namespace
