// The built player against clients that misbehave the way a broken or
// hostile PC would, over its real TCP port.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <ctime>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "player/render/tests/ptn_bytes.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/signplayer_process.h"
#include "player/system/tests/test_folder.h"

namespace {

using packet_helpers::Bytes;
using packet_helpers::Cat;
using packet_helpers::Frame;

class RunningPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = signplayer_test::FreePort();
    folder_.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port_) + "\n");
    mkdir(folder_.File("Logs").c_str(), 0700);
    folder_.Write("Logs/01.LOG", std::string(3000, 'L'));
    player_ = std::make_unique<signplayer_test::SignplayerProcess>(folder_.Path(), "player.log",
                                                                   folder_.Path() + "/sysroot", false);
    ASSERT_TRUE(player_->Started());
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port_));
    // The probe connections have come and gone before a test's client.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  int Connect() { return signplayer_test::ConnectLoopback(port_); }
  static void SendAll(int s, const Bytes& b) {
    ASSERT_EQ(send(s, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size()));
  }
  // Reads frames until one holds a control message that starts with `code`
  // and has `length` bytes; false when none came within the time.
  static bool AwaitControl(int s, uint8_t code, size_t length, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Bytes got, data;
    while (packet_helpers::AwaitControl(s, got, code, data, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 end - std::chrono::steady_clock::now()))) {
      if (data.size() == length) return true;
    }
    return false;
  }
  static Bytes WakeUp() { return Frame(-2, {6, 0, 0}); }
  static Bytes SignInfoRequest() { return Frame(-2, {24}); }

  uint16_t port_ = 0;
  TestFolder folder_;
  std::unique_ptr<signplayer_test::SignplayerProcess> player_;
};

// A PC that ends one connection and opens the next at once (a query right
// after a send, a walk over sign IDs) is served every time, also when the
// first query comes before anything played.
TEST_F(RunningPlayerTest, TwentyBackToBackSignInfoQueriesAreAllServed) {
  int served = 0;
  for (int i = 0; i < 20; ++i) {
    int s = Connect();
    ASSERT_GE(s, 0) << i;
    SendAll(s, Cat(WakeUp(), SignInfoRequest()));
    if (AwaitControl(s, 25, 329, 3000)) ++served;
    close(s);
  }
  EXPECT_EQ(served, 20);
  EXPECT_EQ(folder_.Read("player.log").find("already connected"), std::string::npos);
}

// "Send log file" commands that keep arriving while the player sends a log
// file do not nest answers inside answers: the player stays up and answers
// the next request.
TEST_F(RunningPlayerTest, NestedLogFileCommandsLeaveThePlayerRunning) {
  int s = Connect();
  ASSERT_GE(s, 0);
  SendAll(s, WakeUp());
  ASSERT_TRUE(AwaitControl(s, 254, 1, 3000));
  const Bytes command = Frame(0, {7, 1, 0, 0, 0});
  for (int i = 0; i < 3000 && !HasFatalFailure(); ++i) {
    SendAll(s, command);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SendAll(s, SignInfoRequest());
  EXPECT_TRUE(AwaitControl(s, 25, 329, 20000));
  close(s);
  EXPECT_TRUE(player_->Running());
}

// A log file asked for of a month the sign keeps none of is answered with
// the end of the answer, so that the PC says so instead of waiting.
TEST_F(RunningPlayerTest, ALogFileThatIsNotThereIsAnsweredAtOnce) {
  int s = Connect();
  ASSERT_GE(s, 0);
  SendAll(s, WakeUp());
  ASSERT_TRUE(AwaitControl(s, 254, 1, 3000));
  SendAll(s, Frame(0, {7, 3, 0, 0, 0}));
  Bytes got, data;
  EXPECT_TRUE(packet_helpers::AwaitPacket(s, got, 0, 255, data, signplayer_test::kPlayerPatience))
      << folder_.Read("player.log");
  close(s);
}

// A client that vanishes in the middle of a long packet leaves nothing
// behind for the next one.
TEST_F(RunningPlayerTest, ClientCutMidPacketDoesNotLockOutTheNext) {
  int s = Connect();
  ASSERT_GE(s, 0);
  SendAll(s, WakeUp());
  ASSERT_TRUE(AwaitControl(s, 254, 1, 3000));
  Bytes big = Frame(0, Bytes(65500, 0x41));
  SendAll(s, Bytes(big.begin(), big.begin() + 100));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  close(s);
  int next = Connect();
  ASSERT_GE(next, 0);
  SendAll(next, WakeUp());
  EXPECT_TRUE(AwaitControl(next, 254, 1, 3000));
  close(next);
}

// A send broken off after a file's start (the PC's Cancel, a cut line)
// leaves no temporary file in the message folder once its link has ended.
TEST_F(RunningPlayerTest, AFileBrokenOffLeavesNoTemporaryFile) {
  const auto temporaryFiles = [this] {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder_.File("Movie").c_str())) {
      while (dirent* e = readdir(dir))
        if (std::string(e->d_name).rfind("temp", 0) == 0) names.push_back(e->d_name);
      closedir(dir);
    }
    return names;
  };
  const int kPatienceMs = static_cast<int>(std::chrono::milliseconds(signplayer_test::kPlayerPatience).count());
  int s = Connect();
  ASSERT_GE(s, 0);
  SendAll(s, WakeUp());
  ASSERT_TRUE(AwaitControl(s, 254, 1, kPatienceMs));
  // A message of the sign's size, 100000 bytes announced, 10 sent.
  const std::string name = "NEWS.S8B";
  Bytes start = {1, static_cast<uint8_t>(name.size())};
  start.insert(start.end(), name.begin(), name.end());
  start = Cat(Cat(Cat(start, {0, 0, 0, 0, 2}), packet_helpers::Le32(100000)), Bytes(10, 0x41));
  SendAll(s, Frame(0, start));
  ASSERT_TRUE(AwaitControl(s, 254, 1, kPatienceMs));
  ASSERT_EQ(temporaryFiles().size(), 1u);
  close(s);
  // The next client is served once the link has dealt with the first one's
  // end.
  int next = Connect();
  ASSERT_GE(next, 0);
  SendAll(next, WakeUp());
  ASSERT_TRUE(AwaitControl(next, 254, 1, kPatienceMs));
  close(next);
  const std::vector<std::string> left = temporaryFiles();
  EXPECT_TRUE(left.empty()) << left[0];
}

