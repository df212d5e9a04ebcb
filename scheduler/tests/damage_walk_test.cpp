// The scheduler's damage walk: every command of the main window that opens
// a file, with each extension its file dialog's filter offers, given that
// file in every form of damage. Each is refused whole: a box names the
// file, no box says success, the schedule open stays as it was, and the
// file's bytes stay as they were; nothing hangs on a FIFO.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "base/crc.h"
#include "base/file_util.h"
#include "base/report.h"
#include "schedule/hotkey_file.h"
#include "scheduler/command_line.h"
#include "scheduler/transfer_windows.h"
#include "scheduler/forms/date_time_input_form.h"
#include "scheduler/forms/play_item_panel.h"
#include "signlink/command_file.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/transfer_logs.h"
#include "transfer/tests/transfer_test_support.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "winkit/file_dialog.h"
#include "winkit/tests/damage_walk.h"
#include "winkit/tests/writing_commands.h"

using namespace scheduler_test;

namespace {

// The commands the walk leaves out, with the reason.
const std::map<QString, QString>& CommandsLeftOut() {
    static const std::map<QString, QString> left = {
        {"Exit1", "closes the scheduler"},
    };
    return left;
}

class SchedulerDamageWalk : public TWindowTest {
protected:
    void SetUp() override {
        form = Open();
        walkFolder = folder / "walk/";
        EXPECT_TRUE(ForceDirectories(walkFolder));
        // The chooser's own request, with its filter: the program's hook
        // (which gets no filter) is set aside.
        SetSchedulerFileNameHook(nullptr);
        winkit::SetFileDialogHook([this](const winkit::TFileRequest& request) {
            requests.push_back(request);
            if (request.save || answers.empty()) return QString();
            const std::string name = answers.front();
            answers.pop_front();
            return QString::fromStdString(name);
        });
    }
    void TearDown() override { winkit::SetFileDialogHook(nullptr); }

    // A whole file of the extension's kind; "" when the walk has none.
    std::string GoodFile(const std::string& ext) {
        const std::string good = folder / ("good." + ext);
        if (ext == "SFH" || ext == "SEH") {
            WriteFileSchedule(good, {});
        } else if (ext == "SAR") {
            // An archive of no entry, as the window saves it.
            WriteFileSchedule(folder / "none.sfh", {});
            std::deque<std::string> names{folder / "none.sfh", good};
            SetSchedulerFileNameHook([&names](TSchedulerFileDialog, const QString&, const QString&) {
                if (names.empty()) return QString();
                const QString p = QString::fromStdString(names.front());
                names.pop_front();
                return p;
            });
            auto saver = Open();
            saver->OpenSchedule1->trigger();
            EXPECT_TRUE(saver->SaveScheduleAs1Click()) << ::testing::PrintToString(messages.messages);
            SetSchedulerFileNameHook(nullptr);
            saver->Document().Modified = false;
            saver.reset();
        } else {
            return std::string();
        }
        return damage_walk::ReadBytes(good);
    }

    void ExpectRefused(QAction* command, const std::string& path, const std::string& good) {
        const std::string source = damage_walk::Fingerprint(path);
        const std::string fileName = form->Document().FileName;
        const int entries = form->Document().Shown.Count();
        messages.messages.clear();
        answers.assign({path});
        {
            const damage_walk::TFifoFeeder feeder(path, good);
            command->trigger();
            QApplication::processEvents();
        }
        answers.clear();
        ++casesRun;
        std::string shown;
        bool named = false, success = false;
        for (const std::string& m : messages.messages) {
            shown += m + "\n";
            named = named || m.find(ExtractFileName(path)) != std::string::npos;
            success = success || QString::fromStdString(m).contains("success", Qt::CaseInsensitive);
        }
        EXPECT_TRUE(named) << "no box names the file; shown:\n" << shown;
        EXPECT_FALSE(success) << shown;
        EXPECT_EQ(form->Document().FileName, fileName);
        EXPECT_EQ(form->Document().Shown.Count(), entries);
        EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
    }

