/*
 * Tests ZolImage, a named picture with a 32-bit bitmap, and ZolImageList, the document's list of
 * frames. Covered are naming, resizing, the stream record layout, frame limits and code conversion
 * in the fixture's colour mode. Frames made with new are handed to the list by Add or Insert. A
 * rejected frame stays with the caller, which is why stack frames are used in the refusal cases.
 */
#include "graphicmaker/zol_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "base/exceptions.h"
#include "base/stream.h"
#include "graphicmaker/tests/gm_fixture.h"

using namespace gm;

namespace {

// A list of frames with the given names.
void Fill(ZolImageList& list, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        auto* f = new ZolImage(4, 3);
        f->SetName(n);
        // Frames added with new belong to the list once Add succeeds. ASSERT in this void helper
        // stops only the helper, so tests rely on the later Count checks too.
        ASSERT_GE(list.Add(f), 0);
    }
}

}  // namespace

TEST(ZolImage, FreshFrameIsBlackAndNamed) {
    ZolImage f(5, 4);
    EXPECT_EQ(f.Width(), 5);
    EXPECT_EQ(f.Height(), 4);
    EXPECT_STREQ(f.Name(), "LOGO0001");
    // IsEmpty means every pixel is still opaque black, the colour a fresh frame starts with.
    EXPECT_TRUE(f.IsEmpty());
    f.Bitmap().SetPixel(4, 3, Px(1, 0, 0));
    EXPECT_FALSE(f.IsEmpty());
    // Transparent black is not undrawn black.
    f.Bitmap().SetPixel(4, 3, 0);
    // 0 is black with zero alpha, which differs from kBlack32, so the frame counts as drawn.
    EXPECT_FALSE(f.IsEmpty());
}

TEST(ZolImage, NamesKeepEightCharacters) {
    ZolImage f(1, 1);
    f.SetName("ABCDEFGHIJK");
    EXPECT_STREQ(f.Name(), "ABCDEFGH");
    EXPECT_TRUE(f.HasName("ABCDEFGHXYZ"));
    EXPECT_FALSE(f.HasName("ABCDEFG"));
    f.SetName("AB");
    EXPECT_STREQ(f.Name(), "AB");
}

TEST(ZolImage, ResizeKeepsContentAtTopLeft) {
    ZolImage f(3, 3);
    f.Bitmap().SetPixel(2, 2, Px(9, 9, 9));
    f.Bitmap().SetPixel(0, 0, Px(1, 2, 3));
    // Resize keeps the top-left block and fills new rows with black. The pixel at (2,2) falls
    // outside the new width 2 and is gone.
    f.Resize(2, 5);
    ASSERT_EQ(f.Width(), 2);
    ASSERT_EQ(f.Height(), 5);
    EXPECT_EQ(f.Bitmap().Pixel(0, 0), Px(1, 2, 3));
    EXPECT_EQ(f.Bitmap().Pixel(1, 4), kBlack32);
}

TEST(ZolImage, BitmapCanBeDrawnWithQPainter) {
    ZolImage f(8, 8);
    {
        // Image() paints straight into the frame's pixels. The inner block ends the QPainter
        // before the pixel is read back.
        QImage image = f.Bitmap().Image();
        QPainter p(&image);
        p.fillRect(2, 3, 1, 1, QColor(255, 0, 56));
    }
    EXPECT_EQ(f.Bitmap().Pixel(2, 3), Px(255, 0, 56));
}

TEST(ZolImage, StreamRecordLayoutAndTruncation) {
    ZolImage f(2, 1);
    f.SetName("AB");
    f.Bitmap().SetPixel(1, 0, 0x11223344);
    TMemoryStream s;
    f.SaveToStream(s);
    // The layout is width and height as 32-bit little-endian values, 8 name bytes, then pixels of
    // 4 bytes each, low byte first. So black 0xFF000000 is 00 00 00 FF and 0x11223344 is 44 33 22
    // 11.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 1, 0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0xFF, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(s.Bytes(), expected);
    // A record claiming more pixels than the stream holds is refused.
    std::vector<uint8_t> bad = expected;
    // Bytes 4 and 5 form the height. 65535 rows of two pixels need far more than the record holds,
    // so LoadFromStream must throw EReadError.
    bad[4] = 0xFF;
    bad[5] = 0xFF;
    TMemoryStream in(bad);
    ZolImage g(1, 1);
    EXPECT_THROW(g.LoadFromStream(in), EReadError);
}