// A font whose every glyph (codes 33 up) is w x h of ink.
std::string SolidFont(uint16_t w, uint16_t h) {
  return ptn_bytes::MakePtn(w, h, std::vector<std::vector<std::string>>(223, std::vector<std::string>(h, std::string(w, '#'))));
}

// The sign's built-in fonts, every glyph solid.
void WriteSolidFonts(const TestFolder& folder) {
  folder.Write("FONT1.PTN", SolidFont(6, 8));
  for (int n = 2; n <= 5; ++n) folder.Write("FONT" + std::to_string(n) + ".PTN", SolidFont(8, 16));
  folder.Write("FONT1P7.PTN", SolidFont(5, 7));
  folder.Write("FONT2P7.PTN", SolidFont(6, 7));
  folder.Write("FONT9P7.PTN", SolidFont(4, 7));
  folder.Write("FONT64.PTN", SolidFont(9, 12));
}

// Sign-type commands (code 246: the sign font is built anew) that arrive
// while the start-up screen plays: the running pass keeps drawing with a
// font that is still there (the sanitizer build catches a freed one), and
// the player stays up.
TEST(RunningPlayerFontTest, SignTypeCommandsWhileAMessagePlaysKeepThePlayerUp) {
  TestFolder folder;
  const uint16_t port = signplayer_test::FreePort();
  folder.Write("signplayer.ini", "[Internet]\nPort=" + std::to_string(port) + "\n");
  WriteSolidFonts(folder);
  signplayer_test::SignplayerProcess player(folder.Path(), "player.log", folder.Path() + "/sysroot", false);
  ASSERT_TRUE(player.Started());
  ASSERT_TRUE(signplayer_test::WaitUntilListening(port));
  // Each command file is put in place whole and runs at the next check
  // (about once a second), inside the start-up screen's pass.
  for (uint32_t type : {0x10000u, 256u, 0x10000u}) {
    const char command[] = {static_cast<char>(246), static_cast<char>(type), static_cast<char>(type >> 8),
                            static_cast<char>(type >> 16), static_cast<char>(type >> 24)};
    folder.Write("control.new", std::string(command, sizeof command));
    ASSERT_EQ(::rename(folder.File("control.new").c_str(), folder.File("control.cmd").c_str()), 0);
    for (int i = 0; i < 100 && access(folder.File("control.cmd").c_str(), F_OK) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(access(folder.File("control.cmd").c_str(), F_OK), 0) << folder.Read("player.log");
    // A few pictures drawn after the command.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(player.Running()) << folder.Read("player.log");
  }
  EXPECT_NE(folder.Read("player.log").find("Open ___info___.S89"), std::string::npos) << folder.Read("player.log");
}

// A sign folder with solid fonts, whose face is mirrored into face.ppm.
struct FaceFolder {
  FaceFolder() {
    port = signplayer_test::FreePort();
    folder.Write("signplayer.ini",
                 "[Internet]\nPort=" + std::to_string(port) + "\n[Display]\nMirrorFile=face.ppm\n");
    WriteSolidFonts(folder);
  }
  // True when the mirror holds the whole face of the default sign (80 x 16)
  // and it is dark.
  bool FaceDark() const {
    const std::string header = "P6\n80 16\n255\n";
    const std::string face = folder.Read("face.ppm");
    return face.size() == header.size() + 80 * 16 * 3 && face.compare(0, header.size(), header) == 0 &&
           face.find_first_not_of('\0', header.size()) == std::string::npos;
  }
  // The mirror file's identity: each write renames a new file over it.
  ino_t FaceWrite() const {
    struct stat st {};
    return stat(folder.File("face.ppm").c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // True when the next `writes` pictures the mirror receives are all dark.
  bool StaysDark(int writes) const {
    for (int i = 0; i < writes; ++i) {
      const ino_t seen = FaceWrite();
      if (!signplayer_test::WaitUntil([&] { return FaceWrite() != seen; }) || !FaceDark()) return false;
    }
    return true;
  }
  std::unique_ptr<signplayer_test::SignplayerProcess> Start(const std::string& log) const {
    auto player =
        std::make_unique<signplayer_test::SignplayerProcess>(folder.Path(), log, folder.Path() + "/sysroot", false);
    EXPECT_TRUE(signplayer_test::WaitUntilListening(port));
    return player;
  }

  TestFolder folder;
  uint16_t port = 0;
};

// Every start, not only the first, goes on from the information screen to
// the default message of a sign with nothing scheduled (blanks: a dark
// face), rather than playing the information screen on under its name.
TEST(RunningPlayerFaceTest, EveryStartShowsTheDefaultMessageAfterTheInformationScreen) {
  FaceFolder sign;
  for (const char* log : {"first.log", "second.log"}) {
    SCOPED_TRACE(log);
    auto player = sign.Start(log);
    const auto text = [&] { return sign.folder.Read(log); };
    ASSERT_TRUE(signplayer_test::WaitUntil([&] { return signplayer_test::Contains(text(), "Open ___info___.S89"); }))
        << text();
    ASSERT_TRUE(signplayer_test::WaitUntil([&] { return signplayer_test::Contains(text(), "Open __DEF__.S8B"); }))
        << text();
    ASSERT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceDark(); })) << text();
    EXPECT_TRUE(sign.StaysDark(3)) << text();
  }
}

