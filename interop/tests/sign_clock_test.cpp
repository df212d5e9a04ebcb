// "Set Sign Time and Date" from end to end: a Qt host runs the transfer
// library's clock dialog as an operator does (a zone, a date, the check
// boxes, Send) against signplayer run by the sign's start script. The PC
// sends its UTC time and the chosen date; afterwards, and after the
// restart that a zone change causes, the sign's clock (the local date and
// time of its information record) reads the chosen date with the time of
// day of the sign's zone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/date_time.h"
#include "base/file_util.h"
#include "base/tests/silent_listener.h"
#include "base/wait.h"
#include "interop/tests/cutting_relay.h"
#include "interop/tests/host_send.h"
#include "player/system/tests/signplayer_process.h"
#include "schedlink/tests/host_program.h"
#include "signlink/command_file.h"
#include "transfer/sign_dialogs/sign_clock_rules.h"
#include "transfer/sign_info_block.h"

using interop_test::HostFolder;
using interop_test::PlayerConnection;
using interop_test::WaitFor;
using interop_test::WriteSchedulerIni;

namespace {

// signplayer under the sign's start script, in a temporary folder, in the
// zone given as TZ; the script starts it again after a zone change.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(const std::string& zone) {
    char pattern[] = "/tmp/signplayer_clock_XXXXXX";
    folder_ = mkdtemp(pattern);
    port_ = signplayer_test::FreePort();
    std::ofstream ini(folder_ + "/signplayer.ini");
    ini << "[INTERNET]\r\nPORT=" << port_ << "\r\n[SERIAL]\r\nDATAPORT=" << folder_ << "/no-data-port\r\n"
        << "SENSORPORT=" << folder_ << "/no-sensor-port\r\nDEBUGPORT=" << folder_ << "/no-debug-port\r\n";
    ini.close();
    process_ = std::make_unique<signplayer_test::SignplayerProcess>(
        folder_, "player.out", Root(), std::vector<std::string>{"/bin/sh", SIGNPLAYER_START_SCRIPT, folder_},
        std::vector<std::string>{std::string("SIGNPLAYER=") + SIGNPLAYER_PATH, "TZ=" + zone});
  }
  ~ScriptedPlayer() {
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  uint16_t Port() const { return port_; }
  std::string Root() const { return folder_ + "/root"; }
  std::string Output() const {
    std::ifstream in(folder_ + "/player.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Printed(const std::string& text) const { return Output().find(text) != std::string::npos; }

 private:
  std::string folder_;
  uint16_t port_ = 0;
  std::unique_ptr<signplayer_test::SignplayerProcess> process_;
};

// The sign's local date and time from its information record; 0 when the
// sign did not answer.
TDateTime SignClock(uint16_t port) {
  PlayerConnection pc(port);
  if (!pc.Connect()) return 0;
  pc.Engine().RequestSignInfo();
  if (!pc.Engine().WaitForCompletion()) return 0;
  const TSignInfoBlock b = DecodeSignInfoBlock(pc.Engine().SignInfo().data(), pc.Engine().SignInfo().size());
  TDateTime day = 0;
  if (!TryEncodeDate(b.Year, b.Month, b.Day, day) || b.Hour > 23 || b.Minute > 59 || b.Second > 59) return 0;
  return day + EncodeTime(b.Hour, b.Minute, b.Second);
}

// Runs the host program with the PC's zone as TZ.
std::string RunClockDialog(const std::string& host, const std::vector<std::string>& args, const char* pcZone) {
  const char* old = std::getenv("TZ");
  const std::string kept = old ? old : "";
  setenv("TZ", pcZone, 1);
  std::vector<std::string> all{SCHEDLINK_LIBRARY};
  all.insert(all.end(), args.begin(), args.end());
  const std::string out = schedlink_test::RunFromFolder(CLOCK_DIALOG_HOST, all, host, [] { SleepMs(10); }, 120000);
  if (old)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  return out;
}

}  // namespace

TEST(SignClockTest, TheSignShowsTheChosenDateWithTheTimeOfItsZoneAlsoAfterAZoneChange) {
  struct Case {
    const char* what;
    const char* signZone;    // the sign's TZ at start
    const char* chosenZone;  // picked in the dialog
    bool setZone;            // "Set Time Zone" ticked
    int offsetMinutes;       // the sign's offset from UTC in the end (east +)
    const char* zoneFile;    // the sign's SetTZ after the command ("" = none)
  } cases[] = {
      {"sign at +5:30", "TTT-5:30", "Asia/Kolkata", false, 330, ""},
      {"sign at -5", "TTT+5", "America/Bogota", false, -300, ""},
      {"UTC sign set to +5:30", "TTT+0", "Asia/Kolkata", true, 330, "TZ=TTT-5:30"},
      {"+5:30 sign set to -5", "TTT-5:30", "America/Bogota", true, -300, "TZ=TTT+5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPlayer player(c.signZone);
    ASSERT_TRUE(signplayer_test::WaitUntilListening(player.Port())) << player.Output();
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    WriteSchedulerIni(host.Path(), player.Port());

    // Three days ahead of the UTC date: the sign's clock moves to it.
    const DateParts chosen = DecodeDate(std::floor(UtcNow()) + 3);
    const TDateTime chosenDay = EncodeDate(chosen.year, chosen.month, chosen.day);
    const TDateTime before = UtcNow();
    // The PC runs three hours ahead of UTC, in a zone of neither sign.
    const std::string out = RunClockDialog(
        host.Path(),
        {c.chosenZone, std::to_string(chosen.year), std::to_string(chosen.month), std::to_string(chosen.day), "1", "1",
         c.setZone ? "1" : "0"},
        "TTT-3");
    const TDateTime after = UtcNow();
    ASSERT_NE(out.find(std::string("chosen ") + c.chosenZone + "\n"), std::string::npos) << out;
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << player.Output();

    ASSERT_TRUE(WaitFor([&] { return player.Printed("Set System Time..."); })) << player.Output();
    if (c.setZone) {
      ASSERT_TRUE(WaitFor([&] { return player.Printed("time zone changed, restarting the player"); }))
          << player.Output();
      std::ifstream zoneFile(player.Root() + "/usr/SetTZ");
      std::string zone((std::istreambuf_iterator<char>(zoneFile)), std::istreambuf_iterator<char>());
      EXPECT_EQ(zone, c.zoneFile);
    }
    // The sign answers (again) and its clock reads the chosen date with the
    // time of day of its zone: its local time less the UTC time plus the
    // zone's offset is a whole number of days, the chosen date less the
    // zone's date at the send.
    TDateTime sign = 0;
    ASSERT_TRUE(WaitFor([&] { return (sign = SignClock(player.Port())) != 0; })) << player.Output();
    const double offset = c.offsetMinutes / 1440.0;
    const double days = sign - (UtcNow() + offset);
    const double whole = std::round(days);
    EXPECT_LT(std::fabs(days - whole) * 86400, 90) << "sign clock " << sign << " days " << days << "\n" << player.Output();
    const double atBefore = chosenDay - std::floor(before + offset), atAfter = chosenDay - std::floor(after + offset);
    EXPECT_TRUE(whole == atBefore || whole == atAfter) << "days " << days << " expected " << atBefore;
  }
}

// "Set Sign Time and Date" to a sign that takes the connection but never
// answers: the failure is told and the send log keeps it.
TEST(SignClockTest, ASilentSignIsWrittenToTheSendLog) {
  TSilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  WriteSchedulerIni(host.Path(), silent.Port());
  const DateParts today = DecodeDate(std::floor(UtcNow()));
  const std::string out = RunClockDialog(host.Path(),
                                         {"Asia/Kolkata", std::to_string(today.year), std::to_string(today.month),
                                          std::to_string(today.day), "1", "1", "0"},
                                         "TTT-3");
  EXPECT_NE(out.find("chosen Asia/Kolkata\n"), std::string::npos) << out;
  EXPECT_NE(out.find("message ERROR|Wakeup error..."), std::string::npos) << out;
  EXPECT_NE(out.find("result 0\n"), std::string::npos) << out;
  std::string log;
  for (const std::string& name : ListFolder(host.Path()))
    if (name.rfind("NuvixSend_", 0) == 0) {
      const std::vector<uint8_t> b = ReadWholeFile(host.Path() + name);
      log.assign(b.begin(), b.end());
    }
  EXPECT_NE(log.find("Wakeup error..."), std::string::npos) << log;
}

// "Set Sign Time and Date" beside another run in the same folder that
// writes the folder's "Control.cmd" while the clock's send is connecting:
// the sign gets the clock command the operator chose, and the other run's
// file stays as it wrote it (the clock's send has a command file of its
// own).
TEST(SignClockTest, TheClockCommandIsItsOwnWhileAnotherRunWritesControlCmd) {
  ScriptedPlayer player("TTT+0");
  ASSERT_TRUE(signplayer_test::WaitUntilListening(player.Port())) << player.Output();
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  interop_test::CuttingRelay relay(player.Port(), "");
  relay.HoldFirstRequest();
  WriteSchedulerIni(host.Path(), relay.Port());
  const DateParts today = DecodeDate(std::floor(UtcNow()));
  std::string out;
  std::thread clock([&] {
    out = RunClockDialog(host.Path(),
                         {"Asia/Kolkata", std::to_string(today.year), std::to_string(today.month),
                          std::to_string(today.day), "1", "1", "0"},
                         "TTT-3");
  });
  // The clock's send is connecting: the other run writes its command.
  const std::vector<uint8_t> other{cmdLedDebug};
  const bool connecting = WaitFor([&] { return relay.Holding(); });
  WriteFileAtomic(host.Path() + "Control.cmd", other);
  relay.Pass();
  clock.join();
  ASSERT_TRUE(connecting) << out;
  EXPECT_NE(out.find("result 1\n"), std::string::npos) << out << player.Output();
  EXPECT_TRUE(WaitFor([&] { return player.Printed("Set System Time..."); })) << player.Output();
  EXPECT_EQ(ReadWholeFile(host.Path() + "Control.cmd"), other);
  // Nothing of the send's own command file is left behind.
  for (const std::string& name : ListFolder(host.Path())) EXPECT_EQ(name.find("~cmd"), std::string::npos) << name;
}
