// The Edit tool: marking, lifting, moving, stretching, dropping, the
// clipboard commands, clearing and rotating, and the Rotate window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "base/report.h"
#include "graphicmaker/tools/basic_tools.h"
#include "graphicmaker/tools/edit_tool.h"
#include "graphicmaker/tools/rotate_image_form.h"
#include "tool_fixture.h"

using namespace gm;

namespace {

constexpr uint32_t kRed = 0xFFFF0038u;    // 4-colour red
constexpr uint32_t kGreen = 0xFF00B800u;  // 4-colour green

}  // namespace

class EditToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        Attach(tool);
    }
    // A drag as the main window sends it: moves before the press set the
    // cursor.
    void Drag(int x0, int y0, int x1, int y1) {
        tool.MouseMove(x0, y0);
        tool.MouseDown(x0, y0);
        tool.MouseMove(x1, y1);
        tool.MouseUp(x1, y1);
    }
    // Paints a w x h block of colour into the frame at (x, y).
    void Block(int x, int y, int w, int h, uint32_t colour) {
        Frame().Bitmap().FillRect({x, y, x + w, y + h}, colour);
        tool.ShowImage();
    }
    EditTool tool;
};

TEST_F(EditToolTest, MarkingNormalisesAndDrawsTheDottedFrameAndHandle) {
    Drag(5, 5, 2, 8);
    EXPECT_EQ(tool.Selection, (TSelectionRect{2, 5, 5, 8}));
    EXPECT_TRUE(tool.Floating.Empty());
    // XOR blue on black: every changed pixel lies on the outline or is the
    // yellow 2 x 2 handle inside the bottom-right corner.
    const PixelSet lit = ViewLit();
    for (const auto& p : lit) {
        const bool handle = p.first >= 3 && p.first <= 4 && p.second >= 6 && p.second <= 7;
        const bool outline = (p.first == 2 || p.first == 5) ? (p.second >= 5 && p.second <= 8)
                                                             : (p.first >= 2 && p.first <= 5 && (p.second == 5 || p.second == 8));
        EXPECT_TRUE(handle || outline) << p.first << "," << p.second;
        EXPECT_EQ(view.Pixel(p.first, p.second), handle ? 0xFFFFFF00u : 0xFF0000FFu);
    }
    EXPECT_TRUE(lit.count({2, 5}));
    EXPECT_EQ(lit.count({3, 6}) + lit.count({4, 7}), 2u);
    EXPECT_TRUE(FrameLit().empty());
    EXPECT_EQ(UndoCount(), 0);
    // The cursor over the handle, inside, and outside.
    tool.MouseMove(5, 8);
    EXPECT_EQ(tool.Cursor, crSizeNWSE);
    tool.MouseMove(3, 6);
    EXPECT_EQ(tool.Cursor, crSizeNWSE);
    tool.MouseMove(2, 6);
    EXPECT_EQ(tool.Cursor, crSizeAll);
    tool.MouseMove(9, 9);
    EXPECT_EQ(tool.Cursor, crDefault);
}

TEST_F(EditToolTest, AClickWithoutDragLeavesNoSelection) {
    Drag(4, 4, 4, 4);
    EXPECT_FALSE(tool.HasSelection());
    EXPECT_TRUE(ViewLit().empty());
}

TEST_F(EditToolTest, MovingALiftedSelectionLeavesBlackAndDropsOverTheFrame) {
    Block(2, 2, 2, 2, kRed);
    Block(7, 2, 3, 1, kGreen);  // what the moved picture's black part lands on
    Drag(2, 2, 6, 5);           // marks 2..6 x 2..5 (black right of the red)
    Drag(2, 2, 5, 2);           // lift and move by (3, 0)
    EXPECT_EQ(UndoCount(), 1);  // the lift
    EXPECT_EQ(tool.Selection, (TSelectionRect{5, 2, 9, 5}));
    tool.Commit();
    // The drop is part of the lift's step: one Undo gives the frame before it.
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Modified());
    TBitmap32& f = Frame().Bitmap();
    EXPECT_EQ(f.Pixel(2, 2), kBlack);
    EXPECT_EQ(f.Pixel(3, 3), kBlack);
    EXPECT_EQ(f.Pixel(5, 2), kRed);
    EXPECT_EQ(f.Pixel(6, 3), kRed);
    // Black pixels of the picture are transparent: the green stays.
    EXPECT_EQ(f.Pixel(7, 2), kGreen);
    EXPECT_EQ(f.Pixel(9, 2), kGreen);
    // The snapshot holds the frame before the lift.
    auto first = gm::GraphicData().Undo->Pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame->Bitmap().Pixel(2, 2), kRed);
    EXPECT_EQ(first->frame->Bitmap().Pixel(5, 2), kBlack);
}