// The face shows what the panel shows: a display turned off by the on/off
// schedule is dark, though a message with ink plays (here the default
// message is the information screen's file, which the player keeps).
TEST(RunningPlayerFaceTest, TheFaceIsDarkWhileTheScheduleTurnsTheDisplayOff) {
  FaceFolder sign;
  {
    auto first = sign.Start("first.log");
    ASSERT_TRUE(signplayer_test::WaitUntil(
        [&] { return signplayer_test::Contains(sign.folder.Read("first.log"), "Open __DEF__.S8B"); }));
  }
  sign.folder.Write("Movie/__DEF__.S8B", sign.folder.Read("Movie/___info___.S89"));
  // One on/off record whose window lies two to three hours from now.
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  const char on = static_cast<char>((local.tm_hour + 2) % 24), off = static_cast<char>((local.tm_hour + 3) % 24);
  const char command[] = {static_cast<char>(243), 1, 0, 0, 0, 1, on, 0, 0, off, 0, 0};
  sign.folder.Write("control.cmd", std::string(command, sizeof command));
  auto player = sign.Start("second.log");
  const auto text = [&] { return sign.folder.Read("second.log"); };
  // The information screen shows at full brightness whatever the schedule.
  ASSERT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceWrite() != 0 && !sign.FaceDark(); })) << text();
  ASSERT_TRUE(signplayer_test::WaitUntil([&] { return signplayer_test::Contains(text(), "Open __DEF__.S8B"); }))
      << text();
  EXPECT_TRUE(signplayer_test::WaitUntil([&] { return sign.FaceDark(); })) << text();
  EXPECT_TRUE(sign.StaysDark(3)) << text();
}

}  // namespace
