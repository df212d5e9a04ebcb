#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "player/foundation/global_variables.h"
#include "player/foundation/streams.h"
#include "player/system/schedule_state.h"
#include "player/system/control_commands.h"
#include "player/system/system_commands.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/transfer_receiver.h"
#include "player/system/tests/schedule_fixture.h"

namespace {

class RecordingCommands : public ESystemCommands {
 public:
  RecordingCommands() : ESystemCommands(true) {}
  int Run(const std::vector<std::string>& argv, const std::string& out) override {
    runs.push_back(argv[0] + (out.empty() ? "" : " > " + out));
    return 0;
  }
  std::vector<std::string> runs;
};

class ControlTest : public ScheduleFixture {
 protected:
  ControlHooks CHooks() {
    ControlHooks h;
    h.SaveSettings = [this] { ++saves_; };
    h.SetBrightness = [this](int32_t v) {
      settings_.PanelBrightness = static_cast<uint8_t>(v);
      return v;
    };
    h.SetGlobalVariable = [this](int32_t i, const AnsiString& t, const std::array<uint8_t, 8>&) {
      globals_.push_back(std::to_string(i) + "=" + (t.IsEmpty() ? "" : t.c_str()));
    };
    h.SaveGlobalVariables = [this] {
      ++globalSaves_;
      if (globalSaveFails_) throw EWriteError();
    };
    h.SetClock = [this](const SystemTimeRecord& r) { clocks_.push_back(r); };
    h.SetTimeZone = [this](int32_t bias) { zones_.push_back(bias); };
    h.GetEth0Address = [](std::string& ip, std::string& mask) {
      ip = "10.0.0.5";
      mask = "255.0.0.0";
      return 0;
    };
    h.GetDefaultGateway = [](std::string& g) { g = "10.0.0.1"; };
    h.System = &system_;
    h.Now = [this] { return now_; };
    return h;
  }
  // Writes the bytes as "control.cmd" and runs it.
  void Run(const Bytes& b) {
    folder_.Write("control.cmd", b.str());
    folder_.Write("control.cmd.data", "1234");
    EControlProcessor p(Manager(), settings_, CHooks());
    p.ProcessControlFile();
    EXPECT_FALSE(Exists(program_ + "control.cmd"));
    EXPECT_FALSE(Exists(program_ + "control.cmd.data"));
  }
  Bytes Limiter() { return Bytes().U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000); }

  int saves_ = 0, globalSaves_ = 0;
  bool globalSaveFails_ = false;
  std::vector<std::string> globals_;
  std::vector<SystemTimeRecord> clocks_;
  std::vector<int32_t> zones_;
  RecordingCommands system_;
};

TEST_F(ControlTest, StoppingCodesAndExitCodes) {
  Run(Bytes().U8(12).U8(255));
  EXPECT_EQ(PendingExitCode(Player()), 2);
  EXPECT_EQ(Player().QuitRequested.load(), 0);
  Player().Reset();
  Run(Bytes().U8(9).U8(12));
  EXPECT_EQ(PendingExitCode(Player()), 3);
  Player().Reset();
  Run(Bytes().U8(11).U8(255));  // unknown code ends the run
  EXPECT_EQ(PendingExitCode(Player()), -1);
  Run(Bytes().U8(13).U8(244));
  EXPECT_EQ(PendingExitCode(Player()), 4);
}

TEST_F(ControlTest, ScheduleBlocksReplaceListsAndSaveTheState) {
  Run(Bytes().U8(1).Entry("OLD.S8B", 0, 0, 0, 23, 59, 59));
  Run(Bytes().U8(2).U8(1).Entry("A.S8B", 0, 0, 0, 24, 0, 0).U8(236).Entry("B.S8B", 0, 0, 0, 24, 0, 0, 1, 70).U8(4));
  auto names = Manager().ListNames(1);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[1].c_str(), "B.S8B");
  EXPECT_TRUE(Exists(program_ + "NewState2.cmd"));
  Run(Bytes().U8(239).U8(238).Entry("C.S8B", 0, 0, 0, 24, 0, 0).U8(237).Entry("D.S8B", 0, 0, 0, 24, 0, 0, 3, 5).U8(4));
  EXPECT_EQ(Manager().ListNames(2).size(), 2u);
  EXPECT_EQ(Manager().ListNames(1).size(), 2u);
}

