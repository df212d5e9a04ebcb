// Every command and every control of the graphic creator's and the font
// editor's editing windows, found in the windows themselves: a change is one
// marked undo step (Exit asks, and one Undo gives back the file as it was
// before that change and only that change); a command that changes nothing
// leaves neither a mark nor a step.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/textanim/text_animate_form.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/tool_hooks.h"
#include "program_window.h"

namespace {

QByteArray WalkFileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How a user answers each dialog a command opens so that the command
// changes something; a dialog not named here is cancelled.
int WalkAnswerWithAChange(TProgramWindow& w, QDialog& dialog) {
    TMainForm& form = *w.form;
    const QString name = dialog.objectName();
    if (name == "QueryImageSizeForm") {
        form.QueryImageSizeForm().WidthEdit()->setValue(20);
        form.QueryImageSizeForm().HeightEdit()->setValue(20);
        dialog.accept();
    } else if (name == "SwapColorForm") {
        form.SwapColorForm().ComboColor1()->setCurrentIndex(0);
        form.SwapColorForm().ComboColor2()->setCurrentIndex(1);
        dialog.accept();
    } else if (name == "ImportImageForm") {
        const std::string path = w.folder + "IMPORT.CX4";
        gm::ZolImageList one;
        one.AddNew(8, 8);
        one.Item(0)->Bitmap().SetPixel(1, 1, gm::GraphicData().Palette32.at(1));
        gm::SaveFourColourFile(path, one);
        form.ImportImageForm().FileNameEdit()->setText(QString::fromStdString(path));
        form.ImportImageForm().OriginalImageBtn()->setChecked(true);
        QTest::mouseClick(form.ImportImageForm().InsertButton(), Qt::LeftButton);
    } else if (name == "TextAnimateForm") {
        form.TextAnimateForm().TextEdit()->setPlainText("AB");
        form.TextAnimateForm().BitBtn1Click();
    } else {
        dialog.reject();
    }
    return dialog.result();
}

// The editing windows: the main window and the tool windows it owns.
std::vector<QWidget*> WalkEditingWindows(TMainForm& form) {
    std::vector<QWidget*> windows{&form};
    for (QWidget* child : form.findChildren<QWidget*>())
        if (child->isWindow() && child->windowType() == Qt::Tool) windows.push_back(child);
    return windows;
}

// One thing a user can do: a menu command, or a control of an editing
// window changed as a user changes it.
struct TWalkUse {
    std::string name;
    std::function<void(TMainForm&)> run;
};

std::vector<TWalkUse> WalkUses(TMainForm& form) {
    std::vector<TWalkUse> uses;
    for (QAction* action : form.findChildren<QAction*>()) {
        const std::string name = action->objectName().toStdString();
        // Exit and Undo are what the test measures with.
        if (action->isSeparator() || action->menu() || !action->isVisible() || name.empty() || name == "Exit1" ||
            name == "MenuItemUndo")
            continue;
        uses.push_back({"menu " + name, [name](TMainForm& f) {
                            f.Timer1Timer();
                            if (QAction* a = f.Action(name.c_str()); a && a->isEnabled()) a->trigger();
                        }});
    }
    for (QWidget* window : WalkEditingWindows(form))
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Qt's own parts (the menu bar's extension button) and buttons
            // that only open a menu (walked as the menu's actions) are no
            // controls of their own.
            auto* tool = qobject_cast<QToolButton*>(control);
            if (control->window() != window || control->objectName().isEmpty() ||
                control->objectName().startsWith("qt_") || (tool && tool->menu()))
                continue;
            const std::string name = window->objectName().toStdString() + "." + control->objectName().toStdString();
            // Each control is found again by its path in the fresh window.
            auto find = [wname = window->objectName(), cname = control->objectName()](TMainForm& f) -> QWidget* {
                for (QWidget* w : WalkEditingWindows(f))
                    if (w->objectName() == wname) {
                        if (!w->isVisible()) w->show();
                        return w->findChild<QWidget*>(cname);
                    }
                return nullptr;
            };
            if (qobject_cast<QAbstractButton*>(control)) {
                uses.push_back({"click " + name, [find](TMainForm& f) {
                                    if (auto* b = qobject_cast<QAbstractButton*>(find(f)); b && b->isEnabled())
                                        QTest::mouseClick(b, Qt::LeftButton);
                                }});
            } else if (qobject_cast<QAbstractSpinBox*>(control)) {
                uses.push_back({"step " + name, [find](TMainForm& f) {
                                    if (auto* s = qobject_cast<QAbstractSpinBox*>(find(f)); s && s->isEnabled())
                                        s->stepUp();
                                }});
            } else if (qobject_cast<QComboBox*>(control)) {
                uses.push_back({"choose " + name, [find](TMainForm& f) {
                                    auto* c = qobject_cast<QComboBox*>(find(f));
                                    if (c && c->isEnabled() && c->count() > 1)
                                        c->setCurrentIndex((c->currentIndex() + 1) % c->count());
                                }});
            } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control)) {
                uses.push_back({"type " + name, [find](TMainForm& f) {
                                    if (QWidget* e = find(f); e && e->isEnabled()) QTest::keyClicks(e, "7");
                                }});
            }
        }
    return uses;
}

