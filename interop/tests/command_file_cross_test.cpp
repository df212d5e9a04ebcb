// Command files written by the PC's own writer, walked by the player's own
// reader (run as the separate program player_command_walk): the two agree
// on where every record ends. The whole file reads whole; cut at a record's
// end it reads as the records before; cut anywhere inside a record, the
// player finds that record cut short and refuses the file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/time_zone_info.h"
#include "interop/tests/pc_side.h"
#include "schedule/token_list.h"
#include "signlink/command_file.h"

namespace {

using interop_test::RunCommand;

class WalkFolder {
 public:
  WalkFolder() {
    char pattern[] = "/tmp/interop_command_walk_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~WalkFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // What the player's reader makes of these bytes as a command file (with
  // `option`, of each cut of them: one line a length).
  std::string PlayerWalks(const std::vector<uint8_t>& bytes, const std::string& option = "") const {
    const std::string file = path_ + "/control.cmd";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return RunCommand(std::string(PLAYER_COMMAND_WALK) + " " + option + " " + file);
  }

 private:
  std::string path_;
};

}  // namespace

TEST(CommandFileCrossTest, ThePlayerReadsEveryRecordThePcWritesToItsEnd) {
  TCommandFile file;
  // The end of each record (in bytes) and its code, as the PC writes them.
  std::vector<size_t> ends;
  std::vector<uint8_t> codes;
  const auto record = [&](const std::function<void()>& write) {
    write();
    ends.push_back(file.Bytes().size());
    codes.push_back(file.Codes().back());
  };
  TScheduleEntry entry = TScheduleEntry::ComposerEntry("NEWS.S8B");
  TScheduleEntry triggered = entry;
  triggered.TriggerKind = trgAbove;
  triggered.TriggerValue = 90;
  std::array<TOnOffTime, 4> onOff{};
  onOff[0] = {1, 6, 0, 0, 22, 0, 0};
  std::array<TRebootTime, 4> reboots{};
  reboots[1] = {1, 3, 30, 0};
  record([&] { file.ClearPlayList1(); });
  record([&] { file.AddEntryList1(entry); });
  record([&] { file.AddTriggeredEntryList1(triggered); });
  record([&] { file.ClearPlayList2(); });
  record([&] { file.AddEntryList2(entry); });
  record([&] { file.AddTriggeredEntryList2(triggered); });
  record([&] { file.EndSchedule(); });
  record([&] { file.SetSignWindow(80, 16, 0, 0); });
  record([&] { file.PlayFile("NEWS.S8B", 3); });
  record([&] { file.AddFilePair("C:\\MSG\\NEWS.S8B", 0x12345678, "NEWS.S8B"); });
  record([&] { file.SetClock(true, 0.5, true, 45000.0, true, std::vector<uint8_t>(TimeZoneInformation::kSize, 0)); });
  record([&] { file.SetOnOffSchedule(onOff); });
  record([&] { file.SetRebootSchedule(reboots); });
  record([&] { file.SetTemperatureOffset(-4); });
  record([&] { file.SetNetwork("10.1.2.3", "255.255.0.0", "10.1.0.1", "02:4C:19:00:00:09"); });
  record([&] { file.SetBrightnessTable({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}); });
  record([&] { file.SetBrightness(60); });
  record([&] { file.AutoBrightness(); });
  record([&] { file.SetGlobalVariable(3, "twelve", 0x0000FF00000000FFLL); });
  record([&] { file.SetSoftSignId(300); });
  record([&] { file.DeleteUnusedFiles(); });
  ASSERT_EQ(ends.size(), file.Codes().size()) << "one record a call";
  const std::vector<uint8_t>& bytes = file.Bytes();

  WalkFolder folder;
  EXPECT_EQ(folder.PlayerWalks(bytes), "whole " + std::to_string(ends.size()) + "\n");
  // Every cut, from 1 byte to the whole file, walked in one run.
  std::string expected;
  size_t next = 0;  // the record the cut falls in
  for (size_t length = 1; length <= bytes.size(); ++length) {
    while (ends[next] < length) ++next;
    expected += ends[next] == length ? "whole " + std::to_string(next + 1) + "\n"
                                     : "cut " + std::to_string(next + 1) + " " + std::to_string(codes[next]) + "\n";
  }
  EXPECT_EQ(folder.PlayerWalks(bytes, "--every-cut"), expected);

  // The limiter is read only from a file of its own record alone.
  TCommandFile limiter;
  TBrightnessLimiter values;
  values.Enabled = 1;
  values.NightMaximum = 40;
  limiter.SetBrightnessLimiter(values);
  EXPECT_EQ(folder.PlayerWalks(limiter.Bytes()), "whole 1\n");
  // A code the sign does not run is refused, not skipped.
  TCommandFile passwords;
  passwords.SetPasswords("a", "b", "c");
  EXPECT_EQ(folder.PlayerWalks(passwords.Bytes()), "unknown 1 14\n");
}

// A play-list entry that names a token list written by the PC's scheduler
// (a date/time, a text holding the character 255, and a two-picture
// graphics token): the player reads the entry, and the list in it, to its
// end; with the list's token count raised past its bytes, the player finds
// the entry damaged and refuses the file.
TEST(CommandFileCrossTest, ThePlayerReadsATokenListThePcWritesToItsEnd) {
  TTokenList list(160, 32);
  list.Name = "Clock";
  auto time = std::make_unique<TDateTimeToken>();
  time->FormatId = 6;
  list.Add(std::move(time));
  auto text = std::make_unique<TTextToken>();
  text->Text = std::string("A\xFF" "B\r\nC");
  text->Alignment = tokenAlignCentre;
  list.Add(std::move(text));
  auto graphics = std::make_unique<TGraphicsToken>();
  graphics->AddFrame({2, 1, {0xFF0000FFu, 0xFF00FF00u}});
  graphics->AddFrame({1, 1, {0xFFFFFFFFu}});
  list.Add(std::move(graphics));
  const std::string tokens = list.SaveToString();

  TCommandFile file;
  // The whole list is the entry's name.
  TScheduleEntry entry = TScheduleEntry::ComposerEntry("CLOCK");
  entry.Name = tokens;
  file.AddEntryList1(entry);
  file.EndSchedule();
  WalkFolder folder;
  EXPECT_EQ(folder.PlayerWalks(file.Bytes()), "whole 2\n");

  std::vector<uint8_t> damaged = file.Bytes();
  const std::string magic = "~~~TOKE2";
  const auto at = std::search(damaged.begin(), damaged.end(), magic.begin(), magic.end());
  ASSERT_NE(at, damaged.end());
  // The token count stands behind the magic, the name and three sizes.
  const size_t count = static_cast<size_t>(at - damaged.begin()) + 8 + 4 + list.Name.size() + 12;
  ASSERT_EQ(damaged[count], 3);
  damaged[count] = 100;
  EXPECT_EQ(folder.PlayerWalks(damaged),
            "A play-list entry's token list is damaged: its token count runs past its end\ncut 1 1\n");
}
