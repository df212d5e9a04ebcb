// The view's mouse and the window's keys reach the current drawing tool.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <utility>
#include <vector>

#include "graphic_fixture.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/pen_width_option_frame.h"

namespace {

constexpr uint32_t kGreen = 0xFF00B800;

// The centre of frame pixel (x, y) on the view at the current zoom.
QPoint ViewPoint(int x, int y) {
    const int z = gm::GraphicData().ZoomFactor;
    return QPoint(x * z + z / 2, y * z + z / 2);
}

TEST(ToolRouting, PenStrokeOnTheViewLandsInTheFrameWithOneUndoStep) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    EXPECT_TRUE(form.ToolButton("PenToolBtn")->isChecked());
    EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnPen));
    EXPECT_TRUE(form.PenWidthOptionFrame()->isVisible());
    EXPECT_TRUE(form.ColorOptionFrame()->isVisible());
    // The first colour of the bar draws (green in four colours).
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    EXPECT_EQ(gm::ForeColor, WinColor(kGreen));

    TDrawImage* view = form.DrawImage();
    QTest::mouseClick(view, Qt::LeftButton, {}, ViewPoint(5, 6));
    const gm::ZolImage& frame = *f.Frames().Item(0);
    EXPECT_EQ(frame.Bitmap().Pixel(5, 6), kGreen);
    EXPECT_EQ(frame.Bitmap().Pixel(6, 6), gm::kBlack32);
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
    EXPECT_EQ(form.LabelMouseXY()->text(), "X:5  Y:6");
    EXPECT_EQ(form.LabelColor()->text(), "GREEN");
    // The view shows the stroke.
    EXPECT_EQ(view->Picture().pixel(ViewPoint(5, 6)), kGreen);

    // Ctrl+Z takes it back.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.UpdateUndoMenu();
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(5, 6), gm::kBlack32);
    EXPECT_EQ(f.Data().Undo->Count(), 0);
}

TEST(ToolRouting, AnEraserPressWhoseReleaseWentToADialogLeavesTheColourShown) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.ToolButton("EraserToolBtn")->click();
    form.ColorOptionFrame()->ColorGridClick(1, 0);  // green
    // The button is held on the view while Ctrl+O opens the file dialog;
    // the release goes to the dialog, which is cancelled.
    QTest::mousePress(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(3, 3));
    form.Action("Open1")->trigger();
    EXPECT_EQ(gm::ForeColor, WinColor(kGreen));
    form.ToolButton("PenToolBtn")->click();
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(9, 4));
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(9, 4), kGreen);
}

// A press on the view ends as a release where the pointer last was once the
// view loses the mouse, whatever takes it; no later move with or without a
// button goes on with the stroke, and a late release adds nothing.
TEST(ToolRouting, APressThatLosesItsReleaseEndsTheStrokeWhereItWas) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TDrawImage* view = form.DrawImage();
    // A move the view sees with no button held.
    auto buttonlessMove = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> losses = {
        // The release went to the file dialog, which was cancelled.
        {"a dialog took the release", [&] {
             form.Action("Open1")->trigger();
             buttonlessMove(ViewPoint(10, 3));
         }},
        {"a modal window opened", [&] {
             QDialog box(&form);
             box.setModal(true);
             box.show();
             box.hide();
         }},
        {"the view lost the focus", [&] { view->clearFocus(); }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        f.Frames().Item(0)->Bitmap().Clear(gm::kBlack32);
        f.Data().Undo->Clear();
        form.ToolButton("PenToolBtn")->click();
        form.ColorOptionFrame()->ColorGridClick(1, 0);  // green
        QTest::mousePress(view, Qt::LeftButton, {}, ViewPoint(3, 3));
        lose();
        EXPECT_FALSE(gm::MouseIsDown);
        EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(3, 3), kGreen) << "the stroke is stored";
        EXPECT_EQ(f.Data().Undo->Count(), 1);
        buttonlessMove(ViewPoint(12, 8));
        QTest::mouseMove(view, ViewPoint(14, 8));
        QTest::mouseRelease(view, Qt::LeftButton, {}, ViewPoint(14, 8));
        for (const int x : {6, 9, 12, 13, 14}) {
            EXPECT_EQ(view->Picture().pixel(ViewPoint(x, 3)), gm::kBlack32) << x;
            EXPECT_EQ(view->Picture().pixel(ViewPoint(x, 8)), gm::kBlack32) << x;
            EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(x, 8), gm::kBlack32) << x;
        }
        EXPECT_EQ(f.Data().Undo->Count(), 1) << "nothing more was stored";
    }
}