// The window of a program with three frames, an ink square and a pen
// stroke (the step before the use), saved to path, then the square marked
// with the Edit tool; beforeStroke holds the file as it was before the
// stroke.
struct TWalkPrepared {
    std::unique_ptr<TProgramWindow> w;
    std::string path;
    QByteArray beforeStroke, saved;
};

void WalkSave(TProgramWindow& w) {
    w.form->Save1Click();
    w.fileNames->clear();
}

TWalkPrepared WalkPrepare(TProgram program) {
    TWalkPrepared p;
    p.w = std::make_unique<TProgramWindow>(program);
    TProgramWindow& w = *p.w;
    w.ShowActive();
    gm::TGraphicData& data = gm::GraphicData();
    const uint32_t ink = data.Palette32.at(1);
    w.Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
    w.Frames().AddNew(data.DefaultWidth, data.DefaultHeight);
    for (int i = 0; i < 3; ++i) w.Frames().Item(i)->Bitmap().SetPixel(i, 9, ink);
    w.Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, ink);
    w.form->RefreshFrameStrip();
    w.form->LayoutView();
    w.form->ColorOptionFrame()->ColorGridClick(1, 0);
    p.path = w.folder + (program == TProgram::Graphic ? "WALK.CX4" : "WALK.PTN");
    w.fileNames->push_back(QString::fromStdString(p.path));
    WalkSave(w);
    p.beforeStroke = WalkFileBytes(p.path);
    QTest::mouseClick(w.form->ToolButton("PenToolBtn"), Qt::LeftButton);
    QTest::mouseClick(w.form->DrawImage(), Qt::LeftButton, {}, ViewPoint(30, 5));
    WalkSave(w);
    p.saved = WalkFileBytes(p.path);
    // Saving ends a selection: the square is marked after it, off centre
    // so that a turn moves it.
    QTest::mouseClick(w.form->ToolButton("EditToolBtn"), Qt::LeftButton);
    Drag(*w.form, 1, 1, 7, 7);
    return p;
}

// Exit with the save question answered Cancel: true when it was asked.
bool WalkExitAsks(TProgramWindow& w) {
    bool asked = false;
    w.modalSteps->clear();
    w.Answer([&](QDialog& d) {
        asked = &d == &w.form->QueryFileSaveForm();
        if (asked) QTest::mouseClick(w.form->QueryFileSaveForm().CancelButton(), Qt::LeftButton);
        return 0;
    });
    w.Trigger("Exit1");
    w.modalSteps->clear();
    // Cancel keeps the window; without a question it closed, and is shown
    // again for the rest of the test.
    EXPECT_EQ(w.form->isVisible(), asked);
    if (!w.form->isVisible()) w.ShowActive();
    return asked;
}

void WalkUndo(TProgramWindow& w) {
    w.form->Timer1Timer();
    w.Trigger("MenuItemUndo");
}

