/*
 * Tests TFileContainer, which keeps named byte blobs and writes them as a little-endian u32 count
 * followed by, per item, a u32 name length, the name bytes, a u32 data size and the data. The
 * cases cover the exact stream layout, reloading and copying, name lookup, reading from disk with
 * a fallback to the open message's folder, merging another container's stream into this one, and
 * damaged counts and lengths. AddFile reads the global ProgramData().CurrentFileName, so the test
 * that changes it puts the old value back before it ends.
 */
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "base/text.h"
#include "model/file_container.h"
#include "model/program_data.h"
#include "temp_folder.h"

namespace {

// Rewinds to 0 after construction so that Load or Merge reads the damaged bytes from their first
// byte.
TMemoryStream BytesStream(const std::vector<uint8_t>& bytes) {
    TMemoryStream s(bytes);
    s.SetPosition(0);
    return s;
}

// Fills a container through AddStream, the same entry point real callers use, so each test starts
// from a known name and content.
void AddBytes(TFileContainer& c, const std::string& name, const std::vector<uint8_t>& bytes) {
    TMemoryStream s(bytes);
    c.AddStream(name, s);
}

}  // namespace

TEST(FileContainer, StreamFormMatchesTheLayoutByteForByte) {
    TFileContainer c;
    AddBytes(c, "C:\\A.CX4", {1, 2, 3});
    TMemoryStream s;
    c.SaveToStream(s);
    // Worked layout for one item: count 1, name length 8 (the 8 characters of C:\A.CX4), the name,
    // size 3, then the three data bytes, 23 bytes in all.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 8, 0, 0, 0, 'C', ':', '\\', 'A', '.', 'C', 'X', '4',
                                           3, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(s.Bytes(), expected);

    TMemoryStream empty;
    TFileContainer().SaveToStream(empty);
    // Even an empty container writes its count, so the smallest valid stream is four zero bytes.
    EXPECT_EQ(empty.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(FileContainer, RoundTripDropsEmptyItems) {
    TFileContainer c;
    AddBytes(c, "C:\\EMPTY.CX4", {});
    AddBytes(c, "C:\\ONE.CX4", {7});
    AddBytes(c, "C:\\BIG.CX4", std::vector<uint8_t>(100000, 0x5A));
    TMemoryStream s;
    c.SaveToStream(s);
    // The saved size still counts the empty item, with 8 header bytes and the 12-character name
    // C:\EMPTY.CX4 and no data, so the empty item is written and only dropped when the stream is
    // loaded.
    EXPECT_EQ(s.Size(), 4 + (8 + 12) + (8 + 10 + 1) + (8 + 10 + 100000));

    s.SetPosition(0);
    TFileContainer back;
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Item(0)->name, "C:\\ONE.CX4");
    EXPECT_EQ(back.Item(1)->data, std::vector<uint8_t>(100000, 0x5A));

    // The copy also ends with two items, so copying drops the empty item the same way loading
    // does.
    TFileContainer copy(c);
    EXPECT_EQ(copy.Count(), 2);
}

TEST(FileContainer, FindIndexUpperCasesTheSearchedNameOnly) {
    TFileContainer c;
    AddBytes(c, "C:\\PICS\\LOGO.CX4", {1});
    AddBytes(c, "C:\\Mixed\\Other.cx4", {2});
    EXPECT_EQ(c.FindIndex("c:\\pics\\logo.cx4"), 0);
    EXPECT_EQ(c.FindIndex("D:\\ELSEWHERE\\LOGO.CX4"), 0);  // by file name
    EXPECT_EQ(c.FindIndex("logo.cx4"), 0);
    // Only the searched name is upper-cased: the stored mixed-case name never equals an
    // upper-cased key, even when spelled exactly as it was stored.
    EXPECT_EQ(c.FindIndex("C:\\Mixed\\Other.cx4"), -1);
}

TEST(FileContainer, GetStreamReadsFromDiskOnceAndAddFileTriesTheMessageFolder) {
    TTempFolder dir;
    const std::string pic = dir.Write("pic.cx4", {9, 8, 7});
    TFileContainer c;
    auto s = c.GetStream(pic);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Bytes(), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(s->Position(), 0);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(0)->name, UpperCase(pic));
    EXPECT_FALSE(c.GetStream(dir.File("missing.cx4")));

    // A path that does not exist, while the open message's folder has the
    // file: the item is stored under that folder's path.
    const std::string saved = ProgramData().CurrentFileName;
    ProgramData().CurrentFileName = dir.File("message.S8B");
    TFileContainer c2;
    // The /nowhere path does not exist, so AddFile looks in the folder of the message file set
    // above and returns index 0. The stored name is that folder's path plus the file name, not the
    // path that was asked for.
    EXPECT_EQ(c2.AddFile("/nowhere/at/all/PIC.CX4"), 0);
    ASSERT_EQ(c2.Count(), 1);
    EXPECT_EQ(c2.Item(0)->name, dir.Path() + "PIC.CX4");
    ProgramData().CurrentFileName = saved;
    // With the previous message name restored, the fallback folder does not hold the file and
    // AddFile returns -1.
    EXPECT_EQ(TFileContainer().AddFile("/nowhere/at/all/PIC.CX4"), -1);
}

TEST(FileContainer, MergeKeepsOwnItemsAndAppendsNewOnes) {
    TFileContainer mine;
    AddBytes(mine, "C:\\A.CX4", {1});
    TFileContainer theirs;
    AddBytes(theirs, "C:\\A.CX4", {2});
    AddBytes(theirs, "C:\\B.CX4", {3});
    TMemoryStream s;
    theirs.SaveToStream(s);
    s.SetPosition(0);
    mine.MergeFromStream(s);
    ASSERT_EQ(mine.Count(), 2);
    EXPECT_EQ(mine.Item(0)->data, std::vector<uint8_t>{1});
    EXPECT_EQ(mine.Item(1)->name, "C:\\B.CX4");
}

TEST(FileContainer, DamagedCountsAndLengthsRaiseReadError) {
    const std::vector<std::vector<uint8_t>> cases = {
        {0xFF, 0xFF, 0xFF, 0xFF},                                  // huge count
        {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0},          // name longer than the rest
        {1, 0, 0, 0, 1, 0, 0, 0, 'A', 0x10, 0, 0, 0, 1, 2},        // size past the end
    };
    for (const auto& bytes : cases) {
        TMemoryStream s = BytesStream(bytes);
        TFileContainer c;
        // Each damaged buffer must fail both on a plain load and on a merge into an existing
        // container, so both readers check their lengths against what the stream still holds.
        EXPECT_THROW(c.LoadFromStream(s), EReadError);
        TMemoryStream m = BytesStream(bytes);
        EXPECT_THROW(c.MergeFromStream(m), EReadError);
    }
}