TEST_F(EditToolTest, DraggingTheHandleStretchesByNearestPixel) {
    Block(1, 1, 2, 2, kRed);
    Block(3, 3, 2, 2, kGreen);
    Drag(1, 1, 4, 4);            // 4 x 4
    Drag(4, 4, 7, 7);            // handle three pixels right and down
    EXPECT_EQ(tool.Selection, (TSelectionRect{1, 1, 7, 7}));
    ASSERT_EQ(tool.Floating.Width(), 7);
    ASSERT_EQ(tool.Floating.Height(), 7);
    // Source column sx = dx * 4 / 7: 0,0,1,1,2,2,3.
    EXPECT_EQ(tool.Floating.Pixel(3, 3) | 0xFF000000u, kRed);
    EXPECT_EQ(tool.Floating.Pixel(4, 4), kGreen);
    EXPECT_EQ(tool.Floating.Pixel(4, 0) >> 24, 0u);  // black stays transparent
    tool.Commit();
    EXPECT_EQ(Frame().Bitmap().Pixel(1, 1), kRed);
    EXPECT_EQ(Frame().Bitmap().Pixel(4, 4), kRed);
    EXPECT_EQ(Frame().Bitmap().Pixel(5, 5), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(7, 7), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(8, 8), kBlack);
    // The handle cannot pass the top-left corner: the picture survives.
    Drag(7, 7, 0, 0);
    EXPECT_EQ(tool.Floating.Width(), 1);
    EXPECT_EQ(tool.Selection, (TSelectionRect{1, 1, 1, 1}));
}

TEST_F(EditToolTest, DragsAreClampedToTheLastRowAndColumn) {
    for (auto size : {std::pair<int, int>{20, 8}, std::pair<int, int>{8, 20}}) {
        UseDocument(kModeFour, size.first, size.second);
        Attach(tool);
        Drag(1, 1, 50, 60);
        EXPECT_EQ(tool.Selection, (TSelectionRect{1, 1, size.first - 1, size.second - 1}));
        gm::ReleasePalettes();
    }
    UseDocument(kModeFour, 20, 16);
    Attach(tool);
}

TEST_F(EditToolTest, PasteFloatsAtTheTopLeftAndDropsOnCommit) {
    TBitmap32 picture(5, 5);
    picture.Clear(kBlack);
    picture.SetPixel(1, 1, kRed);
    picture.SetPixel(4, 4, kGreen);
    Block(2, 1, 1, 1, kGreen);
    tool.PasteBitmap(picture);
    EXPECT_EQ(tool.Selection, (TSelectionRect{0, 0, 4, 4}));
    EXPECT_EQ(view.Pixel(1, 1), kRed);
    EXPECT_EQ(view.Pixel(2, 1), kGreen);  // black of the picture is transparent
    EXPECT_TRUE(FrameLit().count({2, 1}));
    EXPECT_EQ(FrameLit().size(), 1u);
    EXPECT_EQ(UndoCount(), 0);
    tool.Commit();
    EXPECT_EQ(Frame().Bitmap().Pixel(1, 1), kRed);
    EXPECT_EQ(Frame().Bitmap().Pixel(2, 1), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(4, 4), kGreen);
    EXPECT_EQ(UndoCount(), 1);
    // Attach clears the selection but not the floating picture.
    tool.Attach(&view, &Frame());
    EXPECT_FALSE(tool.HasSelection());
    EXPECT_FALSE(tool.Floating.Empty());
}

