// The built player's start as the sign's start script and the sign's
// hardware see it: what the LED driver reports reaches the start log, the
// data port, the player's own messages and the FPGA check; one player per
// sign folder; and the start script's time zone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>

#include <string>
#include <vector>

#include "player/system/tests/signplayer_process.h"
#include "player/system/tests/pseudo_terminal.h"
#include "player/system/tests/test_folder.h"

namespace {

using signplayer_test::SignplayerProcess;
using signplayer_test::WaitUntil;

// A pseudo-terminal whose other end stands for the data port.
struct DataPort : Pty {
  // The line speed the player set on its end.
  speed_t Speed() const {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    const bool ok = fd >= 0 && tcgetattr(fd, &tio) == 0;
    if (fd >= 0) close(fd);
    return ok ? cfgetospeed(&tio) : static_cast<speed_t>(0);
  }
};

using signplayer_test::Contains;

}  // namespace

// The start fills the sign's information from the LED driver's status (the
// PC's stand-in reads it from led-status.txt): the start log, the data
// port's rate, the colour mode of the default message and the information
// screen follow it, and an FPGA that reports the wrong version stops the
// sign after the first pass.
TEST(PlayerStartTest, TheStartFollowsTheLedDriversStatus) {
  struct Case {
    const char* status;
    const char* hardwareLine;
    const char* baudLine;
    speed_t speed;
    uint8_t colourMode;
    std::vector<std::string> infoTexts;
    bool stops;
  } cases[] = {
      {"DisplayMode=1024\nBaudRate=19200\nHardwareId=5\nKernel=3.0.8-sign\nFpga=PLAVO2\n", "HardwareID=5\n",
       "Data port baud rate=19200\n", B19200, 253, {"HwID:05", "Bd:19200", "kernel 3.0.8"}, false},
      {"DisplayMode=769\r\nBaudRate=115200\r\nHardwareId=12\r\nFpga=PLAVO1-A\r\n", "HardwareID=12\n",
       "Data port baud rate=115200\n", B115200, 254, {"HwID:12", "Bd:115200"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    TestFolder folder;
    DataPort data;
    const uint16_t port = signplayer_test::FreePort();
    folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n[Serial]\nDataPort=" + data.path +
                                       "\nSensorPort=" + folder.File("no-sensor") +
                                       "\nDebugPort=" + folder.File("no-debug") + "\n");
    mkdir(folder.File("sysroot").c_str(), 0700);
    folder.Write("sysroot/led-status.txt", c.status);
    SignplayerProcess player(folder.Path(), "player.log", folder.File("sysroot"), false);
    const auto log = [&] { return folder.Read("player.log"); };
    ASSERT_TRUE(WaitUntil([&] { return Contains(log(), "Watchdog enabled") && Contains(log(), "MODEM init"); }))
        << log();
    EXPECT_TRUE(Contains(log(), c.hardwareLine)) << log();
    EXPECT_TRUE(Contains(log(), c.baudLine)) << log();
    EXPECT_EQ(data.Speed(), c.speed);
    const std::string def = folder.Read("Movie/__DEF__.S8B");
    ASSERT_GT(def.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(def[2]), c.colourMode);
    const std::string info = folder.Read("Movie/___info___.S89");
    for (const std::string& text : c.infoTexts) EXPECT_TRUE(Contains(info, text)) << text;
    if (c.stops) {
      EXPECT_TRUE(WaitUntil([&] { return Contains(log(), "[Wrong Fpga version, Stop sign]"); })) << log();
    } else {
      // The first pass has ended and the next message opened: no stop.
      ASSERT_TRUE(WaitUntil([&] { return Contains(log(), "Open __DEF__.S8B"); })) << log();
      EXPECT_FALSE(Contains(log(), "Wrong Fpga version")) << log();
    }
  }
}

// A second player started on a running sign's folder ends at once with a
// clear message and its own exit code; the first keeps the sign.
TEST(PlayerStartTest, ASecondPlayerInTheSameFolderEnds) {
  TestFolder folder;
  const uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  SignplayerProcess first(folder.Path(), "first.log", folder.File("sysroot"), false);
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port));
  SignplayerProcess second(folder.Path(), "second.log", folder.File("sysroot"), false);
  EXPECT_EQ(second.WaitForExit(), 6);
  EXPECT_TRUE(Contains(folder.Read("second.log"), "another player is running in " + folder.Path() + "/"))
      << folder.Read("second.log");
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(signplayer_test::WaitUntilListening(port));
}

