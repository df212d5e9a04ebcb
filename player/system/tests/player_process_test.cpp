#include "player/system/player_process.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "player/system/player_state.h"
#include "player/system/tests/test_folder.h"

namespace {

class PlayerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { Player().Reset(); }
  void TearDown() override { Player().Reset(); }
};

TEST_F(PlayerProcessTest, RebootAndQuitInOnePassGiveTwo) {
  EPlayerProcess process(PlayerOptions{});
  EXPECT_FALSE(process.CheckExitFlags());
  Player().QuitRequested = 1;
  Player().RebootRequested = 1;
  EXPECT_TRUE(process.CheckExitFlags());
  EXPECT_EQ(Player().ExitCode, 2);
  EXPECT_EQ(Player().LinkStopRequested.load(), 1);
}

TEST_F(PlayerProcessTest, ExitFlagStopsTheFramePlayer) {
  EPlayerProcess process(PlayerOptions{});
  process.FramePlayer = std::make_unique<EFramePlayerStub>();
  process.SingleThreadStep();
  EXPECT_FALSE(process.FramePlayer->StopRequested.load());
  EXPECT_EQ(Player().IdleCounter.load(), 1);
  Player().TimeZoneChanged = 1;
  process.SingleThreadStep();
  EXPECT_TRUE(process.FramePlayer->StopRequested.load());
}

TEST_F(PlayerProcessTest, ConsoleCommands) {
  EPlayerProcess process(PlayerOptions{});
  process.ConsoleLine("hello");
  EXPECT_EQ(Player().QuitRequested.load(), 0);
  process.ConsoleLine("please quit now");
  EXPECT_EQ(Player().QuitRequested.load(), 1);

  Player().IdleCounter = 9;
  testing::internal::CaptureStdout();
  process.ConsoleLine("i");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Idle=9  ");
  EXPECT_EQ(Player().IdleCounter.load(), 0);

  process.ConsoleLine("d");
  EXPECT_EQ(Player().ConsoleDebugMode.load(), 1);
  EXPECT_EQ(process.Sensors.LightLevel.load(), 31);
}

TEST_F(PlayerProcessTest, FailedLoadStaysPendingAndRunsATick) {
  TestFolder folder;
  EPlayerProcess process(PlayerOptions{});
  process.FramePlayer = std::make_unique<EFramePlayerStub>();
  int ticks = 0;
  process.ScheduleTick = [&] { ++ticks; };
  process.StartMessage(folder.File("missing.S8B"));
  EXPECT_FALSE(process.DisplayStep());
  EXPECT_TRUE(process.MessagePending);
  EXPECT_EQ(ticks, 1);

  folder.Write("present.S8B", "x");
  process.StartMessage(folder.File("present.S8B"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(process.DisplayStep());
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Open present.S8B    ", 0), 0u);
  EXPECT_FALSE(process.MessagePending);
  EXPECT_FALSE(process.PlayFlag);
}

TEST_F(PlayerProcessTest, WrongFpgaStopsPlaying) {
  TestFolder folder;
  folder.Write("m.S8B", "x");
  EPlayerProcess process(PlayerOptions{});
  process.FramePlayer = std::make_unique<EFramePlayerStub>();
  process.SignInfo.FpgaText = "PLAVO1-2";
  process.StartMessage(folder.File("m.S8B"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(process.DisplayStep());
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" [Wrong Fpga version, Stop sign] "), std::string::npos);
  EXPECT_EQ(Player().FpgaStopped.load(), 1);
  process.StartMessage(folder.File("m.S8B"));
  EXPECT_FALSE(process.DisplayStep());
  EXPECT_TRUE(process.MessagePending);
}

TEST(MemoryScreenTest, BackgroundPictureFillsDisplayMemory) {
  TestFolder folder;
  EMemoryScreen screen;
  EXPECT_EQ(screen.ScreenOpen(), 0);
  EXPECT_EQ(screen.LoadBackgroundImage(folder.File("background640x480.bin")), 0u);
  std::string bytes(640 * 4 + 8, '\0');
  bytes[0] = 1;
  bytes[640 * 4 + 4] = 2;  // second row, second pixel
  folder.Write("background640x480.bin", bytes);
  screen.SetSignSize(800, 16);  // wider than the picture
  EXPECT_EQ(screen.Width(), 800);
  EXPECT_EQ(screen.LoadBackgroundImage(folder.File("background640x480.bin")), 642u);
  EXPECT_EQ(screen.DisplayMemory()[0], 1u);
  EXPECT_EQ(screen.DisplayMemory()[800 + 1], 2u);
  screen.ScreenClose();
  EXPECT_FALSE(screen.IsOpen());
}

// The built program, started in an empty folder with a test port.
class SignplayerProgramTest : public ::testing::Test {
 protected:
  static uint16_t FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
  }

  void Start() {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(folder.Path().c_str()) != 0) _exit(120);
      dup2(in[0], 0);
      int out = open("player.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      close(in[1]);
      setenv("SIGN_HARDWARE", "pc", 1);
      setenv("SIGN_SYSTEM_ROOT", (folder.Path() + "/sysroot").c_str(), 1);
      execl(SIGNPLAYER_PATH, "signplayer", static_cast<char*>(nullptr));
      _exit(121);
    }
    close(in[0]);
    console_ = in[1];
  }

  bool CanConnect(uint16_t port) {
    for (int i = 0; i < 100; ++i) {
      int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(s);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The exit code, or -1 when the program had to be killed.
  int WaitForExit() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  void TearDown() override {
    if (console_ >= 0) close(console_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  TestFolder folder;
  pid_t pid_ = -1;
  int console_ = -1;
};

TEST_F(SignplayerProgramTest, ListensOnItsPortAndQuitsFromTheConsole) {
  uint16_t port = FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  Start();
  ASSERT_TRUE(CanConnect(port));
  ASSERT_EQ(write(console_, "quit\n", 5), 5);
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(folder.Read("signplayer.ini"), "[INTERNET]\r\nPORT=" + std::to_string(port) + "\r\n");
  std::string log = folder.Read("player.log");
  EXPECT_NE(log.find("CommunicationRun start...\n"), std::string::npos);
  EXPECT_NE(log.find("TerminateValue=0\n"), std::string::npos);
  // The damaged (missing) record was replaced by the defaults.
  EXPECT_NE(log.find("Sign Settings CRC error, use default value..."), std::string::npos);
  EXPECT_EQ(folder.Read("sysroot/eeprom.bin").size(), 108u);
}

}  // namespace
