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
#include "program_window.h"

namespace {

// What Undo brings back: every frame's size and pixels, and which one is
// current.
struct TDocumentState {
    std::vector<QImage> frames;
    int current = 0;
    bool operator==(const TDocumentState& o) const { return frames == o.frames && current == o.current; }
};

TDocumentState StateOf(TProgramWindow& w) {
    TDocumentState state;
    for (int i = 0; i < w.Frames().Count(); ++i) state.frames.push_back(w.Frames().Item(i)->Bitmap().Image().copy());
    state.current = gm::GraphicData().CurrentFrameIndex;
    return state;
}

std::string Describe(const TDocumentState& state) {
    return std::to_string(state.frames.size()) + " frames, frame " + std::to_string(state.current) + " current";
}

// One step of a sequence: a command, or Undo.
struct TStep {
    const char* name;
    std::function<void(TProgramWindow&)> run;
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

// The ink square at 2..5 x 2..5 lifted and moved ten pixels right.
TStep LiftAndMove() {
    return {"lift and move", [](TProgramWindow& w) {
                QTest::mouseClick(w.form->ToolButton("EditToolBtn"), Qt::LeftButton);
                Drag(*w.form, 1, 1, 6, 6);
                Drag(*w.form, 3, 3, 13, 3);
            }};
}

TStep MenuCommand(const char* name) {
    return {name, [name](TProgramWindow& w) { w.Trigger(name); }};
}

TStep Select(int frame) {
    return {"select frame", [frame](TProgramWindow& w) { w.form->SelectFrame(frame); }};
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
    }
    rows.push_back({gc, "new frame, paste", {MenuCommand("NewImage1"), PastePicture(), UndoKey(), UndoKey()}});
    rows.push_back({gc, "repeated frame, typed text", {MenuCommand("RepeatImage1"), TypeText(), UndoKey(), UndoKey()}});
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
            if (!undo && std::string(s.name) != "select frame") before.push_back(StateOf(w));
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