TEST_F(EditToolTest, CutAndCopyGoThroughTheClipboard) {
    Block(2, 2, 2, 1, kRed);
    Drag(2, 2, 4, 3);
    tool.CopySelection();
    TBitmap32 copied;
    ASSERT_TRUE(TakePictureFromClipboard(copied));
    EXPECT_EQ(copied.Width(), 3);
    EXPECT_EQ(copied.Height(), 2);
    EXPECT_EQ(copied.Pixel(0, 0), kRed);
    EXPECT_EQ(copied.Pixel(2, 1) >> 24, 0u);
    EXPECT_EQ(FrameLit().size(), 2u);
    QApplication::clipboard()->clear();
    tool.CutSelection();
    EXPECT_TRUE(FrameLit().empty());
    // One snapshot, so that Undo brings the cut area back.
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Modified());
    EXPECT_FALSE(tool.HasSelection());
    ASSERT_TRUE(TakePictureFromClipboard(copied));
    EXPECT_EQ(copied.Pixel(1, 0), kRed);
    // Nothing without a selection.
    QApplication::clipboard()->clear();
    tool.CopySelection();
    tool.CutSelection();
    EXPECT_FALSE(TakePictureFromClipboard(copied));
}

TEST_F(EditToolTest, ClearFillsTheSelectionAndWithoutOneChangesNothing) {
    Block(0, 0, 20, 16, kGreen);
    tool.ClearSelection();  // just attached: no selection, nothing changes
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(Frame().Bitmap().Pixel(0, 0), kGreen);
    Drag(1, 1, 2, 3);
    tool.ClearSelection();
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Frame().Bitmap().Pixel(1, 1), kBlack);
    EXPECT_EQ(Frame().Bitmap().Pixel(2, 3), kBlack);
    EXPECT_EQ(Frame().Bitmap().Pixel(3, 3), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(0, 0), kGreen);
}

TEST_F(EditToolTest, SelectionsBeyondTheLeftEdgeTouchOnlyFramePixels) {
    Block(0, 0, 20, 16, kGreen);
    Drag(2, 2, 6, 5);
    Drag(2, 2, -1, 2);  // lift and move three pixels left, past the edge
    EXPECT_EQ(tool.Selection, (TSelectionRect{-1, 2, 3, 5}));
    tool.Commit();
    EXPECT_EQ(Frame().Bitmap().Pixel(0, 2), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(3, 5), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(4, 2), kBlack);
    Drag(8, 8, -3, 9);  // no lower clamp
    EXPECT_EQ(tool.Selection, (TSelectionRect{-3, 8, 8, 9}));
    tool.ClearSelection();
    EXPECT_EQ(Frame().Bitmap().Pixel(0, 8), kBlack);
    EXPECT_EQ(Frame().Bitmap().Pixel(8, 9), kBlack);
    EXPECT_EQ(Frame().Bitmap().Pixel(9, 8), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(0, 7), kGreen);
}

TEST_F(EditToolTest, RotatingASixByTwoSelectionKeepsItsCentre) {
    Block(4, 4, 6, 2, kGreen);
    Block(9, 4, 1, 1, kRed);  // top-right pixel
    Drag(4, 4, 9, 5);
    tool.RotateSelection(90);
    EXPECT_EQ(tool.Floating.Width(), 2);
    EXPECT_EQ(tool.Floating.Height(), 6);
    EXPECT_EQ(tool.Selection, (TSelectionRect{6, 2, 7, 7}));
    // Counter-clockwise: the top-right pixel comes to the top left.
    EXPECT_EQ(tool.Floating.Pixel(0, 0), kRed);
    EXPECT_EQ(tool.Floating.Pixel(1, 5), kGreen);
    tool.Commit();
    EXPECT_EQ(Frame().Bitmap().Pixel(6, 2), kRed);
    EXPECT_EQ(Frame().Bitmap().Pixel(4, 4), kBlack);
    // Without a selection nothing happens.
    tool.Attach(&view, &Frame());
    const int undo = UndoCount();
    tool.RotateSelection(90);
    EXPECT_EQ(UndoCount(), undo);
}