// A command that replaces the picture, given while a stroke is being drawn
// (its shortcut typed with the button held), asks about the stroke first.
TEST(ToolRouting, ACommandThatReplacesThePictureDuringAStrokeAsksAboutIt) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.ToolButton("PenToolBtn")->click();
    form.ColorOptionFrame()->ColorGridClick(1, 0);  // green
    for (const char* command : {"Open1", "Newfile1"}) {
        SCOPED_TRACE(command);
        f.Frames().Item(0)->Bitmap().Clear(gm::kBlack32);
        f.Data().ImageModified = false;
        int asked = 0;
        f.modalSteps.push_back([&](QDialog&) {
            ++asked;
            QTest::mouseClick(form.QueryFileSaveForm().CancelButton(), Qt::LeftButton);
            return 0;
        });
        f.fileNames.push_back(QString::fromStdString(f.Data().WorkingFolder) + "other.CX4");
        QTest::mousePress(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(3, 3));
        form.Action(command)->trigger();
        EXPECT_EQ(asked, 1) << "the save question came first";
        EXPECT_FALSE(gm::MouseIsDown);
        EXPECT_TRUE(f.Data().ImageModified);
        EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(3, 3), kGreen) << "the stroke is kept";
        f.modalSteps.clear();
        f.fileNames.clear();
    }
}

// A press at one frame pixel, a move and a release at another.
void Drag(TMainForm& form, int x0, int y0, int x1, int y1) {
    TDrawImage* view = form.DrawImage();
    QTest::mousePress(view, Qt::LeftButton, {}, ViewPoint(x0, y0));
    QTest::mouseMove(view, ViewPoint((x0 + x1) / 2, (y0 + y1) / 2));
    QTest::mouseMove(view, ViewPoint(x1, y1));
    QTest::mouseRelease(view, Qt::LeftButton, {}, ViewPoint(x1, y1));
}

// A key of the Edit menu typed into the active window.
void TypeKey(TMainForm& form, Qt::Key key) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Timer1Timer();
    QTest::keyClick(&form, key, Qt::ControlModifier);
}

QImage FramePicture(TGraphicFixture& f) { return f.Frames().Item(0)->Bitmap().Image().copy(); }

TEST(ToolRouting, UndoOfAMovedSelectionGivesTheOriginalAndTheNextUndoTheStepBefore) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    f.Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, kGreen);
    f.Data().Undo->Clear();
    const QImage square = FramePicture(f);
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(20, 20));
    const QImage stroked = FramePicture(f);

    // Mark the square, lift it and move it ten pixels to the right.
    QTest::mouseClick(form.ToolButton("EditToolBtn"), Qt::LeftButton);
    Drag(form, 1, 1, 6, 6);
    Drag(form, 3, 3, 13, 3);
    ASSERT_EQ(f.Frames().Item(0)->Bitmap().Pixel(2, 2), gm::kBlack32) << "lifted";
    ASSERT_EQ(form.DrawImage()->Picture().pixel(ViewPoint(12, 2)), kGreen) << "floating at its new place";

    // The floating picture is dropped, not stored, and the frame is as
    // before the lift.
    TypeKey(form, Qt::Key_Z);
    EXPECT_EQ(FramePicture(f), stroked) << "the square is back where it was";
    EXPECT_EQ(form.DrawImage()->Picture().pixel(ViewPoint(12, 2)), gm::kBlack32);
    TypeKey(form, Qt::Key_Z);
    EXPECT_EQ(FramePicture(f), square) << "the stroke is taken back; the move does not come again";
    EXPECT_EQ(f.Data().Undo->Count(), 0);
    TypeKey(form, Qt::Key_Z);
    EXPECT_EQ(FramePicture(f), square);
}

