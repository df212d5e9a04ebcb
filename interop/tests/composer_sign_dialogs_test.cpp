// The composer's on/off schedule and global-variable dialogs from end to
// end: a program runs the real dialogs over the transfer library against a
// running signplayer, which stores what they send; after a restart of the
// player the on/off dialog reads the schedule back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/running_player.h"
#include "schedlink/tests/host_program.h"

using interop_test::HostFolder;
using interop_test::RunningPlayer;
using interop_test::WriteSchedulerIni;

namespace {

std::string RunDialogs(const std::string& host, const char* step) {
    return schedlink_test::RunFromFolder(COMPOSER_SIGN_DIALOGS, {step}, host, [] { SleepMs(10); }, 120000);
}

// The player's variable table file: int32 count, count x (int32 length,
// text), count x 8 colour bytes.
struct TStoredVariables {
    std::vector<std::string> texts;
    std::vector<std::vector<uint8_t>> colours;
};

bool ReadStoredVariables(const std::string& path, TStoredVariables& out) {
    if (!FileExists(path)) return false;
    const std::vector<uint8_t> b = ReadWholeFile(path);
    size_t at = 0;
    auto int32 = [&](int32_t& v) {
        if (at + 4 > b.size()) return false;
        std::memcpy(&v, &b[at], 4);
        at += 4;
        return true;
    };
    int32_t count = 0;
    if (!int32(count) || count < 0 || count > 1000) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        if (!int32(length) || length < 0 || at + static_cast<size_t>(length) > b.size()) return false;
        out.texts.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + length);
        at += static_cast<size_t>(length);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (at + 8 > b.size()) return false;
        out.colours.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 8);
        at += 8;
    }
    return true;
}

// Waits until the player has run the command file it received: neither
// "control.tmp" nor "control.cmd" is left in its folder.
bool WaitUntilCommandsRan(const RunningPlayer& player) {
    return interop_test::WaitFor([&] {
        return !FileExists(player.Folder() + "control.tmp") && !FileExists(player.Folder() + "control.cmd");
    });
}

TEST(ComposerSignDialogs, OnOffScheduleAndVariablesAreStoredByThePlayerAndReadBack) {
    RunningPlayer player;
    ASSERT_TRUE(player.Listening());
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    WriteSchedulerIni(host.Path(), player.Port());

    const std::string onOff = RunDialogs(host.Path(), "onoff");
    // The dialog keeps its copy only after a send that went through.
    EXPECT_NE(onOff.find("sent onoff 04000000"), std::string::npos) << onOff;
    EXPECT_EQ(onOff.find("message "), std::string::npos) << onOff;
    // The sign holds one command file at a time: it arrives as "control.tmp",
    // becomes "control.cmd" at the next upkeep of the file list (every few
    // seconds) and is deleted once run. A second command file sent before
    // then takes the place of the first, so the variables go only after the
    // schedule has been run.
    ASSERT_TRUE(WaitUntilCommandsRan(player)) << player.Output();
    const std::string sent = RunDialogs(host.Path(), "variables");
    EXPECT_EQ(sent.find("message "), std::string::npos) << sent;

    TStoredVariables stored;
    interop_test::WaitFor([&] { return ReadStoredVariables(player.Folder() + "GlobalVariables2.DAT", stored); });
    // The player keeps variable n in its slot n.
    ASSERT_GE(stored.texts.size(), 21u) << sent << player.Output();
    EXPECT_EQ(stored.texts[1], "Hello");
    EXPECT_EQ(stored.texts[2], "12.5 C");
    EXPECT_EQ(stored.texts[3], "");
    EXPECT_EQ(stored.texts[20], "last");
    // Colours as the PC sends them: the background in the low 32 bits, the
    // foreground in the high 32 bits, little-endian; white on black unless
    // changed.
    EXPECT_EQ(stored.colours[2], (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}));
    EXPECT_EQ(stored.colours[1], (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00}));

    // What the sign keeps outlives a restart.
    player.Restart();
    ASSERT_TRUE(player.Listening());
    const std::string read = RunDialogs(host.Path(), "read");
    EXPECT_NE(read.find("row 0 1 06:30:00 22:15:10\n"), std::string::npos) << read << player.Output();
    EXPECT_NE(read.find("row 2 1 12:00:00 13:45:30\n"), std::string::npos) << read;
    EXPECT_NE(read.find("row 1 0 "), std::string::npos) << read;
    EXPECT_NE(read.find("row 3 0 "), std::string::npos) << read;
}

// Every sign dialog's command as the first call of the transfer library in
// a session of the composer: the library puts its texts in place, and the
// composer's windows keep their language (the main window gets no change of
// language) and their dialogs, which do their work: the composer lives, the
// read-back window comes, the settings copy is stored. The library finds
// its French texts beside the program, as in an installed composer.
TEST(ComposerSignDialogs, EverySignDialogsCommandWorksAsTheSessionsFirstLibraryCall) {
    RunningPlayer player;
    ASSERT_TRUE(player.Listening());
    struct Row {
        const char* item;
        const char* button;
        const char* shows;  // a line the run prints
    };
    // "Update Sign" comes last: the player ends for the upgrade.
    const Row rows[] = {
        {"SetOnOffSchedule1", "BtnRetrive", "read-back shown\n"},
        {"SetOnOffSchedule1", "Button1", "ini ScheduleOnOff 04000000"},
        {"SetRebootSchedule1", "BtnRetrive", "read-back shown\n"},
        {"SetRebootSchedule1", "Button1", "ini ScheduleReboot 04000000"},
        {"SetBrightnessLimiter1", "BtnRetrive", "read-back shown\n"},
        {"SetBrightnessLimiter1", "BtnSendCommand", "ini BrightnessLimiter 00000000"},
        {"Brightnessschedule1", "BitBtn1", "clicked 1\n"},
        {"NetConfig1", "Button1", "ini NetIP 192.168.0.250\n"},
        {"SetSignMACAddress1", "btnSend", "ini LastUsedMAC 02:4C:19:00:00:01\n"},
        {"SendVariables1", "SendBtn", "clicked 1\n"},
        {"UpdateSign1", "BtnGetSignInfo", "sign line Kernel Version: "},
        {"UpdateSign1", "BtnUpdateSign", "clicked 1\n"},
    };
    for (const Row& row : rows) {
        HostFolder host;
        ASSERT_FALSE(host.Path().empty());
        WriteSchedulerIni(host.Path(), player.Port());
        std::filesystem::create_directories(host.Path() + "translations");
        std::filesystem::copy_file(SIGN_BIN_DIR "/translations/schedlink_forms_fr.qm",
                                   host.Path() + "translations/schedlink_forms_fr.qm");
        const std::string out = schedlink_test::RunFromFolder(
            COMPOSER_SIGN_DIALOGS, {"first", SIGN_BIN_DIR, std::to_string(player.Port()), row.item, row.button},
            host.Path(), [] { SleepMs(10); }, 120000);
        const std::string name = std::string(row.item) + " " + row.button + "\n" + out;
        EXPECT_NE(out.find("done\n"), std::string::npos) << name;
        EXPECT_NE(out.find("clicked 1\n"), std::string::npos) << name;
        EXPECT_EQ(out.find("dialog gone"), std::string::npos) << name;
        EXPECT_NE(out.find("language changes 0\n"), std::string::npos) << name;
        EXPECT_NE(out.find(row.shows), std::string::npos) << name;
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << name;
        // The sign runs one command file at a time.
        if (&row != &rows[std::size(rows) - 1]) {
            EXPECT_TRUE(WaitUntilCommandsRan(player)) << name << player.Output();
        }
    }
}

}  // namespace
