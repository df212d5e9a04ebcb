// Every command of the graphic creator and of the font editor that changes
// the picture or the font marks the document modified: afterwards closing
// and every command that replaces the document ask before the change is
// lost.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <signal.h>
#include <string>
#include <vector>

#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/rotate_image_form.h"
#include "program_window.h"

namespace {

// A change and what it needs before the document is taken as saved.
struct TChange {
    TProgram program;
    // The menu item, or a name for the strip's key.
    const char* command;
    // Runs before the modified mark is cleared (something to undo, cut or
    // rotate); may be empty.
    std::function<void(TProgramWindow&)> prepare;
    // Runs the command with the answers to its dialogs; empty: the menu
    // item is triggered.
    std::function<void(TProgramWindow&)> run;
};

// A pen stroke, something for Undo to take back.
void StrokeAt3x3(TProgramWindow& w) {
    QTest::mouseClick(w.form->ToolButton("PenToolBtn"), Qt::LeftButton);
    QTest::mouseClick(w.form->DrawImage(), Qt::LeftButton, {}, ViewPoint(3, 3));
}

// The ink square at 2..5 x 2..5 marked with the edit tool.
void MarkInkSquare(TProgramWindow& w) {
    QTest::mouseClick(w.form->ToolButton("EditToolBtn"), Qt::LeftButton);
    Drag(*w.form, 1, 1, 6, 6);
}

void UndoLastChange(TProgramWindow& w) {
    w.form->Timer1Timer();
    w.Trigger("MenuItemUndo");
}

void PasteRedPicture(TProgramWindow& w) {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    w.Trigger("MenuItemPaste");
}

void RotateMarked(TProgramWindow& w) {
    w.Trigger("RotateImage1");
    TRotateImageForm& rotate = w.form->RotateImageForm();
    rotate.DegreeEdit()->setValue(90);
    rotate.BitBtn1Click();
    rotate.hide();
}

void ImportFourColourFile(TProgramWindow& w) {
    const std::string path = w.folder + "IMPORT.CX4";
    gm::ZolImageList one;
    one.AddNew(8, 8);
    gm::SaveFourColourFile(path, one);
    w.ImportFile(path);
}

void AnimateTextIntoFrames(TProgramWindow& w) {
    TMainForm* form = w.form;
    w.Answer([form](QDialog&) {
        gm::TTextAnimateForm& dialog = form->TextAnimateForm();
        dialog.TextEdit()->setPlainText("AB");
        dialog.BitBtn1Click();
        return int(QDialog::Accepted);
    });
    w.Trigger("TextAnimateframes1");
}

std::vector<TChange> Changes() {
    const TProgram gc = TProgram::Graphic, fe = TProgram::Font;
    std::vector<TChange> rows;
    for (TProgram p : {gc, fe}) {
        rows.push_back({p, "Remove1", {}, {}});
        rows.push_back({p, "strip Delete", {}, [](TProgramWindow& w) {
                            w.form->ImageGrid()->setFocus();
                            QTest::keyClick(w.form->ImageGrid(), Qt::Key_Delete);
                        }});
        rows.push_back({p, "Resize1", {}, [](TProgramWindow& w) { w.ResizeTo(70, 66); }});
        rows.push_back({p, "Swapcolor1", {}, [](TProgramWindow& w) { w.SwapFirstTwoColours("Swapcolor1"); }});
        rows.push_back({p, "SwapColorAllframe1", {}, [](TProgramWindow& w) { w.SwapFirstTwoColours("SwapColorAllframe1"); }});
        rows.push_back({p, "MenuItemUndo", StrokeAt3x3, UndoLastChange});
        rows.push_back({p, "MenuItemCut", MarkInkSquare, {}});
        rows.push_back({p, "MenuItemPaste", {}, PasteRedPicture});
        rows.push_back({p, "RotateImage1", MarkInkSquare, RotateMarked});
        rows.push_back({p, "InternationalText1", {}, [](TProgramWindow& w) { w.RunInternationalText(); }});
    }
    rows.push_back({gc, "NewImage1", {}, {}});
    rows.push_back({gc, "RepeatImage1", {}, {}});
    rows.push_back({gc, "RmoveAllEvenFrames1", {}, {}});
    rows.push_back({gc, "Clear1", MarkInkSquare, {}});
    rows.push_back({gc, "Import1", {}, ImportFourColourFile});
    rows.push_back({gc, "TextAnimateframes1", {}, AnimateTextIntoFrames});
    return rows;
}

// The command asks whether to save first; Cancel keeps the window and the
// document.
void ExpectAsks(TProgramWindow& w, const char* command) {
    TMainForm& form = *w.form;
    const int frames = w.Frames().Count();
    bool asked = false;
    w.Answer([&](QDialog& d) {
        asked = &d == &form.QueryFileSaveForm();
        if (asked) QTest::mouseClick(form.QueryFileSaveForm().CancelButton(), Qt::LeftButton);
        return 0;
    });
    w.Trigger(command);
    w.modalSteps->clear();
    w.fileNames->clear();
    EXPECT_TRUE(asked) << command << " went ahead without asking";
    EXPECT_TRUE(form.isVisible()) << command;
    EXPECT_EQ(w.Frames().Count(), frames) << command;
}

TEST(ModifiedMark, EveryCommandThatChangesThePictureOrTheFontMakesExitNewAndOpenAsk) {
    for (const TChange& row : Changes()) {
        SCOPED_TRACE(std::string(ProgramName(row.program)) + ", " + row.command);
        TProgramWindow w(row.program);
        w.ShowActive();
        if (testing::Test::HasFatalFailure()) return;
        // Two frames, the first with a square of the palette's second
        // colour, saved as far as the window knows.
        gm::TGraphicData& data = gm::GraphicData();
        w.Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
        w.Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, data.Palette32.at(1));
        w.form->RefreshFrameStrip();
        w.form->LayoutView();
        if (row.prepare) row.prepare(w);
        data.ImageModified = false;

        if (row.run)
            row.run(w);
        else
            w.Trigger(row.command);
        if (testing::Test::HasFatalFailure()) return;

        const bool graphic = row.program == TProgram::Graphic;
        for (const char* asking : {"Exit1", graphic ? "Newfile1" : "ImportWindowsFont1", graphic ? "Open1" : "OpenFont1"})
            ExpectAsks(w, asking);
    }
}

