/*
 * Tests the player process from several sides: its exit-flag check, console commands, message
 * start and display steps, start-up screen writing, argument and ini parsing, and, through
 * SignplayerProgramTest, the built program run as a child. The in-process tests share the global
 * Player() state, which the fixture resets before and after each one. Display tests give the
 * process an EFramePlayerHost, call StartMessage and then DisplayStep, and capture stdout to check
 * the lines the player logs. Program tests write signplayer.ini with a free port, start the child,
 * wait until it listens, then end it by a console line or a signal and read its log.
 */
#include "player/system/player_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/foundation/crc32.h"
#include "player/content/brightness.h"
#include "player/content/message_loader.h"
#include "player/foundation/player_folders.h"
#include "player/hardware/system_paths.h"
#include "player/render/font_list.h"
#include "player/render/jbitmap.h"
#include "player/render/present_frame.h"
#include "player/system/player_state.h"
#include "player/system/tests/signplayer_process.h"
#include "player/system/tests/test_folder.h"

namespace {

// A message of no frames that the loader accepts (version 405, its CRC).
std::string EmptyMessage() {
  // Bytes 2 to 5 start as zero and receive the CRC once the rest of the buffer is complete.
  std::string b = {'\x95', '\x01', 0, 0, 0, 0, 4, 0, 64, 0, 16, 0, 0, 0, 0, 0, 0, 0};
  b += "RESR";
  // The CRC covers everything from offset 6 to the end, the four RESR bytes included, so it can
  // only be computed after they are appended.
  const uint32_t crc = ComputeCrc32(b.data() + 6, static_cast<int32_t>(b.size() - 6));
  // Stores the CRC least significant byte first: a CRC of 0x11223344 gives bytes 0x44, 0x33, 0x22,
  // 0x11 at offsets 2 to 5.
  for (int i = 0; i < 4; ++i) b[2 + static_cast<size_t>(i)] = static_cast<char>(crc >> (8 * i));
  return b;
}

// Player() is process-wide, so resetting it on both sides keeps flags such as QuitRequested set by
// one test out of the next.
class PlayerProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { Player().Reset(); }
  void TearDown() override { Player().Reset(); }
};

// With quit and reboot both set, reboot decides the code: CheckExitFlags reports an exit, sets
// ExitCode to 2 and raises LinkStopRequested.
TEST_F(PlayerProcessTest, RebootAndQuitInOnePassGiveTwo) {
  EPlayerProcess process(PlayerOptions{});
  // No flag is set yet, so no exit is reported.
  EXPECT_FALSE(process.CheckExitFlags());
  Player().QuitRequested = 1;
  Player().RebootRequested = 1;
  EXPECT_TRUE(process.CheckExitFlags());
  EXPECT_EQ(Player().ExitCode, 2);
  EXPECT_EQ(Player().LinkStopRequested.load(), 1);
}

// A step with no exit flag counts one idle pass and leaves the frame player running; a time-zone
// change is one of the exit flags, so the next step asks the frame player to stop.
TEST_F(PlayerProcessTest, ExitFlagStopsTheFramePlayer) {
  EPlayerProcess process(PlayerOptions{});
  process.FramePlayer = std::make_unique<EFramePlayerHost>();
  process.SingleThreadStep();
  EXPECT_FALSE(process.FramePlayer->StopRequested());
  EXPECT_EQ(Player().IdleCounter.load(), 1);
  Player().TimeZoneChanged = 1;
  process.SingleThreadStep();
  EXPECT_TRUE(process.FramePlayer->StopRequested());
}

TEST_F(PlayerProcessTest, ConsoleCommands) {
  EPlayerProcess process(PlayerOptions{});
  // A line without a known command changes nothing; the next line, with quit among its words, sets
  // QuitRequested.
  process.ConsoleLine("hello");
  EXPECT_EQ(Player().QuitRequested.load(), 0);
  process.ConsoleLine("please quit now");
  EXPECT_EQ(Player().QuitRequested.load(), 1);

  // 'i' prints the idle count and then resets it, so a count of 9 prints Idle=9 and leaves 0.
  Player().IdleCounter = 9;
  testing::internal::CaptureStdout();
  process.ConsoleLine("i");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Idle=9  ");
  EXPECT_EQ(Player().IdleCounter.load(), 0);

  // 'd' switches console debug mode on, and after it the light level reads 31.
  process.ConsoleLine("d");
  EXPECT_EQ(Player().ConsoleDebugMode.load(), 1);
  EXPECT_EQ(process.Sensors.LightLevel.load(), 31);
}

