#include "graphicmaker/undo_list.h"

#include <gtest/gtest.h>

#include "graphicmaker/tests/gm_fixture.h"

using namespace gm;

TEST(UndoList, KeepsTheNewestFiftyItems) {
    TUndoList undo(50);
    ZolImage f(1, 1);
    for (int i = 0; i < 51; ++i) undo.PushFrame(f, i);
    EXPECT_EQ(undo.Count(), 50);
    int expected = 50;
    while (auto item = undo.Pop()) EXPECT_EQ(item->index, expected--);
    EXPECT_EQ(expected, 0);  // the first push (index 0) was dropped
    EXPECT_EQ(undo.Count(), 0);
    EXPECT_EQ(undo.Pop(), nullptr);
}

TEST(UndoList, ListSnapshotBringsARemovedFrameBack) {
    ZolImageList doc;
    for (int i = 0; i < 3; ++i) doc.AddNew(2, 2);
    doc.Item(1)->Bitmap().SetPixel(0, 0, Px(255, 0, 56));
    TUndoList undo(50);
    undo.PushList(doc, 1);
    doc.Delete(1);
    int32_t current = 1;
    auto item = undo.Pop();
    ASSERT_TRUE(item && item->list && !item->frame);
    current = 0;
    EXPECT_TRUE(item->Restore(doc, current));
    EXPECT_EQ(current, 1);
    ASSERT_EQ(doc.Count(), 3);
    EXPECT_STREQ(doc.Item(1)->Name(), "LOGO0002");
    EXPECT_EQ(doc.Item(1)->Bitmap().Pixel(0, 0), Px(255, 0, 56));
}

TEST(UndoList, FrameSnapshotSwitchesFrameAndKeepsItsSize) {
    ZolImageList doc;
    doc.AddNew(3, 3);
    doc.AddNew(3, 3);
    TUndoList undo(50);
    doc.Item(0)->Bitmap().SetPixel(2, 2, Px(0, 184, 0));
    undo.PushFrame(*doc.Item(0), 0);
    // The snapshot is a copy: later drawing does not reach it.
    doc.Item(0)->Resize(2, 4);
    doc.Item(0)->Bitmap().Clear(Px(219, 159, 0));
    int32_t current = 1;
    auto item = undo.Pop();
    ASSERT_TRUE(item && item->frame);
    EXPECT_TRUE(item->Restore(doc, current));
    EXPECT_EQ(current, 0);
    EXPECT_EQ(doc.Item(0)->Width(), 2);
    EXPECT_EQ(doc.Item(0)->Height(), 4);
    EXPECT_EQ(doc.Item(0)->Bitmap().Pixel(1, 1), kBlack32);
    // Rows below the saved picture keep what they hold.
    EXPECT_EQ(doc.Item(0)->Bitmap().Pixel(1, 3), Px(219, 159, 0));
}

TEST(UndoList, FrameSnapshotOfAVanishedFrameChangesNothing) {
    ZolImageList doc;
    doc.AddNew(2, 2);
    TUndoList undo(50);
    undo.PushFrame(*doc.Item(0), 4);
    int32_t current = 0;
    EXPECT_FALSE(undo.Pop()->Restore(doc, current));
    EXPECT_EQ(current, 0);
}
