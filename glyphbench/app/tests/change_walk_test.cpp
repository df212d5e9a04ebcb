// The walk of every window the graphic creator and the font editor open,
// found by triggering every action of the main window with the dialog hook
// noting each dialog. In each window every widget with a user property or a
// change signal of its own is driven through its own API. Each change of
// the picture is one marked undoable step: Exit asks, one Undo gives back
// the saved file's bytes from before, and nothing else changed. A control
// that changes nothing is declared below with its reason, and each control
// of a window that edits no picture must change none. The widgets the
// program draws itself (the drawing canvas, the strip of frames) are driven
// with a drag and with keys, and every command is run as a change too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <map>
#include <memory>

#include "base/stream.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "glyphbench/glyph_undo.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "program_window.h"
#include "winkit/tests/change_walk.h"

namespace {

// Actions the walk does not trigger, with the reason.
const std::map<std::string, std::string> kNotTriggered = {
    {"Exit1", "closes the window: the walk asks Exit's question after every change"},
    {"MenuItemUndo", "the walk's own Undo"},
    {"Newfile1", "starts a new picture in place of this one, after the save question (the save tests)"},
};

// Windows whose controls edit no picture (they set up the program or show
// something): each control there must change nothing.
const std::map<std::string, std::string> kWindowsThatEditNoPicture = {
    {"AboutBox", "shows the program's version"},
    {"AnimateForm", "plays the frames"},
    {"Avi2KrmForm", "converts a video file into a file of its own"},
};

// Windows that are not walked, with the reason.
const std::map<std::string, std::string> kWindowsNotWalked = {
    {"ImportFontForm", "the font editor's import puts a new font in place of the glyphs, which no Undo takes back "
                       "(the import tests)"},
};

// Controls of editing windows that change nothing: "window/control" (the
// control by its object name, else its class), with the reason.
const std::map<std::string, std::string> kControlsThatChangeNothing = {
    {"MainForm/EditToolBtn", "chooses the drawing tool"},
    {"MainForm/EraserToolBtn", "chooses the drawing tool"},
    {"MainForm/PenToolBtn", "chooses the drawing tool"},
    {"MainForm/LineToolBtn", "chooses the drawing tool"},
    {"MainForm/FillToolBtn", "chooses the drawing tool"},
    {"MainForm/BoxToolBtn", "chooses the drawing tool"},
    {"MainForm/CircleToolBtn", "chooses the drawing tool"},
    {"MainForm/MarkToolBtn", "chooses the drawing tool"},
    {"MainForm/TextToolBtn", "chooses the drawing tool"},
    {"MainForm/EllipseButton", "chooses the drawing tool"},
    {"MainForm/QScrollBar", "scrolls the view"},
    {"MainForm/LeftBtn", "chooses the stamp the next click puts down"},
    {"MainForm/RightBtn", "chooses the stamp the next click puts down"},
    {"MainForm/IncreaseBtn", "sizes the stamp the next click puts down"},
    {"MainForm/DecreaseBtn", "sizes the stamp the next click puts down"},
    {"MainForm/OriginalBtn", "sizes the stamp the next click puts down"},
    {"MainForm/OpaqueCheck", "how the next stamp is put down"},
    {"MainForm/LoadMarkFileBtn", "opens a file of stamps to choose from"},
    {"TextAnimateForm/PageItems", "shows another page of the settings"},
    {"MainForm/ImageGrid:drag", "chooses the frame under the mouse"},
    {"MainForm/ImageGrid:key Q", "the strip of frames takes Delete alone"},
    {"MainForm/ImageGrid:key Return", "the strip of frames takes Delete alone"},
    {"MainForm/DrawImage:key*", "the pen draws with the mouse alone"},
    {"SwapColorForm/ComboColor1", "the first colour made the second: a colour swapped with itself"},
};

class ChangeWalk : public ::testing::TestWithParam<TProgram>, public winkit_test::TChangeWalk {
protected:
    void SetUp() override {
        declared = {kNotTriggered, kWindowsThatEditNoPicture, kWindowsNotWalked, kControlsThatChangeNothing};
        // Nothing leaves the window for the desktop.
        gm::SetOpenUrlHook([](const QUrl&) { return true; });
        gm::SetToolOpenFileHook([](const QString&, const QString&) { return QString(); });
        gm::SetToolColourHook([](TColor&) { return false; });
        w = std::make_unique<TProgramWindow>(GetParam());
        w->ShowActive();
        // A picture of three frames, each with a pixel of ink, and a
        // square on the first.
        gm::TGraphicData& data = gm::GraphicData();
        const uint32_t ink = data.Palette32.at(1);
        w->Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
        w->Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
        for (int i = 0; i < 3; ++i) w->Frames().Item(i)->Bitmap().SetPixel(i, 9, ink);
        w->Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, ink);
        w->form->RefreshFrameStrip();
        w->form->LayoutView();
        w->form->ColorOptionFrame()->ColorGridClick(1, 0);
        path = w->folder + (GetParam() == TProgram::Graphic ? "WALK.CX4" : "WALK.PTN");
        w->fileNames->push_back(QString::fromStdString(path));
        w->form->Save1Click();
        w->fileNames->clear();
    }
    void TearDown() override {
        w.reset();
        gm::SetOpenUrlHook(nullptr);
        gm::SetToolOpenFileHook(nullptr);
        gm::SetToolColourHook(nullptr);
    }
    std::unique_ptr<TProgramWindow> w;
    std::string path;
    bool exiting = false, saveAsked = false;