// Every start of the player, the first one too, runs in the zone the player
// stored in SetTZ; the file is read as data, so a damaged one is ignored
// (the zone the script was given stays) and nothing written in it runs.
// The player here stands in for signplayer: it prints its TZ, asks for a
// zone restart (exit code 1) the first time and quits the second.
TEST(PlayerStartTest, TheStartScriptAppliesTheStoredZoneAtEveryStart) {
  struct Case {
    const char* what;
    const char* zoneFile;  // nullptr: none
    const char* zone;      // what the player runs in
  } cases[] = {
      {"a stored zone", "TZ=TTT-5:30", "TTT-5:30"},
      {"a zone with its line end", "TZ=TTT+3\n", "TTT+3"},
      {"no zone file", nullptr, "UTC0"},
      {"random bytes", "\x01\xfe'\"`$(touch pwned)\n\x7f", "UTC0"},
      {"a stray quote", "TZ='TTT+5", "UTC0"},
      {"a command after the zone", "TZ=TTT+1; touch pwned", "UTC0"},
      {"a command in the zone", "TZ=$(touch pwned)", "UTC0"},
      {"no TZ= at the start", "export TZ=TTT+2", "UTC0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    folder.Write("fake-player", "#!/bin/sh\nif [ ! -f ran ]; then : > ran; echo \"first [$TZ]\"; exit 1; fi\n"
                                "echo \"second [$TZ]\"\nexit 0\n");
    chmod(folder.File("fake-player").c_str(), 0700);
    mkdir(folder.File("root").c_str(), 0700);
    mkdir(folder.File("root/usr").c_str(), 0700);
    if (c.zoneFile) folder.Write("root/usr/SetTZ", c.zoneFile);
    SignplayerProcess script(folder.Path(), "script.log", folder.File("root"),
                             std::vector<std::string>{"/bin/sh", SIGNPLAYER_START_SCRIPT, folder.Path()},
                             std::vector<std::string>{"SIGNPLAYER=" + folder.File("fake-player"), "TZ=UTC0"});
    EXPECT_EQ(script.WaitForExit(), 0) << folder.Read("script.log");
    const std::string out = folder.Read("script.log");
    EXPECT_TRUE(Contains(out, std::string("first [") + c.zone + "]\n")) << out;
    EXPECT_TRUE(Contains(out, std::string("second [") + c.zone + "]\n")) << out;
    EXPECT_NE(access(folder.File("pwned").c_str(), F_OK), 0) << "a command in the zone file ran";
  }
}

// The script started by a path from the current folder, with the program
// folder named from there too, finds the player beside it.
TEST(PlayerStartTest, TheStartScriptFindsThePlayerBesideItFromARelativePath) {
  TestFolder folder;
  mkdir(folder.File("bin").c_str(), 0700);
  mkdir(folder.File("sign").c_str(), 0700);
  folder.Write("bin/signplayer-start.sh", TestFolder::ReadFile(SIGNPLAYER_START_SCRIPT));
  folder.Write("bin/signplayer", "#!/bin/sh\necho \"player ran in $(pwd)\"\nexit 0\n");
  chmod(folder.File("bin/signplayer").c_str(), 0700);
  SignplayerProcess script(folder.Path(), "script.log", folder.File("root"),
                           std::vector<std::string>{"/bin/sh", "bin/signplayer-start.sh", "sign"},
                           std::vector<std::string>{"SIGNPLAYER="});
  EXPECT_EQ(script.WaitForExit(), 0) << folder.Read("script.log");
  EXPECT_TRUE(Contains(folder.Read("script.log"), "player ran in " + folder.File("sign") + "\n"))
      << folder.Read("script.log");
}
