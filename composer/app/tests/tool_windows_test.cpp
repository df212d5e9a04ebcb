// The main window's tool windows ("Graphic Frame", "European"): above the
// main window only, so that the program's dialogs and other programs'
// windows come in front of them.
#include "composer/app/tests/main_form_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/sign_setup.h"
#include "composer/text/european_input_form.h"
#include "composer/text/tool_panel.h"
#include "model/frame.h"
#include "model/graphic_items.h"

namespace {

class ToolWindowsTest : public MainFormTest {
public:
    void SetUp() override { Start(); }
    TGraphicFrameItemEditForm& GraphicTools() { return form->EditTools().GraphicItemEditForm(); }
    // A new graphic frame as the current frame, and the main window's
    // timer after it.
    void AddGraphicFrame() {
        form->AddAFrame1Click();
        ASSERT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
        Current()->RefreshTools();
        form->EditTools().TimerTimer();
    }
};

struct TToolWindowCase {
    const char* title;
    // Shows the window as the operator meets it and returns it.
    std::function<QWidget*(ToolWindowsTest&, TMainForm1&)> show;
};

TEST_F(ToolWindowsTest, EachToolWindowStaysAboveTheMainWindowOnly) {
    const TToolWindowCase cases[] = {
        {"Graphic Frame",
         [](ToolWindowsTest& test, TMainForm1&) -> QWidget* {
             test.AddGraphicFrame();
             return &test.GraphicTools();
         }},
        {"European",
         [](ToolWindowsTest&, TMainForm1& main) -> QWidget* {
             auto* eu = main.FormatCommands().ToolPanel().findChild<QToolButton*>("EUBtn");
             if (eu == nullptr) return nullptr;
             eu->click();
             return main.FormatCommands().ToolPanel().findChild<TEuropeanInputForm*>();
         }},
    };
    for (const TToolWindowCase& c : cases) {
        SCOPED_TRACE(c.title);
        QWidget* window = c.show(*this, *form);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        EXPECT_TRUE(window->isWindow());
        ASSERT_NE(window->parentWidget(), nullptr);
        EXPECT_EQ(window->parentWidget()->window(), form.get());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle());
        EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

// The new message's background frame brings up "BFrame Property" at start:
// below the frame, so that the frame the operator types for, and its
// buttons, stay in view while the text is typed.
TEST_F(ToolWindowsTest, TheBackgroundFrameWindowOfTheStartLeavesTheFrameInView) {
    EFrameControl* control = form->FrameControl(EditorState().CurrentIndex());
    ASSERT_NE(control, nullptr);
    QWidget& property = form->FormatCommands().BFramePropertyForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return property.isVisible(); }, 60000));
    QApplication::processEvents();
    const QRect frame(control->mapToGlobal(QPoint(0, 0)), control->size());
    EXPECT_FALSE(property.frameGeometry().intersects(frame))
        << property.frameGeometry().x() << "," << property.frameGeometry().y() << " over " << frame.x() << ","
        << frame.y() << " " << frame.width() << "x" << frame.height();
}

// A sign size that makes the frame taller (the Sign Size menu), or a larger
// zoom, brings the window below the grown frame: it never stays over the
// frame it edits.
TEST_F(MainFormTest, TheBackgroundFrameWindowMovesBelowTheFrameOfANewSignSize) {
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT",
                    BuildSignSetupFile(TComposerFixture::DefaultGeometry(),
                                       {{80, 2, 253, 0, 0, 0}, {128, 4, 253, 0, 0, 0}}));
    Start();
    QWidget& property = form->FormatCommands().BFramePropertyForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return property.isVisible(); }, 60000));
    QMenu* sizes = form->findChild<QMenu*>("SignSize1");
    ASSERT_NE(sizes, nullptr);
    ASSERT_EQ(sizes->actions().size(), 2);
    fixture.answers.push_back(TReportAnswer::Yes);
    sizes->actions()[1]->trigger();
    ASSERT_EQ(ProgramData().SignLines, 4);
    EFrameControl* control = form->FrameControl(EditorState().CurrentIndex());
    ASSERT_NE(control, nullptr);
    // The main window's tick follows the frame.
    auto frame = [&] { return QRect(control->mapToGlobal(QPoint(0, 0)), control->size()); };
    auto inView = [&] {
        return QTest::qWaitFor(
            [&] { return property.isVisible() && control->isVisible() && !property.frameGeometry().intersects(frame()); },
            20000);
    };
    EXPECT_TRUE(inView()) << property.frameGeometry().y() << " over " << frame().y() << "+" << frame().height();
    const int below = property.frameGeometry().top();
    auto* zoomIn = form->findChild<QToolButton*>("SpeedButton8");
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->click();
    ASSERT_GT(frame().bottom(), below) << "the zoom did not reach the window";
    EXPECT_TRUE(inView()) << property.frameGeometry().y() << " over " << frame().y() << "+" << frame().height();
}

