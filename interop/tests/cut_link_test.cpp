// A link to the player that breaks in the middle of one file of a send,
// every time that file is tried: the send stops at that file, the files
// after it (the command file last) are not even begun, and the command
// line or window that ran it says that it failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/wait.h"
#include "interop/tests/cutting_relay.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "schedlink/tests/host_program.h"
#include "scheduler/command_line.h"
#include "scheduler/send/tests/send_test_support.h"
#include "signlink/command_file.h"
#include "signlink/sign_network.h"
#include "transfer/transfer_settings.h"

using interop_test::CuttingRelay;
using interop_test::HostFolder;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::RunningPlayer;
using interop_test::WriteSchedulerIni;

namespace {

// The windows of the scheduler's one-operation run, recorded.
struct TRecordingUi : TNullSendFilesUi {
    void ShowMessage(const std::string& text, const std::string& caption) override {
        shown += caption + "|" + text + "\n";
    }
    int Execute(const std::string& text, const std::string& caption, int) override {
        shown += caption + "|" + text + "\n";
        return 1;
    }
    std::string shown;
};

// What a command left: whether it reported success, and what it showed.
struct TOutcome {
    bool succeeded = true;
    std::string shown;
};

// The scheduler's command line, "signscheduler <operation> [file]", run in
// the host folder.
TOutcome RunScheduler(const std::string& host, int operation, const std::string& file) {
    send_test::TRecordedMessages boxes;
    TRecordingUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    const int exitCode = RunSchedulerOperation(operation, file, host, context);
    TransferGlobals().ProgramFolder.clear();
    for (const std::string& m : boxes.messages) ui.shown += m + "\n";
    return {exitCode == kOperationDone, ui.shown};
}

// The transfer library's send, as the composer's Send and hotkeys call it.
TOutcome RunLibrary(const std::string& host, const std::string& file) {
    const std::string out = interop_test::RunProbeFromHost(host, {"send", "0", file});
    return {out.find("result 1\n") != std::string::npos, out};
}

// The composer's Update Sign Firmware with the package, answered Yes.
TOutcome RunFirmwareUpdate(const std::string& host, const std::string& package) {
    const std::string out =
        schedlink_test::RunFromFolder(COMPOSER_SIGN_DIALOGS, {"update", package}, host, [] { SleepMs(10); }, 180000);
    return {out.find("sent update 1\n") != std::string::npos, out};
}

std::string SendLog(const std::string& folder) {
    const std::string path = folder + "NuvixSend_" + FormatDateTime("yyyymmdd", Now()) + ".log";
    return FileExists(path) ? send_test::ReadBytes(path) : std::string();
}

}  // namespace

TEST(CutLinkTest, ASendStopsAtTheFileTheLinkBreaksInAndSaysItFailed) {
    send_test::EnsureApplication();
    enum class Command { SchedulerFile, SchedulerCommandFile, Library, FirmwareUpdate };
    struct Row {
        const char* name;
        Command command;
        // The file the link breaks in, and the files after it.
        std::string cutFile;
        std::vector<std::string> notBegun;
    };
    const Row rows[] = {
        {"signscheduler 0, in the video", Command::SchedulerFile, "CLIP.AVI", {"CUT.S8B", "Control.cmd"}},
        {"signscheduler 0, in the message", Command::SchedulerFile, "CUT.S8B", {"Control.cmd"}},
        {"signscheduler 0, in the command file", Command::SchedulerFile, "Control.cmd", {}},
        {"signscheduler 1, in the command file", Command::SchedulerCommandFile, "Control.cmd", {}},
        {"library, in the message", Command::Library, "__TEMP__.S8B", {"Control.cmd"}},
        {"library, in the command file", Command::Library, "Control.cmd", {}},
        {"firmware update, in the package", Command::FirmwareUpdate, "UpdateSign.tar", {"Control.cmd"}},
        {"firmware update, in the command file", Command::FirmwareUpdate, "Control.cmd", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunningPlayer player;
        ASSERT_TRUE(player.Listening()) << player.Output();
        HostFolder host;
        ASSERT_FALSE(host.Path().empty());
        CuttingRelay relay(player.Port(), row.cutFile);
        WriteSchedulerIni(host.Path(), relay.Port());

        TOutcome outcome;
        if (row.command == Command::FirmwareUpdate) {
            const std::string package = host.Path() + "firmware.bin";
            WriteFileAtomic(package, BuildFirmwarePackage(std::vector<uint8_t>(6000, 0x5A), "RGB24", "4.19", "1.941"));
            outcome = RunFirmwareUpdate(host.Path(), package);
        } else {
            const bool library = row.command == Command::Library;
            const std::string message = host.Path() + (library ? "__TEMP__.S8B" : "CUT.S8B");
            const std::string video = host.Path() + "CLIP.AVI";
            WriteFileAtomic(video, std::vector<uint8_t>(3000, 0x11));
            interop_test::SavePcMessage(message, kSignWidth, kSignLines, "", library ? "" : video);
            TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());
            if (row.command == Command::Library) outcome = RunLibrary(host.Path(), message);
            if (row.command == Command::SchedulerFile) outcome = RunScheduler(host.Path(), 0, message);
            if (row.command == Command::SchedulerCommandFile) outcome = RunScheduler(host.Path(), 1, "");
        }

        EXPECT_GT(relay.Cuts(), 0) << outcome.shown << "\nplayer:\n" << player.Output();
        EXPECT_FALSE(outcome.succeeded) << outcome.shown;
        EXPECT_NE(outcome.shown.find("ERROR|"), std::string::npos) << outcome.shown;
        for (const std::string& later : row.notBegun) EXPECT_FALSE(relay.Began(later)) << later << "\n" << outcome.shown;
        const std::string log = SendLog(host.Path());
        EXPECT_NE(log.find(row.cutFile + " send failure!"), std::string::npos) << log;
        EXPECT_EQ(log.find("Control.cmd send success!"), std::string::npos) << log;
    }
}