TEST(ToolRouting, EachUndoStepGivesTheStateBeforeItsOwnCommandAlsoAfterCut) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    std::vector<QImage> states{FramePicture(f)};
    // A box, a line, a circle and a pen stroke.
    const struct {
        const char* button;
        int x0, y0, x1, y1;
    } drawings[] = {{"BoxToolBtn", 2, 2, 20, 14},
                    {"LineToolBtn", 0, 30, 40, 20},
                    {"CircleToolBtn", 40, 40, 40, 50},
                    {"PenToolBtn", 30, 5, 35, 8}};
    for (const auto& d : drawings) {
        QTest::mouseClick(form.ToolButton(d.button), Qt::LeftButton);
        Drag(form, d.x0, d.y0, d.x1, d.y1);
        states.push_back(FramePicture(f));
    }
    for (size_t i = 1; i < states.size(); ++i) ASSERT_NE(states[i], states[i - 1]) << i;

    // Mark an area over the box and the stroke, and cut it.
    QTest::mouseClick(form.ToolButton("EditToolBtn"), Qt::LeftButton);
    Drag(form, 1, 1, 36, 10);
    TypeKey(form, Qt::Key_X);
    ASSERT_NE(FramePicture(f), states.back());
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(2, 2), gm::kBlack32);

    // The cut area comes back with the stroke in it; then the stroke, the
    // circle, the line and the box go one by one.
    for (size_t i = states.size(); i-- > 0;) {
        TypeKey(form, Qt::Key_Z);
        EXPECT_EQ(FramePicture(f), states[i]) << "undo to the state after command " << i;
    }
    EXPECT_EQ(f.Data().Undo->Count(), 0);
}

TEST(ToolRouting, PenWidthPanelShowsTheWidthsAfterOpenAndNew) {
    // Open and New leave no tool current and then select the pen: the
    // panel must draw its bars for the pen, not for "no tool".
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    const std::string path = f.folder + "LOGO.CX4";
    gm::SaveImageFile(path);
    const TBitmap32& widths = form.PenWidthOptionFrame()->Picture();
    auto barsDrawn = [&widths] { return widths.Pixel(10, 13) == 0xFF000000u; };
    ASSERT_TRUE(barsDrawn());

    f.fileNames.push_back(QString::fromStdString(path));
    form.Action("Open1")->trigger();
    ASSERT_EQ(f.Data().DocumentName, path);
    EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnPen));
    EXPECT_TRUE(barsDrawn());

    f.modalSteps.push_back([](QDialog& d) {
        d.accept();
        return int(QDialog::Accepted);
    });
    form.Action("Newfile1")->trigger();
    ASSERT_EQ(f.Data().DocumentName, "Untitled");
    EXPECT_TRUE(barsDrawn());

    // The fill tool has no widths.
    QTest::mouseClick(form.ToolButton("FillToolBtn"), Qt::LeftButton);
    QTest::mouseClick(form.ToolButton("LineToolBtn"), Qt::LeftButton);
    EXPECT_TRUE(barsDrawn());
}