// "L" brings the window in front again, still above the main window only.
TEST_F(ToolWindowsTest, TheGraphicFrameButtonLBringsTheWindowInFrontAndKeepsItAboveTheMainWindowOnly) {
    AddGraphicFrame();
    TGraphicFrameItemEditForm& tools = GraphicTools();
    ASSERT_TRUE(tools.isVisible());
    auto* l = tools.findChild<QToolButton*>("SpeedButton1");
    ASSERT_NE(l, nullptr);
    l->click();
    QApplication::processEvents();
    EXPECT_TRUE(tools.isVisible());
    EXPECT_FALSE(tools.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(tools.windowHandle()->transientParent(), form->windowHandle());
}

// Closed by the operator, the window stays closed while the same graphic
// frame is current; another graphic frame brings it back.
TEST_F(ToolWindowsTest, AClosedGraphicFrameWindowStaysClosedUntilTheCurrentFrameChanges) {
    AddGraphicFrame();
    TGraphicFrameItemEditForm& tools = GraphicTools();
    ASSERT_TRUE(tools.isVisible());
    tools.close();
    for (int tick = 0; tick < 3; ++tick) form->EditTools().TimerTimer();
    EXPECT_FALSE(tools.isVisible());

    // Back to the first frame: no graphic frame, no window.
    form->SelectFrame(0);
    form->EditTools().TimerTimer();
    EXPECT_FALSE(tools.isVisible());
    // The graphic frame again: the window comes back.
    form->SelectFrame(1);
    form->EditTools().TimerTimer();
    EXPECT_TRUE(tools.isVisible());
    // Another graphic frame after a close also brings it back.
    tools.close();
    form->EditTools().TimerTimer();
    EXPECT_FALSE(tools.isVisible());
    AddGraphicFrame();
    EXPECT_TRUE(tools.isVisible());
    // Leaving for a text frame hides it without counting as a close.
    form->AddAFrame1Click();
    form->EditTools().TimerTimer();
    EXPECT_FALSE(tools.isVisible());
    form->SelectFrame(2);
    form->EditTools().TimerTimer();
    EXPECT_TRUE(tools.isVisible());
}

// The Font button opens the font dialog with the text item's font as it
// is, underline and strike-out included: OK without a change keeps them.
TEST_F(ToolWindowsTest, TheGraphicFrameFontDialogOpensWithTheItemsUnderlineAndStrikeOut) {
    AddGraphicFrame();
    TGraphicFrameItemEditForm& tools = GraphicTools();
    tools.NewTextBtnClick();
    auto* item = dynamic_cast<GTextItem*>(Current()->GraphicEditor()->Selected());
    ASSERT_NE(item, nullptr);
    item->font.Underline = true;
    item->font.StrikeOut = true;
    tools.TimerTimer();
    ASSERT_TRUE(tools.TextPanel()->isVisible());
    bool underline = false, strikeOut = false;
    SetModalHook([&](QDialog& dialog) {
        auto& fonts = dynamic_cast<QFontDialog&>(dialog);
        underline = fonts.currentFont().underline();
        strikeOut = fonts.currentFont().strikeOut();
        dialog.accept();
        return dialog.result();
    });
    tools.findChild<QPushButton*>("Button1")->click();
    EXPECT_TRUE(underline);
    EXPECT_TRUE(strikeOut);
    EXPECT_TRUE(item->font.Underline);
    EXPECT_TRUE(item->font.StrikeOut);
}

// Page Up and Page Down in either colour list go to the main window, which
// changes the current frame, as anywhere else in the window.
TEST_F(ToolWindowsTest, PageUpAndPageDownInTheColourListsChangeTheCurrentFrame) {
    AddGraphicFrame();
    AddGraphicFrame();
    TGraphicFrameItemEditForm& tools = GraphicTools();
    tools.NewTextBtnClick();
    tools.TimerTimer();
    struct Row {
        const char* list;
        QComboBox* combo;
    };
    for (const Row& row : {Row{"text colour", tools.TextColorCombo()}, Row{"background colour", tools.BackColorCombo()}}) {
        SCOPED_TRACE(row.list);
        form->SelectFrame(2);
        const int chosen = row.combo->currentIndex();
        QTest::keyClick(row.combo, Qt::Key_PageUp);
        EXPECT_EQ(EditorState().CurrentIndex(), 1);
        QTest::keyClick(row.combo, Qt::Key_PageDown);
        EXPECT_EQ(EditorState().CurrentIndex(), 2);
        // Other keys still leave the list as it is.
        QTest::keyClick(row.combo, Qt::Key_Down);
        EXPECT_EQ(row.combo->currentIndex(), chosen);
    }
}

}  // namespace
