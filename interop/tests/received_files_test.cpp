// Files sent by the PC's transfer engine to a running player: a broken
// message in play is replaced by sending the message again, and a player
// killed at any moment of a send (as by a power cut) keeps every stored
// file whole, installs what it answered as stored and leaves no temporary
// file.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "interop/tests/sign_face.h"
#include "model/ptn_font.h"
#include "signlink/command_file.h"
#include "transfer/data_transfer.h"

using interop_test::HostFolder;
using interop_test::kSignLines;
using interop_test::FaceShows;
using interop_test::kSignWidth;
using interop_test::MirrorPicture;
using interop_test::PlayerConnection;
using interop_test::ReadMirror;
using interop_test::RunningPlayer;
using interop_test::WaitFor;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Temporary files and install records left in the player's folders.
std::vector<std::string> LeftOvers(const RunningPlayer& player) {
  std::vector<std::string> found;
  for (const char* sub : {"", "Movie/", "Video/", "ExtFont/"}) {
    const std::string folder = player.Folder() + sub;
    if (!std::filesystem::exists(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      const bool temp = name.size() > 6 && name.compare(0, 4, "temp") == 0 &&
                        (name.substr(name.size() - 2) == ".t" || name.find(".t.") != std::string::npos);
      if (temp || name.compare(0, 11, "control.tmp") == 0 || name.find(".inst") != std::string::npos)
        found.push_back(sub + name);
    }
  }
  return found;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + " ";
  return text;
}

// Sends one file; true when the player answered it as stored.
bool Send(PlayerConnection& pc, const std::string& path, const std::string& name) {
  return pc.Engine().SendFile(path, name) == 0;
}

}  // namespace

// A message whose file became junk while it played is replaced when the
// PC sends it again: the face shows it and no temporary file stays.
TEST(ReceivedFilesTest, ABrokenMessageInPlayIsReplacedWhenItIsSentAgain) {
  RunningPlayer player(SIGN_FONT_DIR);
  ASSERT_TRUE(player.Listening()) << player.Output();
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
  ASSERT_GT(font.width, 0);

  // "NEWS" in font 1, red on black; its "Control.cmd" makes it play list
  // 1's one entry.
  const std::string text = "NEWS";
  const std::string code = {3, 1, 16, 0, 0, 0, 0, static_cast<char>(0xFF), 0, 0, 0};
  const std::string message = host.Path() + "NEWS.S8B";
  interop_test::SavePcMessage(message, kSignWidth, kSignLines, "", "", code + text);
  TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host.Path());
  const std::string control = host.Path() + "Control.cmd";
  const std::string junk = host.Path() + "junk.bin";
  std::string junkBytes(1000, '\0');
  for (size_t i = 0; i < junkBytes.size(); ++i) junkBytes[i] = static_cast<char>(i * 37 + 11);
  WriteFile(junk, junkBytes);
  auto shows = [&] { return FaceShows(ReadMirror(player.Mirror()), font, text); };

  {
    PlayerConnection pc(player.Port());
    ASSERT_TRUE(pc.Connect()) << player.Output();
    ASSERT_TRUE(Send(pc, message, "NEWS.S8B"));
    ASSERT_TRUE(Send(pc, control, "Control.cmd"));
  }
  // After the start-up screen the message plays.
  ASSERT_TRUE(WaitFor(shows)) << player.Output();

  // The same name, 1,000 bytes that are no message: stored as sent.
  {
    PlayerConnection pc(player.Port());
    ASSERT_TRUE(pc.Connect()) << player.Output();
    ASSERT_TRUE(Send(pc, junk, "NEWS.S8B"));
  }
  ASSERT_TRUE(WaitFor([&] { return player.Output().find("Not a valid QEL file") != std::string::npos; }))
      << player.Output();

  // The message again, twice, with its "Control.cmd".
  for (int i = 0; i < 2; ++i) {
    PlayerConnection pc(player.Port());
    ASSERT_TRUE(pc.Connect()) << player.Output();
    ASSERT_TRUE(Send(pc, message, "NEWS.S8B"));
    ASSERT_TRUE(Send(pc, control, "Control.cmd"));
  }
  const std::string stored = player.Folder() + "Movie/news.s8b";
  EXPECT_TRUE(WaitFor([&] { return ReadFile(stored) == ReadFile(message); }))
      << "the junk stayed\n" << player.Output();
  EXPECT_TRUE(WaitFor(shows)) << player.Output();
  EXPECT_TRUE(WaitFor([&] { return LeftOvers(player).empty(); })) << JoinedNames(LeftOvers(player));
}

