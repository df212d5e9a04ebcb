/*
 * Tests the saved forms of animations: the 370-byte CAN step record, the ANIMA record with its
 * tag, header fields and steps, the older untagged record with short steps, EAnimList's 255-slot
 * table, and .zan files written by WriteAnimationFile and read by ReadAnimationFile with their
 * error texts. SampleStep gives each field a distinct value so it can be found at its offset, and
 * U16At and U32At read little-endian integers from the written bytes.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "base/crc.h"
#include "base/exceptions.h"
#include "base/text.h"
#include "model/animation.h"
#include "model/file_source.h"
#include "model/file_container.h"
#include "model/palettes.h"
#include "temp_folder.h"

namespace {

CAN SampleStep(const std::string& path) {
    CAN s;
    s.folder = "C:\\PICS";
    s.baseName = "ARROW";
    s.transparent = 0xFFFF;
    s.firstPicture = 1;
    s.lastPicture = 3;
    s.startX = 0;
    s.startY = 2;
    s.endX = 20;
    s.endY = 2;
    s.hStep = 3;
    s.vStep = 0;
    s.path = path;
    return s;
}

uint16_t U16At(const std::vector<uint8_t>& b, size_t off) { return static_cast<uint16_t>(b[off] | (b[off + 1] << 8)); }
uint32_t U32At(const std::vector<uint8_t>& b, size_t off) { return U16At(b, off) | (static_cast<uint32_t>(U16At(b, off + 2)) << 16); }

}  // namespace

TEST(Animation, StepRecordIs370BytesAtTheGivenOffsets) {
    TMemoryStream s;
    SampleStep("C:\\PICS\\ARROW.CX4").SaveToStream(s);
    const auto& b = s.Bytes();
    ASSERT_EQ(b.size(), 370u);
    // String fields are zero-terminated inside their fixed widths, so reading from a field's start
    // as a C string yields its value.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0])), "C:\\PICS");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[71])), "ARROW");
    EXPECT_EQ(U16At(b, 84), 0xFFFF);
    EXPECT_EQ(U16At(b, 90), 1);
    EXPECT_EQ(U16At(b, 92), 3);
    EXPECT_EQ(U16At(b, 96), 2);
    EXPECT_EQ(U16At(b, 98), 20);
    EXPECT_EQ(U16At(b, 102), 3);
    EXPECT_EQ(U32At(b, 106), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[110])), "C:\\PICS\\ARROW.CX4");
    // The last byte of the record is zero, so the path field stays terminated.
    EXPECT_EQ(b[369], 0);
    // A fresh CAN's transparent is 6, not the 0xFFFF that SampleStep sets.
    EXPECT_EQ(CAN().transparent, 6);
}

TEST(Animation, RecordGoldenBytesAndRoundTrip) {
    ANIMA a;
    a.speed = 4;
    a.pointColour = 6;
    a.wait = 2;
    a.viewX1 = 1;
    a.viewY1 = 2;
    a.viewX2 = 95;
    a.viewY2 = 15;
    a.repeat = 3;
    ASSERT_EQ(a.AddStep(SampleStep("X")), 1);
    TMemoryStream s;
    a.SaveToStream(s);
    const std::vector<uint8_t> head = {0xF5, 0xF5, 0xF5, 0xF5, 1, 0, 4, 0, 6, 0, 2, 0, 1, 0,
                                       2, 0, 95, 0, 15, 0, 3, 0, 0, 0, 0, 0};
    // The record is this 26-byte head followed by one 370-byte step.
    ASSERT_EQ(s.Size(), static_cast<int64_t>(head.size()) + 370);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), s.Bytes().begin()));

    s.SetPosition(0);
    ANIMA b;
    b.LoadFromStream(s);
    EXPECT_EQ(b.stepCount, 1);
    EXPECT_EQ(b.repeat, 3);
    EXPECT_EQ(b.viewX2, 95);
    ASSERT_EQ(b.steps.size(), 1u);
    EXPECT_EQ(b.steps[0]->endX, 20);
    EXPECT_EQ(b.steps[0]->path, "X");

    ANIMA ext;
    ext.tag = kAnimaExternalTag;
    ext.fileName = "C:\\A.ZAN";
    TMemoryStream e;
    ext.SaveToStream(e);
    // An external animation saves only its tag, the length of its file name and the name's
    // characters, with no terminator.
    EXPECT_EQ(e.Bytes(), (std::vector<uint8_t>{0xF6, 0xF6, 0xF6, 0xF6, 8, 0, 0, 0, 'C', ':', '\\', 'A', '.', 'Z', 'A', 'N'}));
}

TEST(Animation, RecordWithoutTagAndOldStepRecordsAreRead) {
    // An old record: the nine fields start at once, and the step is 110
    // bytes whose path is made from the folder and the base name.
    ANIMA a;
    ASSERT_EQ(a.AddStep(SampleStep("")), 1);
    TMemoryStream full;
    a.SaveToStream(full);
    TMemoryStream old;
    // Offset 4 skips the tag, the 22 header bytes end at 26 where the step begins, and its first
    // 110 bytes stop just before the path field at offset 110.
    old.WriteBuffer(full.Memory() + 4, 22);        // no tag
    old.WriteBuffer(full.Memory() + 26, 110);      // short step
    old.SetPosition(0);
    // At start-up the program-wide picture extension becomes "CXT"; old
    // records still name ".CX4" pictures.
    BuildPalettes();
    ASSERT_EQ(PictureExt(), "CXT");
    ANIMA b;
    b.LoadFromStream(old, false);
    EXPECT_EQ(b.tag, kAnimaOwnTag);
    ASSERT_EQ(b.stepCount, 1);
    // The folder, a backslash and the base name make the path, which keeps .CX4 rather than the
    // program-wide CXT.
    EXPECT_EQ(b.steps[0]->path, "C:\\PICS\\ARROW.CX4");
    // An untagged record is read to its exact end: 22 header bytes and 110 step bytes.
    EXPECT_EQ(old.Remaining(), 0);
}

TEST(Animation, StepLimitsAndDamagedCounts) {
    ANIMA a;
    // Eleven steps fit and AddStep returns the new count; the twelfth gives -1, and DeleteStep(0)
    // leaves 10.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(a.AddStep(CAN()), i + 1);
    EXPECT_EQ(a.AddStep(CAN()), -1);
    a.DeleteStep(0);
    EXPECT_EQ(a.stepCount, 10);

    // A step count larger than the steps present, or negative.
    for (int16_t count : {int16_t(2), int16_t(-1), int16_t(12)}) {
        TMemoryStream s;
        s.WriteU32(kAnimaOwnTag);
        s.WriteI16(count);
        for (int i = 0; i < 8; ++i) s.WriteI16(1);
        s.WriteU32(0);
        CAN().SaveToStream(s);
        s.SetPosition(0);
        ANIMA b;
        EXPECT_THROW(b.LoadFromStream(s), EReadError) << count;
    }
}

TEST(AnimList, AlwaysWrites255SlotsAndKeepsEmptySlots) {
    EAnimList list;
    TMemoryStream empty;
    list.SaveToStream(empty);
    // An empty list still writes 255 records of 0xFFFF, 510 bytes in all.
    EXPECT_EQ(empty.Bytes(), std::vector<uint8_t>(510, 0xFF));

    EXPECT_EQ(list.Add(std::make_unique<ANIMA>()), 0);
    EXPECT_EQ(list.Add(std::make_unique<ANIMA>()), 1);
    EXPECT_EQ(list.Add(std::make_unique<ANIMA>()), 2);
    // Deleting slot 1 leaves a gap that keeps slot 2 at index 2; deleting 300, beyond the 255
    // slots, changes nothing.
    list.Delete(1);
    list.Delete(300);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), nullptr);
    list.Items(2)->repeat = 7;

    TMemoryStream s;
    list.SaveToStream(s);
    s.SetPosition(0);
    EAnimList back;
    back.LoadFromStream(s);
    // Loading reads exactly what saving wrote, and the empty slot comes back empty.
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(1), nullptr);
    ASSERT_NE(back.Items(2), nullptr);
    EXPECT_EQ(back.Items(2)->repeat, 7);
}

TEST(AnimList, FullListFillsTheFirstEmptySlot) {
    EAnimList list;
    for (int i = 0; i < 255; ++i) ASSERT_EQ(list.Add(std::make_unique<ANIMA>()), i);
    EXPECT_EQ(list.Add(std::make_unique<ANIMA>()), -1);
    list.Remove(list.Items(40));
    // Remove frees slot 40, and with all 255 slots in place Add fills that first empty slot.
    EXPECT_EQ(list.Add(std::make_unique<ANIMA>()), 40);
}

class ZaniFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture bytes are compared byte for byte after the trip through the container.
        picture = dir.Write("ARROW.CX4", {94, 0, 1, 2, 3, 4, 5, 6});
        ANIMA a;
        a.speed = 7;
        a.AddStep(SampleStep(picture));
        zan = dir.File("test.zan");
        WriteAnimationFile(zan, a);
    }
    TTempFolder dir;
    std::string picture;
    std::string zan;
};

TEST_F(ZaniFile, LayoutAndRoundTrip) {
    const auto bytes = TTempFolder::Read(zan);
    ASSERT_GT(bytes.size(), 12u);
    // The packed form is "zani", a 32-bit unpacked length at 4, and at 8 a CRC-32 of everything
    // from offset 12.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "zani");
    EXPECT_EQ(U32At(bytes, 8), Crc32(bytes.data() + 12, bytes.size() - 12));

    ANIMA a;
    TFileContainer c;
    std::string error;
    ASSERT_TRUE(ReadAnimationFile(zan, a, c, error)) << error;
    EXPECT_EQ(a.speed, 7);
    ASSERT_EQ(a.stepCount, 1);
    EXPECT_EQ(a.steps[0]->path, picture);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(0)->name, UpperCase(picture));
    EXPECT_EQ(c.Item(0)->data, (std::vector<uint8_t>{94, 0, 1, 2, 3, 4, 5, 6}));
    // The unpacked length is a 4-byte start, the container entry with the name and the picture's 8
    // bytes, the 26-byte head and one 370-byte step.
    EXPECT_EQ(U32At(bytes, 4), 4u + (4 + 4 + c.Item(0)->name.size() + 4 + 8) + 26 + 370);

    // The unpacked form, starting with "FILE", reads the same.
    std::vector<uint8_t> raw(U32At(bytes, 4));
    uLongf rawLen = raw.size();
    // The bytes after offset 12 are a zlib stream that uncompress turns back into the unpacked
    // form.
    ASSERT_EQ(uncompress(raw.data(), &rawLen, bytes.data() + 12, bytes.size() - 12), Z_OK);
    const std::string plain = dir.Write("plain.zan", raw);
    ANIMA p;
    ASSERT_TRUE(ReadAnimationFile(plain, p, c, error)) << error;
    EXPECT_EQ(p.speed, 7);
}

// The step pictures come through the current file source: one that only a
// message's container holds is carried, one found nowhere is named and
// left out.
TEST_F(ZaniFile, StepPicturesComeFromTheMessageAndMissingOnesAreNamed) {
    // Neither picture is written to the folder: CARRIED.CX4 exists only in the message's
    // container, GONE.CX4 nowhere.
    const std::string carried = dir.File("CARRIED.CX4");
    const std::string gone = dir.File("GONE.CX4");
    TFileContainer message;
    {
        TMemoryStream bytes(std::vector<uint8_t>{94, 0, 9, 9});
        message.AddStream(UpperCase(carried), bytes);
    }
    ANIMA a;
    a.AddStep(SampleStep(carried));
    a.AddStep(SampleStep(gone));
    SetFileSource(&message);
    std::vector<std::string> missing;
    EXPECT_NO_THROW(missing = WriteAnimationFile(zan, a));
    SetFileSource(nullptr);
    // Only the missing picture is returned and writing does not throw; both steps are still stored
    // while the container holds only the carried file.
    EXPECT_EQ(missing, std::vector<std::string>{gone});
    ANIMA back;
    TFileContainer c;
    std::string error;
    ASSERT_TRUE(ReadAnimationFile(zan, back, c, error)) << error;
    ASSERT_EQ(back.stepCount, 2);
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(0)->name, UpperCase(carried));
    EXPECT_EQ(c.Item(0)->data, (std::vector<uint8_t>{94, 0, 9, 9}));
}

TEST_F(ZaniFile, DamagedAndMissingFilesGiveTheOperatorsText) {
    auto bytes = TTempFolder::Read(zan);
    ANIMA a;
    a.speed = 9;
    TFileContainer c;
    std::string error;

    auto changed = bytes;
    // Offset 20 lies inside the CRC-covered bytes from 12, so flipping a bit fails the check, and
    // the failed read leaves the ANIMA unchanged.
    changed[20] ^= 0x01;
    EXPECT_FALSE(ReadAnimationFile(dir.Write("crc.zan", changed), a, c, error));
    EXPECT_EQ(error, dir.File("crc.zan") + " CRC check error!!");
    EXPECT_EQ(a.speed, 9);  // left as it was

    auto longer = bytes;  // a length outside the CRC that lies
    // Byte 7 is the high byte of the length at 4, outside the CRC range, yet a wrong length gives
    // the same CRC text.
    longer[7] = 0x7F;
    EXPECT_FALSE(ReadAnimationFile(dir.Write("len.zan", longer), a, c, error));
    EXPECT_EQ(error, dir.File("len.zan") + " CRC check error!!");

    // Five bytes leave no room for the length and CRC after the marker.
    EXPECT_FALSE(ReadAnimationFile(dir.Write("short.zan", {'z', 'a', 'n', 'i', 1}), a, c, error));
    EXPECT_EQ(error, dir.File("short.zan") + " CRC check error!!");

    // An unpacked file that stops after 8 bytes also gets the CRC text.
    EXPECT_FALSE(ReadAnimationFile(dir.Write("cut.zan", {'F', 'I', 'L', 'E', 1, 0, 0, 0}), a, c, error));
    EXPECT_EQ(error, dir.File("cut.zan") + " CRC check error!!");

    EXPECT_FALSE(ReadAnimationFile(dir.File("none.zan"), a, c, error));
    EXPECT_EQ(error, dir.File("none.zan") + " is not exist...");

    // Every refusal says which file and what is wrong with it.
    EXPECT_FALSE(ReadAnimationFile(dir.Write("other.zan", {'J', 'U', 'N', 'K'}), a, c, error));
    EXPECT_EQ(error, dir.File("other.zan") + " is not an animation file.");
    // One byte is too short to hold a marker, so it gets the not-an-animation text rather than the
    // CRC one.
    EXPECT_FALSE(ReadAnimationFile(dir.Write("tiny.zan", {'z'}), a, c, error));
    EXPECT_EQ(error, dir.File("tiny.zan") + " is not an animation file.");
}