// 'e' shows the brightness the panel has and whether the limiter holds it
// down, as they stand.
TEST_F(PlayerProcessTest, ConsoleBrightnessLineShowsTheLimiter) {
  EPlayerProcess process(PlayerOptions{});
  // Brightness() is global as well, so it is reset before the cases and again afterwards.
  Brightness().Reset();
  process.Sensors.Temperature = 21.5f;
  process.Sensors.LightLevel = 420;
  struct Case {
    int32_t limit, requested;
    const char* line;
  } cases[] = {{60, 80, "  T=21.5C CBR=60 BR=420  brover=1"}, {100, 40, "  T=21.5C CBR=40 BR=420  brover=0"}};
  for (const Case& c : cases) {
    Brightness().Limit = c.limit;
    process.PanelBrightness().SetBrightness(c.requested);
    testing::internal::CaptureStdout();
    process.ConsoleLine("e");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
  Brightness().Reset();
}

// A message that cannot be loaded is not kept pending (it would stay
// current for ever): it is dropped and the schedule is told, once.
TEST_F(PlayerProcessTest, FailedLoadIsDroppedAndReportedToTheSchedule) {
  TestFolder folder;
  EPlayerProcess process(PlayerOptions{});
  process.FramePlayer = std::make_unique<EFramePlayerHost>();
  std::vector<std::string> failed;
  process.MessageLoadFailed = [&](const std::string& path) { failed.push_back(path); };
  // The file does not exist, so the first step fails, clears MessagePending and calls
  // MessageLoadFailed with the path.
  process.StartMessage(folder.File("missing.S8B"));
  EXPECT_FALSE(process.DisplayStep());
  EXPECT_FALSE(process.MessagePending);
  EXPECT_EQ(failed, std::vector<std::string>{folder.File("missing.S8B")});
  // Nothing is pending any more, so a second step fails without calling MessageLoadFailed again.
  EXPECT_FALSE(process.DisplayStep());
  EXPECT_EQ(failed.size(), 1u);

  // A loadable message plays: the step returns true, logs the close of the previous file and the
  // open of this one, and leaves neither MessagePending nor PlayFlag set.
  folder.Write("present.S8B", EmptyMessage());
  process.StartMessage(folder.File("present.S8B"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(process.DisplayStep());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[close file]"), std::string::npos);
  EXPECT_NE(log.find("Open present.S8B    "), std::string::npos);
  EXPECT_FALSE(process.MessagePending);
  EXPECT_FALSE(process.PlayFlag);
}

// The default message that cannot be loaded while the sign runs is written
// again and plays; when it cannot be written either (a folder in its place)
// the face is cleared, once, instead of staying on the last picture.
TEST_F(PlayerProcessTest, ADefaultMessageThatCannotBeLoadedIsWrittenAgainOrTheFaceCleared) {
  struct Case {
    const char* what;
    bool folderInItsPlace;
    bool plays;
  } cases[] = {{"an empty default message", false, true}, {"a folder in its place", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    // SetPlayerFolders takes the folder with a trailing slash; Movie must exist before the default
    // message is placed in it.
    SetPlayerFolders((folder.Path() + "/").c_str());
    ASSERT_EQ(mkdir(folder.File("Movie").c_str(), 0700), 0);
    EPlayerProcess process(PlayerOptions{});
    process.FramePlayer = std::make_unique<EFramePlayerHost>();
    // The default name is __DEF__ plus the extension for the sign's row count, e.g. .S8B for 2
    // rows.
    Player().DefaultMessageName = "__DEF__" + MessageExtForRows(process.Settings.Rows);
    const std::string name = "Movie/" + Player().DefaultMessageName;
    // An empty file cannot be loaded but can be written over; a folder of that name can be neither
    // loaded nor replaced by a written file.
    if (c.folderInItsPlace)
      ASSERT_EQ(mkdir(folder.File(name).c_str(), 0700), 0);
    else
      folder.Write(name, "");
    // Each picture presented: whether every pixel of it is dark.
    std::vector<bool> dark;
    // Records for each presented picture whether all its pixels are black, ignoring the top byte
    // of each pixel; a bitmap with no pixels counts as not dark.
    SetPresentObserver([&](const JBitmap& b, int32_t) {
      bool all = b.Width() > 0 && b.Height() > 0;
      for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) all = all && (b.GetPixel(x, y) & 0xFFFFFF) == 0;
      dark.push_back(all);
    });
    // Two passes: the face must be cleared on the first failure only, so the observer sees exactly
    // one dark picture.
    for (int pass = 0; pass < 2; ++pass) {
      process.StartMessage(folder.File(name));
      testing::internal::CaptureStdout();
      EXPECT_EQ(process.DisplayStep(), c.plays);
      const std::string log = testing::internal::GetCapturedStdout();
      if (pass == 0) {
        // Only the first pass logs the rewrite; on the second pass the rewritten file, or the
        // folder still in its place, gives the same result without that line.
        EXPECT_NE(log.find("cannot be loaded: written again"), std::string::npos) << log;
      }
    }
    SetPresentObserver(nullptr);
    if (c.plays) {
      // The rewritten default message is longer than 2 bytes, which the empty file written above
      // was not.
      EXPECT_GT(folder.Read(name).size(), 2u);
    } else {
      EXPECT_EQ(dark, std::vector<bool>{true});
    }
  }
}

// The start-up screen shows the settings of this start: one that cannot be
// written is not shown, since the file there may hold another start's.
TEST_F(PlayerProcessTest, AStartUpScreenThatCannotBeWrittenIsNotShown) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "write refused" : "written");
    TestFolder folder;
    SetPlayerFolders((folder.Path() + "/").c_str());
    ASSERT_EQ(mkdir(folder.File("Movie").c_str(), 0700), 0);
    const std::string name = "Movie/___info___.S89";
    // An earlier screen in place lets the test tell whether this start wrote its own.
    folder.Write(name, "an earlier start's screen");
    EPlayerProcess process(PlayerOptions{});
    std::vector<std::string> played;
    process.PlayOnce = [&](const std::string& n) { played.push_back(n); };
    if (refused)
      SetWriteFaultHook([](const std::string& path, size_t) { return path.find("___info___") != std::string::npos; });
    testing::internal::CaptureStdout();
    process.StartInfoMessage();
    const std::string log = testing::internal::GetCapturedStdout();
    SetWriteFaultHook(nullptr);
    // When written, the screen is played and the earlier content replaced; when refused, nothing
    // plays, a log line says so and the earlier content stays.
    EXPECT_EQ(played.empty(), refused);
    EXPECT_EQ(log.find("not written: not shown") != std::string::npos, refused) << log;
    EXPECT_EQ(folder.Read(name) == "an earlier start's screen", refused);
  }
}