TEST(ToolRouting, ToolButtonsSwitchToolAndPanels) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    QTest::mouseClick(form.ToolButton("BoxToolBtn"), Qt::LeftButton);
    EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnBox));
    QTest::mouseClick(form.ToolButton("FillToolBtn"), Qt::LeftButton);
    EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnFill));
    EXPECT_FALSE(form.PenWidthOptionFrame()->isVisible());
    EXPECT_TRUE(form.ColorOptionFrame()->isVisible());

    // A box dragged on the view, then filled inside.
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    QTest::mouseClick(form.ToolButton("BoxToolBtn"), Qt::LeftButton);
    TDrawImage* view = form.DrawImage();
    QTest::mousePress(view, Qt::LeftButton, {}, ViewPoint(1, 1));
    QTest::mouseMove(view, ViewPoint(3, 2));
    QTest::mouseMove(view, ViewPoint(4, 3));
    QTest::mouseRelease(view, Qt::LeftButton, {}, ViewPoint(4, 3));
    const TBitmap32& bitmap = f.Frames().Item(0)->Bitmap();
    EXPECT_EQ(bitmap.Pixel(1, 1), kGreen);
    EXPECT_EQ(bitmap.Pixel(4, 3), kGreen);
    EXPECT_EQ(bitmap.Pixel(2, 2), gm::kBlack32);
    EXPECT_EQ(f.Data().Undo->Count(), 1);

    // A right click opens the frame menu instead of drawing.
    QTest::mouseClick(view, Qt::RightButton, {}, ViewPoint(10, 10));
    EXPECT_TRUE(form.ImagePropMenu()->isVisible());
    form.ImagePropMenu()->hide();
    EXPECT_EQ(bitmap.Pixel(10, 10), gm::kBlack32);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
}

TEST(ToolRouting, ChangingFrameCommitsAndAttachesTheNewFrame) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.Action("NewImage1")->trigger();
    form.SelectFrame(1);
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(2, 2));
    EXPECT_EQ(f.Frames().Item(1)->Bitmap().Pixel(2, 2), kGreen);
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(2, 2), gm::kBlack32);
    // An undo of a frame snapshot taken on another frame switches to it.
    form.SelectFrame(0);
    form.Action("MenuItemUndo")->trigger();
    EXPECT_EQ(f.Data().CurrentFrameIndex, 1);
    EXPECT_EQ(f.Frames().Item(1)->Bitmap().Pixel(2, 2), gm::kBlack32);
}

}  // namespace

namespace {

TEST(ToolRouting, EditToolCutCopyPasteAndClearThroughTheMenus) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    TBitmap32& bitmap = f.Frames().Item(0)->Bitmap();
    bitmap.FillRect(TRect{2, 2, 6, 6}, kGreen);
    f.Data().Undo->Clear();
    form.Timer1Timer();
    EXPECT_FALSE(form.Action("MenuItemCut")->isEnabled());

    QTest::mouseClick(form.ToolButton("EditToolBtn"), Qt::LeftButton);
    ASSERT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnEdit));
    EXPECT_FALSE(form.PenWidthOptionFrame()->isVisible());
    EXPECT_FALSE(form.ColorOptionFrame()->isVisible());
    TDrawImage* view = form.DrawImage();
    QTest::mousePress(view, Qt::LeftButton, {}, ViewPoint(1, 1));
    QTest::mouseMove(view, ViewPoint(4, 4));
    QTest::mouseMove(view, ViewPoint(6, 6));
    QTest::mouseRelease(view, Qt::LeftButton, {}, ViewPoint(6, 6));
    form.Timer1Timer();
    EXPECT_TRUE(form.Action("MenuItemCut")->isEnabled());
    EXPECT_TRUE(form.Action("MenuItemCopy")->isEnabled());

    form.Action("MenuItemCopy")->trigger();
    form.Timer1Timer();
    EXPECT_TRUE(form.Action("MenuItemPaste")->isEnabled());
    form.Action("MenuItemCut")->trigger();
    form.Action("Clear1")->trigger();
    EXPECT_EQ(bitmap.Pixel(3, 3), gm::kBlack32);

    // Paste from the pen selects the Edit tool again; the pasted picture
    // floats at the top left and lands on commit.
    form.SelectTool(TMainForm::btnPen);
    form.Action("MenuItemPaste")->trigger();
    EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnEdit));
    form.SelectTool(TMainForm::btnPen);
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(1, 1), kGreen);
}

}  // namespace

#include <QTextEdit>

#include "graphicmaker/app/avi2krm_form.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/select_mark_frame.h"
#include "graphicmaker/tools/text_option_frame.h"
#include "graphicmaker/tools/text_tool.h"

