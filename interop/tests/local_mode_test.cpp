// The scheduler's local mode in the folder of a running player: the
// "Control.cmd" it writes there, with the copies of the messages it names,
// reaches the player, and the face shows the schedule.
#include <gtest/gtest.h>

#include <string>

#include "base/file_util.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "interop/tests/sign_face.h"
#include "model/ptn_font.h"
#include "schedule/schedule_data.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler/send/tests/send_test_support.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_logs.h"
#include "transfer/transfer_settings.h"

using interop_test::FaceShows;
using interop_test::HostFolder;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::ReadMirror;
using interop_test::RunningPlayer;
using interop_test::WaitFor;

TEST(LocalModeTest, TheSchedulersLocalModeInTheSignsFolderReachesTheFace) {
    send_test::EnsureApplication();
    send_test::TRecordedMessages recorded;
    RunningPlayer player(SIGN_FONT_DIR);
    ASSERT_TRUE(player.Listening()) << player.Output();
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
    ASSERT_GT(font.width, 0);
    // "LOCAL" in font 1, red on black.
    const std::string text = "LOCAL";
    const std::string code = {3, 1, 16, 0, 0, 0, 0, static_cast<char>(0xFF), 0, 0, 0};
    const std::string message = host.Path() + "LOCAL.S8B";
    interop_test::SavePcMessage(message, kSignWidth, kSignLines, "", "", code + text);

    TransferGlobals().ProgramFolder = host.Path();
    TDataTransfer pc;
    TScheduleSender sender{pc};
    sender.Settings.Local = true;
    sender.Settings.StartFolder = player.Folder();
    sender.Settings.ArchiveFolder = host.Path() + "Archive/";
    sender.Settings.SettingsFile = host.Path() + "signscheduler.ini";
    sender.Settings.SignWidth = kSignWidth;
    sender.Settings.SignHeight = kSignLines * 8;
    sender.Pauses = TSchedulerSendPauses{0, 0, 0, 0};
    ScheduleList schedule;
    Scheduledata entry;
    entry.Name = message;
    schedule.Add(entry);
    ASSERT_TRUE(sender.SendSchedule(schedule)) << recorded.All();

    EXPECT_TRUE(WaitFor([&] { return FaceShows(ReadMirror(player.Mirror()), font, text); })) << player.Output();
    // The command file ran and is gone; the message is in place.
    EXPECT_TRUE(WaitFor([&] { return !FileExists(player.Folder() + "Control.cmd"); })) << player.Output();
    EXPECT_EQ(ReadWholeFile(player.Folder() + "Movie/local.s8b"), ReadWholeFile(message));
    CloseSendLog();
    TransferGlobals().ProgramFolder.clear();
}
