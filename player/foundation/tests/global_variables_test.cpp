/*
 * Tests for EGlobalVariables, which stores 50 slots of text and eight colour bytes. The fixture
 * points the player folder at the test folder so that GlobalVariablesPath lands there. The file
 * checked here is a 32-bit count, then each text as a 32-bit length and its bytes, then 8 colour
 * bytes per slot. Load returns false on a cut length or a negative count. It keeps slots read
 * before the fault and leaves the rest unchanged, while a missing file returns true.
 */
#include <gtest/gtest.h>

#include <string>

#include "player/foundation/global_variables.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/tests/test_folder.h"

namespace {

// Little-endian int32 as four chars, so Le32(-1) is four 0xFF bytes.
std::string Le32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  return s;
}

class GlobalVariablesTest : public ::testing::Test {
 protected:
  // With the trailing "/", the saved file is folder path plus "/GlobalVariables2.DAT".
  void SetUp() override { SetPlayerFolders((folder_.Path() + "/").c_str()); }
  TestFolder folder_;
  const std::array<uint8_t, 8> colours_{1, 2, 3, 4, 5, 6, 7, 8};
};

}  // namespace

TEST_F(GlobalVariablesTest, SavedTableComesBackAfterRestart) {
  EGlobalVariables table;
  table.Set(7, "ABC", colours_);
  ASSERT_TRUE(table.Save(GlobalVariablesPath()));
  EXPECT_EQ(GlobalVariablesPath().c_str(), folder_.Path() + "/GlobalVariables2.DAT");

  std::string bytes = TestFolder::Read(GlobalVariablesPath().c_str());
  // count, 50 lengths (+ "ABC"), 50 x 8 colour bytes
  ASSERT_EQ(bytes.size(), 4u + 50u * 4u + 3u + 400u);
  EXPECT_EQ(bytes.substr(0, 4), Le32(50));
  EXPECT_EQ(bytes.substr(4 + 7 * 4, 7), Le32(3) + "ABC");
  // Slot 7's colours start after the count (4), the lengths (200), "ABC" (3) and seven earlier
  // colour sets of 8.
  EXPECT_EQ(bytes.substr(4 + 200 + 3 + 7 * 8, 8), std::string("\1\2\3\4\5\6\7\10", 8));

  EGlobalVariables restarted;
  ASSERT_TRUE(restarted.Load(GlobalVariablesPath()));
  EXPECT_EQ(restarted.Get(7).Text, AnsiString("ABC"));
  EXPECT_EQ(restarted.Get(7).Colours, colours_);
  EXPECT_TRUE(restarted.Get(6).Text.IsEmpty());
}

TEST_F(GlobalVariablesTest, FileCutInsideColoursKeepsTextsAndEarlierColours) {
  EGlobalVariables table;
  for (int i = 0; i < 50; ++i) table.Set(i, AnsiString(("v" + std::to_string(i)).c_str()), colours_);
  ASSERT_TRUE(table.Save(GlobalVariablesPath()));
  std::string bytes = TestFolder::Read(GlobalVariablesPath().c_str());
  size_t colourStart = bytes.size() - 400;
  // The file is cut after three full colour sets and half of the fourth, so slot 3 stays all zero
  // rather than half filled.
  TestFolder::Write(GlobalVariablesPath().c_str(), bytes.substr(0, colourStart + 3 * 8 + 4));

  EGlobalVariables loaded;
  EXPECT_FALSE(loaded.Load(GlobalVariablesPath()));
  EXPECT_EQ(loaded.Get(49).Text, AnsiString("v49"));
  EXPECT_EQ(loaded.Get(2).Colours, colours_);
  EXPECT_EQ(loaded.Get(3).Colours, (std::array<uint8_t, 8>{}));
}

TEST_F(GlobalVariablesTest, DamagedCountsAndLengthsStopSafely) {
  const AnsiString path = GlobalVariablesPath();
  // A count above 50: the first 50 slots are kept, colours still found.
  std::string big = Le32(52);
  // Slot 49 gets 'a' + 49 % 26 = 'x' and colour 49, so the two extra texts are read past before
  // the colour block.
  for (int i = 0; i < 52; ++i) big += Le32(1) + static_cast<char>('a' + i % 26);
  for (int i = 0; i < 52; ++i) big += std::string(8, static_cast<char>(i));
  TestFolder::Write(path.c_str(), big);
  EGlobalVariables table;
  EXPECT_TRUE(table.Load(path));
  EXPECT_EQ(table.Get(49).Text, AnsiString("x"));
  EXPECT_EQ(table.Get(49).Colours[0], 49);

  // A length beyond the file stops the read; slots read before it stay.
  TestFolder::Write(path.c_str(), Le32(50) + Le32(2) + "hi" + Le32(0x7FFFFFF0) + "zz");
  EGlobalVariables cut;
  // Setting slot 1 beforehand shows that the failed read at slot 1 leaves its old text.
  cut.Set(1, "old", colours_);
  EXPECT_FALSE(cut.Load(path));
  EXPECT_EQ(cut.Get(0).Text, AnsiString("hi"));
  EXPECT_EQ(cut.Get(1).Text, AnsiString("old"));

  // A negative count or a missing file changes nothing.
  TestFolder::Write(path.c_str(), Le32(-1));
  // A count of -1 fails without touching slots; after the remove, a missing file succeeds and
  // still changes nothing.
  EXPECT_FALSE(cut.Load(path));
  std::remove(path.c_str());
  EXPECT_TRUE(cut.Load(path));
  EXPECT_EQ(cut.Get(1).Text, AnsiString("old"));
}