TEST(ChangeRoad, EveryCommandAndControlIsOneMarkedUndoStepOrNoStepAtAll) {
    // Nothing leaves the window for the desktop.
    gm::SetOpenUrlHook([](const QUrl&) { return true; });
    gm::SetToolOpenFileHook([](const QString&, const QString&) { return QString(); });
    gm::SetToolColourHook([](TColor&) { return false; });
    for (TProgram program : {TProgram::Graphic, TProgram::Font}) {
        std::vector<TWalkUse> uses;
        {
            TWalkPrepared first = WalkPrepare(program);
            uses = WalkUses(*first.w->form);
        }
        ASSERT_FALSE(uses.empty());
        for (const TWalkUse& use : uses) {
            SCOPED_TRACE(std::string(ProgramName(program)) + ": " + use.name);
            TWalkPrepared p = WalkPrepare(program);
            if (testing::Test::HasFatalFailure()) return;
            TProgramWindow& w = *p.w;
            ASSERT_NE(p.saved, p.beforeStroke);
            const std::string name = gm::GraphicData().DocumentName;
            // Every dialog the use opens is answered as a user who makes
            // the change.
            for (int i = 0; i < 4; ++i)
                w.Answer([&w](QDialog& d) { return WalkAnswerWithAChange(w, d); });
            use.run(*w.form);
            w.modalSteps->clear();
            w.fileNames->clear();
            if (testing::Test::HasFatalFailure()) return;
            // A command that replaced the document asked before (another
            // test holds that); it is no step of this one.
            if (gm::GraphicData().DocumentName != name) continue;
            const bool asked = WalkExitAsks(w);
            WalkSave(w);
            const QByteArray after = WalkFileBytes(p.path);
            WalkUndo(w);
            WalkSave(w);
            const QByteArray undone = WalkFileBytes(p.path);
            if (after != p.saved) {
                EXPECT_TRUE(asked) << "the change is not marked";
                EXPECT_EQ(undone, p.saved) << "one Undo does not give back the file from before the change alone";
            } else {
                EXPECT_FALSE(asked) << "nothing changed, yet Exit asks";
                EXPECT_EQ(undone, p.beforeStroke) << "nothing changed, yet Undo did not take back the step before";
            }
        }
    }
    gm::SetOpenUrlHook(nullptr);
    gm::SetToolOpenFileHook(nullptr);
    gm::SetToolColourHook(nullptr);
}

// Clear takes a lifted or pasted picture away: the next click and Save do
// not bring it back.
TEST(ChangeRoad, ClearTakesALiftedOrPastedPictureOutOfWhatIsSaved) {
    struct TPicture {
        const char* name;
        std::function<void(TProgramWindow&)> make;
        TRect area;  // where the picture floats when Clear comes
    };
    const std::vector<TPicture> pictures = {
        {"lifted and moved", [](TProgramWindow& w) {
             QTest::mouseClick(w.form->ToolButton("EditToolBtn"), Qt::LeftButton);
             Drag(*w.form, 1, 1, 6, 6);
             Drag(*w.form, 3, 3, 13, 3);
         },
         TRect{11, 1, 17, 7}},
        {"pasted", [](TProgramWindow& w) {
             QImage picture(6, 4, QImage::Format_RGB32);
             picture.fill(Qt::red);
             QApplication::clipboard()->setImage(picture);
             w.Trigger("MenuItemPaste");
         },
         TRect{0, 0, 6, 4}},
    };
    for (const TPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        TProgramWindow w(TProgram::Graphic);
        w.ShowActive();
        gm::TGraphicData& data = gm::GraphicData();
        w.Frames().Item(0)->Bitmap().FillRect(TRect{2, 2, 6, 6}, data.Palette32.at(1));
        w.form->LayoutView();
        picture.make(w);
        ASSERT_TRUE(w.form->HasPendingWork());
        w.Trigger("Clear1");
        QTest::mouseClick(w.form->DrawImage(), Qt::LeftButton, {}, ViewPoint(40, 12));
        w.fileNames->push_back(QString::fromStdString(w.folder + "CLEARED.CX4"));
        WalkSave(w);
        const TBitmap32& frame = w.Frames().Item(0)->Bitmap();
        for (int y = picture.area.Top; y < picture.area.Bottom; ++y)
            for (int x = picture.area.Left; x < picture.area.Right; ++x)
                ASSERT_EQ(frame.Pixel(x, y) & 0x00FFFFFFu, 0u) << "the picture came back at " << x << "," << y;
        EXPECT_FALSE(w.form->HasPendingWork());
    }
}

}  // namespace
