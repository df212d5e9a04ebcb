// The global variables the PC sets outlive a restart of the player: set
// through the transfer library, the player quit, started again, the
// variable is in the player's table (its file, written again after the
// next change) and on the sign's face.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "interop/tests/sign_face.h"
#include "model/ptn_font.h"
#include "schedule/schedule_commands.h"
#include "signlink/command_file.h"

using interop_test::FaceShows;
using interop_test::HostFolder;
using interop_test::kSignLines;
using interop_test::kSignWidth;
using interop_test::ReadMirror;
using interop_test::RunningPlayer;
using interop_test::RunProbeFromHost;
using interop_test::WaitFor;
using interop_test::WriteSchedulerIni;

namespace {

// A command file that sets one global variable (code 253: uint16 number,
// int32 length and text, 8 colour bytes: background, then foreground),
// red on black. (The composer sends its twenty variables together; the
// sign takes any number.)
std::vector<uint8_t> SetVariable(uint16_t number, const std::string& text) {
    std::vector<uint8_t> b{253, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(length >> (8 * i)));
    b.insert(b.end(), text.begin(), text.end());
    b.insert(b.end(), {0, 0, 0, 0, 0xFF, 0, 0, 0});
    return b;
}

// The texts of the player's "GlobalVariables2.DAT" (int32 count, then
// count x int32 length + text); empty when it cannot be read.
std::vector<std::string> StoredTexts(const std::string& path) {
    std::vector<std::string> texts;
    if (!FileExists(path)) return texts;
    const std::vector<uint8_t> b = ReadWholeFile(path);
    size_t at = 0;
    int32_t count = 0;
    if (b.size() < 4) return texts;
    std::memcpy(&count, b.data(), 4);
    at = 4;
    for (int32_t i = 0; i < count && i < 1000; ++i) {
        int32_t length = 0;
        if (at + 4 > b.size()) return {};
        std::memcpy(&length, &b[at], 4);
        at += 4;
        if (length < 0 || at + static_cast<size_t>(length) > b.size()) return {};
        texts.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + static_cast<size_t>(length)));
        at += static_cast<size_t>(length);
    }
    return texts;
}

// Sends the command file through the transfer library (kind 1: the
// program folder's "Control.cmd" alone) and waits until the player has run
// it (neither "control.tmp" nor "control.cmd" left).
void SendCommands(const std::vector<uint8_t>& commands, const HostFolder& host, const RunningPlayer& player) {
    WriteFileAtomic(host.Path() + "Control.cmd", commands);
    const std::string out = RunProbeFromHost(host.Path(), {"send", "1"});
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player.Output();
    ASSERT_TRUE(WaitFor(
        [&] { return !FileExists(player.Folder() + "control.tmp") && !FileExists(player.Folder() + "control.cmd"); }))
        << player.Output();
}

}  // namespace

TEST(SignVariablesRestartTest, AVariableSetBeforeAQuitIsInTheTableAndOnTheFaceAfterTheStart) {
    RunningPlayer player(SIGN_FONT_DIR);
    ASSERT_TRUE(player.Listening());
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    WriteSchedulerIni(host.Path(), player.Port());
    const std::string table = player.Folder() + "GlobalVariables2.DAT";

    SendCommands(SetVariable(7, "ABC"), host, player);
    ASSERT_TRUE(WaitFor([&] { return StoredTexts(table).size() == 50 && StoredTexts(table)[7] == "ABC"; }))
        << player.Output();

    // Quit (code 255), then start again in the same folder.
    WriteCommandFile(IncludeTrailingPathDelimiter(host.Path()) + kCommandFileName,
                     [](TStream& s) { WriteCodeOnlyCommand(s, kCmdTerminatePlayer); });
    const std::string out = RunProbeFromHost(host.Path(), {"send", "1"});
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out;
    ASSERT_EQ(player.WaitForExit(), 0) << player.Output();
    player.Restart();
    ASSERT_TRUE(player.Listening());

    // A message that shows variable 7 (code 15) in font 1 shows "ABC" in
    // the variable's colours.
    const std::string message = host.Path() + "Var.S8B";
    interop_test::SavePcMessage(message, kSignWidth, kSignLines, "", "", std::string{3, 1, 15, 7});
    TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());
    const std::string sent = RunProbeFromHost(host.Path(), {"send", "0", message});
    ASSERT_NE(sent.find("result 1\n"), std::string::npos) << sent << "\nplayer:\n" << player.Output();
    const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
    ASSERT_GT(font.width, 0);
    EXPECT_TRUE(WaitFor([&] { return FaceShows(ReadMirror(player.Mirror()), font, "ABC"); })) << player.Output();

    // The next change saves the whole table: variable 7 is still in it.
    ASSERT_TRUE(WaitFor(
        [&] { return !FileExists(player.Folder() + "control.tmp") && !FileExists(player.Folder() + "control.cmd"); }));
    SendCommands(SetVariable(8, "XYZ"), host, player);
    ASSERT_TRUE(WaitFor([&] { return StoredTexts(table).size() == 50 && StoredTexts(table)[8] == "XYZ"; }))
        << player.Output();
    EXPECT_EQ(StoredTexts(table)[7], "ABC");
}

// A table that cannot be written (a full disk, or something that is not a
// file in its place) is reported on the log and to the PC, whose send of
// the command file then fails with the sign's reason.
TEST(SignVariablesRestartTest, ATableThatCannotBeSavedIsReported) {
    RunningPlayer player;
    ASSERT_TRUE(player.Listening());
    ASSERT_EQ(symlink("/dev/full", (player.Folder() + "GlobalVariables2.DAT").c_str()), 0);
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    WriteSchedulerIni(host.Path(), player.Port());
    WriteFileAtomic(host.Path() + "Control.cmd", SetVariable(7, "ABC"));
    const std::string out = RunProbeFromHost(host.Path(), {"send", "1"});
    EXPECT_EQ(out.find("result 1\n"), std::string::npos) << out;
    EXPECT_TRUE(WaitFor([&] { return player.Output().find("Global variables write error\n") != std::string::npos; }))
        << player.Output();
}