TEST_F(ControlTest, BrightnessCommands) {
  Run(Bytes().U8(251).U8(0));
  EXPECT_EQ(settings_.BrightnessMode, 0);
  EXPECT_EQ(settings_.FixedLevel, 0);
  EXPECT_EQ(saves_, 0);  // the panel brightness is 0
  Run(Bytes().U8(251).U8(60));
  EXPECT_EQ(saves_, 1);
  Run(Bytes().U8(250).Raw(std::string(12, '\x32')));
  EXPECT_EQ(settings_.BrightnessMode, 1);
  EXPECT_EQ(settings_.BrightnessTable[11], 0x32);
  Run(Bytes().U8(249));
  EXPECT_EQ(settings_.BrightnessMode, 2);
}

TEST_F(ControlTest, SignSizeWithinBoundsRebootsAndDropsList2) {
  folder_.Write("schedule2.cmd", "x");
  Run(Bytes().U8(247).I32(640).I32(4));
  EXPECT_EQ(settings_.Columns, 80);
  EXPECT_TRUE(Exists(program_ + "schedule2.cmd"));
  EXPECT_EQ(Player().RebootRequested.load(), 0);
  for (auto size : {std::pair<int, int>{0, 4}, {-5, 4}, {160, 0}, {160, 25}}) {
    Run(Bytes().U8(247).I32(size.first).I32(size.second));
    EXPECT_EQ(settings_.Columns, 80);
  }
  Run(Bytes().U8(247).I32(160).I32(4).U8(246).I32(0x10001));
  EXPECT_EQ(settings_.Columns, 160);
  EXPECT_EQ(settings_.Rows, 4);
  EXPECT_FALSE(Exists(program_ + "schedule2.cmd"));
  EXPECT_EQ(Player().RebootRequested.load(), 1);
  EXPECT_EQ(Player().DefaultMessageName, "__DEF__.S8D");
  EXPECT_TRUE(settings_.ColourFlag);  // the reading went on to 246
}

