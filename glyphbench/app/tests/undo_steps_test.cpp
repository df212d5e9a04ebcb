// One Undo undoes one step, in the graphic creator and in the font editor:
// work a tool holds without an undo step (a typed line, a pasted picture)
// goes alone, nothing is stored on the way, and a snapshot never lands on
// another frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/edit_tool.h"
#include "graphicmaker/tools/rotate_image_form.h"
#include "program_window.h"

namespace {

// What Undo brings back: every frame's size and pixels, a lifted picture
// drawn in where it floats (as a drop would store it), and which frame is
// current.
struct TDocumentState {
    std::vector<QImage> frames;
    int current = 0;
    // The document's picture size (the font's glyph size).
    int width = 0, height = 0;
    bool operator==(const TDocumentState& o) const {
        return frames == o.frames && current == o.current && width == o.width && height == o.height;
    }
};

TDocumentState StateOf(TProgramWindow& w) {
    TDocumentState state;
    for (int i = 0; i < w.Frames().Count(); ++i) state.frames.push_back(w.Frames().Item(i)->Bitmap().Image().copy());
    state.current = gm::GraphicData().CurrentFrameIndex;
    state.width = gm::GraphicData().DefaultWidth;
    state.height = gm::GraphicData().DefaultHeight;
    auto* edit = dynamic_cast<gm::EditTool*>(gm::CurrentTool);
    if (edit && edit->HasPendingWork() && !edit->HasWorkWithoutUndoStep()) {
        TBitmap32 frame = w.Frames().Item(state.current)->Bitmap();
        edit->Floating.DrawTo(frame, edit->Selection.X0, edit->Selection.Y0);
        state.frames.at(state.current) = frame.Image().copy();
    }
    return state;
}

std::string Describe(const TDocumentState& state) {
    return std::to_string(state.frames.size()) + " frames of " + std::to_string(state.width) + "x" +
           std::to_string(state.height) + ", frame " + std::to_string(state.current) + " current";
}

// One step of a sequence: a command, Undo, or a choice that is no step of
// the document's history (a frame selected, a rectangle marked).
struct TStep {
    const char* name;
    std::function<void(TProgramWindow&)> run;
    bool command = true;
};

void StepStroke(TProgramWindow& w, int x, int y) {
    QTest::mouseClick(w.form->ToolButton("PenToolBtn"), Qt::LeftButton);
    QTest::mouseClick(w.form->DrawImage(), Qt::LeftButton, {}, ViewPoint(x, y));
}

TStep Stroke(int x, int y) {
    return {"stroke", [x, y](TProgramWindow& w) { StepStroke(w, x, y); }};
}

// "HI" typed at (2, 20) and left pending.
TStep TypeText() {
    return {"typed text", [](TProgramWindow& w) {
                QTest::mouseClick(w.form->ToolButton("TextToolBtn"), Qt::LeftButton);
                QTest::mouseClick(w.form->DrawImage(), Qt::LeftButton, {}, ViewPoint(2, 20));
                w.form->DrawImage()->setFocus();
                QTest::keyClicks(w.form->DrawImage(), "HI");
                ASSERT_TRUE(gm::CurrentTool->HasPendingWork());
            }};
}

// A 6 x 4 red picture pasted and left floating.
TStep PastePicture() {
    return {"paste", [](TProgramWindow& w) {
                QImage picture(6, 4, QImage::Format_RGB32);
                picture.fill(Qt::red);
                QApplication::clipboard()->setImage(picture);
                w.Trigger("MenuItemPaste");
                ASSERT_TRUE(gm::CurrentTool->HasPendingWork());
            }};
}

// The ink square at 2..5 x 2..5 marked with the Edit tool.
void MarkSquare(TProgramWindow& w) {
    QTest::mouseClick(w.form->ToolButton("EditToolBtn"), Qt::LeftButton);
    Drag(*w.form, 1, 1, 6, 6);
}

TStep Mark() {
    return {"mark", [](TProgramWindow& w) { MarkSquare(w); }, false};
}

// The marked square lifted and moved ten pixels right.
TStep LiftAndMove() {
    return {"lift and move", [](TProgramWindow& w) {
                MarkSquare(w);
                Drag(*w.form, 3, 3, 13, 3);
            }};
}

// The selection turned by 90 degrees in the Rotate window.
TStep Rotate() {
    return {"Rotate", [](TProgramWindow& w) {
                TRotateImageForm& dialog = w.form->RotateImageForm();
                w.Trigger("RotateImage1");
                ASSERT_TRUE(dialog.isVisible());
                dialog.DegreeEdit()->setValue(90);
                QTest::mouseClick(dialog.RotateButton(), Qt::LeftButton);
                dialog.hide();
            }};
}

// A click on the frame away from the selection: a lifted or pasted picture
// is dropped where it floats.
TStep ClickAway() {
    return {"click away", [](TProgramWindow& w) { QTest::mouseClick(w.form->DrawImage(), Qt::LeftButton, {}, ViewPoint(40, 12)); },
            false};
}

TStep MenuCommand(const char* name) {
    return {name, [name](TProgramWindow& w) { w.Trigger(name); }};
}

TStep SwapColours(const char* command) {
    return {command, [command](TProgramWindow& w) { w.SwapFirstTwoColours(command); }};
}

TStep Resize(int width, int height) {
    return {"Resize", [width, height](TProgramWindow& w) { w.ResizeTo(width, height); }};
}

TStep InternationalText() {
    return {"international text", [](TProgramWindow& w) { w.RunInternationalText(); }};
}

TStep Select(int frame) {
    return {"select frame", [frame](TProgramWindow& w) { w.form->SelectFrame(frame); }, false};
}

TStep StripDelete() {
    return {"strip Delete", [](TProgramWindow& w) {
                w.form->ImageGrid()->setFocus();
                QTest::keyClick(w.form->ImageGrid(), Qt::Key_Delete);
            }};
}

// Undo by its key, the menu item brought up to date first as the window's
// timer does.
TStep UndoKey() {
    return {"Undo", [](TProgramWindow& w) {
                w.form->Timer1Timer();
                w.form->DrawImage()->setFocus();
                QTest::keyClick(w.form, Qt::Key_Z, Qt::ControlModifier);
            }};
}

struct TSequence {
    TProgram program;
    const char* name;
    std::vector<TStep> steps;
};

std::vector<TSequence> Sequences() {
    const TProgram gc = TProgram::Graphic, fe = TProgram::Font;
    std::vector<TSequence> rows;
    for (TProgram p : {gc, fe}) {
        rows.push_back({p, "stroke, typed text", {Stroke(30, 5), TypeText(), UndoKey(), UndoKey()}});
        rows.push_back({p, "stroke, paste", {Stroke(30, 5), PastePicture(), UndoKey(), UndoKey()}});
        rows.push_back({p, "lifted picture", {Stroke(30, 5), LiftAndMove(), UndoKey(), UndoKey()}});
        rows.push_back({p, "typed text on another frame",
                        {Stroke(30, 5), Select(1), Stroke(31, 6), TypeText(), UndoKey(), UndoKey(), Select(0), UndoKey()}});
        rows.push_back({p, "strip Delete, typed text", {Select(1), StripDelete(), TypeText(), UndoKey(), UndoKey()}});
        rows.push_back({p, "stroke, swap colour of the frame",
                        {Stroke(30, 5), SwapColours("Swapcolor1"), UndoKey(), UndoKey()}});
        rows.push_back({p, "stroke, international text", {Stroke(30, 5), InternationalText(), UndoKey(), UndoKey()}});
        rows.push_back({p, "stroke, Rotate of a marked square",
                        {Stroke(30, 5), Mark(), Rotate(), UndoKey(), UndoKey()}});
        rows.push_back({p, "stroke, Rotate of a lifted and moved square",
                        {Stroke(30, 5), LiftAndMove(), Rotate(), UndoKey(), UndoKey(), UndoKey()}});
        rows.push_back({p, "lifted picture dropped by a click away",
                        {Stroke(30, 5), LiftAndMove(), ClickAway(), UndoKey(), UndoKey()}});
        rows.push_back({p, "strokes, Resize smaller",
                        {Stroke(30, 5), Stroke(3, 3), Resize(2, 20), UndoKey(), UndoKey(), UndoKey()}});
        rows.push_back({p, "stroke, swap colours of every frame",
                        {Stroke(30, 5), Select(1), Stroke(31, 6), SwapColours("SwapColorAllframe1"), UndoKey(),
                         UndoKey(), Select(0), UndoKey()}});
    }
    rows.push_back({gc, "new frame, paste", {MenuCommand("NewImage1"), PastePicture(), UndoKey(), UndoKey()}});
    rows.push_back({gc, "repeated frame, typed text", {MenuCommand("RepeatImage1"), TypeText(), UndoKey(), UndoKey()}});
    rows.push_back({gc, "lifted picture, Clear",
                    {Stroke(30, 5), LiftAndMove(), MenuCommand("Clear1"), UndoKey(), UndoKey(), UndoKey()}});
    TStep pasted = PastePicture();
    pasted.command = false;
    rows.push_back({gc, "paste, Clear", {Stroke(30, 5), pasted, MenuCommand("Clear1"), UndoKey(), UndoKey()}});
    rows.push_back({gc, "stroke, Resize", {Stroke(30, 5), Resize(70, 30), UndoKey(), UndoKey()}});
    rows.push_back({gc, "Resize of the strip's size", {Stroke(30, 5), Resize(20, 20), UndoKey(), UndoKey()}});
    return rows;
}

// The view shows the current frame and nothing of the tool's dropped work.
bool ViewShowsCurrentFrame(TProgramWindow& w) {
    const TBitmap32& frame = gm::GraphicData().CurrentFrame()->Bitmap();
    const TBitmap32& view = w.form->ViewBitmap();
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            if (((view.Pixel(x, y) ^ frame.Pixel(x, y)) & 0x00FFFFFFu) != 0) return false;
    return true;
}

TEST(UndoSteps, EachUndoGivesTheStateBeforeItsOwnCommand) {
    for (const TSequence& row : Sequences()) {
        SCOPED_TRACE(std::string(ProgramName(row.program)) + ", " + row.name);
        TProgramWindow w(row.program);
        w.ShowActive();
        if (testing::Test::HasFatalFailure()) return;
        // Three frames told apart by a mark, the first with an ink square.
        gm::TGraphicData& data = gm::GraphicData();
        const uint32_t ink = data.Palette32.at(1);
        w.Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
        w.Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
        for (int i = 0; i < 3; ++i) w.Frames().Item(i)->Bitmap().SetPixel(i, 50, ink);
        w.Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, ink);
        w.form->RefreshFrameStrip();
        w.form->LayoutView();
        w.form->ColorOptionFrame()->ColorGridClick(1, 0);

        // The state before each command; an Undo gives back the newest.
        std::vector<TDocumentState> before;
        int step = 0;
        for (const TStep& s : row.steps) {
            SCOPED_TRACE("step " + std::to_string(++step) + ": " + s.name);
            const bool undo = std::string(s.name) == "Undo";
            if (!undo && s.command) before.push_back(StateOf(w));
            s.run(w);
            if (testing::Test::HasFatalFailure()) return;
            if (!undo) continue;
            ASSERT_FALSE(before.empty());
            const TDocumentState now = StateOf(w);
            EXPECT_TRUE(now == before.back()) << "now " << Describe(now) << ", before the command "
                                              << Describe(before.back());
            EXPECT_FALSE(gm::CurrentTool && gm::CurrentTool->HasPendingWork()) << "the tool's work is gone";
            EXPECT_TRUE(ViewShowsCurrentFrame(w));
            before.pop_back();
        }
    }
}

}  // namespace
