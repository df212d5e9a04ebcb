// Every command of the main window's menus that writes a file the operator
// names, found by its mark (Save, Save As, Export ...), pointed at a folder
// that already holds files of the names it would write.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>

#include "base/file_util.h"
#include "base/tests/user_files_check.h"
#include "model/animation.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "main_window_entries.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler_fixture.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/scheduler_hooks.h"
#include "winkit/tests/writing_commands.h"

using namespace scheduler_test;

namespace {

// The files of the start folder (the program folder) that the scheduler's
// own work keeps, relative to it, each with its reason.
const std::map<std::string, std::string> kSchedulersOwnFiles = {
    {"signscheduler.ini", "the program's settings"},
    {"Control.cmd", "the command file a send writes for the sign, the program's own working file"},
};

// While it lives, the volume dialog of an export is answered with the
// volume, and any other modal window is closed unanswered.
class TVolumeAnswer {
public:
    // Answers through the program's modal run (the fixture's dialogs): the
    // volume chooser picks the volume, any other dialog is cancelled.
    TVolumeAnswer(std::string volume, TModalAnswers& dialogs) : dialogs_(dialogs) {
        dialogs_.handlers.clear();
        for (int i = 0; i < 8; ++i)
            dialogs_.Answer<TSelectDiskForm>([volume](TSelectDiskForm& disk) {
                disk.FillDrives({{volume, "test volume"}});
                disk.DriveList->setCurrentRow(0);
                QTest::mouseClick(disk.BitBtn1, Qt::LeftButton);
            });
        // A modal window shown past the program's modal run is closed.
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* dialog = dynamic_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        timer_.start(20);
    }
    ~TVolumeAnswer() { dialogs_.handlers.clear(); }
    TVolumeAnswer(const TVolumeAnswer&) = delete;
    TVolumeAnswer& operator=(const TVolumeAnswer&) = delete;

private:
    TModalAnswers& dialogs_;
    QTimer timer_;
};

// The folders of the writing walks: msgs/A.S99, the open schedule
// own/mine.sfh, and out/ (with its export folder) holding files of every
// name the commands are given; the scheduler with own/mine.sfh open.
struct TWritingFolders {
    std::string out, exported;
    std::unique_ptr<TScheduleEditForm> form;
};

class WritingCommands : public TWindowTest {
protected:
    TWritingFolders PrepareFolders() {
        EXPECT_TRUE(ForceDirectories(folder / "msgs"));
        EXPECT_TRUE(ForceDirectories(folder / "own"));
        WriteFileAtomic(folder / "msgs/A.S99", "message", 7);
        WriteFileSchedule(folder / "own/mine.sfh", {folder / "msgs/A.S99"});
        TWritingFolders f;
        f.out = folder / "out/";
        f.exported = TScheduleSender::ExportFolderOf(f.out);
        EXPECT_TRUE(ForceDirectories(f.exported));
        for (const std::string& path : {f.out + "taken.sfh", f.out + "taken.sar", f.out + "taken",
                                        f.out + "taken.LOG", f.out + "taken.txt", f.exported + "A.S99",
                                        f.exported + "Control.cmd"})
            WriteFileAtomic(path, "theirs", 6);
        f.form = Open();
        chooser.paths.push_back(folder / "own/mine.sfh");
        f.form->OpenSchedule1->trigger();
        return f;
    }
};

// With No to every question, nothing in the chosen folder changes: a name
// typed without its extension is asked about as the file it becomes, and
// the export asks before it replaces a file that no export wrote (the
// command file included). Save writes the open schedule's own file alone.
TEST_F(WritingCommands, EveryWritingCommandAsksBeforeReplacingAndWithNoChangesNothing) {
    TWritingFolders f = PrepareFolders();
    const std::string& out = f.out;
    const std::string& exported = f.exported;
    auto& form = f.form;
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
        // Every folder under the test's root, but the program's own files.
        const TTreeSnapshot tree(folder.Path());
        {
            const TVolumeAnswer volume(out, dialogs);
            action->trigger();
            QApplication::processEvents();
        }
        chooser.paths.clear();
        std::set<std::string> own;
        for (const auto& [name, reason] : kSchedulersOwnFiles) own.insert(name);
        if (save) own.insert("own/mine.sfh");
        EXPECT_TRUE(tree.Changed(own).empty()) << ::testing::PrintToString(tree.Changed(own));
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

// Every command of the window, whatever its name, with the file dialog
// answering a name whose files exist, the volume dialog the folder and
// every question answered No: no file of the folders is written or removed
// without a question. Save alone writes the open schedule's own file.
TEST_F(WritingCommands, NoCommandWritesOrRemovesAFileWithoutAQuestion) {
    TWritingFolders f = PrepareFolders();
    const std::string& out = f.out;
    const std::string& exported = f.exported;
    auto& form = f.form;
    ASSERT_EQ(form->Document().FileName, folder / "own/mine.sfh");
    // Left out, each with its reason.
    const std::map<QString, QString> left = {{"Exit1", "closes the scheduler"}};
    const std::vector<QAction*> commands = winkit_test::EveryCommand(form.get(), left);
    ASSERT_GT(commands.size(), 20u);
    for (QAction* action : commands) {
        if (!action->isEnabled()) continue;
        SCOPED_TRACE(action->objectName().toStdString() + " " + action->text().toStdString());
        if (form->Document().Shown.Count() > 0) form->Document().Shown.Items(0).Weekdays ^= 1;
        form->Document().Modified = true;
        messages.answers.clear();
        chooser.paths.assign(4, out + "taken");
        const TFolderSnapshot outFolder(out), exportFolder(exported), ownFolder(folder / "own"),
            msgsFolder(folder / "msgs");
        // Every folder under the test's root, but the program's own files.
        const TTreeSnapshot tree(folder.Path());
        {
            const TVolumeAnswer volume(out, dialogs);
            action->trigger();
            QApplication::processEvents();
        }
        chooser.paths.clear();
        std::set<std::string> own;
        for (const auto& [name, reason] : kSchedulersOwnFiles) own.insert(name);
        if (action == form->SaveSchedule1) own.insert("own/mine.sfh");
        EXPECT_TRUE(tree.Changed(own).empty()) << "written without a question: "
                                               << ::testing::PrintToString(tree.Changed(own));
        EXPECT_TRUE(outFolder.Changed().empty()) << "written without a question: "
                                                 << ::testing::PrintToString(outFolder.Changed());
        EXPECT_TRUE(exportFolder.Changed().empty()) << ::testing::PrintToString(exportFolder.Changed());
        EXPECT_TRUE(msgsFolder.Changed().empty()) << ::testing::PrintToString(msgsFolder.Changed());
        if (action != form->SaveSchedule1) {
            EXPECT_TRUE(ownFolder.Changed().empty()) << ::testing::PrintToString(ownFolder.Changed());
        }
        if (!form->isVisible()) form->show();
    }
}

// Every command that writes a message file (Export to disk, and any added
// later, found by its mark), every question answered Yes, writes it whole:
// each file the written message's list names (its animation file) lies
// beside it, in whatever folder under the chosen one the command wrote
// into; a row that leaves one out fails naming it.
TEST_F(WritingCommands, EveryCommandThatWritesAMessageWritesEveryFileOfItsList) {
    EXPECT_TRUE(ForceDirectories(folder / "msgs"));
    EXPECT_TRUE(ForceDirectories(folder / "own"));
    // A message as the composer saves it that plays an animation kept in a
    // file of its own beside it.
    const TProgramData saved = ProgramData();
    ProgramData().SignWidth = 80;
    ProgramData().SignLines = 2;
    ProgramData().RowHeight = 8;
    MessageDocument().Clear();
    WriteFileAtomic(folder / "msgs/MOVE.ANI", std::string(700, 'a').data(), 700);
    auto animation = std::make_unique<ANIMA>();
    animation->tag = kAnimaExternalTag;
    animation->fileName = folder / "msgs/MOVE.ANI";
    ASSERT_GE(MessageDocument().animations.Add(std::move(animation)), 0);
    auto played = std::make_unique<EFrame>(80, 2);
    played->type = kFrameAnimation;
    played->message.SetTexts({231, 0, 1, 10, 10, 13}, {13});
    MessageDocument().frames.push_back(std::move(played));
    SaveMessageFile(folder / "msgs/A.S8B", TLinkSettings());
    MessageDocument().Clear();
    ProgramData() = saved;
    WriteFileSchedule(folder / "own/mine.sfh", {folder / "msgs/A.S8B"});
    auto form = Open();
    chooser.paths.push_back(folder / "own/mine.sfh");
    form->OpenSchedule1->trigger();
    ASSERT_EQ(form->Document().FileName, folder / "own/mine.sfh");
    int wrote = 0, n = 0;
    for (QAction* action : winkit_test::WritingCommands(form->menuBar())) {
        if (action == form->SaveSchedule1) continue;
        SCOPED_TRACE(action->text().toStdString());
        const std::string out = folder / ("whole" + std::to_string(++n) + "/");
        EXPECT_TRUE(ForceDirectories(TScheduleSender::ExportFolderOf(out)));
        messages.answers.assign(8, TReportAnswer::Yes);
        chooser.paths.assign(4, out + "copy");
        {
            const TVolumeAnswer volume(out, dialogs);
            action->trigger();
            QApplication::processEvents();
        }
        chooser.paths.clear();
        wrote += winkit_test::ExpectCarriedFilesUnder(out);
    }
    EXPECT_GE(wrote, 1) << "Export to disk writes the message";
}

// On a French desktop the Remote Schedule Manager's Save As, run by the
// scheduler, asks in the scheduler's own box in French, caption included,
// before it replaces a schedule file; with No the file stays.
TEST_F(WritingCommands, TheRemoteSchedulesSaveAsAsksInFrenchInTheSchedulersBox) {
    SetSchedulerResourceFolder(SIGN_RESOURCE_DIR);
    ASSERT_TRUE(InstallSchedulerLanguage("FRENCH"));
    auto form = Open();
    form->MessageBox().Install();
    WriteFileAtomic(folder / "mysched.seh", "theirs", 6);
    TRemoteScheduleForm remote;
    ScheduleList sign;
    Scheduledata entry;
    entry.Name = "SHOW.S8B";
    sign.Add(entry);
    remote.ShowSchedule(sign);
    remote.AskSaveName = [this] { return folder / "mysched"; };
    QStringList shown;
    SetModalDialogHook([&shown](QDialog& d) {
        if (auto* box = dynamic_cast<TMyMessageBox*>(&d)) shown << box->windowTitle() + "|" + box->Label1->text();
        return static_cast<int>(mrNo);
    });
    remote.SaveBtn->click();
    SetModalDialogHook(nullptr);
    EXPECT_TRUE(InstallSchedulerLanguage("ENGLISH"));
    EXPECT_EQ(shown.join("\n---\n").toStdString(),
              "Avertissement|" + folder / "mysched.seh" + " existe déjà.\nVoulez-vous le remplacer ?");
    EXPECT_EQ(ReadWholeFile(folder / "mysched.seh"), (std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));
}

}  // namespace
