/*
 * Tests the slot table of pictures in use: adding pictures by name or number, writing the table to
 * a stream and reading it back, reading the older short-path form, rejecting damaged tables, and
 * purging pictures the frame codes no longer use. Each test starts from a fixture whose in-memory
 * file source holds A.CX4 with two pictures and B.CX4 with one.
 */
#include "model/logo_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "logo_test_support.h"

namespace {

// Builds expected stream bytes: 16-bit values go low byte first, and text is zero-padded to a
// fixed field width.
class Bytes {
public:
    Bytes& U16(uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); return *this; }
    Bytes& I16(int16_t v) { return U16(uint16_t(v)); }
    Bytes& Text(const std::string& s, size_t width) {
        std::vector<uint8_t> f(width, 0);
        std::memcpy(f.data(), s.data(), s.size());
        b.insert(b.end(), f.begin(), f.end());
        return *this;
    }
    std::vector<uint8_t> b;
};

class LogoManagerTest : public LogoFixture {
protected:
    void SetUp() override {
        LogoFixture::SetUp();
        AddFile("A.CX4", kImagePlanes2Scrambled, {{"ONE", 1, 1, {1}}, {"TWO", 2, 1, {2, 3}}});
        AddFile("B.CX4", kImagePlanes2Scrambled, {{"BEE", 1, 1, {3}}});
    }
};

TEST_F(LogoManagerTest, UsingPicturesFillsSlotsAndEntries) {
    ELogoManager m;
    // A file gets the next free slot on its first use, so B.CX4 lands in slot 1, and a later use
    // of A.CX4 reuses slot 0.
    EXPECT_EQ(m.UsePictureByName("A.CX4", "ONE"), 0);
    EXPECT_EQ(m.UsePictureByName("B.CX4", "BEE"), 1);
    EXPECT_EQ(m.UsePictureByNumber("A.CX4", 1), 0);
    EXPECT_EQ(m.currentFile, 0);
    EXPECT_EQ(m.currentPicture, 1);
    EXPECT_EQ(m.FindFile("B.CX4"), 1);
    // File lookup matches the name case by case, so the lower-case name finds no slot.
    EXPECT_EQ(m.FindFile("b.cx4"), -1);
    EXPECT_EQ(m.SlotCount(), 2);
    EXPECT_EQ(m.GetPicture(0, 1)->GetPixel(1, 0), 0x009FDBu);
    // Slot numbers outside the table, too high or negative, give no picture rather than an error.
    EXPECT_EQ(m.GetPicture(5, 0), nullptr);
    EXPECT_EQ(m.GetPicture(-1, 0), nullptr);
}

TEST_F(LogoManagerTest, StreamMatchesTheLayoutAndReadsBack) {
    ELogoManager m;
    m.UsePictureByName("A.CX4", "ONE");
    m.UsePictureByName("A.CX4", "TWO");
    m.UsePictureByName("A.CX4", "TWO");
    // Removing the only use of ONE leaves the entry in the table with a count of 0.
    m.File(0)->RemoveCode(0);                 // entry 0 no longer used
    m.UsePictureByName("B.CX4", "BEE");
    m.File(1)->RemoveCode(0);                 // file B has nothing in use
    // C.CX4 is not in the file source, yet it still takes slot 2 and is written like any other
    // file.
    m.UsePictureByName("C.CX4", "Q");         // missing file: placeholder

    // The three slots are written in order: an entry with no uses appears only as -2, and a slot
    // with nothing in use appears only as -1. Each slot that is in use ends its list of entries
    // with -1.
    const std::vector<uint8_t> expected = Bytes()
        .U16(3)
        .I16(0).Text("A.CX4", 260).U16(2).U16(2)
            .I16(-2)
            .I16(1).Text("TWO", 8).I16(2).I16(-1)
        .I16(-1)
        .I16(2).Text("C.CX4", 260).U16(1).U16(1)
            .I16(0).Text("Q", 8).I16(1).I16(-1)
        .b;
    TMemoryStream s;
    m.SaveToStream(s);
    EXPECT_EQ(s.Bytes(), expected);

    s.SetPosition(0);
    ELogoManager back;
    back.LoadFromStream(s);
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_NE(back.File(0), nullptr);
    EXPECT_EQ(back.File(1), nullptr);
    ASSERT_NE(back.File(2), nullptr);
    EXPECT_EQ(back.File(0)->entryCount, 2);
    EXPECT_EQ(back.File(0)->entries[0].useCount, 0);
    EXPECT_EQ(back.File(0)->entries[1].Name(), "TWO");
    EXPECT_EQ(back.File(0)->entries[1].useCount, 2);
    EXPECT_EQ(back.GetPicture(0, 1)->GetPixel(0, 0), 0x3800FFu);
    EXPECT_EQ(back.File(2)->entries[0].useCount, 1);
    EXPECT_EQ(back.File(2)->entries[0].planeSize, 32);

    // A copy of the manager must write the same bytes as the one it was copied from.
    ELogoManager copy(m);
    TMemoryStream again;
    copy.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), expected);
}