TEST(RotatePicture, RightAnglesMapEveryPixel) {
    TBitmap32 src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 3 + x + 1));
    struct Case {
        int degrees, w, h;
        std::vector<uint32_t> values;
    } cases[] = {
        {0, 3, 2, {1, 2, 3, 4, 5, 6}},
        {90, 2, 3, {3, 6, 2, 5, 1, 4}},
        {-270, 2, 3, {3, 6, 2, 5, 1, 4}},
        {180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {-90, 2, 3, {4, 1, 5, 2, 6, 3}},
    };
    for (const Case& c : cases) {
        TBitmap32 out;
        int left = 0, top = 0;
        RotatePicture(src, c.degrees, out, left, top);
        ASSERT_EQ(out.Width(), c.w) << c.degrees;
        ASSERT_EQ(out.Height(), c.h) << c.degrees;
        std::vector<uint32_t> got;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) got.push_back(out.Pixel(x, y) & 0xFFFFFFu);
        EXPECT_EQ(got, c.values) << c.degrees;
    }
    // Other angles enlarge the bounds and leave the corners transparent.
    TBitmap32 square(10, 10), out;
    square.Clear(0xFFFFFFFFu);
    int left = 0, top = 0;
    RotatePicture(square, 45, out, left, top);
    EXPECT_EQ(out.Width(), 14);
    EXPECT_EQ(left, -2);
    EXPECT_EQ(out.Pixel(0, 0), 0u);
    EXPECT_EQ(out.Pixel(7, 7), 0xFFFFFFFFu);
}

// Rotate pressed with nothing to turn (another tool current, or the Edit
// tool with nothing selected) says why, and turns nothing.
TEST_F(EditToolTest, RotateWithNothingSelectedSaysWhy) {
    TRotateImageForm form;
    std::vector<std::string> messages;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        messages.push_back(caption + ": " + text);
    });
    int rotated = 0;
    QObject::connect(&form, &TRotateImageForm::Rotated, [&] { ++rotated; });
    PenTool pen;
    for (DrawTool* current : {static_cast<DrawTool*>(&pen), static_cast<DrawTool*>(&tool)}) {
        SCOPED_TRACE(current == &pen ? "the pen current" : "the Edit tool with nothing selected");
        CurrentTool = current;
        messages.clear();
        QTest::mouseClick(form.RotateButton(), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "ERROR: Please select a image first...");
    }
    EXPECT_EQ(rotated, 0);
    EXPECT_EQ(UndoCount(), 0);
    SetReportHandler(nullptr);
}

TEST_F(EditToolTest, RotateWindowRoundsToRightAnglesAndTakesOneUndoStep) {
    TRotateImageForm form;
    std::vector<std::string> messages;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        messages.push_back(caption + ": " + text);
    });
    PenTool pen;
    CurrentTool = &pen;
    form.ShowForSelection();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR: Please select a image first...");
    QTest::mouseClick(form.RotateButton(), Qt::LeftButton);
    EXPECT_EQ(UndoCount(), 0);
    CurrentTool = &tool;
    form.ShowForSelection();
    EXPECT_TRUE(form.isVisible());
    Block(4, 4, 6, 2, kGreen);
    Drag(4, 4, 9, 5);
    int rotated = 0;
    QObject::connect(&form, &TRotateImageForm::Rotated, [&] { ++rotated; });
    form.DegreeEdit()->setValue(45);
    QTest::mouseClick(form.RotateButton(), Qt::LeftButton);
    EXPECT_EQ(form.DegreeEdit()->value(), 0);
    EXPECT_EQ(tool.Floating.Width(), 6);
    // The lift's frame snapshot is the one step.
    EXPECT_EQ(UndoCount(), 1);
    form.DegreeEdit()->setValue(-135);
    QTest::mouseClick(form.RotateButton(), Qt::LeftButton);
    EXPECT_EQ(form.DegreeEdit()->value(), -90);
    EXPECT_EQ(tool.Floating.Width(), 2);
    EXPECT_EQ(rotated, 2);
    // The lifted picture's step: the frame with the picture where it
    // floated; the frame itself keeps its hole.
    ASSERT_EQ(UndoCount(), 2);
    auto item = gm::GraphicData().Undo->Pop();
    ASSERT_TRUE(item->frame);
    EXPECT_EQ(item->frame->Bitmap().Pixel(4, 4), kGreen);
    EXPECT_EQ(Frame().Bitmap().Pixel(4, 4), kBlack32);
    SetReportHandler(nullptr);
}
