// The main window's media windows and its "Media Browser" menu item.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/app/media_menu.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/frame_pickers.h"
#include "composer/testsupport/composer_fixture.h"
#include "composer/text/tool_panel.h"
#include "model/program_data.h"
#include "preview/media_browse_form.h"
#include "preview/progress_form.h"
#include "preview/video_encode_form.h"

namespace {

class MediaMenuTest : public ::testing::Test {
protected:
    void Start() {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (form) {
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
    }
    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};

}  // namespace

TEST_F(MediaMenuTest, MediaBrowserItemShowsAndClosesTheBrowser) {
    Start();
    TMediaMenu& media = form->MediaMenu();
    QAction* item = form->findChild<QAction*>("MenuItemMediaBrowser");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Media Browser");
    EXPECT_TRUE(media.MediaBrowseForm().isVisible());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(media.MediaBrowseForm().isVisible());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(media.MediaBrowseForm().isVisible());
    EXPECT_TRUE(item->isChecked());
    // Closed by its own close button: the tick goes too.
    media.MediaBrowseForm().close();
    EXPECT_FALSE(item->isChecked());
    // The converter's output folder is made with the window.
    EXPECT_EQ(media.VideoEncodeForm().OutputFolder(), fixture.folder + "Convert/");
    EXPECT_FALSE(media.ProgressForm().isVisible());
}

// The browser's view menu and buttons follow the composer's language.
TEST_F(MediaMenuTest, TheBrowsersViewMenuAndButtonsFollowTheLanguage) {
    Start();
    TMediaBrowseForm& browser = form->MediaMenu().MediaBrowseForm();
    auto texts = [&browser] {
        QStringList shown{browser.windowTitle()};
        for (QAction* item : browser.pmnViews->actions()) shown << item->text();
        for (QToolButton* b : browser.findChildren<QToolButton*>())
            if (!b->toolTip().isEmpty()) shown << b->toolTip();
        return shown.join(" | ").toStdString();
    };
    const std::string english = texts();
    EXPECT_EQ(english,
              "Media Browser | &Large Icons | &Small Icons | &ListView | &Report View | Browse | Up One Level | "
              "Large Icons | Small Icons | List View | Report View");
    form->French1Click();
    QApplication::processEvents();
    EXPECT_EQ(texts(),
              "Navigateur de médias | &Grandes icônes | &Petites icônes | &Liste | &Détails | Parcourir | "
              "Dossier parent | Grandes icônes | Petites icônes | Liste | Détails");
    form->English1Click();
    QApplication::processEvents();
    EXPECT_EQ(texts(), english);
}

TEST_F(MediaMenuTest, PreviewProgramKeepsTheBrowserHidden) {
    ProgramData().PreviewMode = 1;
    Start();
    EXPECT_FALSE(form->MediaMenu().MediaBrowseForm().isVisible());
    ProgramData().PreviewMode = 0;
}

// At the first start the floating tool windows lie wholly inside the
// screen's available area, their frames included, and leave the main
// window's menu bar free.
TEST_F(MediaMenuTest, ToolWindowsStartInsideTheScreenAndClearOfTheMenuBar) {
    Start();
    auto* button = form->FormatCommands().ToolPanel().findChild<QToolButton*>("TokenBtn");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QWidget* bar = form->menuWidget();
    ASSERT_NE(bar, nullptr);
    const QRect barArea(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QWidget* tools[] = {&form->MediaMenu().MediaBrowseForm(), &form->EditTools().TokenSelectForm()};
    for (QWidget* tool : tools) {
        SCOPED_TRACE(tool->objectName().toStdString());
        ASSERT_TRUE(tool->isVisible());
        const QRect outer = tool->frameGeometry();
        EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                          << outer.height() << " outside " << area.width() << "x" << area.height();
        EXPECT_FALSE(outer.intersects(barArea)) << "covers the menu bar";
    }
}

// A bounds rectangle is moved, and shrunk where it must be, so that it
// lies inside the area with room for the frame.
TEST(ToolWindowPlacement, FitIntoAreaKeepsTheFrameInside) {
    const QRect area(0, 0, 800, 600);
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        QRect bounds, expected;
    } cases[] = {
        {{950, 130, 280, 450}, {516, 130, 280, 450}},  // off the right edge
        {{100, 0, 200, 200}, {100, 30, 200, 200}},     // title bar above the screen
        {{-50, 500, 200, 200}, {4, 396, 200, 200}},    // left and bottom
        {{10, 40, 900, 700}, {4, 30, 792, 566}},       // larger than the screen
        {{300, 200, 100, 100}, {300, 200, 100, 100}},  // already inside
    };
    for (const Case& c : cases) EXPECT_EQ(FitIntoArea(c.bounds, area, frame), c.expected) << c.bounds.x();
}
