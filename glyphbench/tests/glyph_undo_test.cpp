// Each glyph frame's own undo list.
#include <gtest/gtest.h>

#include <memory>

#include "glyphbench/font_document.h"
#include "glyphbench/glyph_undo.h"
#include "graphicmaker/tools/basic_tools.h"
#include "glyphbench/tests/font_fixture.h"

using namespace gb;

namespace {

TEST(GlyphUndoList, KeepsTheNewestTenAndPopsThemNewestFirst) {
    UndoList list;
    EXPECT_EQ(list.Capacity(), 10u);
    for (int i = 0; i < 12; ++i) list.Push(TBitmap32(i + 1, 1));
    EXPECT_EQ(list.Count(), 10);
    TBitmap32 out(50, 50);
    out.Clear(0xFF123456u);
    for (int w = 12; w >= 3; --w) {
        ASSERT_TRUE(list.Pop(out));
        EXPECT_EQ(out.Width(), w);  // size and pixels come from the snapshot
        EXPECT_EQ(out.Height(), 1);
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Pop(out));
    EXPECT_EQ(out.Width(), 3);  // an empty list leaves the picture as it was
}

class GlyphUndo : public FontDocumentTest {
protected:
    void SetUp() override {
        FontDocumentTest::SetUp();
        GlyphHistories().Clear();
    }
    // One stored pen stroke: the snapshot first, then one ink pixel.
    void Stroke(gm::ZolImage& frame, int x, int y) {
        SaveGlyphUndo(frame);
        Ink(frame, x, y);
    }
    static int InkCount(const gm::ZolImage& frame) {
        int n = 0;
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x) n += IsInk(frame, x, y);
        return n;
    }
};

TEST_F(GlyphUndo, ElevenStrokesTenUndos) {
    gm::ZolImage& g = AddFrame(16, 16);
    for (int i = 0; i < 11; ++i) Stroke(g, i, i);
    EXPECT_EQ(InkCount(g), 11);
    for (int i = 10; i >= 1; --i) {
        ASSERT_TRUE(CanUndoCurrentGlyph());
        EXPECT_TRUE(UndoCurrentGlyph());
        EXPECT_FALSE(IsInk(g, i, i)) << "the newest stroke goes first";
        EXPECT_EQ(InkCount(g), i);
    }
    // The first stroke stays: its snapshot was pushed out by the eleventh.
    EXPECT_FALSE(CanUndoCurrentGlyph());
    EXPECT_FALSE(UndoCurrentGlyph());
    EXPECT_TRUE(IsInk(g, 0, 0));
    EXPECT_EQ(InkCount(g), 1);
}

TEST_F(GlyphUndo, UndoWorksOnTheCurrentFrameOnly) {
    gm::ZolImage& a = AddFrame(8, 8);
    gm::ZolImage& b = AddFrame(8, 8);
    Stroke(a, 1, 1);
    Stroke(a, 2, 2);
    Stroke(b, 3, 3);
    gm::GraphicData().CurrentFrameIndex = 0;
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_FALSE(IsInk(a, 2, 2));
    EXPECT_TRUE(IsInk(a, 1, 1));
    EXPECT_TRUE(IsInk(b, 3, 3));
    // Selecting another frame keeps every history.
    gm::GraphicData().CurrentFrameIndex = 1;
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_FALSE(IsInk(b, 3, 3));
    EXPECT_FALSE(CanUndoCurrentGlyph());
    gm::GraphicData().CurrentFrameIndex = 0;
    EXPECT_TRUE(CanUndoCurrentGlyph());
}

