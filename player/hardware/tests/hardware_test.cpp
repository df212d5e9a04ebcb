#include "player/hardware/hardware.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class TempRoot {
 public:
  TempRoot() {
    char pattern[] = "/tmp/player_hardware_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

HardwareSettings PcSettings(const std::string& root) {
  HardwareSettings settings;
  settings.systemRoot = root;
  settings.systemRootGiven = true;
  // Devices that no machine has, so that the automatic choice is the PC.
  settings.framebufferDevice = root + "/dev/fb0";
  settings.adcDevice = root + "/dev/adc";
  settings.i2cBus = root + "/dev/i2c-0";
  return settings;
}

}  // namespace

TEST(SystemPathsTest, SignFilesLiveUnderTheRoot) {
  SystemPaths sign;
  EXPECT_EQ(sign.SystemFile(kTimeZoneFile), "/usr/etc/TZ");
  EXPECT_EQ(sign.ProcFile(kMemInfoFile), "/proc/meminfo");
  SystemPaths pc("/tmp/root", "/tmp/proc/");
  EXPECT_EQ(pc.SystemFile(kEth0SettingFile), "/tmp/root/etc/eth0-setting");
  EXPECT_EQ(pc.SystemFile(kSetTimeZoneFile), "/tmp/root/usr/SetTZ");
  EXPECT_EQ(pc.SystemFile(kRouteInfoFile), "/tmp/root/usr/routeinfo");
  EXPECT_EQ(pc.SystemFile(kSdCardMarkerFile), "/tmp/root/usr/SDCARD_OK");
  EXPECT_EQ(pc.ProcFile(kRouteTableFile), "/tmp/proc/proc/net/route");
}

TEST(SystemPathsTest, WholeFilesAndParentFolders) {
  TempRoot root;
  std::string file = root.Path() + "/a/b/c.txt";
  ASSERT_TRUE(EnsureParentFolder(file));
  ASSERT_TRUE(WriteWholeFile(file, "hello", 5));
  std::ifstream in(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  EXPECT_FALSE(WriteWholeFile(root.Path() + "/missing/x", "x", 1));
}

// What lies under the temporary name (left by a write that was broken off,
// or put there) neither holds the write nor receives it.
TEST(SystemPathsTest, WholeFileWritesPastWhatLiesUnderTheTemporaryName) {
  struct Case {
    const char* name;
    void (*make)(const std::string& temp, const std::string& outside);
  };
  const Case cases[] = {
      {"stale file", [](const std::string& t, const std::string&) { std::ofstream(t) << "stale longer text"; }},
      {"FIFO", [](const std::string& t, const std::string&) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }},
      {"link", [](const std::string& t, const std::string& o) { ASSERT_EQ(symlink(o.c_str(), t.c_str()), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot root;
    const std::string file = root.Path() + "/own.dat", outside = root.Path() + "/outside.txt";
    std::ofstream(outside) << "untouched";
    c.make(file + ".tmp", outside);
    ASSERT_TRUE(WriteWholeFile(file, "hello", 5));
    std::ifstream in(file), other(outside);
    std::string text, kept;
    in >> text;
    other >> kept;
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(kept, "untouched");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file + ".tmp")));
  }
}

TEST(HardwareTest, AutomaticChoiceIsThePcWithoutTheSignsDevices) {
  TempRoot root;
  HardwareSettings settings = PcSettings(root.Path());
  EXPECT_FALSE(Hardware::SignDevicesPresent(settings));
  Hardware& hw = Hardware::Instance();
  hw.Configure(settings);
  EXPECT_FALSE(hw.IsSign());
  EXPECT_EQ(hw.Paths().SystemFile(kTimeZoneFile), root.Path() + "/usr/etc/TZ");
  EXPECT_NE(dynamic_cast<PcLedDriver*>(&hw.Led()), nullptr);
  EXPECT_NE(dynamic_cast<PcRealTimeClock*>(&hw.Rtc()), nullptr);
  EXPECT_NE(dynamic_cast<PcSystemClockSetter*>(&hw.ClockSetter()), nullptr);
  EXPECT_NE(dynamic_cast<FileEeprom*>(&hw.EepromDevice()), nullptr);

  // With all three of the sign's devices present the sign's drivers are used.
  std::filesystem::create_directories(root.Path() + "/dev");
  for (const char* name : {"/dev/fb0", "/dev/adc", "/dev/i2c-0"}) std::ofstream(root.Path() + name) << "";
  EXPECT_TRUE(Hardware::SignDevicesPresent(settings));
  hw.Configure(settings);
  EXPECT_TRUE(hw.IsSign());
  EXPECT_NE(dynamic_cast<DeviceLedDriver*>(&hw.Led()), nullptr);
  int32_t ticks = 0;
  EXPECT_FALSE(hw.Led().ReadFrameTicks(ticks));  // a plain file answers no ioctl
  hw.Configure(HardwareSettings{});
}