TEST_F(PlayerProcessTest, WrongFpgaStopsPlaying) {
  TestFolder folder;
  folder.Write("m.S8B", EmptyMessage());
  EPlayerProcess process(PlayerOptions{});
  process.FramePlayer = std::make_unique<EFramePlayerHost>();
  // This FPGA text is one the player rejects: the first pass still plays, then logs the stop and
  // sets FpgaStopped.
  process.SignInfo.FpgaText = "PLAVO1-2";
  process.StartMessage(folder.File("m.S8B"));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(process.DisplayStep());
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" [Wrong Fpga version, Stop sign] "), std::string::npos);
  EXPECT_EQ(Player().FpgaStopped.load(), 1);
  process.StartMessage(folder.File("m.S8B"));
  // Once stopped, a started message is not displayed and stays pending.
  EXPECT_FALSE(process.DisplayStep());
  EXPECT_TRUE(process.MessagePending);
}

// The name table lives from start-up to shut-down, empty.
TEST_F(PlayerProcessTest, TheNameTableLivesFromStartToShutDown) {
  TestFolder folder;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // PlayerInit works in the current folder, so the test moves into an empty folder and moves back
  // after the block.
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  {
    EPlayerProcess process(PlayerOptions{});
    testing::internal::CaptureStdout();
    // PlayerInit returns 0 on success; its log is captured only to keep the output quiet.
    const int refused = process.PlayerInit();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(refused, 0);
    ASSERT_NE(SubFileList(), nullptr);
    EXPECT_EQ(SubFileList()->Count(), 0);
    // An entry added during the run does not keep the table alive: PlayerShutdown releases it and
    // SubFileList returns null.
    SubFileList()->Add("CALL.S8B");
    process.PlayerShutdown();
    EXPECT_EQ(SubFileList(), nullptr);
  }
  ASSERT_EQ(chdir(here), 0);
}