// Undo back to the font as it was opened or saved leaves nothing to save:
// Exit then closes without a question. Undo that stops short of it, or a
// stroke after it, still asks.
TEST(ModifiedMark, UndoBackToTheOpenedOrSavedFontLeavesNothingToSave) {
    TFontWindowFixture f;
    const std::string path = f.WriteFont("UNDO.PTN", 8, 8, 20);
    f.Open({QString::fromStdString(path)});
    f.ShowAndTick();
    ASSERT_EQ(f.Data().DocumentName, path);
    ASSERT_FALSE(f.Data().ImageModified);
    // Undo is enabled by the window's tick, as a user finds it.
    auto undo = [&] {
        f.form->Timer1Timer();
        f.form->Action("MenuItemUndo")->trigger();
    };
    f.Click(5, 5);
    f.Click(6, 6);
    undo();
    ASSERT_FALSE(f.IsInk(0, 6, 6));
    EXPECT_TRUE(f.Data().ImageModified) << "one stroke of two is still there";
    undo();
    ASSERT_FALSE(f.IsInk(0, 5, 5));
    EXPECT_FALSE(f.Data().ImageModified) << "the font is back as opened";
    // Exit asks nothing (a question would be cancelled here).
    EXPECT_TRUE(f.form->QuerySave());
    // After a save, the saved font is the one Undo comes back to.
    f.Click(5, 5);
    f.form->Action("SaveFont")->trigger();
    ASSERT_FALSE(f.Data().ImageModified);
    f.Click(6, 6);
    undo();
    EXPECT_FALSE(f.Data().ImageModified) << "the font is back as saved";
    EXPECT_TRUE(f.form->QuerySave());
    undo();  // the stroke before the save
    ASSERT_FALSE(f.IsInk(0, 5, 5));
    EXPECT_TRUE(f.Data().ImageModified) << "the saved stroke is gone";
}

// Ctrl+C in the terminal (SIGINT) and a kill (SIGTERM) close the font editor
// as its close button does: the save question's Cancel keeps the window and
// the font, and No closes it.
TEST(ModifiedMark, ACloseSignalAsksTheSaveQuestionFirst) {
    TFontWindowFixture f;
    f.Open();
    f.ShowAndTick();
    f.Click(5, 5);
    ASSERT_TRUE(f.Data().ImageModified);
    int questions = 0;
    auto answer = [&](QAbstractButton* button) { return ClickStep(button, questions); };
    f.modalSteps.push_back(answer(f.form->QueryFileSaveForm().CancelButton()));
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions == 1; }, 60000));
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_TRUE(f.IsInk(0, 5, 5));
    f.modalSteps.push_back(answer(f.form->QueryFileSaveForm().NoButton()));
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.form->isVisible(); }, 60000));
    EXPECT_EQ(questions, 2);
}

}  // namespace
