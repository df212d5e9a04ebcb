/*
 * Tests for TFileContainer lookup and extraction, its refusal of damaged streams, TRenameList
 * order and bounds, and the TSequence text format. The bytes are built with Bytes, where text32
 * writes an int32 length followed by the text. Each failing load is checked to leave its object as
 * it was: an empty container, or an unchanged sequence.
 */
#include "model/file_container.h"

#include <gtest/gtest.h>

#include "schedule/rename_list.h"
#include "schedule/schedule_data.h"
#include "schedule/sequence.h"
#include "schedule/tests/test_bytes.h"


TEST(FileContainer, FindsItemsByUpperCaseNameThenFileName) {
    Bytes b;
    b.i32(3);
    b.text32("C:\\EXTFONT.CFG").i32(4).text("abcd");
    b.text32("D:\\LOGOS\\A.CX9").i32(2).text("xy");
    b.text32("E:\\EMPTY.BIN").i32(0);
    TMemoryStream ms(b.get());
    TFileContainer c(TFileContainerRules::Reader);
    c.LoadFromStream(ms);
    ASSERT_EQ(c.Count(), 3);
    // Lookup ignores case, and a bare file name such as "A.CX9" matches the item stored as
    // D:\LOGOS\A.CX9.
    EXPECT_EQ(c.IndexOf("C:\\ExtFont.CFG"), 0);
    EXPECT_EQ(c.IndexOf("A.CX9"), 1);
    EXPECT_EQ(c.IndexOf("a.cx9"), 1);
    EXPECT_EQ(c.IndexOf("missing"), -1);

    // The extracted item is a stream at position 0 holding exactly that item's bytes. An unknown
    // name gives an empty pointer.
    auto item = c.ExtractItem("c:\\extfont.cfg");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Position(), 0);
    EXPECT_EQ(item->Bytes(), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    auto empty = c.ExtractItem("EMPTY.BIN");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Size(), 0);
    EXPECT_FALSE(c.ExtractItem("nothing"));
    // FreeItemStream takes the pointer by reference and leaves it empty.
    TFileContainer::FreeItemStream(item);
    EXPECT_FALSE(item);
}

TEST(FileContainer, DamagedStreamsAreRefused) {
    std::vector<Bytes> bad(4);
    bad[0].i32(1).text32("A").i32(10).text("abc");          // data cut short
    bad[1].i32(1).text32("A").i32(-1);                       // negative size
    bad[2].i32(1).i32(1000).text("A");                       // name past the end
    bad[3].i32(2).text32("A").i32(1).text("x");              // count beyond the items
    for (size_t i = 0; i < bad.size(); ++i) {
        TMemoryStream ms(bad[i].get());
        TFileContainer c(TFileContainerRules::Reader);
        EXPECT_THROW(c.LoadFromStream(ms), EFileContainerError) << i;
        // Each damaged stream raises EFileContainerError and leaves no items behind.
        EXPECT_EQ(c.Count(), 0);
    }
}

TEST(RenameList, KeepsPairsInOrder) {
    TRenameList list;
    list.Add("/tmp/a.t", "A.S8H");
    list.Add("/tmp/b.t", "B.CX9");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).TempPath, "/tmp/b.t");
    EXPECT_EQ(list.Items(1).TargetName, "B.CX9");
    // Index 2 is past the last pair and raises EListError.
    EXPECT_THROW(list.Items(2), EListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(Sequence, RoundTripAndGoldenBytes) {
    TSequence empty;
    // 19 bytes = 8 for "~~~SEQ~~" + 4 + 3 for the default name "..." + 4 for a zero item count.
    EXPECT_EQ(empty.SaveToString(), Bytes().text("~~~SEQ~~").text32("...").i32(0).str());
    EXPECT_EQ(empty.SaveToString().size(), 19u);

    TSequence s;
    s.Name = "Evening";
    s.Add("C:\\MSG\\A.S8H");
    // A token text with bytes 0 and 255 shows that items are stored byte for byte.
    std::string token = Bytes().text("~~~TOKE2").text32("T").u8(0).u8(255).str();
    s.Add(token);
    std::string text = s.SaveToString();
    EXPECT_TRUE(IsSequenceData(text));
    EXPECT_EQ(GetSequenceName(text), "Evening");

    TSequence back;
    back.LoadFromString(text);
    EXPECT_EQ(back.Name, "Evening");
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(1), token);
    // A stored name length of 0 gives "...", as does a text without the marker.
    EXPECT_EQ(GetSequenceName(Bytes().text("~~~SEQ~~").i32(0).i32(0).str()), "...");
    EXPECT_EQ(GetSequenceName("C:\\A.S8H"), "...");
}

TEST(Sequence, BadTextsLeaveTheSequenceUnchanged) {
    TSequence s;
    s.Name = "Keep";
    s.Add("x");
    try {
        s.LoadFromString("C:\\MSG\\A.S8H");
        FAIL();
    } catch (const ESequenceError& e) {
        EXPECT_STREQ(e.what(), "Not a Sequenec error!!");
    }
    // The count says 3 but only one item follows. The load raises, and the old name and item stay.
    EXPECT_THROW(s.LoadFromString(Bytes().text("~~~SEQ~~").text32("N").i32(3).text32("a").str()), ESequenceError);
    EXPECT_EQ(s.Name, "Keep");
    ASSERT_EQ(s.Count(), 1);
    EXPECT_EQ(s.GetItem(0), "x");
}
