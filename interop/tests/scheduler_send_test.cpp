// The scheduler's "Send Schedule" from end to end: the scheduler's sender
// drives its transfer engine against the running player, which stores the
// message and the command file, takes the schedule and plays the message.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/text.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "schedule/schedule_data.h"
#include "schedlink/forms/passwords_setup_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"
#include "transfer/registry_values.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

using interop_test::HostFolder;
using interop_test::kPlayerSignId;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::RunningPlayer;
using interop_test::WaitFor;

namespace {

// The scheduler's engine, set up as its connection settings make it.
void PointAtPlayer(TDataTransfer& t, uint16_t port) {
    t.UseInternet = true;
    t.SetTargetIP("127.0.0.1");
    t.SetTcpPort(port);
    t.TargetSignID = kPlayerSignId;
    t.WakeupResponse = true;
    t.ClockFlag = 0;
}

// What the player says it plays, asked until it names the message or the
// time is up; the last name it reported.
std::string WaitForPlaying(uint16_t port, const std::string& name, uint32_t timeoutMs) {
    TDataTransfer pc;
    PointAtPlayer(pc, port);
    TSignRequests requests(pc);
    std::string last;
    const uint64_t start = TickCountMs();
    while (TickCountMs() - start < timeoutMs) {
        pc.ClearError();
        pc.Connect();
        if (pc.Connected()) {
            requests.PlayInfo = TPlayInfo();
            if (requests.RequestPlayInfo()) last = requests.PlayInfo.Name;
        }
        pc.Disconnect();
        if (SameText(last, name)) break;
        SleepMs(300);
    }
    return last;
}

std::string SendLog(const std::string& folder) {
    return send_test::ReadBytes(folder + "NuvixSend_" + FormatDateTime("yyyymmdd", Now()) + ".log");
}

// The scheduler's sender with its settings for the player's sign.
void SetUpForPlayer(TScheduleSender& sender, const std::string& folder) {
    sender.Settings.StartFolder = folder;
    sender.Settings.ArchiveFolder = folder + "Archive/";
    sender.Settings.SettingsFile = folder + "signscheduler.ini";
    sender.Settings.Local = false;
    sender.Settings.SignWidth = kSignWidth;
    sender.Settings.SignHeight = kSignLines * 8;
    sender.Settings.ScheduleIndex = 1;
}

// The file of that name anywhere in the folder, found without regard to
// case; "" when there is none.
std::string FindStored(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && SameText(entry.path().filename().string(), name)) return entry.path().string();
    return std::string();
}

// The running player and the scheduler's start folder.
class SchedulerSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        send_test::EnsureApplication();
        ASSERT_TRUE(player.Listening()) << player.Output();
        ASSERT_FALSE(host.Path().empty());
        TransferGlobals().ProgramFolder = host.Path();
    }
    void TearDown() override { TransferGlobals().ProgramFolder.clear(); }
    RunningPlayer player;
    HostFolder host;
    send_test::TRecordedMessages recorded;
};

}  // namespace

TEST_F(SchedulerSendTest, SentScheduleIsStoredTakenAndPlayedByThePlayer) {

    const std::string message = host.Path() + "Sched.S8B";
    interop_test::SavePcMessage(message, kSignWidth, kSignLines);
    ScheduleList schedule;
    Scheduledata entry;  // every day, all day, from today for a year
    entry.Name = message;
    schedule.Add(entry);

    TDataTransfer pc;
    PointAtPlayer(pc, player.Port());
    TScheduleSender sender(pc);
    SetUpForPlayer(sender, host.Path());

    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All() << "\nplayer:\n" << player.Output();
    EXPECT_EQ(recorded.Count("INFO|"), 1) << recorded.All();

    // Stored byte for byte in the message folder, under its name in lower case.
    const std::string stored = player.Folder() + "Movie/sched.s8b";
    ASSERT_TRUE(WaitFor([&] { return FileExists(stored); })) << player.Output();
    EXPECT_EQ(ReadWholeFile(stored), ReadWholeFile(message));
    // The schedule is taken: the command file is run and the message plays.
    EXPECT_TRUE(SameText(WaitForPlaying(player.Port(), "Sched.S8B", 15000), "Sched.S8B")) << player.Output();
    EXPECT_FALSE(FileExists(player.Folder() + "control.cmd"));

    // Sent again unchanged, the message the player holds is not sent again.
    EXPECT_NE(SendLog(host.Path()).find("Sched.S8B size:"), std::string::npos) << SendLog(host.Path());
    CloseSendLog();
    static_cast<void>(DeleteFile(host.Path() + "NuvixSend_" + FormatDateTime("yyyymmdd", Now()) + ".log"));
    recorded.messages.clear();
    SleepMs(300);
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All() << "\nplayer:\n" << player.Output();
    const std::string log = SendLog(host.Path());
    EXPECT_EQ(log.find("Sched.S8B size:"), std::string::npos) << log;
    EXPECT_NE(log.find(" Control.cmd size: "), std::string::npos) << log;

    // A one-off command: the files no schedule uses are deleted, the
    // scheduled message stays.
    WriteFileAtomic(player.Folder() + "Movie/unused.s8b", std::vector<uint8_t>{1, 2, 3});
    SleepMs(300);
    ASSERT_TRUE(sender.DeleteFilesNotInSchedule()) << recorded.All();
    EXPECT_TRUE(WaitFor([&] { return player.Output().find("Delete Files done...") != std::string::npos; }))
        << player.Output();
    EXPECT_TRUE(FileExists(stored));
    EXPECT_FALSE(FileExists(player.Folder() + "Movie/unused.s8b"));
}