TEST_F(LogoManagerTest, OldMessageFilesHaveEightyBytePaths) {
    const std::vector<uint8_t> old = Bytes()
        .U16(1).I16(0).Text("A.CX4", 80).U16(1).U16(1).I16(0).Text("ONE", 8).I16(3).I16(-1).b;
    ELogoManager m;
    // With the setting off, paths are read from 80-byte fields instead of 260-byte ones.
    ProgramData().LongLogoNames = false;
    TMemoryStream s(old);
    m.LoadFromStream(s);
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_NE(m.File(0), nullptr);
    EXPECT_EQ(m.File(0)->path, "A.CX4");
    EXPECT_EQ(m.File(0)->entries[0].useCount, 3);
    EXPECT_EQ(m.File(0)->entries[0].position, 128);
}

TEST_F(LogoManagerTest, DamagedTablesRaiseReadErrors) {
    ELogoManager m;
    // The slot number 255 lies outside a table of one slot.
    TMemoryStream badSlot(Bytes().U16(1).I16(255).Text("A.CX4", 260).U16(0).U16(0).b);
    EXPECT_THROW(m.LoadFromStream(badSlot), EReadError);
    // The table promises two entries, but the stream ends after the first entry's number.
    TMemoryStream cut(Bytes().U16(1).I16(0).Text("A.CX4", 260).U16(2).U16(2).I16(0).b);
    EXPECT_THROW(m.LoadFromStream(cut), EReadError);
}

TEST_F(LogoManagerTest, PurgeKeepsWhatTheTextUsesAndDropsTheRest) {
    ELogoManager m;
    m.UsePictureByName("A.CX4", "ONE");
    m.UsePictureByName("A.CX4", "TWO");
    m.UsePictureByName("A.CX4", "TWO");
    m.UsePictureByName("B.CX4", "BEE");

    // Character colours 0x0D0D0D contain the end code 13 as operand bytes.
    const std::vector<uint8_t> text = {16, 0x0D, 0x0D, 0x0D, 0, 0x0D, 0x0D, 0x0D, 0,
                                       5, 0, 0, 0, 'A', 10, 5, 0, 1, 0, 13, 5, 1, 0, 0};
    const std::vector<uint8_t> graphic = {5, 1, 0, 0, 13};
    const std::vector<uint8_t> cutShort = {16, 1, 2, 5};  // operands run past the end
    // Each use count is recounted from what the codes refer to. TWO drops from 2 uses to 1, and
    // B.CX4 loses its slot. The short code must not make the scan read past its end.
    m.PurgeUnusedPictures({{226, text.data(), text.size()},
                           {240, graphic.data(), graphic.size()},
                           {226, cutShort.data(), cutShort.size()}});
    ASSERT_NE(m.File(0), nullptr);
    EXPECT_EQ(m.File(0)->entries[0].useCount, 1);
    EXPECT_EQ(m.File(0)->entries[1].useCount, 1);
    EXPECT_EQ(m.File(1), nullptr);  // only a graphic frame and text after the end refer to it
    EXPECT_EQ(m.SlotCount(), 1);

    // With no frames at all, every slot is freed.
    m.PurgeUnusedPictures({});
    EXPECT_EQ(m.SlotCount(), 0);
}

}  // namespace
