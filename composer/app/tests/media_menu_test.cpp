// The main window's media windows and its "Media Browser" menu item.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <memory>

#include "composer/app/main_form.h"
#include "composer/app/media_menu.h"
#include "composer/testsupport/composer_fixture.h"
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

TEST_F(MediaMenuTest, PreviewProgramKeepsTheBrowserHidden) {
    ProgramData().PreviewMode = 1;
    Start();
    EXPECT_FALSE(form->MediaMenu().MediaBrowseForm().isVisible());
    ProgramData().PreviewMode = 0;
}