// "Upgrade Sign Player" with this player: it keeps the package
// "UpdateSign.tar", takes record 9 and ends with the exit code that asks its
// start script for the upgrade.
TEST_F(SchedulerSendTest, TheUpgradeHandsThePackageToThePlayerWhichEndsForIt) {
    std::vector<uint8_t> package(70000);
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<uint8_t>(i * 7);
    WriteFileAtomic(host.Path() + "UpdateSign.tar", package);

    TDataTransfer pc;
    PointAtPlayer(pc, player.Port());
    TScheduleSender sender(pc);
    SetUpForPlayer(sender, host.Path());
    sender.Pauses = TSchedulerSendPauses{300, 0, 300, 300};
    ASSERT_TRUE(sender.UpgradeSignPlayer()) << recorded.All() << "\nplayer:\n" << player.Output();
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All();
    EXPECT_EQ(player.WaitForExit(), 3) << player.Output();
    EXPECT_NE(player.Output().find("Upgrade command accepted..."), std::string::npos) << player.Output();
    const std::string stored = FindStored(player.Folder(), "UpdateSign.tar");
    ASSERT_FALSE(stored.empty()) << player.Output();
    EXPECT_EQ(ReadWholeFile(stored), package);
}

// "Set Sign Access Passwords" with this player: the sign takes its passwords
// from its own settings only, so it refuses record 14 with the reason, and
// the scheduler keeps the access key it had.
TEST_F(SchedulerSendTest, ThePlayerRefusesThePasswordRecordAndTheSchedulerKeepsItsKey) {
    TDataTransfer pc;
    PointAtPlayer(pc, player.Port());
    pc.AccessKey = "previous";
    TScheduleSender sender(pc);
    SetUpForPlayer(sender, host.Path());
    sender.Settings.RegistryFile = host.Path() + "registry.dat";
    TPasswordsSetupForm& form = sender.PasswordsForm();
    forms_test::WhenShown([&form] {
        if (!form.isVisible()) return false;
        for (QLineEdit* edit : {form.PasswordEdit2, form.PasswordEdit4}) edit->setText("new-full");
        for (QLineEdit* edit : {form.PasswordEdit3, form.PasswordEdit5}) edit->setText("new-limited");
        form.TimerTimer();
        form.btnOK->click();
        return true;
    });
    EXPECT_FALSE(sender.SetSignAccessPasswords()) << player.Output();
    EXPECT_EQ(pc.ErrorText(),
              "[sign] Command 14 of Control.cmd is not taken over the link: the access passwords are set on the sign "
              "itself...");
    EXPECT_EQ(pc.AccessKey, "previous");
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", RegistryCipherKeyFromIni(sender.Settings.SettingsFile),
                                    sender.Settings.RegistryFile),
              "");
    EXPECT_FALSE(FileExists(player.Folder() + "control.cmd"));
}

// "Send Selected Files" offers the kinds of file the player keeps: each one
// offered goes and is stored, whatever the case of its name.
TEST_F(SchedulerSendTest, EveryKindTheFileChooserOffersIsKeptByThePlayer) {
    const std::string message = "Pick.S8B";
    interop_test::SavePcMessage(host.Path() + message, kSignWidth, kSignLines);
    // A command file that changes nothing on the sign.
    WriteFileAtomic(host.Path() + "Control.cmd", std::vector<uint8_t>{13});
    const std::vector<std::string> others = {"Pick.seq", "UpdateSign.tar", "PICK.PTN", "pick.ani",
                                             "Pick.ZAN", "pick.avi",       "PICK.MPG", "pick.mpeg", "pick.krm"};
    for (const std::string& name : others) WriteFileAtomic(host.Path() + name, std::vector<uint8_t>(300, 1));
    // Kinds the player refuses are not offered.
    for (const char* refused : {"run.exe", "logo.gif", "other.S8D", "list.dat"})
        WriteFileAtomic(host.Path() + refused, std::vector<uint8_t>{1});

    std::unique_ptr<TDataTransfer> pc = std::make_unique<TDataTransfer>();
    PointAtPlayer(*pc, player.Port());
    TSchedulerFormContext& context = SchedulerFormContext();
    const TSchedulerFormContext saved = context;
    context.Transfer = pc.get();
    context.MessageExtension = ".S8B";
    {
        TFileSelect form;
        form.SetFolder(QString::fromStdString(host.Path()));
        ASSERT_EQ(form.FileList->count(), static_cast<int>(others.size()) + 2);
        for (int i = 0; i < form.FileList->count(); ++i) form.FileList->item(i)->setSelected(true);
        form.AddButton->click();
        form.TransmitButton->click();
    }
    context = saved;
    EXPECT_TRUE(recorded.messages.empty()) << recorded.All() << "\nplayer:\n" << player.Output();
    EXPECT_EQ(player.Output().find("refused"), std::string::npos) << player.Output();
    // Messages, sequences and videos take their names at the next upkeep.
    for (const std::string& name : others)
        EXPECT_TRUE(WaitFor([&] { return !FindStored(player.Folder(), name).empty(); }))
            << name << "\n" << player.Output();
    EXPECT_TRUE(WaitFor([&] { return !FindStored(player.Folder(), message).empty(); })) << player.Output();
    EXPECT_NE(player.Output().find("UpdateSign.tar"), std::string::npos) << player.Output();
}