    std::unique_ptr<TScheduleEditForm> form;
    std::string walkFolder;
    std::deque<std::string> answers;
    std::vector<winkit::TFileRequest> requests;
    int casesRun = 0;
};

// Every command of the main window that opens a file through a chooser,
// with each extension of the chooser's filter, in every form of damage.
TEST_F(SchedulerDamageWalk, EveryCommandThatOpensAFileRefusesItDamaged) {
    std::vector<std::pair<QAction*, QString>> opening;
    for (QAction* command : winkit_test::EveryCommand(form.get(), CommandsLeftOut())) {
        if (!command->isEnabled()) continue;
        requests.clear();
        command->trigger();
        QApplication::processEvents();
        if (!form->isVisible()) form->show();
        for (const winkit::TFileRequest& r : requests) {
            if (!r.save && !r.chooseFolder) {
                opening.emplace_back(command, r.filter);
                break;
            }
        }
        form->Document().Modified = false;
    }
    std::set<QString> names;
    for (const auto& [command, filter] : opening) names.insert(command->objectName());
    EXPECT_TRUE(names.count("OpenSchedule1")) << "Open is found";
    for (const auto& [command, filter] : opening) {
        SCOPED_TRACE(command->objectName().toStdString() + " " + filter.toStdString());
        const std::vector<std::string> exts = damage_walk::FilterExtensions(filter);
        EXPECT_FALSE(exts.empty());
        for (const std::string& ext : exts) {
            const std::string good = GoodFile(ext);
            const std::string path = walkFolder + "DAMAGED." + ext;
            for (const damage_walk::TDamageForm& damage :
                 damage_walk::DamageForms(good, "This is a text file, not a schedule.\n")) {
                if (good.empty() && damage.name.rfind("cut", 0) == 0) continue;  // nothing to cut
                SCOPED_TRACE(ext + ": " + damage.name);
                damage_walk::Clear(path);
                damage.make(path);
                ExpectRefused(command, path, good);
                damage_walk::Clear(path);
            }
        }
    }
    std::cout << "scheduler damage walk: " << opening.size() << " commands, " << casesRun << " cases\n";
}

// Add (the entry dialog's file chooser) of a file schedule, given a
// message in every form of damage: the chooser's file is refused with a box
// naming it, no entry names the file, and the file stays as it was.
TEST_F(SchedulerDamageWalk, AddMessageRefusesADamagedMessage) {
    form->NewFileSchedule1->trigger();
    QApplication::processEvents();
    const std::string good = transfer_test::WholeMessage("walk");
    const std::string path = walkFolder + "DAMAGED.S8D";
    const std::string picture("\x34\x12\x02\x00\x08\x00\x08\x00\x01\x02\x03\x04", 12);
    int cases = 0;
    for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(good, picture)) {
        SCOPED_TRACE(damage.name);
        damage_walk::Clear(path);
        damage.make(path);
        const std::string source = damage_walk::Fingerprint(path);
        messages.messages.clear();
        dialogs.Answer<TDateTimeInputForm>([&](TDateTimeInputForm& d) {
            answers.assign({path});
            d.PlayItem->BrowseButton->click();
            answers.clear();
            d.OkButton->click();
        });
        {
            const damage_walk::TFifoFeeder feeder(path, good);
            form->NewBtn->click();
            QApplication::processEvents();
        }
        ++cases;
        bool named = false;
        for (const std::string& m : messages.messages) named = named || m.find(ExtractFileName(path)) != std::string::npos;
        EXPECT_TRUE(named) << "no box names the file: " << ::testing::PrintToString(messages.messages);
        for (int i = 0; i < form->Document().Shown.Count(); ++i)
            EXPECT_NE(form->Document().Shown.Items(i).Name, path) << "the entry took the damaged file";
        EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
        damage_walk::Clear(path);
    }
    form->Document().Modified = false;
    std::cout << "scheduler damage walk of Add: " << cases << " cases\n";
}

