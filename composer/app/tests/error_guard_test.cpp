// Commands, the start and the end of the program that cannot write their
// files: the error is shown and the composer goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <filesystem>
#include <string>

#include "main_form_fixture.h"
#include "winkit/guarded_application.h"

namespace {

// A folder where the file should be: writing the file fails, also as root.
void BlockFile(const std::string& path) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
}

// The main window of its own program folder (main_form_fixture.h), its
// menu commands clicked so that they run from the event loop.
class ComposerErrorGuard : public MainFormTest {
protected:
    void Click(const char* name) {
        QAction* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
    }
    // The one error shown names the file.
    void ExpectErrorAbout(const std::string& file, const std::string& what) {
        ASSERT_EQ(fixture.messages.size(), 1u) << what;
        EXPECT_NE(fixture.messages[0].text.find(file), std::string::npos) << what << ": " << fixture.messages[0].text;
        EXPECT_EQ(fixture.messages[0].icon, TReportIcon::Error) << what;
    }
};

TEST_F(ComposerErrorGuard, CommandsThatCannotWriteShowTheErrorAndTheComposerGoesOn) {
    ASSERT_NE(dynamic_cast<winkit::TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    Start();
    BlockFile(fixture.folder + "graphicmaker.dat");
    BlockFile(fixture.folder + "signcomposer.ini");
    const struct {
        const char* action;
        const char* file;
    } cases[] = {
        {"MenuLogoEdit", "graphicmaker.dat"},           // Logo > Nuvix Graphic Creator
        {"PelkGraphicCreator1", "graphicmaker.dat"},    // File > Nuvix Graphic Creator
        {"MenuItemStandardTool", "signcomposer.ini"},   // View > Standard Tool
        {"MenuItemFrameInspector", "signcomposer.ini"}, // View > Frame Inspector
        {"MenuItemSkin1", "signcomposer.ini"},          // Skin > Default
    };
    for (const auto& c : cases) {
        fixture.messages.clear();
        const int unguarded = winkit::TGuardedApplication::UnguardedExceptions();
        Click(c.action);
        ExpectErrorAbout(c.file, c.action);
        EXPECT_TRUE(form->isVisible()) << c.action;
        // Caught where Qt entered the command, not after unwinding Qt's frames.
        EXPECT_EQ(winkit::TGuardedApplication::UnguardedExceptions(), unguarded) << c.action;
    }
    // The composer still works.
    const size_t frames = MessageDocument().frames.size();
    fixture.messages.clear();
    Click("AddFrame1");
    EXPECT_EQ(MessageDocument().frames.size(), frames + 1);
    EXPECT_TRUE(fixture.messages.empty());
}

TEST_F(ComposerErrorGuard, AProgramFolderWhoseSettingsCannotBeWrittenStartsAndEndsTheComposer) {
    BlockFile(fixture.folder + "signcomposer.ini");
    ASSERT_NO_THROW(Start());
    ASSERT_TRUE(form->isVisible());
    for (const TShownMessage& m : fixture.messages) EXPECT_EQ(m.icon, TReportIcon::Error) << m.text;
    // The end: the settings written at close are shown as not written,
    // and the window closes.
    fixture.messages.clear();
    ProgramData().MessageModified = 0;
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ExpectErrorAbout("signcomposer.ini", "close");
    EXPECT_NO_THROW(form.reset());
}

}  // namespace
