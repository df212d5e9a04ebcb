// The pen, eraser, line, circle, ellipse, box and fill tools driven with
// mouse calls on a small frame: the exact pixels stored, one undo snapshot
// of the frame before each stroke or shape, and the modified flag.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graphicmaker/tools/basic_tools.h"
#include "tool_fixture.h"

using namespace gm;

namespace {

struct Drag {
    std::vector<TCanvasPoint> points;  // down at the first, moves, up at the last
};

void Play(DrawTool& tool, const Drag& d) {
    tool.MouseDown(d.points.front().X, d.points.front().Y);
    for (size_t i = 1; i + 1 < d.points.size(); ++i) tool.MouseMove(d.points[i].X, d.points[i].Y);
    tool.MouseUp(d.points.back().X, d.points.back().Y);
}

PixelSet Rect(int x0, int y0, int x1, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

}  // namespace

class BasicToolsTest : public ToolTest {};

TEST_F(BasicToolsTest, EachShapeStoresItsPixelsAfterOneUndoSnapshot) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DrawTool>()> make;
        int width;
        Drag drag;
        PixelSet stored;
    } cases[] = {
        {"pen click", [] { return std::make_unique<PenTool>(); }, 1, {{{3, 3}, {3, 3}}}, {{3, 3}}},
        // The stroke's last segment leaves out the release point.
        {"pen stroke", [] { return std::make_unique<PenTool>(); }, 1, {{{1, 1}, {4, 1}, {4, 3}, {4, 3}}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}},
        {"pen click wide", [] { return std::make_unique<PenTool>(); }, 2, {{{5, 5}, {5, 5}}}, Rect(4, 4, 6, 5)},
        {"line", [] { return std::make_unique<LineTool>(); }, 1, {{{2, 2}, {7, 9}, {5, 2}}}, {{2, 2}, {3, 2}, {4, 2}}},
        {"line click", [] { return std::make_unique<LineTool>(); }, 1, {{{2, 2}, {2, 2}}}, {}},
        {"box", [] { return std::make_unique<BoxTool>(); }, 1, {{{1, 1}, {9, 9}, {4, 3}}},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {"box click", [] { return std::make_unique<BoxTool>(); }, 1, {{{6, 6}, {6, 6}}}, {}},
        {"circle", [] { return std::make_unique<CircleTool>(); }, 1, {{{10, 8}, {11, 9}, {13, 12}}},
         Points(EllipseOutline(5, 3, 15, 13))},
        {"ellipse", [] { return std::make_unique<CircleTool>(true); }, 1, {{{8, 8}, {2, 3}}},
         Points(EllipseOutline(2, 3, 8, 8))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame().Bitmap().Clear(kBlack);
        gm::GraphicData().Undo->Clear();
        gm::GraphicData().ImageModified = false;
        PenWidth = c.width;
        auto tool = c.make();
        Attach(*tool);
        Frame().Bitmap().SetPixel(19, 15, 0xFF00FF00u);  // a mark the snapshot must hold
        tool->ShowImage();
        Play(*tool, c.drag);
        PixelSet want = c.stored;
        want.insert({19, 15});
        EXPECT_EQ(FrameLit(), want);
        for (const auto& p : c.stored) EXPECT_EQ(Frame().Bitmap().Pixel(p.first, p.second), 0xFFFF0000u);
        ASSERT_EQ(UndoCount(), 1);
        auto item = gm::GraphicData().Undo->Pop();
        EXPECT_EQ(item->index, 0);
        ASSERT_TRUE(item->frame);
        EXPECT_EQ(Lit(item->frame->Bitmap()), (PixelSet{{19, 15}}));
        EXPECT_TRUE(Modified());
        EXPECT_FALSE(MouseIsDown);
    }
}

TEST_F(BasicToolsTest, CircleRadiusIsTruncatedAndEllipseCornersAreKept) {
    CircleTool circle, ellipse(true);
    circle.FirstPoint = {10, 10};
    circle.SecondPoint = {13, 14};
    const TRect r = circle.ShapeRect();
    EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<int>{5, 5, 15, 15}));
    circle.SecondPoint = {12, 13};  // sqrt(13) = 3.6 -> 3
    EXPECT_EQ(circle.ShapeRect().Right, 13);
    ellipse.FirstPoint = {8, 8};
    ellipse.SecondPoint = {2, 3};
    const TRect e = ellipse.ShapeRect();
    EXPECT_EQ((std::vector<int>{e.Left, e.Top, e.Right, e.Bottom}), (std::vector<int>{8, 8, 2, 3}));
}

TEST_F(BasicToolsTest, RubberBandsLiveOnTheViewOnlyUntilRelease) {
    LineTool line;
    Attach(line);
    line.MouseDown(1, 1);
    EXPECT_TRUE(MouseIsDown);
    line.MouseMove(6, 1);
    // NOT(black XOR red) = cyan-ish 0x00FFFF as a Windows colour inverse.
    EXPECT_EQ(ViewLit(), Rect(1, 1, 5, 1));
    EXPECT_EQ(view.Pixel(3, 1), 0xFF00FFFFu);
    line.MouseMove(1, 4);
    EXPECT_EQ(ViewLit(), Rect(1, 1, 1, 3));
    EXPECT_TRUE(FrameLit().empty());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Modified());
    // Moves after the release change nothing.
    line.MouseUp(1, 4);
    line.MouseMove(9, 9);
    EXPECT_EQ(FrameLit(), Rect(1, 1, 1, 3));
    EXPECT_EQ(ViewLit(), Rect(1, 1, 1, 3));
}