// Send Schedule from the window with a schedule whose message is damaged,
// in every form: the whole send is refused before anything goes (the
// loopback sign receives nothing), a box names the file and none says
// success, and the file stays as it was.
TEST_F(SchedulerDamageWalk, SendScheduleRefusesADamagedMessage) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    // The window's exit writes its settings (and ends the pump's hook): the
    // sign's go in after it.
    form.reset();
    transfer_test::WriteLoopbackIni(folder.Path(), sign.Port());
    Ini().WriteBool("Setup", "LOCAL", false);
    form = Open();
    sign.ServeFromPump();
    form->Transfer().Timings = transfer_test::FastTimings();
    const std::string good = transfer_test::WholeMessage("walk");
    const std::string path = walkFolder + "DAMAGED.S8D";
    damage_walk::WriteBytes(path, good);
    WriteFileSchedule(folder / "walk.sfh", {path});
    answers.assign({folder / "walk.sfh"});
    form->OpenSchedule1->trigger();
    QApplication::processEvents();
    ASSERT_EQ(form->Document().FileName, folder / "walk.sfh") << ::testing::PrintToString(messages.messages);
    // The row stands for a whole message: the good file goes.
    messages.messages.clear();
    form->SendSchedule1->trigger();
    ASSERT_FALSE(sign.ReceivedOrder().empty()) << ::testing::PrintToString(messages.messages);
    // A message with a count larger than its data, its CRC made right: the
    // 405 header, an empty sub-file table and one back logo whose name is
    // longer than what follows.
    std::string counted = std::string("\x95\x01\0\0\0\0\xFD\x00\x50\x00\x10\x00\x01\x00\x01\x00\xF0\x00", 18);
    const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(counted.data()) + 6, counted.size() - 6);
    for (int i = 0; i < 4; ++i) counted[2 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
    const std::string picture("\x34\x12\x02\x00\x08\x00\x08\x00\x01\x02\x03\x04", 12);
    // The day's send log (its name is known once it is open).
    const auto sendLog = [] {
        OpenSendLog();
        const std::string path = SendLogPath();
        CloseSendLog();
        return path;
    };
    int cases = 0;
    for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(good, picture, counted)) {
        SCOPED_TRACE(damage.name);
        damage_walk::Clear(path);
        damage.make(path);
        const size_t received = sign.ReceivedOrder().size();
        const size_t logged = damage_walk::ReadBytes(sendLog()).size();
        ExpectRefused(form->SendSchedule1, path, good);
        EXPECT_EQ(sign.ReceivedOrder().size(), received) << "sent";
        // The send log tells the refusal, naming the file.
        const std::string log = damage_walk::ReadBytes(sendLog());
        EXPECT_NE(log.find(path, std::min(logged, log.size())), std::string::npos) << log;
        ++cases;
        damage_walk::Clear(path);
    }
    form->Document().Modified = false;
    SetPumpHook(nullptr);
    std::cout << "scheduler damage walk of Send Schedule: " << cases << " cases\n";
}

// The files the start reads (the settings and the hotkeys), each in every
// form of damage: the scheduler starts, a box names the file, and the exit
// leaves the file's bytes as they were. A whole hotkey file the operator
// did not change is left as it is too.
TEST_F(SchedulerDamageWalk, EveryStartUpFileIsSaidAndKeptWhenDamaged) {
    form.reset();
    HotkeySlots slots{};
    slots[0] = {"ONE.S8D", 1};
    slots[1] = {"TWO.S8D", 2};
    SaveHotkeys(folder / kHotkeyFileName, slots);
    const std::string hotkeys = damage_walk::ReadBytes(folder / kHotkeyFileName);
    // The second name's length far larger than what follows.
    std::string counted = hotkeys;
    const size_t second = 4 + 4 + 7 + 4;
    counted[second + 3] = '\x7F';
    const std::string picture("\x34\x12\x02\x00\x08\x00\x08\x00\x01\x02\x03\x04", 12);
    struct TStartFile {
        std::string name, good, foreign, counted;
        std::map<std::string, std::string> notDamage;
    };
    const std::vector<TStartFile> files{
        {kHotkeyFileName, hotkeys, picture, counted, {}},
        {"signscheduler.ini", "[Setup]\r\nLANGUAGE=ENGLISH\r\n", picture, "", damage_walk::SettingsCutsLeftOut()},
    };
    int cases = 0;
    for (const TStartFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = folder / file.name;
        if (file.name == kHotkeyFileName) {
            SCOPED_TRACE("whole");
            damage_walk::WriteBytes(path, file.good);
            const struct stat before = [&] {
                struct stat st {};
                ::stat(path.c_str(), &st);
                return st;
            }();
            form = Open();
            form.reset();
            struct stat after {};
            ::stat(path.c_str(), &after);
            EXPECT_EQ(damage_walk::ReadBytes(path), file.good);
            EXPECT_EQ(after.st_ino, before.st_ino) << "a whole file the operator did not change was written again";
        }
        for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(file.good, file.foreign, file.counted)) {
            if (file.notDamage.count(damage.name)) continue;
            SCOPED_TRACE(damage.name);
            damage_walk::Clear(path);
            damage.make(path);
            const std::string source = damage_walk::Fingerprint(path);
            messages.messages.clear();
            {
                const damage_walk::TFifoFeeder feeder(path, file.good);
                form = Open();
                EXPECT_TRUE(form->isVisible()) << "the scheduler did not start";
                form.reset();
            }
            ++cases;
            bool named = false;
            for (const std::string& m : messages.messages) named = named || m.find(file.name) != std::string::npos;
            EXPECT_TRUE(named) << "no box names the file: " << ::testing::PrintToString(messages.messages);
            EXPECT_EQ(damage_walk::Fingerprint(path), source) << "the file changed";
            damage_walk::Clear(path);
        }
        damage_walk::WriteBytes(path, file.good);
    }
    form = Open();
    std::cout << "scheduler damage walk of the start-up files: " << files.size() << " files; " << cases
              << " cases\n";
}

