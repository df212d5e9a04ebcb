/*
 * Tests for TFileContainer, which holds named byte items loaded from a stream or read from disk.
 * The helpers build the little-endian stream format: a 32-bit count, then for each item a 32-bit
 * name length, the name, a 32-bit data length and the data. They then load it through a memory
 * stream rewound to its start. The tests cover lookup that ignores letter case and the folder
 * part, empty items being dropped, disk files being cached, LoadFile refreshing an item, a reload
 * replacing the items, and damaged streams that must throw and leave the container empty.
 */
#include "player/foundation/file_container.h"

#include <gtest/gtest.h>

#include <string>

#include "player/foundation/tests/test_folder.h"

namespace {

// Four bytes, least significant first, so PutU32(s, 2) appends "\x02\0\0\0".
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The lengths count bytes, so the name "A.CX4" is preceded by 5 and the data "aaaa" by 4.
void PutItem(std::string& out, const std::string& name, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(name.size()));
  out += name;
  PutU32(out, static_cast<uint32_t>(data.size()));
  out += data;
}

// Write leaves the position at the end, so the seek back to 0 lets LoadFromStream start at the
// count.
void Load(TFileContainer& container, const std::string& bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.Seek(0, soFromBeginning);
  container.LoadFromStream(stream);
}

// Reads Size bytes from the current position, so it returns the whole item only when the stream
// sits at 0.
std::string Bytes(TMemoryStream* s) {
  std::string out(static_cast<size_t>(s->Size), '\0');
  s->Read(&out[0], s->Size);
  return out;
}

}  // namespace

TEST(FileContainerTest, FindsItemsByUpperCaseAndBareName) {
  TFileContainer container;
  std::string bytes;
  PutU32(bytes, 2);
  PutItem(bytes, "C:\\PICS\\LOGO.CX4", "logo-bytes");
  PutItem(bytes, "FONT.PTN", "font");
  Load(container, bytes);
  ASSERT_EQ(container.Count(), 2);
  EXPECT_EQ(container.Items(0)->Name, AnsiString("C:\\PICS\\LOGO.CX4"));
  TMemoryStream* logo = container.GetStream("logo.cx4");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(Bytes(logo), "logo-bytes");
  // Even though the caller moved the stream to 3, the next lookup hands the same item back at
  // position 0.
  logo->Seek(3, soFromBeginning);
  EXPECT_EQ(container.GetStream("LOGO.CX4")->Position, 0);
  EXPECT_EQ(container.IndexOf("font.ptn"), 1);
  // A folder part in the query is ignored: "D:\\X\\FONT.PTN" matches the stored "FONT.PTN" at
  // index 1.
  EXPECT_EQ(container.IndexOf("D:\\X\\FONT.PTN"), 1);
  EXPECT_EQ(container.IndexOf("none.ptn"), -1);
}

TEST(FileContainerTest, EmptyItemsAreDropped) {
  TFileContainer container;
  std::string bytes;
  PutU32(bytes, 2);
  PutItem(bytes, "EMPTY.CX4", "");
  PutItem(bytes, "FULL.CX4", "xyz");
  Load(container, bytes);
  // The zero-length EMPTY.CX4 is not kept, so FULL.CX4 ends up at index 0.
  ASSERT_EQ(container.Count(), 1);
  EXPECT_EQ(container.Items(0)->Name, AnsiString("FULL.CX4"));
}

TEST(FileContainerTest, DiskFilesAreReadOnceAndDroppedOnReload) {
  TestFolder folder;
  TestFolder::Write("abc.cx4", "disk");
  TestFolder::Write("Movie/abc.cx4", "movie");
  TFileContainer container;
  // The container starts empty, so this reads "abc.cx4" from disk and stores the item under the
  // requested name "ABC.CX4".
  TMemoryStream* first = container.GetStream("ABC.CX4");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Bytes(first), "disk");
  EXPECT_EQ(container.Items(0)->Name, AnsiString("ABC.CX4"));
  TestFolder::Write("abc.cx4", "changed");
  EXPECT_EQ(container.GetStream("abc.cx4"), first);  // served from memory
  EXPECT_EQ(Bytes(first), "disk");
  // The folder part is upper-cased too, so "Movie/" is not found on disk
  // (with "ABC.CX4" cached, the bare-name pass would find that one).
  TFileContainer fresh;
  EXPECT_EQ(fresh.GetStream("Movie/abc.cx4"), nullptr);
  EXPECT_EQ(container.GetStream("Movie/abc.cx4"), first);
  // LoadFile returns the item's index, or -1 when no file exists; loading abc.cx4 again returns 0
  // because ABC.CX4 already sits there.
  EXPECT_EQ(container.LoadFile("missing.cx4"), -1);
  // Loading again refreshes an existing item in place.
  EXPECT_EQ(container.LoadFile("abc.cx4"), 0);
  EXPECT_EQ(container.Count(), 1);
  EXPECT_EQ(Bytes(container.GetStream("abc.cx4")), "changed");

  std::string bytes;
  PutU32(bytes, 1);
  PutItem(bytes, "OTHER.CX4", "o");
  // Any earlier items, including the one read from disk, are discarded by a new stream load.
  Load(container, bytes);
  ASSERT_EQ(container.Count(), 1);
  EXPECT_EQ(container.Items(0)->Name, AnsiString("OTHER.CX4"));
}

TEST(FileContainerTest, DamagedStreamsRaiseAnErrorAndLeaveItEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string good;
  PutItem(good, "A.CX4", "aaaa");
  // countTooBig claims a million items but holds one. nameTooLong and sizeTooBig give lengths far
  // beyond the bytes present. negativeSize uses 0xFFFFFFFF, which is -1 as a signed length.
  // cutData's second item promises 10 bytes but has 2. The count 0x80000000 is the smallest int32.
  std::string countTooBig, nameTooLong, sizeTooBig, negativeSize, cutData, negativeCount;
  PutU32(countTooBig, 1000000);
  countTooBig += good;
  PutU32(nameTooLong, 1);
  PutU32(nameTooLong, 0x10000000);
  nameTooLong += "A.CX4";
  PutU32(sizeTooBig, 1);
  PutU32(sizeTooBig, 5);
  sizeTooBig += "A.CX4";
  PutU32(sizeTooBig, 0x7FFFFFFF);
  sizeTooBig += "aaaa";
  PutU32(negativeSize, 1);
  PutU32(negativeSize, 5);
  negativeSize += "A.CX4";
  PutU32(negativeSize, 0xFFFFFFFF);
  PutU32(cutData, 2);
  cutData += good;
  PutU32(cutData, 5);
  cutData += "B.CX4";
  PutU32(cutData, 10);
  cutData += "bb";
  PutU32(negativeCount, 0x80000000);
  Case cases[] = {{"count", countTooBig}, {"name", nameTooLong}, {"size", sizeTooBig},
                  {"negative size", negativeSize}, {"cut data", cutData}, {"negative count", negativeCount},
                  {"no count", "ab"}};
  for (const Case& c : cases) {
    TFileContainer container;
    std::string before;
    PutU32(before, 1);
    PutItem(before, "OLD.CX4", "old");
    // Loading OLD.CX4 first shows that a failed load clears earlier items too, rather than merely
    // adding nothing.
    Load(container, before);
    EXPECT_THROW(Load(container, c.bytes), Exception) << c.what;
    EXPECT_EQ(container.Count(), 0) << c.what;
  }
}