TEST_F(BasicToolsTest, StoringCopiesOnlyTheFrameArea) {
    PenTool pen;
    Attach(pen);
    pen.MouseDown(18, 2);
    pen.MouseMove(30, 2);  // beyond the frame's right edge, still on the view
    pen.MouseUp(30, 2);
    EXPECT_EQ(FrameLit(), Rect(18, 2, 19, 2));
    EXPECT_EQ(view.Pixel(22, 2), 0xFFFF0000u);
    EXPECT_EQ(view.Pixel(22, 10), 0xFF123456u);
}

TEST_F(BasicToolsTest, ErasingPaintsBlackAndKeepsTheChosenColour) {
    Frame().Bitmap().FillRect({0, 0, 20, 16}, 0xFF00B800u);
    EraserTool eraser;
    Attach(eraser);
    ForeColor = 0x0038FF;
    PenWidth = 3;
    for (int pass = 0; pass < 2; ++pass) {
        eraser.MouseDown(5, 5 + 5 * pass);
        EXPECT_EQ(ForeColor, 0x0038FFu);
        eraser.MouseMove(9, 5 + 5 * pass);
        eraser.MouseUp(9, 5 + 5 * pass);
        EXPECT_EQ(ForeColor, 0x0038FFu);
    }
    for (int x = 4; x <= 10; ++x) {
        EXPECT_EQ(Frame().Bitmap().Pixel(x, 5), kBlack);
        EXPECT_EQ(Frame().Bitmap().Pixel(x, 10), kBlack);
    }
    EXPECT_EQ(Frame().Bitmap().Pixel(3, 5), 0xFF00B800u);
    EXPECT_EQ(UndoCount(), 2);
    // A release without a press of the eraser leaves the colour alone.
    ForeColor = 0x00FF00;
    eraser.MouseUp(1, 1);
    EXPECT_EQ(ForeColor, 0x00FF00u);
    // A press whose release never comes (it went to a dialog opened while
    // the button was held): the pen chosen next draws in the colour shown.
    eraser.MouseDown(2, 14);
    EXPECT_EQ(ForeColor, 0x00FF00u);
    PenTool pen;
    Attach(pen);
    pen.MouseDown(15, 14);
    pen.MouseUp(15, 14);
    EXPECT_EQ(Frame().Bitmap().Pixel(15, 14), 0xFF00FF00u);
}

TEST_F(BasicToolsTest, FillReplacesOnlyTheConnectedExactColour) {
    TBitmap32& b = Frame().Bitmap();
    // A wall of a colour one bit away from black splits the frame; a black
    // pixel beyond it must keep its colour.
    for (int y = 0; y < 16; ++y) b.SetPixel(10, y, 0xFF000001u);
    FillTool fill;
    Attach(fill);
    ForeColor = 0x00B800;  // green
    fill.MouseDown(2, 2);
    EXPECT_FALSE(MouseIsDown);
    fill.MouseUp(2, 2);
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(b.Pixel(9, y), 0xFF00B800u);
        EXPECT_EQ(b.Pixel(10, y), 0xFF000001u);
        EXPECT_EQ(b.Pixel(11, y), kBlack);
    }
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Modified());
    // A release outside the frame fills nothing, even where the view's
    // spare area touches the frame.
    fill.MouseUp(25, 2);
    EXPECT_EQ(b.Pixel(11, 2), kBlack);
    EXPECT_EQ(view.Pixel(25, 2), 0xFF123456u);
}

TEST_F(BasicToolsTest, SnapshotsNameTheFramesIndexAndSkipForeignFrames) {
    gm::GraphicData().Images->AddNew(20, 16);
    PenTool pen;
    Attach(pen, 1);
    pen.MouseDown(1, 1);
    pen.MouseUp(1, 1);
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(gm::GraphicData().Undo->Pop()->index, 1);
    ZolImage stray(20, 16);
    pen.Attach(&view, &stray);
    pen.MouseDown(1, 1);
    pen.MouseUp(1, 1);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(stray.Bitmap().Pixel(1, 1), 0xFFFF0000u);
}

TEST_F(BasicToolsTest, TheSaveUndoHookTakesTheSnapshotsInstead) {
    std::vector<uint32_t> seen;
    SetSaveUndoHook([&](ZolImage& frame) { seen.push_back(frame.Bitmap().Pixel(1, 1)); });
    PenTool pen;
    Attach(pen);
    for (int i = 0; i < 2; ++i) {
        pen.MouseDown(1, 1);
        pen.MouseUp(1, 1);
    }
    SetSaveUndoHook(nullptr);
    EXPECT_EQ(seen, (std::vector<uint32_t>{kBlack, 0xFFFF0000u}));
    EXPECT_EQ(UndoCount(), 0);
}

TEST(ToolKeys, WindowsKeyCodes) {
    EXPECT_EQ(WindowsKeyCode(Qt::Key_Left), 37);
    EXPECT_EQ(WindowsKeyCode(Qt::Key_Right), 39);
    EXPECT_EQ(WindowsKeyCode(Qt::Key_Delete), 46);
    EXPECT_EQ(WindowsKeyCode(Qt::Key_Return), 13);
    EXPECT_EQ(WindowsKeyCode(Qt::Key_A), 65);
    EXPECT_EQ(WindowsKeyCode(Qt::Key_F2), 113);
    EXPECT_EQ(CursorShapeOf(crSizeAll), Qt::SizeAllCursor);
    EXPECT_EQ(CursorShapeOf(crSizeNWSE), Qt::SizeFDiagCursor);
}