TEST(HardwareTest, PcLedDriverTicksAtSixtyHertz) {
  auto clock = std::make_shared<ManualClockSource>(0, 1000000);
  PcLedDriver led(clock);
  int32_t ticks = -1, count = -1;
  ASSERT_TRUE(led.ReadFrameTicks(ticks));
  EXPECT_EQ(ticks, 0);
  clock->Advance(1000000);
  EXPECT_TRUE(led.ReadFrameTicks(ticks));
  EXPECT_EQ(ticks, 60);
  clock->Advance(8333);  // half a frame
  EXPECT_TRUE(led.ReadFrameTicks(ticks));
  EXPECT_EQ(ticks, 60);
  ASSERT_TRUE(led.ReadFrameCount(count));
  EXPECT_EQ(count, 8);  // half way through the rows of a 16-row panel
  clock->Advance(7600);  // into the gap after the last row
  ASSERT_TRUE(led.ReadFrameCount(count));
  EXPECT_EQ(count, PcLedDriver::kGapCount);
  clock->Advance(1000);  // the next refresh has begun
  ASSERT_TRUE(led.ReadFrameCount(count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(led.WatchdogEnable(), 0);
  led.WatchdogFeed();
  led.WatchdogFeed();
  EXPECT_EQ(led.ModemSendByte('A'), 0);
  EXPECT_EQ(led.ModemSendByte('T'), 0);
  // 2 rows of 8 pixels at level 75.
  const std::array<uint8_t, 8> command = {0x00, 0x00, 0x00, 0x00, 0xEF, 0x10, 0xB4, 0x4B};
  EXPECT_EQ(LedDriver::BrightnessArgument(16, 75), command);
  EXPECT_EQ(led.SetBrightness(32, 80), 0);
  led.ReplyNotify();
  PcLedDriver::Record r = led.Recorded();
  EXPECT_TRUE(r.watchdogArmed);
  EXPECT_EQ(r.watchdogFeeds, 2);
  EXPECT_EQ(std::string(r.modemBytes.begin(), r.modemBytes.end()), "AT");
  EXPECT_EQ(r.brightnessLevel, 80);
  EXPECT_EQ(r.replyNotifications, 1);
  EXPECT_EQ(led.WatchdogDisable(), 0);
  EXPECT_FALSE(led.Recorded().watchdogArmed);
}

TEST(HardwareTest, PcRtcKeepsRunningFromTheWrittenTime) {
  auto clock = std::make_shared<ManualClockSource>(0, 0);
  PcRealTimeClock rtc(clock);
  std::tm value{};
  value.tm_year = 114;
  value.tm_mon = 4;
  value.tm_mday = 19;
  value.tm_hour = 23;
  value.tm_min = 59;
  value.tm_sec = 50;
  ASSERT_TRUE(rtc.Write(value));
  clock->Advance(15 * 1000000);
  std::tm read{};
  ASSERT_TRUE(rtc.Read(read));
  EXPECT_EQ(read.tm_mday, 20);
  EXPECT_EQ(read.tm_hour, 0);
  EXPECT_EQ(read.tm_sec, 5);
  rtc.SetFailing(true);
  testing::internal::CaptureStdout();
  std::tm untouched{};
  untouched.tm_hour = 7;
  EXPECT_FALSE(rtc.Read(untouched));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(untouched.tm_hour, 7);
}

// The PC's clocks act as the sign's: a clock change moves the player's
// time, and the RTC, kept in a file, outlives the process (a second
// configuration reads what the first wrote) and runs on from it.
TEST(HardwareTest, PcClocksAreSetAndTheRtcOutlivesTheProcess) {
  TempRoot root;
  Hardware& hw = Hardware::Instance();
  hw.Configure(PcSettings(root.Path()));
  // Unwritten, the RTC tells the clock's UTC time.
  const std::time_t now = static_cast<std::time_t>(hw.Clock().RealtimeMicros() / 1000000);
  std::tm read{};
  ASSERT_TRUE(hw.Rtc().Read(read));
  EXPECT_LE(std::abs(static_cast<long>(timegm(&read) - now)), 5L);

  const std::time_t may19At15Utc = 1400511600;
  ASSERT_EQ(hw.ClockSetter().Set(may19At15Utc), 0);
  EXPECT_LE(std::abs(static_cast<long>(hw.Clock().RealtimeMicros() / 1000000 - may19At15Utc)), 5L);
  std::tm value{};
  ASSERT_NE(gmtime_r(&may19At15Utc, &value), nullptr);
  ASSERT_TRUE(hw.Rtc().Write(value));

  hw.Configure(PcSettings(root.Path()));
  // A new process starts on the PC's own time, and reads the RTC back.
  EXPECT_LE(std::abs(static_cast<long>(hw.Clock().RealtimeMicros() / 1000000 - now)), 60L);
  ASSERT_TRUE(hw.Rtc().Read(read));
  EXPECT_EQ(read.tm_year, 114);
  EXPECT_EQ(read.tm_mon, 4);
  EXPECT_EQ(read.tm_mday, 19);
  EXPECT_LE(std::abs(static_cast<long>(timegm(&read) - may19At15Utc)), 60L);
  EXPECT_TRUE(std::filesystem::exists(root.Path() + "/rtc.txt"));
}

// The stand-in RTC runs on as a battery clock does: across a restart of
// the machine (its monotonic clock starts again, its real-time clock runs
// on), and unmoved by a change of the player's own clock.
TEST(HardwareTest, PcRtcRunsOnWhileTheMachineIsOff) {
  TempRoot root;
  const std::string file = root.Path() + "/rtc.txt";
  const int64_t second = 1000000;
  const std::time_t written = 1400511600;  // 2014-05-19 15:00:00 UTC
  std::tm value{};
  ASSERT_NE(gmtime_r(&written, &value), nullptr);
  {
    auto clock = std::make_shared<ManualClockSource>(1700000000 * second, 90000 * second);
    PcRealTimeClock rtc(clock, file);
    ASSERT_TRUE(rtc.Write(value));
  }
  // An hour later the machine starts again: its monotonic clock is at 5 s.
  auto clock = std::make_shared<ManualClockSource>((1700000000 + 3600) * second, 5 * second);
  PcRealTimeClock rtc(clock, file);
  std::tm read{};
  ASSERT_TRUE(rtc.Read(read));
  EXPECT_EQ(timegm(&read), written + 3600);

  // The player's clock set a day ahead leaves the RTC where it was.
  auto system = std::make_shared<PcSystemClockSource>();
  PcRealTimeClock pcRtc(system);
  ASSERT_TRUE(pcRtc.Write(value));
  system->SetRealtime(system->RealtimeMicros() + 86400 * second);
  ASSERT_TRUE(pcRtc.Read(read));
  EXPECT_LE(std::abs(static_cast<long>(timegm(&read) - written)), 5L);
}

TEST(HardwareTest, FileEepromActsLikeTheChip) {
  TempRoot root;
  FileEeprom eeprom(root.Path() + "/eeprom.bin");
  uint8_t buffer[108];
  EXPECT_EQ(eeprom.Read(buffer, 108), -1);  // nothing written yet
  uint8_t record[108];
  for (int i = 0; i < 108; ++i) record[i] = static_cast<uint8_t>(i * 3);
  ASSERT_EQ(eeprom.Write(record, 108), 0);
  ASSERT_EQ(eeprom.Read(buffer, 108), 0);
  EXPECT_EQ(std::memcmp(buffer, record, 108), 0);
  uint8_t head[4] = {9, 9, 9, 9};
  ASSERT_EQ(eeprom.Write(head, 4), 0);  // bytes beyond stay
  ASSERT_EQ(eeprom.Read(buffer, 108), 0);
  EXPECT_EQ(buffer[0], 9);
  EXPECT_EQ(buffer[107], record[107]);
}

TEST(HardwareTest, AdcAndRandomCanBeReplaced) {
  PcAdc adc;
  int32_t value = 0;
  ASSERT_TRUE(adc.Read(value));
  EXPECT_EQ(value, 700);
  adc.SetReading(812);
  EXPECT_TRUE(adc.Read(value));
  EXPECT_EQ(value, 812);
  DeviceAdc missing("/no/such/adc");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(missing.Read(value));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to open ad_driver\n");

  DefaultRandomSource a(42), b(42);
  for (int i = 0; i < 20; ++i) {
    int32_t x = a.Next(10);
    EXPECT_EQ(x, b.Next(10));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
  }
  EXPECT_EQ(a.Next(0), 0);
}