// Kills the player (SIGKILL, as a power cut) during a send, right after the
// player answered it, and at random moments after the answer while the
// upkeep renames files into place; after each restart the stored message
// is an old or a new version, whole, the last version answered as stored
// (or a later one) is installed, and no temporary file is left.
TEST(ReceivedFilesTest, PowerCutsLeaveEveryFileWholeAndNoTemporaryFile) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  constexpr size_t kSize = 3 * 1024 * 1024;
  auto version = [](int v) {
    std::string bytes(kSize, '\0');
    uint32_t x = 12345u + static_cast<uint32_t>(v);
    for (char& c : bytes) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    return bytes;
  };
  const std::string stored = player.Folder() + "Movie/big.s8b";
  const uint32_t seed = static_cast<uint32_t>(std::random_device{}());
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  // The versions the stored file may hold: from the last one answered on.
  std::vector<std::string> allowed{""};
  enum Cut { kDuringTransfer, kAfterAnswer, kDuringUpkeep };
  const Cut rounds[] = {kDuringTransfer, kAfterAnswer, kDuringUpkeep, kDuringTransfer, kDuringUpkeep, kAfterAnswer};
  int answered = 0;
  for (int round = 0; round < static_cast<int>(std::size(rounds)); ++round) {
    const Cut cut = rounds[round];
    const std::string bytes = version(round + 1);
    const std::string path = host.Path() + "BIG.S8B";
    WriteFile(path, bytes);
    bool ok = false;
    {
      PlayerConnection pc(player.Port());
      ASSERT_TRUE(pc.Connect()) << "round " << round << "\n" << player.Output();
      TDataTransfer& engine = pc.Engine();
      engine.Timings.RetryPauseMs = 50;
      engine.Timings.ResendPauseMs = 50;
      if (cut == kDuringTransfer) {
        // Somewhere in the file's blocks, the place chosen at random.
        const int64_t at = static_cast<int64_t>(std::uniform_int_distribution<size_t>(1, kSize - 1)(random));
        engine.OnDisplayProgress = [&player, at](TDataTransfer*, int64_t sent, int64_t) {
          if (sent >= at) player.PowerCut();
        };
      }
      ok = Send(pc, path, "BIG.S8B");
    }
    allowed.push_back(bytes);
    if (ok) {
      allowed = {bytes};
      ++answered;
    }
    if (cut == kAfterAnswer) player.PowerCut();
    if (cut == kDuringUpkeep) {
      SleepMs(std::uniform_int_distribution<uint32_t>(0, 1600)(random));
      player.PowerCut();
    }
    player.Restart();
    ASSERT_TRUE(player.Listening()) << "round " << round << "\n" << player.Output();
    // The start-up has installed what was pending.
    const std::string now = std::filesystem::exists(stored) ? ReadFile(stored) : std::string();
    bool known = false;
    for (const std::string& a : allowed) known = known || now == a;
    EXPECT_TRUE(known) << "round " << round << ": the stored file is " << now.size()
                       << " bytes, not a version the PC may have left";
    EXPECT_TRUE(LeftOvers(player).empty()) << "round " << round << ": " << JoinedNames(LeftOvers(player));
  }
  EXPECT_GE(answered, 4);
}
