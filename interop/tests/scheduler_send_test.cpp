// The scheduler's "Send Schedule" from end to end: the scheduler's sender
// drives its transfer engine against the running player, which stores the
// message and the command file, takes the schedule and plays the message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/file_util.h"
#include "base/text.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "schedule/schedule_data.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"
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

}  // namespace

TEST(SchedulerSendTest, SentScheduleIsStoredTakenAndPlayedByThePlayer) {
    send_test::EnsureApplication();
    RunningPlayer player;
    ASSERT_TRUE(player.Listening()) << player.Output();
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    TransferGlobals().ProgramFolder = host.Path();
    send_test::TRecordedMessages recorded;

    const std::string message = host.Path() + "Sched.S8B";
    interop_test::SavePcMessage(message, kSignWidth, kSignLines);
    ScheduleList schedule;
    Scheduledata entry;  // every day, all day, from today for a year
    entry.Name = message;
    schedule.Add(entry);

    TDataTransfer pc;
    PointAtPlayer(pc, player.Port());
    TScheduleSender sender(pc);
    sender.Settings.StartFolder = host.Path();
    sender.Settings.ArchiveFolder = host.Path() + "Archive/";
    sender.Settings.SettingsFile = host.Path() + "signscheduler.ini";
    sender.Settings.Local = false;
    sender.Settings.SignWidth = kSignWidth;
    sender.Settings.SignHeight = kSignLines * 8;
    sender.Settings.ScheduleIndex = 1;

    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All() << "\nplayer:\n" << player.Output();
    EXPECT_EQ(recorded.Count("INFO|"), 1) << recorded.All();

    // Stored byte for byte in the message folder, under its name in lower case.
    const std::string stored = player.Folder() + "Movie/sched.s8b";
    ASSERT_TRUE(WaitFor([&] { return FileExists(stored); }, 5000)) << player.Output();
    EXPECT_EQ(ReadWholeFile(stored), ReadWholeFile(message));
    // The schedule is taken: the command file is run and the message plays.
    EXPECT_TRUE(SameText(WaitForPlaying(player.Port(), "Sched.S8B", 15000), "Sched.S8B")) << player.Output();
    EXPECT_FALSE(FileExists(player.Folder() + "control.cmd"));

    // Sent again unchanged, the message the player holds is not sent again.
    EXPECT_NE(SendLog(host.Path()).find("Sched.S8B size:"), std::string::npos) << SendLog(host.Path());
    CloseSendLog();
    DeleteFile(host.Path() + "NuvixSend_" + FormatDateTime("yyyymmdd", Now()) + ".log");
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
    EXPECT_TRUE(WaitFor([&] { return player.Output().find("Delete Files done...") != std::string::npos; }, 10000))
        << player.Output();
    EXPECT_TRUE(FileExists(stored));
    EXPECT_FALSE(FileExists(player.Folder() + "Movie/unused.s8b"));
    TransferGlobals().ProgramFolder.clear();
}