namespace {

TEST(ToolRouting, TypedTextGoesToTheTextToolAndLandsOnEnter) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ColorOptionFrame()->ColorGridClick(2, 0);
    QTest::mouseClick(form.ToolButton("TextToolBtn"), Qt::LeftButton);
    EXPECT_TRUE(form.TextOptionFrame()->isVisible());
    EXPECT_TRUE(form.ColorOptionFrame()->isVisible());
    EXPECT_FALSE(form.PenWidthOptionFrame()->isVisible());
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(1, 1));
    auto* text = static_cast<gm::TextTool*>(form.Tool(TMainForm::btnText));
    form.DrawImage()->setFocus();
    QTest::keyClicks(form.DrawImage(), "HI");
    EXPECT_EQ(text->Text, "HI");
    // A click on the frame strip leaves the line pending, and the keys typed
    // then go to the tool first: the arrow moves the caret.
    QTest::mouseClick(form.ImageGrid(), Qt::LeftButton, {}, QPoint(4, form.ImageGrid()->height() / 2));
    ASSERT_TRUE(form.ImageGrid()->hasFocus());
    QTest::keyClick(form.ImageGrid(), Qt::Key_Left);
    QTest::keyClicks(form.ImageGrid(), "x");
    EXPECT_EQ(text->Text, "HxI");
    EXPECT_EQ(f.Data().CurrentFrameIndex, 0);
    form.DrawImage()->setFocus();
    EXPECT_EQ(f.Data().Undo->Count(), 0) << "the line is still on the view";
    QTest::keyClick(form.DrawImage(), Qt::Key_Return);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
    EXPECT_FALSE(f.Frames().Item(0)->IsEmpty());
    EXPECT_TRUE(f.Data().ImageModified);
}

// Types text as a keyboard of any layout sends it.
void TypeCharacters(TMainForm& form, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&form, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&form, &release);
    }
}

bool ViewShows(TMainForm& form, QRgb colour) {
    const QImage view = form.DrawImage()->Picture();
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            if (view.pixel(x, y) == colour) return true;
    return false;
}

TEST(ToolRouting, AZoomChangeKeepsTypedTextAndALiftedPicturePending) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    const QImage blank = FramePicture(f);

    // A typed line stays the tool's line: nothing lands in the frame.
    QTest::mouseClick(form.ToolButton("TextToolBtn"), Qt::LeftButton);
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(1, 1));
    auto* text = static_cast<gm::TextTool*>(form.Tool(TMainForm::btnText));
    TypeCharacters(form, "HI");
    form.Action("MenuItem8X")->trigger();
    EXPECT_EQ(text->Text, "HI");
    EXPECT_EQ(FramePicture(f), blank) << "the line was burnt in";
    EXPECT_EQ(f.Data().Undo->Count(), 0);
    EXPECT_TRUE(ViewShows(form, kGreen)) << "the view shows the line at the new zoom";
    TypeCharacters(form, "\r");
    EXPECT_NE(FramePicture(f), blank);
    EXPECT_EQ(f.Data().Undo->Count(), 1);

    // A lifted picture moved across a zoom change leaves no copy behind.
    form.Action("NewImage1")->trigger();
    form.SelectFrame(1);
    f.Frames().Item(1)->Bitmap().FillRect(TRect{2, 2, 6, 6}, kGreen);
    form.LayoutView();
    QTest::mouseClick(form.ToolButton("EditToolBtn"), Qt::LeftButton);
    Drag(form, 1, 1, 6, 6);
    Drag(form, 3, 3, 13, 3);
    form.Action("MenuItemOriginal")->trigger();
    ASSERT_TRUE(form.Tool(TMainForm::btnEdit)->HasPendingWork());
    Drag(form, 13, 3, 13, 23);
    QTest::mouseClick(form.ToolButton("PenToolBtn"), Qt::LeftButton);
    const TBitmap32& frame = f.Frames().Item(1)->Bitmap();
    int green = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) green += frame.Pixel(x, y) == kGreen;
    EXPECT_EQ(green, 16) << "one square";
    EXPECT_EQ(frame.Pixel(12, 22), kGreen);
    EXPECT_EQ(frame.Pixel(12, 2), gm::kBlack32) << "no copy where the zoom changed";
}

