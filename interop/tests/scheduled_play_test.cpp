// What the scheduler sends, played by the running player: the command file
// written by the scheduler's own writers and the message files written by
// the PC model are put into the player's folders as the transfer stores
// them, and the player's behaviour is read back from its folders and from
// what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "schedule/schedule_commands.h"
#include "schedule/schedule_data.h"
#include "schedule/sequence.h"
#include "schedule/token_list.h"

using interop_test::RunningPlayer;
using interop_test::WaitFor;

namespace {

// The player starts with 80 columns of 2 lines: messages ".S8B".
constexpr int kSignWidth = 80;
constexpr int kSignLines = 2;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A message for the player's sign, saved by the PC model's writer.
void SaveMessage(const std::string& path, const std::string& callTarget = "", const std::string& video = "") {
  interop_test::SavePcMessage(path, kSignWidth, kSignLines, callTarget, video);
}

// The command file as the scheduler writes it, stored where the player
// looks for it; returns once the player has run and deleted it.
bool SendCommandFile(const RunningPlayer& player, const std::function<void(TStream&)>& writer) {
  const std::string path = player.Folder() + "control.cmd";
  WriteCommandFile(path, writer);
  return WaitFor([&] { return !Exists(path); });
}

// A schedule of the scheduler for play list 1 or 2: every day, all day.
void WriteSchedule(TStream& s, int list, const std::vector<Scheduledata>& entries) {
  ScheduleList schedule;
  for (const Scheduledata& e : entries) schedule.Add(e);
  WriteScheduleCommand(s, schedule, list, false);
}

Scheduledata Entry(const std::string& name, uint8_t triggerKind = kTriggerNone, int32_t triggerValue = 0) {
  Scheduledata e;
  e.Name = name;
  e.TriggerKind = triggerKind;
  e.TriggerValue = triggerValue;
  return e;
}

}  // namespace

// The delete-files command keeps the video of a scheduled message whose
// sub-file table (a call frame) stands before its back-logo list.
TEST(ScheduledPlayTest, DeleteFilesKeepsTheVideoOfAMessageWithACallFrame) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  const std::string movie = player.Folder() + "Movie/", video = player.Folder() + "Video/";
  std::ofstream(video + "clip.avi") << "video";
  std::ofstream(video + "unused.avi") << "video";
  SaveMessage(movie + "CALLS.S8B", "SUB1", video + "clip.avi");
  SaveMessage(movie + "SUB1.S8B");

  ASSERT_TRUE(SendCommandFile(player, [](TStream& s) { WriteSchedule(s, 1, {Entry("C:\\Msgs\\CALLS.S8B")}); }));
  ASSERT_TRUE(SendCommandFile(player, [](TStream& s) { WriteCodeOnlyCommand(s, kCmdDeleteUnusedFiles); }));
  ASSERT_TRUE(WaitFor([&] { return player.Output().find("Delete Files done...") != std::string::npos; }))
      << player.Output();
  EXPECT_TRUE(Exists(video + "clip.avi"));
  EXPECT_FALSE(Exists(video + "unused.avi"));
  EXPECT_TRUE(Exists(movie + "CALLS.S8B"));
}

// "Send Sign Size and Position": the window in pixels becomes columns and
// lines of 8 rows, the colour flag stays, and the code 4 after the record
// stores the state with the new geometry.
TEST(ScheduledPlayTest, SignSizeAndPositionSetsColumnsAndLinesAndStoresTheState) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  ASSERT_TRUE(SendCommandFile(player, [](TStream& s) { WriteDisplayGeometryCommand(s, 128, 24, 16, 8); }));
  const std::string state = player.Folder() + "NewState2.cmd";
  ASSERT_TRUE(WaitFor([&] { return ReadFile(state).size() >= 17; })) << "the code 4 did not run";
  const std::string head = ReadFile(state);
  auto i32 = [&](size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(head[at]) | static_cast<uint8_t>(head[at + 1]) << 8 |
                                static_cast<uint8_t>(head[at + 2]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(head[at + 3])) << 24);
  };
  EXPECT_EQ(i32(0), 128);  // columns
  EXPECT_EQ(i32(4), 3);    // lines of 8 rows
  EXPECT_EQ(head[16], 0);  // the colour flag of the sign type
}

// A scheduled sequence plays its message files in turn; a token list, as an
// entry or as a sequence's item, has nothing the sign can play and is
// skipped with a log line.
TEST(ScheduledPlayTest, SequenceEntryPlaysItsMessagesInTurnAndTokenListsAreSkipped) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  const std::string movie = player.Folder() + "Movie/";
  SaveMessage(movie + "A.S8B");
  SaveMessage(movie + "B.S8B");
  TSequence sequence;
  sequence.Name = "Show";
  sequence.Add("C:\\Msgs\\A.S8B");
  sequence.Add(TTokenList(kSignWidth, kSignLines * 8).SaveToString());
  sequence.Add("C:\\Msgs\\B.S8B");
  const std::string tokens = TTokenList(kSignWidth, kSignLines * 8).SaveToString();
  ASSERT_TRUE(SendCommandFile(
      player, [&](TStream& s) { WriteSchedule(s, 1, {Entry(sequence.SaveToString()), Entry(tokens)}); }));
  ASSERT_TRUE(WaitFor([&] { return Count(player.Output(), "Open A.S8B") >= 2 && Count(player.Output(), "Open B.S8B") >= 2; }))
      << player.Output();
  const std::string out = player.Output();
  // In turn: A, B, A, B.
  const size_t a1 = out.find("Open A.S8B"), b1 = out.find("Open B.S8B", a1), a2 = out.find("Open A.S8B", b1);
  EXPECT_NE(a2, std::string::npos) << out;
  EXPECT_NE(out.find("Token list entry of play list 1 skipped"), std::string::npos) << out;
  EXPECT_NE(out.find("Token list item 2 of a sequence in play list 1 skipped"), std::string::npos) << out;
}

// The triggers of play list 2 survive a restart: at the sensor's 77 F (its
// reading before the first report) the entry for above 80 F stays off.
TEST(ScheduledPlayTest, TriggersOfPlayList2SurviveARestart) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  const std::string movie = player.Folder() + "Movie/";
  SaveMessage(movie + "HOT.S8B");
  SaveMessage(movie + "WARM.S8B");
  ASSERT_TRUE(SendCommandFile(player, [](TStream& s) {
    WriteSchedule(s, 2, {Entry("HOT.S8B", kTriggerAbove, 80), Entry("WARM.S8B", kTriggerBelow, 80)});
  }));
  ASSERT_TRUE(WaitFor([&] { return Exists(player.Folder() + "schedule2.cmd"); }));
  player.Restart();
  ASSERT_TRUE(player.Listening()) << player.Output();
  ASSERT_TRUE(WaitFor([&] { return Count(player.Output(), "Open WARM.S8B") >= 3; })) << player.Output();
  EXPECT_EQ(Count(player.Output(), "Open HOT.S8B"), 0u) << player.Output();
}