    // The program's part of the walk.
    QWidget* MainWindow() override { return w->form; }
    void InstallDialogs(std::function<bool(QDialog&)> first) override {
        gm::SetModalHook([this, first](QDialog& dialog) {
            dialog.show();
            if (exiting && &dialog == &w->form->QueryFileSaveForm()) {
                saveAsked = true;
                QTest::mouseClick(w->form->QueryFileSaveForm().CancelButton(), Qt::LeftButton);
            } else if (!first(dialog)) {
                dialog.reject();
            }
            dialog.hide();
            return dialog.result();
        });
    }
    // The picture: the size of a new frame and each frame's pixels.
    std::vector<uint8_t> DocumentState() override {
        const gm::TGraphicData& data = gm::GraphicData();
        TMemoryStream s;
        s.WriteI32(data.DefaultWidth);
        s.WriteI32(data.DefaultHeight);
        for (int i = 0; i < w->Frames().Count(); ++i) {
            const TBitmap32& frame = w->Frames().Item(i)->Bitmap();
            s.WriteI32(frame.Width());
            s.WriteI32(frame.Height());
            for (int y = 0; y < frame.Height(); ++y)
                for (int x = 0; x < frame.Width(); ++x) s.WriteU32(frame.Pixel(x, y));
        }
        return s.Bytes();
    }
    std::vector<uint8_t> SavedFile() override {
        w->form->Save1Click();
        w->fileNames->clear();
        QFile file(QString::fromStdString(path));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    bool Marked() override { return gm::GraphicData().ImageModified; }
    // Exit with the save question answered Cancel.
    bool ExitAsks() override {
        exiting = true;
        saveAsked = false;
        w->form->Timer1Timer();
        w->Trigger("Exit1");
        exiting = false;
        const bool asked = saveAsked;
        EXPECT_EQ(w->form->isVisible(), asked) << "Cancel keeps the window";
        if (!w->form->isVisible()) w->ShowActive();
        return asked;
    }
    size_t Replies() override { return w->messageCount(); }
    // The window with the pen chosen, so that a drag on the picture draws.
    void ShowContext(int) override {
        if (auto* pen = w->form->findChild<QAbstractButton*>("PenToolBtn")) pen->click();
        QApplication::processEvents();
    }
    // The commands of the window's menus; those the font editor hides are
    // not its own.
    std::vector<std::string> Actions() override {
        std::vector<std::string> shown;
        for (const std::string& name : TChangeWalk::Actions())
            if (QAction* a = w->form->Action(name.c_str()); a == nullptr || a->isVisible()) shown.push_back(name);
        return shown;
    }
    // The graphic creator keeps one undo list; the font editor one per
    // glyph, and Undo takes back the current glyph's newest step.
    int UndoSteps() override {
        if (GetParam() == TProgram::Font) return gb::GlyphHistories().Count(gm::GraphicData().CurrentFrame());
        return gm::GraphicData().Undo->Count();
    }
    void Undo() override {
        w->form->Timer1Timer();
        w->Trigger("MenuItemUndo");
    }
};

TEST_P(ChangeWalk, EveryControlOfEveryWindowIsOneMarkedUndoableStep) {
    const std::vector<winkit_test::TWalkedWindow> windows = WalkEveryWindow();
    EXPECT_GT(windows.size(), 3u);
}

// Every command of the window, named or not, its dialogs cancelled: one
// that changes the picture is one marked undoable step, one that changes
// nothing marks nothing.
TEST_P(ChangeWalk, EveryCommandIsOneMarkedUndoableStep) {
    WalkEveryAction();
}

// A stroke across the picture with each drawing tool (the buttons of the
// window's tool group, whatever they are): one that alters the picture is
// one marked undoable step; one that alters no pixel (a stamp of nothing
// chosen, the text tool's first click) leaves neither a step nor the mark.
TEST_P(ChangeWalk, EveryToolsStrokeIsOneMarkedUndoableStepOrNone) {
    QWidget* canvas = w->form->findChild<QWidget*>("DrawImage");
    ASSERT_NE(canvas, nullptr);
    std::vector<QAbstractButton*> tools;
    for (QAbstractButton* b : w->form->findChildren<QAbstractButton*>())
        if (b->group() != nullptr && b->isVisible()) tools.push_back(b);
    ASSERT_GT(tools.size(), 5u);
    AnswerDialogs();
    // Each tool's release stores the frame and takes its step, whatever the
    // stroke drew (an eraser on black, a mark of nothing lifted).
    aStoreOfNothingIsAStep = true;
    int changed = 0;
    for (QAbstractButton* tool : tools) {
        const std::string what = tool->objectName().toStdString() + " and a drag";
        changed += Check([&] {
            tool->click();
            winkit_test::DriveGesture(canvas, winkit_test::TGesture::Drag);
        }, nullptr, &what) ? 1 : 0;
    }
    EXPECT_GT(changed, 3) << "the pen, the line, the box... draw";
}

INSTANTIATE_TEST_SUITE_P(Programs, ChangeWalk, ::testing::Values(TProgram::Graphic, TProgram::Font),
                         [](const ::testing::TestParamInfo<TProgram>& info) {
                             return std::string(info.param == TProgram::Graphic ? "GraphicCreator" : "FontEditor");
                         });

}  // namespace