TEST(ToolRouting, TheTextToolTypesTheCharactersOfTheWindowsCodePage) {
    // Each byte of the code page stands for one character and back; a
    // character outside it becomes a question mark.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(StringToTextCharset(TextCharsetToString(one)), one) << b;
    }
    EXPECT_EQ(TextCharsetToString("\x80\x9c"), QString::fromUtf8("\u20ac\u0153"));
    EXPECT_EQ(StringToTextCharset(QString::fromUtf8("a\u4e2d")), "a?");

    // Typed into the frame: the euro sign and the ligature are drawn as
    // themselves, not as question marks.
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    auto* text = static_cast<gm::TextTool*>(form.Tool(TMainForm::btnText));
    std::vector<QImage> typed;
    for (const char* line : {"a\u0153\u20acb", "a??b"}) {
        form.Action("NewImage1")->trigger();
        form.SelectFrame(f.Data().CurrentFrameIndex + 1);
        QTest::mouseClick(form.ToolButton("TextToolBtn"), Qt::LeftButton);
        QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(1, 1));
        TypeCharacters(form, QString::fromUtf8(line));
        if (typed.empty()) {
            EXPECT_EQ(text->Text, "a\x9c\x80" "b");
        }
        TypeCharacters(form, "\r");
        typed.push_back(f.Data().CurrentFrame()->Bitmap().Image().copy());
    }
    EXPECT_NE(typed[0], typed[1]);

    // The arrows and Delete of the keyboard edit the line: they reach the
    // tool past the view's scroll area, and Delete types nothing.
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(1, 20));
    form.DrawImage()->setFocus();
    QTest::keyClicks(form.DrawImage(), "xyz");
    QTest::keyClick(form.DrawImage(), Qt::Key_Left);
    QTest::keyClick(form.DrawImage(), Qt::Key_Left);
    QTest::keyClick(form.DrawImage(), Qt::Key_Delete);
    EXPECT_EQ(text->Text, "xz");
    EXPECT_EQ(text->Caret, 1);
}

TEST(ToolRouting, StampsFromTheWorkingFolderAndTheScaleKeys) {
    TGraphicFixture f;
    {
        // The stamp file the stamp tool loads at start.
        TGraphicFixture maker;
        maker.Open();
        maker.Frames().Item(0)->Resize(10, 10);
        maker.Frames().Item(0)->Bitmap().FillRect(TRect{0, 0, 10, 9}, kGreen);
        gm::SaveImageFile(f.folder + "Default.cx4");
    }
    TMainForm& form = f.Open();
    EXPECT_TRUE(f.startMessages.empty());
    auto* stamp = static_cast<gm::MarkTool*>(form.Tool(TMainForm::btnMark));
    ASSERT_EQ(stamp->Stamps.size(), 1u);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.ToolButton("MarkToolBtn"), Qt::LeftButton);
    EXPECT_TRUE(form.MarkOptionFrame()->isVisible());
    EXPECT_TRUE(form.SelectMarkFrame()->isVisible());
    EXPECT_FALSE(form.ColorOptionFrame()->isVisible());
    form.DrawImage()->setFocus();
    QTest::keyClick(form.DrawImage(), '+');
    EXPECT_EQ(stamp->StampScale, 110);
    QTest::keyClick(form.DrawImage(), '*');
    EXPECT_EQ(stamp->StampScale, 100);
    QTest::mouseMove(form.DrawImage(), ViewPoint(19, 20));
    QTest::mouseMove(form.DrawImage(), ViewPoint(20, 20));
    EXPECT_TRUE(stamp->StampVisible);
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(20, 20));
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(20, 20), kGreen);
    // Leaving the view for the strip hides the preview.
    QTest::mouseMove(form.ImageGrid(), QPoint(5, 5));
    EXPECT_FALSE(stamp->StampVisible);
}

