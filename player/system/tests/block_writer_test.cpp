/*
 * Checks EBlockWriter. Write hands a block over and empties the caller's vector, and the file must
 * end as the blocks joined in order. A failed write is not reported by the Write that handed it
 * over but by the next Write and by Finish. After Finish, the same writer takes a new file.
 */
#include "player/system/block_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/system/tests/test_folder.h"

TEST(BlockWriterTest, BlocksLandInOrderAndComeBackEmpty) {
  TestFolder folder;
  std::FILE* file = std::fopen(folder.File("out").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EBlockWriter writer;
  std::string expected;
  std::vector<uint8_t> block;
  for (int i = 0; i < 40; ++i) {
    // Sizes step by 997 from 1000 up to 39883 at i = 39, so no two blocks are alike. The letter
    // cycles a to z.
    block.assign(static_cast<size_t>(1000 + i * 997), static_cast<uint8_t>('a' + i % 26));
    expected.append(block.begin(), block.end());
    ASSERT_TRUE(writer.Write(file, block));
    EXPECT_TRUE(block.empty());
  }
  EXPECT_TRUE(writer.Write(file, block));  // an empty block is no write
  EXPECT_TRUE(writer.Finish());
  std::fclose(file);
  EXPECT_EQ(folder.Read("out"), expected);
}

TEST(BlockWriterTest, AFailedBlockIsReportedAndRefusesTheRestUntilFinish) {
  TestFolder folder;
  folder.Write("read-only", "x");
  // Opened for reading only, so every write to it fails.
  std::FILE* readOnly = std::fopen(folder.File("read-only").c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  EBlockWriter writer;
  std::vector<uint8_t> block(5000, 1);
  EXPECT_TRUE(writer.Write(readOnly, block));  // handed over; it fails behind
  block.assign(5000, 2);
  // This call reports the first block's failure and hands the second block back untouched.
  EXPECT_FALSE(writer.Write(readOnly, block));
  EXPECT_EQ(block.size(), 5000u);  // not taken
  EXPECT_FALSE(writer.Finish());
  std::fclose(readOnly);

  // The next file starts clean.
  std::FILE* file = std::fopen(folder.File("good").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(writer.Write(file, block));
  EXPECT_TRUE(writer.Finish());
  std::fclose(file);
  EXPECT_EQ(folder.Read("good"), std::string(5000, '\2'));
}
