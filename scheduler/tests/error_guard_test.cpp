// An error that no command caught, and settings that cannot be written at
// the end: the scheduler shows them in its error box and goes on, or ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>
#include <stdexcept>

#include "base/exceptions.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler_fixture.h"
#include "winkit/guarded_application.h"

using namespace scheduler_test;

namespace {

using SchedulerErrorGuard = TWindowTest;

// A folder where the file should be: writing the file fails, also as root.
void BlockFile(const std::string& path) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
}

TEST_F(SchedulerErrorGuard, AnErrorLeavingACommandWaitsInTheErrorBoxAndTheWindowGoesOn) {
    ASSERT_NE(dynamic_cast<winkit::TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    auto form = Open();
    // The program's own boxes, as it installs them at start.
    form->MessageBox().Install();
    std::string shown;
    dialogs.handlers.push_back([&shown](QDialog& d) {
        if (auto* box = dynamic_cast<TMyMessageBox*>(&d)) shown = box->Label1->text().toStdString();
        return static_cast<int>(QDialog::Accepted);
    });
    QMetaObject::invokeMethod(
        form.get(), [] { throw EWriteError("Cannot write \"Control.cmd\""); }, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"TMyMessageBox"});
    EXPECT_EQ(shown, "Cannot write \"Control.cmd\"");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SchedulerErrorGuard, SettingsThatCannotBeWrittenAtTheEndAreShown) {
    auto form = Open();
    BlockFile(folder / "signscheduler.ini");
    BlockFile(folder / "SignScheduler.Dat");
    messages.messages.clear();
    ASSERT_TRUE(form->close());
    EXPECT_NO_THROW(form.reset());
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[0].find("signscheduler.ini"), std::string::npos) << messages.messages[0];
    EXPECT_NE(messages.messages[1].find("SignScheduler.Dat"), std::string::npos) << messages.messages[1];
}

}  // namespace