TEST(ToolRouting, AMissingStampFileIsReportedAndTheStartGoesOn) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    ASSERT_EQ(f.startMessages.size(), 1u);
    EXPECT_NE(f.startMessages[0].find("Default.cx4"), std::string::npos);
    EXPECT_TRUE(static_cast<gm::MarkTool*>(form.Tool(TMainForm::btnMark))->Stamps.empty());
}

TEST(ToolRouting, TextAnimationInsertsFramesAfterTheCurrentOne) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    f.modalSteps.push_back([&](QDialog&) {
        form.TextAnimateForm().TextEdit()->setPlainText("AB");
        form.TextAnimateForm().BitBtn1Click();
        return int(QDialog::Accepted);
    });
    form.Action("TextAnimateframes1")->trigger();
    EXPECT_GT(f.Frames().Count(), 1);
    EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnPen));
}

}  // namespace

namespace {

std::vector<uint32_t> FramePixels(const gm::ZolImage& frame) {
    const TBitmap32& b = frame.Bitmap();
    return std::vector<uint32_t>(b.Bits(), b.Bits() + static_cast<size_t>(b.Width()) * b.Height());
}

// Every drawing tool (every tool button), driven through the view and the
// keys, changes its frame through one road: the undo step is recorded
// before the change, while the frame is as it was, and the document is
// marked after it; Undo of the steps gives back the frame as it was. (A
// lifted picture's step holds the frame with the picture dropped in, as
// Save would write it.)
TEST(ToolRouting, EveryToolsChangeIsAStepBeforeItAndAMarkAfterIt) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.ColorOptionFrame()->ColorGridClick(1, 0);
    // At each step: was the document still unmarked.
    std::vector<std::string> faults;
    std::string gesture;
    gm::SetSaveUndoHook([&](gm::ZolImage& frame) {
        if (f.Data().ImageModified) faults.push_back(gesture + ": marked before the step");
        f.Data().Undo->PushFrame(frame, f.Data().CurrentFrameIndex);
    });
    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"drag", [&] {
             QTest::mousePress(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(2, 2));
             QTest::mouseMove(form.DrawImage(), ViewPoint(9, 7));
             QTest::mouseRelease(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(9, 7));
         }},
        {"drag inside", [&] {
             QTest::mousePress(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(4, 4));
             QTest::mouseMove(form.DrawImage(), ViewPoint(6, 6));
             QTest::mouseRelease(form.DrawImage(), Qt::LeftButton, {}, ViewPoint(6, 6));
         }},
        {"keys", [&] { QTest::keyClicks(form.DrawImage(), "AB"); }},
        {"Cut", [&] { form.Action("MenuItemCut")->trigger(); }},
        {"other tool", [&] { form.SelectTool(TMainForm::btnPen); }},
    };
    for (int tool = 0; tool < TMainForm::kToolCount; ++tool) {
        if (!form.Tool(tool) || tool == TMainForm::btnPen) continue;
        SCOPED_TRACE(tool);
        gm::ZolImage& frame = *f.Frames().Item(0);
        frame.Bitmap().Clear(gm::kBlack32);
        frame.Bitmap().FillRect({3, 3, 6, 6}, 0xFF00B800u);
        f.Data().Undo->Clear();
        form.SelectTool(tool);
        form.LayoutView();
        const std::vector<uint32_t> original = FramePixels(frame);
        for (const auto& [name, act] : gestures) {
            gesture = name;
            const std::vector<uint32_t> before = FramePixels(frame);
            f.Data().ImageModified = false;
            act();
            if (FramePixels(frame) != before) {
                EXPECT_TRUE(f.Data().ImageModified) << name << ": changed the frame unmarked";
            }
        }
        while (f.Data().Undo->Count() > 0) form.MenuItemUndoClick();
        EXPECT_EQ(FramePixels(*f.Frames().Item(0)), original);
    }
    gm::SetSaveUndoHook(nullptr);
    EXPECT_EQ(faults, std::vector<std::string>{});
    f.Data().ImageModified = false;
}

}  // namespace