TEST_F(GlyphUndo, RemovedAndReplacedFramesTakeTheirHistoryWithThem) {
    AddFrame(8, 8);
    gm::ZolImage& second = AddFrame(8, 8);
    Stroke(*Frames().Item(0), 1, 1);
    Stroke(second, 2, 2);
    // Remove frame 0: the list is not brought back, and the frame that is
    // now first has only its own history.
    Frames().Delete(0);
    gm::GraphicData().CurrentFrameIndex = 0;
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_FALSE(IsInk(second, 2, 2));
    EXPECT_FALSE(UndoCurrentGlyph());
    EXPECT_EQ(Frames().Count(), 1);

    // Resize replaces the frame by one built from its picture: the new frame
    // starts with no history, so an undo right after it changes nothing.
    Stroke(second, 4, 4);
    auto resized = std::make_unique<gm::ZolImage>(second.Bitmap());
    resized->Resize(10, 10);
    Frames().Delete(0);
    ASSERT_EQ(Frames().Insert(0, resized.get()), 0);
    gm::ZolImage& now = *resized.release();
    EXPECT_FALSE(CanUndoCurrentGlyph());
    EXPECT_FALSE(UndoCurrentGlyph());
    EXPECT_TRUE(IsInk(now, 4, 4));

    // A frame outside the document takes no snapshot.
    gm::ZolImage stray(4, 4);
    SaveGlyphUndo(stray);
    EXPECT_EQ(GlyphHistories().Count(&stray), 0);
}

TEST_F(GlyphUndo, ASnapshotGivesTheGlyphBackAtTheSizeItHad) {
    gm::ZolImage& g = AddFrame(6, 6);
    Ink(g, 5, 5);
    SaveGlyphUndo(g);
    g.Resize(4, 4);
    g.Bitmap().Clear(GlyphInkPixel());
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_EQ(g.Width(), 6);
    EXPECT_EQ(g.Height(), 6);
    EXPECT_TRUE(IsInk(g, 5, 5));
    EXPECT_EQ(InkCount(g), 1);
}

// A step over several glyphs goes back from all of them with one Undo;
// the glyphs' own earlier steps stay.
TEST_F(GlyphUndo, AStepOverSeveralGlyphsGoesBackAtOnce) {
    gm::ZolImage& a = AddFrame(8, 8);
    gm::ZolImage& b = AddFrame(8, 8);
    Stroke(a, 1, 1);
    TGlyphStep step({&a, &b});
    Ink(a, 2, 2);
    Ink(b, 3, 3);
    step.Record();
    gm::GraphicData().CurrentFrameIndex = 0;
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_FALSE(IsInk(a, 2, 2));
    EXPECT_FALSE(IsInk(b, 3, 3));
    EXPECT_TRUE(IsInk(a, 1, 1));
    EXPECT_EQ(GlyphHistories().Count(&b), 0);
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_FALSE(IsInk(a, 1, 1));
}

TEST_F(GlyphUndo, OpeningAFontDiscardsEveryHistory) {
    gm::ZolImage& g = AddFrame(5, 7);
    gm::GraphicData().DefaultWidth = 5;
    gm::GraphicData().DefaultHeight = 7;
    const std::string path = folder_.File("F.PTN");
    SaveFontFile(path);
    Stroke(g, 1, 1);
    LoadFontFile(path);
    EXPECT_FALSE(CanUndoCurrentGlyph());
}

TEST_F(GlyphUndo, PenStrokesOfTheDrawingToolsLandInTheFramesOwnList) {
    gm::ReleasePalettes();
    gm::GraphicData().DefaultWidth = 8;
    gm::GraphicData().DefaultHeight = 8;
    StartFontDocument();
    gm::ZolImage& g = *Frames().Item(0);
    TBitmap32 view(640, 480);
    gm::PenTool pen;
    gm::ForeColor = gm::MonoPalette()[1];
    gm::PenWidth = 1;
    pen.Attach(&view, &g);
    pen.MouseDown(2, 3);
    pen.MouseUp(2, 3);
    pen.MouseDown(5, 5);
    pen.MouseUp(5, 5);
    EXPECT_TRUE(IsInk(g, 2, 3));
    EXPECT_TRUE(IsInk(g, 5, 5));
    EXPECT_EQ(GlyphHistories().Count(&g), 2);
    EXPECT_TRUE(UndoCurrentGlyph());
    EXPECT_FALSE(IsInk(g, 5, 5));
    EXPECT_TRUE(IsInk(g, 2, 3));
}

}  // namespace
