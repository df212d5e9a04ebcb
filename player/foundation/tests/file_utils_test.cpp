/*
 * Tests for the file and path helpers. They cover name, folder and extension splitting, dotted
 * address parsing, and existence and size checks that fall back to the lower-case name. They also
 * cover four-byte stamps kept in a companion file with ".data" appended, deleting and cleaning
 * message files together with their companions, and CollectMessageFiles, which gathers the
 * animation and video names a message file refers to. Message files are built byte by byte with
 * the little-endian U16 and U32 helpers. The tests run inside a TestFolder, which is the current
 * directory while they run.
 */
#include "player/foundation/file_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "player/foundation/player_folders.h"
#include "player/foundation/streams.h"
#include "player/foundation/tests/test_folder.h"

namespace {

// Low byte first; U32 joins two halves the same way, so U32(3) is "\x03\0\0\0".
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(uint32_t v) {
  return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
}

}  // namespace

TEST(PathTest, NamesPathsAndExtensions) {
  EXPECT_EQ(ExtractFileName("C:\\MSG\\A.S8D"), AnsiString("A.S8D"));
  // Backslashes split the name but give an empty path, while "/" splits both, as "Movie/abc.s8d"
  // shows.
  EXPECT_EQ(ExtractFilePath("C:\\MSG\\A.S8D"), AnsiString());
  EXPECT_EQ(ExtractFileExt("C:\\MSG\\A.S8D"), AnsiString(".S8D"));
  EXPECT_EQ(ExtractFilePath("Movie/abc.s8d"), AnsiString("Movie/"));
  EXPECT_EQ(ExtractFileName("Movie/abc.s8d"), AnsiString("abc.s8d"));
  // The extension starts at the last dot even when a "/" follows it.
  EXPECT_EQ(ExtractFileExt("a.b/c"), AnsiString(".b/c"));
  EXPECT_EQ(ExtractFileExt("abc"), AnsiString());
  EXPECT_EQ(ExtractFileName(""), AnsiString());
  // LowerFileName drops the folder and lower-cases the rest.
  EXPECT_EQ(LowerFileName("Video/CLIP.AVI"), AnsiString("clip.avi"));
}

TEST(PathTest, DottedAddresses) {
  // The octets are stored in text order, first octet at the lowest address, so the test compares
  // raw bytes with memcmp rather than a number.
  uint32_t a = IpTextToAddress("192.168.0.250");
  const uint8_t expected[4] = {0xC0, 0xA8, 0x00, 0xFA};
  EXPECT_EQ(std::memcmp(&a, expected, 4), 0);
  uint32_t m = IpTextToAddress("255.255.255.0");
  const uint8_t mask[4] = {0xFF, 0xFF, 0xFF, 0x00};
  EXPECT_EQ(std::memcmp(&m, mask, 4), 0);
}

TEST(FileHelperTest, ExistsTriesTheLowerCaseName) {
  TestFolder folder;
  TestFolder::Write("movie.s8d", "12345");
  // "MOVIE.S8D" is found through the lower-case "movie.s8d"; GetFileSize gives 0 for a missing
  // file instead of raising.
  EXPECT_TRUE(FileExists("MOVIE.S8D"));
  EXPECT_FALSE(FileExists("OTHER.S8D"));
  EXPECT_EQ(GetFileSize("MOVIE.S8D"), 5);
  EXPECT_EQ(GetFileSize("none.s8d"), 0);
  ASSERT_EQ(std::rename("movie.s8d", "film.s8d"), 0);
  // After the rename, deleting the old name reports false because nothing is removed.
  EXPECT_FALSE(DeleteFile("movie.s8d"));
  EXPECT_TRUE(DeleteFile("film.s8d"));
  EXPECT_EQ(GetCurrentDir(), AnsiString((folder.Path() + "/").c_str()));
}