TEST(PlayerArgumentsTest, MirrorFileFromTheCommandLineOrTheIni) {
  PlayerOptions options;
  char program[] = "signplayer", mirror[] = "--mirror", path[] = "/tmp/face.ppm", other[] = "--fast";
  char* good[] = {program, mirror, path};
  EXPECT_TRUE(ParsePlayerArguments(3, good, options));
  EXPECT_EQ(options.MirrorFile, "/tmp/face.ppm");
  char* missing[] = {program, mirror};
  char* unknown[] = {program, other};
  testing::internal::CaptureStderr();
  // --mirror without a path and an unknown option both fail, and the usage line goes to stderr.
  EXPECT_FALSE(ParsePlayerArguments(2, missing, options));
  EXPECT_FALSE(ParsePlayerArguments(2, unknown, options));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("usage: signplayer [--mirror <file>]"), std::string::npos);

  TestFolder folder;
  folder.Write("signplayer.ini", "[Display]\nMirrorFile=face.ppm\n");
  // The ini's MirrorFile under [Display] is returned as written, a relative name unchanged.
  EXPECT_EQ(ReadPlayerIni(folder.File("signplayer.ini")).MirrorFile, "face.ppm");
}

// A port that is no 16-bit port number, or no decimal number at all, is
// refused with a log line; the sign keeps its default port rather than
// another one cut from the value.
TEST(PlayerIniTest, APortOutsideItsRangeKeepsTheDefault) {
  struct Case {
    const char* line;
    uint16_t port;
    bool logged;
  } cases[] = {{"Port=84331", 8331, true}, {"Port=65536", 8331, true}, {"Port=0", 8331, true},
               {"Port=-1", 8331, true},    {"Port=65535", 65535, false}, {"Port=1", 1, false},
               {"Other=1", 8331, false},
               // Not a decimal number: never the digits it holds.
               {"Port=0x5DC0", 8331, true}, {"Port=24000abc", 8331, true}, {"Port=+24000", 8331, true},
               {"Port=24 000", 8331, true}, {"Port=99999999999999999999", 8331, true}, {"Port=024000", 24000, false},
               {"Port= 24000 ", 24000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestFolder folder;
    folder.Write("signplayer.ini", std::string("[Internet]\n") + c.line + "\n");
    testing::internal::CaptureStdout();
    const uint16_t port = ReadPlayerIni(folder.File("signplayer.ini")).TcpPort;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(port, c.port);
    // Each refused value logs this line; a missing Port key, as in Other=1, keeps 8331 without it.
    EXPECT_EQ(log.find("is no port (1-65535): the sign listens on port 8331\n") != std::string::npos, c.logged) << log;
  }
}

// The built program, started in an empty folder with a test port.
class SignplayerProgramTest : public ::testing::Test {
 protected:
  // Starts the built signplayer in the test folder with player.log as its log and sysroot under
  // the folder as its system root.
  void Start() {
    process_ = std::make_unique<signplayer_test::SignplayerProcess>(folder.Path(), "player.log",
                                                                    folder.Path() + "/sysroot", true);
    ASSERT_TRUE(process_->Started());
  }

  // Declared before process_, so it is destroyed after it, since members are destroyed in reverse
  // order of declaration.
  TestFolder folder;
  std::unique_ptr<signplayer_test::SignplayerProcess> process_;
};

TEST_F(SignplayerProgramTest, ListensOnItsPortAndQuitsFromTheConsole) {
  uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  Start();
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port));
  // The quit command reaches the player through its console descriptor, and the process must then
  // exit with code 0.
  ASSERT_EQ(write(process_->Console(), "quit\n", 5), 5);
  EXPECT_EQ(process_->WaitForExit(), 0);
  // The player writes its ini back with upper-case section and key names and CRLF line ends.
  EXPECT_EQ(folder.Read("signplayer.ini"), "[INTERNET]\r\nPORT=" + std::to_string(port) + "\r\n");
  std::string log = folder.Read("player.log");
  EXPECT_NE(log.find("CommunicationRun start...\n"), std::string::npos);
  EXPECT_NE(log.find("TerminateValue=0\n"), std::string::npos);
  // The damaged (missing) record was replaced by the defaults.
  EXPECT_NE(log.find("Sign Settings CRC error, use default value..."), std::string::npos);
  // With no settings record at start, the defaults are written to sysroot/eeprom.bin, 108 bytes
  // long.
  EXPECT_EQ(folder.Read("sysroot/eeprom.bin").size(), 108u);
}