// The scheduler's window (width, height, left, top in pixels) of a new
// size is taken as the sign size command takes one: columns and lines of 8
// rows, stored, the default message of that size and a restart in it; the
// colour flag stays. The sign's own size changes nothing, and a size out of
// the bounds of the sign size command is refused with a log line. The code
// 4 after it runs in every case.
TEST_F(ControlTest, AWindowOfANewSizeIsTakenAsTheSignSizeIs) {
  const struct {
    int16_t width, height;
    uint16_t columns, rows;
    bool logged;
  } cases[] = {{80, 16, 80, 2, false},   {128, 24, 128, 3, false}, {512, 199, 512, 24, false},
               {80, 8, 80, 1, false},    {0, 16, 80, 2, true},     {-128, 16, 80, 2, true},
               {513, 16, 80, 2, true},   {128, 0, 80, 2, true},    {128, 7, 80, 2, true},
               {128, -16, 80, 2, true},  {128, 200, 80, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    settings_.Columns = 80;
    settings_.Rows = 2;
    saves_ = 0;
    Player().Reset();
    ::unlink((program_ + "NewState2.cmd").c_str());
    testing::internal::CaptureStdout();
    Run(Bytes().U8(3).I16(c.width).I16(c.height).I16(5).I16(7).U8(4));
    const std::string out = testing::internal::GetCapturedStdout();
    const bool changed = c.columns != 80 || c.rows != 2;
    EXPECT_EQ(settings_.Columns, c.columns);
    EXPECT_EQ(settings_.Rows, c.rows);
    EXPECT_FALSE(settings_.ColourFlag);
    EXPECT_TRUE(Exists(program_ + "NewState2.cmd"));
    EXPECT_EQ(saves_, changed ? 1 : 0);
    EXPECT_EQ(Player().RebootRequested.load(), changed ? 1 : 0);
    if (changed) {
      EXPECT_EQ(Player().DefaultMessageName, "__DEF__" + MessageExtForRows(c.rows));
    }
    EXPECT_EQ(out.find("Display window") != std::string::npos, c.logged) << out;
  }
}

TEST_F(ControlTest, LimiterOnlyFromAFileOfExactly26Bytes) {
  Run(Bytes().U8(241).Raw(Limiter().str()));
  EXPECT_EQ(Manager().Limiter().ReducedLimit, 40);
  manager_.reset();
  ::unlink((program_ + "NewState2.cmd").c_str());
  // With a byte more the fields are not read: the next byte (1) is taken
  // as a code, whose record then runs past the end of the file, so the
  // file is refused whole and nothing is saved.
  Run(Bytes().U8(241).Raw(Limiter().str()).U8(13));
  EXPECT_EQ(Manager().Limiter().ReducedLimit, 80);
  EXPECT_FALSE(Exists(program_ + "NewState2.cmd"));
}

TEST_F(ControlTest, NetworkSettingsWrittenAndAppliedThroughTheHook) {
  testing::internal::CaptureStdout();
  Run(Bytes().U8(248).Str8("192.168.1.300").Str8("255.255.255.0").Str8("192.168.1.1").Str8(""));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Wrong IP format!!\n"), std::string::npos);
  EXPECT_FALSE(Exists(program_ + "sys/etc/eth0-setting"));
  Run(Bytes().U8(248).Str8("192.168.1.20;reboot").Str8("255.255.255.0").Str8("192.168.1.1").Str8(""));
  EXPECT_FALSE(Exists(program_ + "sys/etc/eth0-setting"));
  EXPECT_TRUE(system_.runs.empty());

  Run(Bytes().U8(248).Str8("192.168.1.20").Str8("255.255.255.0").Str8("192.168.1.1").Str8(""));
  EXPECT_EQ(folder_.Read("sys/etc/eth0-setting"),
            "MAC=" + settings_.MacText + "\nIP=192.168.1.20 \nMask=255.255.255.0\nGateway=192.168.1.1\n");
  ASSERT_EQ(system_.runs.size(), 2u);
  EXPECT_EQ(system_.runs[0], "/etc/init.d/ifconfig-eth0");
  EXPECT_EQ(system_.runs[1], "route > " + program_ + "sys/usr/routeinfo");

  Run(Bytes().U8(248).Str8("").Str8("").Str8("").Str8("00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(folder_.Read("sys/etc/eth0-setting"), "MAC=00:1A:2B:3C:4D:5E\nIP=10.0.0.5\nMask=255.0.0.0\nGateway=10.0.0.1\n");
  Run(Bytes().U8(248).Str8("").Str8("").Str8("").Str8("00:1A:2B:3C:4D:5E\nIP=1.2.3.4"));
  EXPECT_EQ(settings_.MacText, "00:1A:2B:3C:4D:5E");
}

TEST_F(ControlTest, GlobalVariablesAndOtherSettings) {
  Run(Bytes().U8(253).I16(1).Str32("hello").Raw(std::string(8, '\0')).U8(253).I16(50).Str32("x").Raw(std::string(8, '\0'))
          .U8(254).I16(300).U8(245).I16(-3));
  EXPECT_EQ(globals_, std::vector<std::string>{"1=hello"});
  EXPECT_EQ(globalSaves_, 1);
  EXPECT_EQ(settings_.SoftId, 300);
  EXPECT_EQ(settings_.TemperatureOffset, -3);
}

TEST_F(ControlTest, ClockAndZone) {
  Bytes zone;
  zone.I32(-60).Raw(std::string(168, '\0'));
  Run(Bytes().U8(8).U8(0).F64(0).U8(0).F64(0).U8(1).Raw(zone.str()));
  EXPECT_TRUE(clocks_.empty());
  EXPECT_EQ(zones_, std::vector<int32_t>{-60});
  EXPECT_EQ(PendingExitCode(Player()), 1);
  Run(Bytes().U8(8).U8(1).F64(40000.75).U8(0).F64(0).U8(0).Raw(zone.str()));
  ASSERT_EQ(clocks_.size(), 1u);
  EXPECT_EQ(clocks_[0].wYear, 2024);
  EXPECT_EQ(clocks_[0].wDay, 6);
  EXPECT_EQ(clocks_[0].wHour, 18);
}

// The clock command carries the PC's UTC time and the chosen date: the
// record handed to the clocks is the UTC moment at which the sign's wall
// clock, in its zone (the new one when the record has one), shows that
// date with the time of day the UTC time has there.
TEST_F(ControlTest, TheClockRecordIsTheChosenDateInTheSignsZoneAsUtc) {
  const char* old = std::getenv("TZ");
  const std::string kept = old ? old : "";
  setenv("TZ", "TTT+5", 1);  // the sign runs five hours behind UTC
  tzset();
  const double may19 = 41778, may20 = 41779;  // 2014-05-19 and -20
  now_ = may19 + 0.875;                     // 21:00 on the sign
  struct Case {
    const char* what;
    uint8_t timeFlag;
    double time;
    uint8_t dateFlag;
    double date;
    uint8_t zoneFlag;
    int32_t bias;
    int day, hour, minute;  // of the UTC record; day 0: no clock change
  } cases[] = {
      // 22:30 UTC is 17:30 here: the sign reads May 20 17:30.
      {"own zone", 1, may19 + 22.5 / 24, 1, may20, 0, 0, 20, 22, 30},
      // At +5:30 22:30 UTC is 04:00: May 20 04:00 there is May 19 22:30 UTC.
      {"zone +5:30", 1, may19 + 22.5 / 24, 1, may20, 1, -330, 19, 22, 30},
      // At -5 02:00 UTC is 21:00: May 19 21:00 there is May 20 02:00 UTC.
      {"zone -5", 1, may20 + 2.0 / 24, 1, may19, 1, 300, 20, 2, 0},
      // Time only: today on the sign (May 19 here, May 20 at +5:30).
      {"time only", 1, may20 + 2.0 / 24, 0, 0, 0, 0, 20, 2, 0},
      {"time only, zone +5:30", 1, may20 + 2.0 / 24, 0, 0, 1, -330, 20, 2, 0},
      {"zone only", 0, may20, 0, 0, 1, -330, 0, 0, 0},
      // A damaged record sets no clock; a bias beyond a day sets no zone.
      {"damaged time", 1, std::nan(""), 1, may19, 0, 0, 0, 0, 0},
      {"damaged date", 1, may19, 1, 1e300, 0, 0, 0, 0, 0},
      {"damaged zone", 0, may19, 0, 0, 1, 100000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    clocks_.clear();
    zones_.clear();
    Player().Reset();
    Bytes zone;
    zone.I32(c.bias).Raw(std::string(168, '\0'));
    Run(Bytes().U8(8).U8(c.timeFlag).F64(c.time).U8(c.dateFlag).F64(c.date).U8(c.zoneFlag).Raw(zone.str()));
    if (c.day == 0) {
      EXPECT_TRUE(clocks_.empty()) << c.what;
    } else {
      ASSERT_EQ(clocks_.size(), 1u) << c.what;
      EXPECT_EQ(clocks_[0].wYear, 2014) << c.what;
      EXPECT_EQ(clocks_[0].wMonth, 5) << c.what;
      EXPECT_EQ(clocks_[0].wDay, c.day) << c.what;
      EXPECT_EQ(clocks_[0].wHour, c.hour) << c.what;
      EXPECT_EQ(clocks_[0].wMinute, c.minute) << c.what;
    }
    const bool zoneSet = c.zoneFlag && c.bias != 100000;
    EXPECT_EQ(zones_, zoneSet ? std::vector<int32_t>{c.bias} : std::vector<int32_t>{}) << c.what;
    EXPECT_EQ(PendingExitCode(Player()), zoneSet ? 1 : -1) << c.what;
  }
  if (old)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A table that cannot be saved is reported on the log.
TEST_F(ControlTest, AGlobalVariableTableThatCannotBeSavedIsReported) {
  globalSaveFails_ = true;
  testing::internal::CaptureStdout();
  Run(Bytes().U8(253).I16(7).Str32("ABC").Raw(std::string(8, '\0')));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(globalSaves_, 1);
  EXPECT_NE(out.find("Global variables write error\n"), std::string::npos) << out;
}

TEST_F(ControlTest, PlayTimesAndFilePairsTakeBareNames) {
  Touch(Message("temp5.t"), "data");
  Run(Bytes().U8(5).Str32("C:\\Movie\\H.S8B").I32(3).U8(6).Str32(std::string("C:\\x\\Movie\\temp5.t\0\x05XXXX", 25))
          .Str32("../../A.S8B"));
  EXPECT_STREQ(Manager().PlayTimesName.c_str(), "H.S8B");
  EXPECT_EQ(Manager().PlayTimesCount, 3);
  auto pairs = Manager().FileList().Pairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(std::string(pairs[0].first.c_str()), Message("temp5.t"));
  EXPECT_STREQ(pairs[0].second.c_str(), "A.S8B");
}

// The clock message of a wake-up (a record of figures) and the clock
// command of a command file (day numbers) take the same clocks: figures
// that no calendar has are refused on the link as the command refuses day
// numbers outside the calendar, with "Wrong date or time!!", and no clock
// is set. A day number cannot carry a month 13 or a day 32: the command
// reads the figures of such rows as the day they come to.
TEST_F(ControlTest, ClockRecordsAreCheckedOnTheLinkAsInTheCommandFile) {
  struct Row {
    const char* what;
    SystemTimeRecord record;  // year, month, day of week, day, hour, minute, second, ms
    bool link, file;          // taken by the clock message, by the command
  } rows[] = {
      {"a date", {2014, 5, 1, 19, 14, 30, 15, 0}, true, true},
      {"first day of the calendar", {1, 1, 0, 1, 0, 0, 0, 0}, true, true},
      {"last second of the calendar", {9999, 12, 5, 31, 23, 59, 59, 999}, true, true},
      {"29 February of a leap year", {2024, 2, 4, 29, 12, 0, 0, 0}, true, true},
      {"year 0", {0, 1, 0, 1, 0, 0, 0, 0}, false, false},
      {"year 10000", {10000, 1, 0, 1, 0, 0, 0, 0}, false, false},
      {"year 65535", {65535, 1, 0, 1, 0, 0, 0, 0}, false, false},
      {"every byte 0xFF", {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}, false, false},
      {"month 0", {2014, 0, 0, 19, 14, 30, 15, 0}, false, true},
      {"month 13", {2014, 13, 0, 19, 14, 30, 15, 0}, false, true},
      {"day 0", {2014, 5, 0, 0, 14, 30, 15, 0}, false, true},
      {"day 32", {2014, 5, 0, 32, 14, 30, 15, 0}, false, true},
      {"30 February", {2014, 2, 0, 30, 14, 30, 15, 0}, false, true},
      {"29 February of another year", {2023, 2, 0, 29, 14, 30, 15, 0}, false, true},
      {"hour 24", {2014, 5, 0, 19, 24, 0, 0, 0}, false, true},
      {"minute 60", {2014, 5, 0, 19, 14, 60, 0, 0}, false, true},
      {"second 60", {2014, 5, 0, 19, 14, 30, 60, 0}, false, true},
      {"millisecond 1000", {2014, 5, 0, 19, 14, 30, 15, 1000}, false, true},
  };
  std::vector<SystemTimeRecord> linkClocks;
  TransferReceiverConfig c;
  c.ProgramFolder = program_.c_str();
  c.ElapsedMs = [] { return 0u; };
  c.FrameClockMs = [] { return 0; };
  c.SetClock = [&](const SystemTimeRecord& r) { linkClocks.push_back(r); };
  packet_helpers::SilentPort port;
  EDataTransfer link(c, port);
  const packet_helpers::Bytes wake = packet_helpers::Frame(-2, {6, 0, 0});
  link.ParseBytes(wake.data(), wake.size());
  ASSERT_TRUE(link.WakeUpAccepted());
  // The command's zone: UTC, so that the figures are the clock's.
  Bytes utc;
  utc.I32(0).Raw(std::string(168, '\0'));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SystemTimeRecord& r = row.record;
    linkClocks.clear();
    packet_helpers::Bytes message{8};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    message.insert(message.end(), bytes, bytes + sizeof r);
    const packet_helpers::Bytes frame = packet_helpers::Frame(-2, message);
    testing::internal::CaptureStdout();
    link.ParseBytes(frame.data(), frame.size());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(linkClocks.size(), row.link ? 1u : 0u);
    if (row.link) {
      EXPECT_EQ(std::memcmp(&linkClocks[0], &r, sizeof r), 0);
    }
    EXPECT_EQ(log.find("Wrong date or time!!\n") != std::string::npos, !row.link) << log;

    clocks_.clear();
    const double day = EncodeDate(r.wYear, r.wMonth, r.wDay);
    const double moment = day + EncodeTime(r.wHour, r.wMinute, r.wSecond, r.wMilliseconds);
    testing::internal::CaptureStdout();
    Run(Bytes().U8(8).U8(1).F64(moment).U8(1).F64(day).U8(1).Raw(utc.str()));
    const std::string fileLog = testing::internal::GetCapturedStdout();
    ASSERT_EQ(clocks_.size(), row.file ? 1u : 0u);
    if (row.file && row.link) {
      EXPECT_EQ(clocks_[0].wYear, r.wYear);
      EXPECT_EQ(clocks_[0].wMonth, r.wMonth);
      EXPECT_EQ(clocks_[0].wDay, r.wDay);
      EXPECT_EQ(clocks_[0].wHour, r.wHour);
      EXPECT_EQ(clocks_[0].wSecond, r.wSecond);
    }
    EXPECT_EQ(fileLog.find("Wrong date or time!!\n") != std::string::npos, !row.file) << fileLog;
  }
  Player().Reset();
}

TEST(DottedIpTest, Forms) {
  for (const char* ok : {"0.0.0.0", "192.168.1.255", "10.0.0.001"}) EXPECT_TRUE(IsDottedIpAddress(ok)) << ok;
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", "1.2.3.4 ", "a.b.c.d", "1.2.3.4\n"})
    EXPECT_FALSE(IsDottedIpAddress(bad)) << bad;
}

}  // namespace

namespace {

// A record of each code that has fields, as the PC writes it; codes not
// named here are sent bare.
Bytes RecordOf(uint8_t code) {
  Bytes b;
  b.U8(code);
  switch (code) {
    case 1:
    case 238:
      return b.Entry("NEW.S8B", 8, 0, 0, 20, 0, 0);
    case 236:
    case 237:
      return b.Entry("HOT.S8B", 0, 0, 0, 23, 59, 59, 1, 90);
    case 3:
      return b.I16(96).I16(24).I16(0).I16(0);
    case 5:
      return b.Str32("H.S8B").I32(2);
    case 6:
      return b.Str32("temp9.t").Str32("B.S8B");
    case 8:
      return b.U8(0).F64(0).U8(0).F64(0).U8(0).Raw(std::string(172, '\0'));
    case 241:
      return b.Raw(Bytes().U8(1).I32(90).I32(40).I16(18).I16(0).I16(0).I16(6).I16(0).I16(0).I32(2000).str());
    case 242:
      return b.I32(1).U8(1).U8(3).U8(0).U8(0);
    case 243:
      return b.I32(1).U8(1).U8(7).U8(0).U8(0).U8(22).U8(0).U8(0);
    case 245:
      return b.I16(-4);
    case 246:
      return b.I32(0x10005);
    case 247:
      return b.I32(96).I32(3);
    case 248:
      return b.Str8("10.1.2.3").Str8("255.255.0.0").Str8("10.1.0.1").Str8("02:4C:19:00:00:09");
    case 250:
      return b.Raw(std::string(12, '\x32'));
    case 251:
      return b.U8(40);
    case 253:
      return b.I16(7).Str32("ABC").Raw(std::string(8, '\0'));
    case 254:
      return b.I16(300);
    default:
      return b;
  }
}

}  // namespace

// Every code of a command file: what its run stores (the schedules, the
// settings record, the variables) is stored before the PC is answered, and
// is what the run stores; storage that fails refuses the file, with what
// was stored before put back.
TEST_F(ControlTest, WhatACommandFileKeepsIsStoredBeforeThePcIsAnswered) {
  const std::string state = program_ + kStateFileName, list2 = program_ + kList2FileName;
  const std::string table = GlobalVariablesPath().c_str();
  settings_.SoftId = 257;
  const SignSettings start = settings_;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const Bytes record = RecordOf(static_cast<uint8_t>(code));
    const auto reset = [&] {
      manager_.reset();
      Player().Reset();
      settings_ = start;
      for (const std::string& f : {state, list2, table}) {
        ::unlink(f.c_str());
        ::rmdir(f.c_str());
      }
      saves_ = globalSaves_ = 0;
    };
    // The run, on its own.
    reset();
    folder_.Write("control.cmd", record.str());
    { EControlProcessor(Manager(), settings_, CHooks()).ProcessControlFile(); }
    const bool scheduleStored = Exists(state);
    const std::string runState = folder_.Read(kStateFileName), runList2 = folder_.Read(kList2FileName);
    const SignSettingsRecord runRecord = BuildSignSettingsRecord(settings_);
    const bool settingsStored = saves_ > 0, variablesStored = globalSaves_ > 0;
    const bool stored = scheduleStored || settingsStored || variablesStored;

    // Stored ahead, then run: the same files and the same record.
    reset();
    folder_.Write("control.cmd", record.str());
    std::vector<SignSettingsRecord> records;
    const auto keep = [&](const SignSettings& s) {
      records.push_back(BuildSignSettingsRecord(s));
      return true;
    };
    EXPECT_EQ(StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_, keep), "");
    EXPECT_EQ(Exists(state), scheduleStored);
    if (scheduleStored) {
      EXPECT_EQ(folder_.Read(kStateFileName), runState);
      EXPECT_EQ(folder_.Read(kList2FileName), runList2);
    }
    EXPECT_EQ(records.size(), settingsStored ? 1u : 0u);
    if (settingsStored && !records.empty()) {
      EXPECT_EQ(records[0], runRecord);
    }
    EXPECT_EQ(Exists(table), variablesStored);

    // With storage that fails: refused, and nothing stored stays changed.
    reset();
    Manager();
    for (const std::string& f : {state, list2, table}) mkdir(f.c_str(), 0700);
    records.clear();
    const auto fail = [&](const SignSettings& s) {
      records.push_back(BuildSignSettingsRecord(s));
      return false;
    };
    const std::string refusal = StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_, fail);
    EXPECT_EQ(refusal.empty(), !stored) << refusal;
    for (const std::string& f : {state, list2, table}) ::rmdir(f.c_str());
    // A settings record that cannot be stored is written back as it was.
    if (!settingsStored) continue;
    reset();
    records.clear();
    EXPECT_EQ(StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_, fail),
              "[sign] Sign settings write error...");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], BuildSignSettingsRecord(start));
  }

  // Schedules stored ahead of a settings record that fails are put back.
  manager_.reset();
  settings_ = start;
  Run(Bytes().U8(1).Entry("OLD.S8B", 0, 0, 0, 23, 59, 59).U8(4));
  const std::string before = folder_.Read(kStateFileName);
  folder_.Write("control.cmd", Bytes().U8(2).Raw(RecordOf(1).str()).U8(4).Raw(RecordOf(254).str()).str());
  EXPECT_EQ(StoreCommandFileAhead(program_ + "control.cmd", &Manager(), settings_,
                                  [](const SignSettings&) { return false; }),
            "[sign] Sign settings write error...");
  EXPECT_EQ(folder_.Read(kStateFileName), before);
  EXPECT_EQ(Manager().ListNames(1).size(), 1u);
}