TEST(FileStampTest, CompanionHoldsFourLittleEndianBytes) {
  TestFolder folder;
  TestFolder::Write("Video/placeholder", "");
  // The companion is the lower-case name plus ".data" in the same folder; the placeholder write
  // above creates "Video/" first.
  SaveFileStamp("Video/CLIP.AVI", 7);
  EXPECT_EQ(TestFolder::Read("Video/clip.avi.data"), std::string("\x07\x00\x00\x00", 4));
  // A stamp reads as 0 while the stamped file itself is missing, even though the companion exists.
  EXPECT_EQ(LoadFileStamp("Video/CLIP.AVI"), 0u);  // the file itself is missing
  TestFolder::Write("Video/clip.avi", "v");
  EXPECT_EQ(LoadFileStamp("Video/CLIP.AVI"), 7u);
  EXPECT_EQ(LoadFileStamp("Video/clip.avi"), 7u);
  SaveFileStamp("Video/clip.avi", 0x01020304);
  EXPECT_EQ(LoadFileStamp("Video/CLIP.AVI"), 0x01020304u);
  // A companion shorter than four bytes also reads as 0.
  TestFolder::Write("Video/clip.avi.data", "ab");  // short companion
  EXPECT_EQ(LoadFileStamp("Video/clip.avi"), 0u);
  EXPECT_THROW(SaveFileStamp("NoFolder/x.avi", 1), Exception);
}

TEST(FileStampTest, DeleteMessageFileKeepsTheDefaultMessages) {
  TestFolder folder;
  for (const char* name : {"__DEF__.S8D", "__DEF__.S8D.data", "__COPYRIGHT__.S8D", "news.s8d", "news.s8d.data",
                           "Movie/show.s8d", "Movie/show.s8d.data"})
    TestFolder::Write(name, "x");
  DeleteMessageFile("__DEF__.S8D");
  DeleteMessageFile("__def__.s8d");
  DeleteMessageFile("Movie/../__COPYRIGHT__.S8D");
  EXPECT_TRUE(TestFolder::Exists("__DEF__.S8D"));
  EXPECT_TRUE(TestFolder::Exists("__DEF__.S8D.data"));
  EXPECT_TRUE(TestFolder::Exists("__COPYRIGHT__.S8D"));
  DeleteMessageFile("news.s8d");
  EXPECT_FALSE(TestFolder::Exists("news.s8d"));
  EXPECT_FALSE(TestFolder::Exists("news.s8d.data"));
  // A mixed-case name finds the lower-case file, and the ".data" companion goes with it.
  DeleteMessageFile("Movie/SHOW.S8D");
  EXPECT_FALSE(TestFolder::Exists("Movie/show.s8d"));
  EXPECT_FALSE(TestFolder::Exists("Movie/show.s8d.data"));
}

TEST(FileStampTest, CleanMessageFolderRemovesOrphans) {
  TestFolder folder;
  for (const char* name : {"p/Movie/x.s8d.data", "p/Movie/y.s8d", "p/Movie/y.s8d.data", "p/Video/gone.avi.data",
                           "p/Video/clip.avi", "p/Video/clip.avi.data", "p/Movie/.data"})
    TestFolder::Write(name, "x");
  SetPlayerFolders("p");
  EXPECT_EQ(PlayerFolders().MessageFolder, AnsiString("p/Movie/"));
  // Companions whose file is gone are removed from both the Movie and Video folders; ".data" with
  // no name before it is left alone.
  CleanMessageFolder();
  EXPECT_FALSE(TestFolder::Exists("p/Movie/x.s8d.data"));
  EXPECT_TRUE(TestFolder::Exists("p/Movie/y.s8d.data"));
  EXPECT_FALSE(TestFolder::Exists("p/Video/gone.avi.data"));
  EXPECT_TRUE(TestFolder::Exists("p/Video/clip.avi.data"));
  EXPECT_TRUE(TestFolder::Exists("p/Movie/.data"));
}

