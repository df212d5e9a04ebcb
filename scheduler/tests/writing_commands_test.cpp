// Every command of the main window's menus that writes a file the operator
// names, found by its text (Save, Save As, Export ...), pointed at a folder
// that already holds files of the names it would write.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "base/file_util.h"
#include "base/tests/user_files_check.h"
#include "main_window_entries.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler_fixture.h"
#include "schedlink/forms/select_disk_form.h"
#include "winkit/tests/writing_commands.h"

using namespace scheduler_test;

namespace {

// While it lives, the volume dialog of an export is answered with the
// volume, and any other modal window is closed unanswered.
class TVolumeAnswer {
public:
    explicit TVolumeAnswer(std::string volume) : volume_(std::move(volume)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* disk = dynamic_cast<TSelectDiskForm*>(modal)) {
                disk->FillDrives({{volume_, "test volume"}});
                disk->DriveList->setCurrentRow(0);
                QTest::mouseClick(disk->BitBtn1, Qt::LeftButton);
            } else if (auto* dialog = dynamic_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        timer_.start(20);
    }

private:
    std::string volume_;
    QTimer timer_;
};

using WritingCommands = TWindowTest;

// With No to every question, nothing in the chosen folder changes: a name
// typed without its extension is asked about as the file it becomes, and
// the export asks before it replaces a file that no export wrote (the
// command file included). Save writes the open schedule's own file alone.
TEST_F(WritingCommands, EveryWritingCommandAsksBeforeReplacingAndWithNoChangesNothing) {
    ForceDirectories(folder / "msgs");
    ForceDirectories(folder / "own");
    WriteFileAtomic(folder / "msgs/A.S99", "message", 7);
    WriteFileSchedule(folder / "own/mine.sfh", {folder / "msgs/A.S99"});
    const std::string out = folder / "out/";
    const std::string exported = TScheduleSender::ExportFolderOf(out);
    ForceDirectories(exported);
    for (const std::string& path : {out + "taken.sfh", out + "taken.sar", out + "taken", exported + "A.S99",
                                    exported + "Control.cmd"})
        WriteFileAtomic(path, "theirs", 6);
    auto form = Open();
    chooser.paths.push_back(folder / "own/mine.sfh");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(form->Document().FileName, folder / "own/mine.sfh");

    int commands = 0;
    for (QAction* action : winkit_test::WritingCommands(form->menuBar())) {
        SCOPED_TRACE(action->text().toStdString());
        ++commands;
        // An edit not saved yet.
        form->Document().Shown.Items(0).Weekdays ^= 1;
        form->Document().Modified = true;
        const bool save = action == form->SaveSchedule1;
        messages.questions.clear();
        messages.answers.clear();
        chooser.paths.assign(4, out + "taken");
        const TFolderSnapshot outFolder(out), exportFolder(exported), ownFolder(folder / "own");
        {
            const TVolumeAnswer volume(out);
            action->trigger();
            QApplication::processEvents();
        }
        chooser.paths.clear();
        EXPECT_TRUE(outFolder.Changed().empty()) << ::testing::PrintToString(outFolder.Changed());
        EXPECT_TRUE(exportFolder.Changed().empty()) << ::testing::PrintToString(exportFolder.Changed());
        if (save) {
            EXPECT_TRUE(messages.questions.empty()) << ::testing::PrintToString(messages.questions);
            EXPECT_EQ(ownFolder.Changed(), std::vector<std::string>{"mine.sfh"});
        } else {
            EXPECT_FALSE(messages.questions.empty()) << "nothing was asked";
            EXPECT_TRUE(ownFolder.Changed().empty()) << ::testing::PrintToString(ownFolder.Changed());
        }
        for (const std::string& q : messages.questions)
            EXPECT_TRUE(q.find(out + "taken.sfh") != std::string::npos || q.find(exported) != std::string::npos)
                << q;
    }
    EXPECT_GE(commands, 3) << "Save, Save As and Export to disk";
}

}  // namespace
