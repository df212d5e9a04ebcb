#include "graphicmaker/undo_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/stream.h"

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

namespace {

// A document of `count` frames of width x height, no two alike.
void FillDocument(ZolImageList& doc, int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        ASSERT_GE(doc.AddNew(width, height), 0);
        TBitmap32& b = doc.Item(i)->Bitmap();
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) b.SetPixel(x, y, Px(uint32_t(i * 7 + x) & 255, uint32_t(y) & 255, 56));
    }
}

uint64_t PixelBytes(const ZolImageList& doc) {
    uint64_t bytes = 0;
    for (int i = 0; i < doc.Count(); ++i) bytes += uint64_t(doc.Item(i)->Width()) * doc.Item(i)->Height() * 4;
    return bytes;
}

// The document as its frame-list stream: names, sizes and pixels.
std::vector<uint8_t> Bytes(const ZolImageList& doc) {
    TMemoryStream stream;
    doc.SaveToStream(stream);
    return stream.Bytes();
}

// Undo of every step the list holds, newest first: each gives back its
// state exactly and makes its frame current.
void ExpectUndoGivesBack(TUndoList& undo, ZolImageList& doc, const std::vector<std::vector<uint8_t>>& states,
                         const std::vector<int32_t>& indexes) {
    ASSERT_EQ(size_t(undo.Count()), states.size());
    for (size_t k = states.size(); k-- > 0;) {
        SCOPED_TRACE(k);
        auto item = undo.Pop();
        ASSERT_TRUE(item);
        int32_t current = -1;
        EXPECT_TRUE(item->Restore(doc, current));
        EXPECT_EQ(current, indexes[k]);
        EXPECT_TRUE(Bytes(doc) == states[k]);
    }
}

}  // namespace

// Deletes on the frame strip and strokes on a frame: each step shares the
// frames the others hold unchanged, so that all together hold the first
// document once and the few frames drawn on.
TEST(UndoList, StepsShareTheFramesTheyDoNotChange) {
    ZolImageList doc;
    FillDocument(doc, 40, 60, 40);
    const uint64_t document = PixelBytes(doc);
    const uint64_t frame = 60 * 40 * 4;
    TUndoList undo(50);
    std::vector<std::vector<uint8_t>> states;
    std::vector<int32_t> indexes;
    int drawn = 0;
    for (int step = 0; step < 12; ++step) {
        states.push_back(Bytes(doc));
        const int32_t at = (step * 5) % doc.Count();
        indexes.push_back(at);
        if (step % 3 == 2) {
            // A stroke: the step holds the frame before it.
            undo.PushFrame(*doc.Item(at), at);
            doc.Item(at)->Bitmap().SetPixel(1, 1, Px(0, 184, 0));
            ++drawn;
        } else {
            undo.PushList(doc, at);
            doc.Delete(at);
        }
    }
    // A drawn frame is held before and after its stroke.
    EXPECT_LE(undo.HeldBytes(), document + drawn * (frame + sizeof(ZolImage)) + 40 * sizeof(ZolImage))
        << "the steps hold " << undo.HeldBytes() << " bytes for a document of " << document;
    EXPECT_FALSE(undo.TakeDrops().Any());
    ExpectUndoGivesBack(undo, doc, states, indexes);
}

// Changes of every frame: the list keeps within its bytes by dropping the
// oldest steps, says so once, and the steps it keeps give their states
// back exactly.
TEST(UndoList, KeepsItsBytesWithinTheLimitDroppingTheOldestAndSaysSo) {
    ZolImageList doc;
    FillDocument(doc, 8, 32, 32);
    const uint64_t version = PixelBytes(doc) + 8 * sizeof(ZolImage);
    // Three whole versions of the document fit, four do not.
    TUndoList undo(50, 3 * version + version / 2);
    std::vector<std::vector<uint8_t>> states;
    for (int step = 0; step < 10; ++step) {
        states.push_back(Bytes(doc));
        undo.PushList(doc, step % 8);
        for (int i = 0; i < doc.Count(); ++i) doc.Item(i)->Bitmap().SetPixel(3, 3, Px(uint32_t(step), 0, uint32_t(i)));
        EXPECT_LE(undo.HeldBytes(), undo.ByteLimit()) << step;
    }
    EXPECT_EQ(undo.Count(), 3);
    const TUndoDrops drops = undo.TakeDrops();
    EXPECT_EQ(drops.bySize, 7);
    EXPECT_EQ(drops.byCount, 0);
    EXPECT_FALSE(undo.TakeDrops().Any()) << "told once";
    const std::vector<std::vector<uint8_t>> kept(states.end() - 3, states.end());
    ExpectUndoGivesBack(undo, doc, kept, {7 % 8, 8 % 8, 9 % 8});
}

// A step larger than the whole limit is still the newest step: the older
// ones go, it stays. Steps over the count go too, and are told apart.
TEST(UndoList, TheNewestStepStaysAndDropsByCountAreToldApart) {
    ZolImageList doc;
    FillDocument(doc, 4, 16, 16);
    TUndoList big(50, 100);
    big.PushList(doc, 0);
    doc.Item(0)->Bitmap().SetPixel(0, 0, kBlack32);
    big.PushList(doc, 1);
    EXPECT_EQ(big.Count(), 1);
    EXPECT_EQ(big.TakeDrops().bySize, 1);
    int32_t current = 0;
    EXPECT_TRUE(big.Pop()->Restore(doc, current));
    EXPECT_EQ(current, 1);

    TUndoList two(2);
    for (int i = 0; i < 3; ++i) two.PushFrame(*doc.Item(i), i);
    const TUndoDrops drops = two.TakeDrops();
    EXPECT_EQ(drops.byCount, 1);
    EXPECT_EQ(drops.bySize, 0);
}