// SIGTERM ends the player as the quit command does, disarming the watchdog.
TEST_F(SignplayerProgramTest, EndsCleanlyOnSigterm) {
  uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  Start();
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port));
  // Waits for the watchdog to be enabled first, so that the log can then show it being disabled on
  // SIGTERM.
  ASSERT_TRUE(signplayer_test::WaitUntil(
      [&] { return folder.Read("player.log").find("Watchdog enabled") != std::string::npos; }));
  ASSERT_EQ(process_->Signal(SIGTERM), 0);
  EXPECT_EQ(process_->WaitForExit(), 0);
  const std::string log = folder.Read("player.log");
  EXPECT_NE(log.find("Watchdog disabled..."), std::string::npos) << log;
  EXPECT_NE(log.find("TerminateValue=0\n"), std::string::npos) << log;
}

// A program folder that lacks some of the built-in font files: the start
// names each missing one on a line of its own, and only those.
TEST_F(SignplayerProgramTest, MissingBuiltInFontFilesAreNamedAtStart) {
  uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  const std::vector<std::string> present = {"FONT1.PTN", "FONT2.PTN", "FONT4.PTN", "FONT5.PTN",
                                            "FONT1P7.PTN", "FONT2P7.PTN", "FONT9P7.PTN"};
  // FONT3.PTN and FONT64.PTN are left out, so only those two must be named.
  for (const std::string& name : present) folder.Write(name, "font");
  Start();
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port));
  ASSERT_EQ(write(process_->Console(), "quit\n", 5), 5);
  EXPECT_EQ(process_->WaitForExit(), 0);
  const std::string log = folder.Read("player.log");
  std::vector<std::string> named;
  // Collects every missing-font line up to its newline, in log order.
  for (size_t at = log.find("Font file missing: "); at != std::string::npos;
       at = log.find("Font file missing: ", at + 1)) {
    const size_t end = log.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    named.push_back(log.substr(at, end - at));
  }
  const std::string tail = " (the sign's built-in fonts belong in its program folder; without them it draws no text)";
  EXPECT_EQ(named, (std::vector<std::string>{"Font file missing: " + folder.Path() + "/FONT3.PTN" + tail,
                                             "Font file missing: " + folder.Path() + "/FONT64.PTN" + tail}))
      << log;
}

// A port another program holds while the sign starts is listened on once it
// is free, and the failure is logged once however often it is tried again.
TEST_F(SignplayerProgramTest, APortHeldAtStartIsListenedOnOnceFree) {
  const uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  // Bound, not listening: a connection to it is refused, and the sign
  // cannot bind it.
  int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  // Bound but not listening: the player's own bind fails, while a connection to the port is
  // refused.
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  Start();
  const auto log = [this] { return folder.Read("player.log"); };
  ASSERT_TRUE(signplayer_test::WaitUntil([&] { return signplayer_test::Contains(log(), "bind error!\n"); })) << log();
  // The failure names the port the sign could not listen on.
  EXPECT_TRUE(signplayer_test::Contains(log(), "bind error!\nTCP port " + std::to_string(port) + " cannot be listened on"))
      << log();
  // Closing frees the port; the player tries again and listens, and find and rfind agreeing shows
  // the bind error was logged only once.
  close(holder);
  EXPECT_TRUE(signplayer_test::WaitUntilListening(port)) << log();
  const std::string text = log();
  EXPECT_EQ(text.find("bind error!"), text.rfind("bind error!")) << text;
  EXPECT_TRUE(signplayer_test::Contains(text, "Listening on TCP port " + std::to_string(port) + "\n")) << text;
  ASSERT_EQ(write(process_->Console(), "quit\n", 5), 5);
  EXPECT_EQ(process_->WaitForExit(), 0);
}

TEST_F(SignplayerProgramTest, MirrorFileShowsTheSignsFace) {
  uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini",
               "[Internet]\nPort=" + std::to_string(port) + "\n[Display]\nMirrorFile=face.ppm\n");
  Start();
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port));
  // The default sign: 80 columns, 2 lines of 8 pixels.
  const std::string header = "P6\n80 16\n255\n";
  std::string face;
  // Polls up to 200 times at 25 ms, about 5 seconds, until the file has its full size, since the
  // player may still be writing it.
  for (int i = 0; i < 200 && face.size() != header.size() + 80 * 16 * 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    face = folder.Read("face.ppm");
  }
  EXPECT_EQ(face.substr(0, header.size()), header);
  EXPECT_EQ(face.size(), header.size() + 80 * 16 * 3);
  ASSERT_EQ(write(process_->Console(), "quit\n", 5), 5);
  EXPECT_EQ(process_->WaitForExit(), 0);
}

}  // namespace