namespace {

// A message file with an animation list and a background-logo list.
std::string MessageWithLists(bool withAnimations) {
  // The header is version 405, a 32-bit word and four U16 fields, where the third is 0x0100 only
  // when the animation list is present. The 255 slots that follow mix one named entry, one
  // nameless entry, one entry with no marker word, and 0xFFFF for unused slots.
  std::string file = U16(405) + U32(0xDEADBEEF);
  file += U16(1) + U16(2) + U16(withAnimations ? 0x0100 : 0) + U16(4);
  if (withAnimations) {
    for (int slot = 0; slot < 255; ++slot) {
      if (slot == 0) {
        std::string name = "C:\\ANIM\\SPIN.ANI";
        file += U16(0) + U32(0xF6F6F6F6) + U32(static_cast<uint32_t>(name.size())) + name;
      } else if (slot == 1) {
        file += U16(1) + U32(0xF5F5F5F5) + U16(2) + std::string(20 + 2 * 370, '\0');
      } else if (slot == 2) {
        file += U16(2) + U16(0) + std::string(20, '\0');  // no marker word
      } else {
        file += U16(0xFFFF);
      }
    }
  }
  // The list after the animations holds two entries: the length-prefixed "Video/CLIP.AVI", and one
  // carrying a 3-byte block "abc" followed by the name "LOGO.CX4".
  file += U16(2);
  std::string video = "Video/CLIP.AVI";
  file += U16(static_cast<uint16_t>(video.size())) + video + std::string(1, static_cast<char>(240));
  file += U16(1) + U16(0) + U16(0) + U32(3) + "abc";
  std::string picture = "LOGO.CX4";
  file += U16(static_cast<uint16_t>(picture.size())) + picture + std::string(1, 4) + U16(0);
  return file;
}

}  // namespace

TEST(CollectMessageFilesTest, ListsAnimationsAndVideos) {
  TestFolder folder;
  TestFolder::Write("msg.s8d", MessageWithLists(true));
  std::vector<AnsiString> names{"keep"};
  // Names are appended after the vector's existing contents, lower-cased and without their folder;
  // LOGO.CX4 is not among them.
  CollectMessageFiles("MSG.S8D", names);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], AnsiString("keep"));
  EXPECT_EQ(names[1], AnsiString("spin.ani"));
  EXPECT_EQ(names[2], AnsiString("clip.avi"));

  TestFolder::Write("plain.s8d", MessageWithLists(false));
  std::vector<AnsiString> plain;
  CollectMessageFiles("plain.s8d", plain);
  ASSERT_EQ(plain.size(), 1u);

  // Version 999 yields no names, while a missing file throws.
  TestFolder::Write("other.s8d", U16(999) + std::string(40, '\0'));
  std::vector<AnsiString> none;
  CollectMessageFiles("other.s8d", none);
  EXPECT_TRUE(none.empty());
  EXPECT_THROW(CollectMessageFiles("missing.s8d", none), Exception);
}

TEST(CollectMessageFilesTest, StepsOverTheSubFileTable) {
  TestFolder folder;
  // Two sub-file records (a used slot and an empty one) between the header
  // and the back-logo list.
  std::string file = U16(405) + U32(0) + U16(1 | 2 << 8) + U16(2) + U16(0) + U16(4);
  file += U16(0) + std::string("CALLED\0\0\0", 9) + U16(1) + U16(0xFFFF);
  std::string video = "CLIP.AVI";
  file += U16(1) + U16(static_cast<uint16_t>(video.size())) + video + std::string(1, static_cast<char>(240)) + U16(0);
  TestFolder::Write("call.s8b", file);
  std::vector<AnsiString> names;
  // Only the video comes back, because the sub-file record naming "CALLED" is skipped rather than
  // collected.
  CollectMessageFiles("call.s8b", names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], AnsiString("clip.avi"));
}

TEST(CollectMessageFilesTest, DamagedListsRaiseAnError) {
  TestFolder folder;
  std::string file = MessageWithLists(false);
  // Dropping 12 bytes cuts the file inside its last list entry, which must raise rather than read
  // past the end.
  TestFolder::Write("cut.s8d", file.substr(0, file.size() - 12));
  std::vector<AnsiString> names;
  EXPECT_THROW(CollectMessageFiles("cut.s8d", names), Exception);
  // A picture size far beyond the end of the file.
  std::string huge = U16(401) + U16(0) + U16(0) + U16(0) + U16(0) + U16(1) + U16(1) + "a" +
                     std::string(1, 1) + U16(1) + U16(0) + U16(0) + U32(0x7FFFFFFF);
  TestFolder::Write("huge.s8d", huge);
  EXPECT_THROW(CollectMessageFiles("huge.s8d", names), Exception);
}