// A 405 message for an 80 x 16 sign with no sub-files and no animations,
// its CRC right: the header, then the bytes given (the back logos' table,
// and what stands where its frames would).
std::string Message405(const std::string& tables) {
    std::string b = std::string("\x95\x01\0\0\0\0\xFD\x00\x50\x00\x10\x00\x01\x00", 14) + tables;
    const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(b.data()) + 6, b.size() - 6);
    for (int i = 0; i < 4; ++i) b[2 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
    return b;
}

// "signscheduler 0 <message>" with the message, and "signscheduler 1" with
// the start folder's "Control.cmd", in every form of damage: nothing is
// sent, a box names the file, the run ends with 1, and the file stays as
// it was.
TEST(SchedulerDamageWalkOfTheCommandLine, ZeroAndOneRefuseADamagedFile) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    transfer_test::TTempFolder pc;
    transfer_test::WriteLoopbackIni(pc.Path(), sign.Port());
    std::vector<std::string> shown;
    SetReportHandler([&shown](const std::string& text, const std::string& caption, TReportIcon) {
        shown.push_back(caption + "|" + text);
    });
    const std::string message = pc / "DAMAGED.S8D";
    const std::vector<uint8_t> commandBytes = TCommandFile::ComposerMessageSend(1, message).Bytes();
    const std::string command(commandBytes.begin(), commandBytes.end());
    // Whole: no back logos, and the text.
    const std::string good = Message405(std::string(2, '\0') + std::string(200, 'm'));
    struct Run {
        int operation;
        std::string damaged, good, foreign, counted;
    };
    const std::vector<Run> runs{
        // The message under a picture's bytes; its count: the first back
        // logo's name longer than what follows.
        {0, message, good, std::string("\x34\x12\x02\x00\x08\x00\x08\x00\x01\x02\x03\x04", 12),
         Message405(std::string("\x01\x00\xF0\x00", 4))},
        // The command file; its last name's length larger than the bytes
        // that follow.
        {1, pc / "Control.cmd", command, "This is a text file, not a command file.\n",
         command.substr(0, command.size() - 3)},
    };
    // The cases the walk cannot refuse, with the reason.
    const std::map<std::pair<int, std::string>, std::string> notRefusable{
        {{1, "cut at 1 byte"},
         "its first record, which clears the play list, is a whole command file by itself: a command file has no "
         "length or end mark that would show the cut"},
    };
    int cases = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.operation);
        for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(run.good, run.foreign, run.counted)) {
            if (notRefusable.count({run.operation, damage.name})) continue;
            SCOPED_TRACE(damage.name);
            // The other run's file is whole.
            damage_walk::WriteBytes(run.operation == 0 ? pc / "Control.cmd" : message,
                                    run.operation == 0 ? command : good);
            damage_walk::Clear(run.damaged);
            damage.make(run.damaged);
            const std::string source = damage_walk::Fingerprint(run.damaged);
            const size_t received = sign.ReceivedOrder().size();
            shown.clear();
            TSchedulerTransferUi ui;
            TSendFilesContext context;
            context.Ui = &ui;
            context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
            {
                const damage_walk::TFifoFeeder feeder(run.damaged, run.good);
                EXPECT_EQ(RunSchedulerOperation(run.operation, run.operation == 0 ? message : "", pc.Path(), context),
                          kOperationNotDone);
            }
            ++cases;
            bool named = false;
            for (const std::string& text : shown) named = named || text.find(ExtractFileName(run.damaged)) != std::string::npos;
            EXPECT_TRUE(named) << ::testing::PrintToString(shown);
            EXPECT_EQ(sign.ReceivedOrder().size(), received) << "sent";
            EXPECT_EQ(damage_walk::Fingerprint(run.damaged), source);
            damage_walk::Clear(run.damaged);
        }
    }
    std::cout << "scheduler command-line damage walk: operations 0 and 1; " << cases << " cases\n";
    SetReportHandler(nullptr);
    SetPumpHook(nullptr);
}

}  // namespace