TEST(ZolImageList, AddLimitLeavesRejectedFrameWithCaller) {
    ZolImageList list;
    for (int i = 0; i < kMaxFrames; ++i) ASSERT_EQ(list.AddNew(2, 2), i);
    ZolImage extra(2, 2);
    EXPECT_EQ(list.Add(&extra), -1);
    EXPECT_EQ(list.Insert(0, &extra), -1);
    EXPECT_EQ(list.AddNew(2, 2), -1);
    // kMaxFrames is 255. Add, Insert and AddNew all return -1 at the limit and leave the count
    // there.
    EXPECT_EQ(list.Count(), 255);
}

TEST(ZolImageList, NamingOnAddAndNextFreeName) {
    ZolImageList list;
    Fill(list, {"LOGO0001", "LOGO0003"});
    auto* f = new ZolImage(1, 1);
    // The default LOGO0001 clashes, so it is renamed one above the highest number in use,
    // LOGO0004, not the gap LOGO0002.
    EXPECT_EQ(list.Add(f), 2);
    EXPECT_STREQ(f->Name(), "LOGO0004");
    // A fresh name is kept.
    auto* g = new ZolImage(1, 1);
    g->SetName("SUN");
    EXPECT_EQ(list.Insert(0, g), 0);
    EXPECT_STREQ(list.Item(0)->Name(), "SUN");

    ZolImageList other;
    Fill(other, {"LOGO0004", "LOGO0003"});
    EXPECT_EQ(other.NextFreeName(), "LOGO0005");
    // HasName compares only the first eight characters, so a longer name with a matching prefix
    // counts as present.
    EXPECT_TRUE(other.HasName("LOGO0003-long"));
}

TEST(ZolImageList, DeleteIgnoresIndexesOutside) {
    ZolImageList list;
    Fill(list, {"A", "B", "C"});
    list.Delete(-1);
    list.Delete(3);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
    list.Delete(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.Item(1)->Name(), "C");
    ZolImage rejected(1, 1);
    // Inserting is allowed only up to the current count. Index 3 in a list of two is refused and
    // the frame stays with the caller.
    EXPECT_EQ(list.Insert(3, &rejected), -1);
}

TEST(ZolImageList, StreamRoundTripAndDeepCopy) {
    ZolImageList list;
    Fill(list, {"ONE", "TWO", "THREE678"});
    list.Item(1)->Resize(7, 2);
    list.Item(1)->Bitmap().SetPixel(6, 1, Px(1, 2, 3));
    TMemoryStream s;
    list.SaveToStream(s);
    s.SetPosition(0);
    ZolImageList back;
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(back.Item(i)->Name(), list.Item(i)->Name());
        EXPECT_EQ(back.Item(i)->Width(), list.Item(i)->Width());
        EXPECT_EQ(back.Item(i)->Height(), list.Item(i)->Height());
    }
    EXPECT_EQ(back.Item(1)->Bitmap().Pixel(6, 1), Px(1, 2, 3));

    ZolImageList copy;
    // Assign makes deep copies, so drawing on the source afterwards leaves the copy unchanged.
    copy.Assign(list);
    list.Item(1)->Bitmap().SetPixel(6, 1, kBlack32);
    EXPECT_EQ(copy.Item(1)->Bitmap().Pixel(6, 1), Px(1, 2, 3));
}

TEST(ZolImageList, LoadFromStreamKeepsDuplicateNamesAndMoreThan255Frames) {
    TMemoryStream s;
    // LoadFromStream takes the frame count from this 32-bit prefix. It neither applies the 255
    // limit nor renames duplicates, unlike Add.
    s.WriteU32(256);
    ZolImage f(1, 1);
    for (int i = 0; i < 256; ++i) f.SaveToStream(s);
    s.SetPosition(0);
    ZolImageList list;
    list.LoadFromStream(s);
    EXPECT_EQ(list.Count(), 256);
    EXPECT_STREQ(list.Item(255)->Name(), "LOGO0001");
}

using ZolImageCodes = GraphicModeTest;

TEST_F(ZolImageCodes, CodesFollowThePaletteAndNearestForStrangers) {
    UseMode(9);
    ZolImage f(4, 1);
    f.Bitmap().SetPixel(0, 0, Px(222, 186, 0));
    f.Bitmap().SetPixel(1, 0, Px(255, 255, 0));
    // A colour missing from the palette maps to the nearest entry, here yellow, code 15.
    f.Bitmap().SetPixel(2, 0, Px(250, 250, 5));  // nearest: yellow
    f.Bitmap().SetPixel(3, 0, 0x00000000);       // alpha ignored: black
    EXPECT_EQ(f.GetCodes(), (std::vector<uint8_t>{14, 15, 15, 0}));
    // GetColours returns Windows colours with red in the low byte, alpha dropped, and strangers
    // left as they were drawn.
    EXPECT_EQ(f.GetColours(), (std::vector<uint32_t>{Wc(222, 186, 0), Wc(255, 255, 0), Wc(250, 250, 5), 0}));
}
