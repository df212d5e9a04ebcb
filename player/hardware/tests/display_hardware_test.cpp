/*
 * Tests of the display hardware: the frame-counter wait against a scripted and a simulated LED
 * driver, LED commands reaching the installed driver, the EEPROM's I2C transfers of the settings
 * record, and the memory and device framebuffers. Tests that install devices in the Hardware
 * singleton rely on the fixture's TearDown to clear the single-thread step and reconfigure
 * Hardware for the PC, so the next test starts from the PC's default devices.
 */
#include "player/hardware/display_hardware.h"

#include <gtest/gtest.h>
#include <linux/i2c.h>

#include <memory>
#include <vector>

#include "player/hardware/hardware.h"

namespace {

// An LED driver whose frame counter reads a script of values; past its
// end every read fails.
class ScriptedLed : public PcLedDriver {
 public:
  explicit ScriptedLed(std::vector<int32_t> counts)
      : PcLedDriver(std::make_shared<ManualClockSource>()), counts_(std::move(counts)) {}
  // Every call counts in reads, the failing ones too, so a test can tell how many reads a wait
  // made; past the script a call fails and leaves count unchanged.
  bool ReadFrameCount(int32_t& count) override {
    ++reads;
    if (next_ >= counts_.size()) return false;
    count = counts_[next_++];
    return true;
  }
  int reads = 0;

 private:
  std::vector<int32_t> counts_;
  size_t next_ = 0;
};

// The Hardware devices of a test, put back afterwards.
class DisplayHardwareTest : public ::testing::Test {
 protected:
  // Without this the step hook and the devices installed by one test would still be in place for
  // the next.
  void TearDown() override {
    SetSingleThreadStep(nullptr);
    HardwareSettings settings;
    settings.mode = HardwareSettings::Mode::Pc;
    Hardware::Instance().Configure(settings);
  }
};

TEST_F(DisplayHardwareTest, WaitForFrameCountRunsTheStepUntilTheCounterPassesTheLimit) {
  auto led = std::make_shared<ScriptedLed>(std::vector<int32_t>{0, 5, 16, 17, 30});
  Hardware::Instance().SetLed(led);
  int steps = 0;
  SetSingleThreadStep([&] { ++steps; });
  // Reads 0, 5 and 16 do not pass the limit, and each is followed by one step; the fourth read,
  // 17, ends the wait without a step, so 30 is never read.
  WaitForFrameCount(16);
  EXPECT_EQ(led->reads, 4);  // returned on reading 17
  EXPECT_EQ(steps, 3);

  // A counter that cannot be read ends the wait at once.
  auto failing = std::make_shared<ScriptedLed>(std::vector<int32_t>{});
  Hardware::Instance().SetLed(failing);
  WaitForFrameCount(16);
  // The empty script fails the first read, and no step runs after it.
  EXPECT_EQ(failing->reads, 1);
  EXPECT_EQ(steps, 3);
}

TEST_F(DisplayHardwareTest, PcCounterPacesPicturesToOnePerRefresh) {
  auto clock = std::make_shared<ManualClockSource>(0, 0);
  Hardware::Instance().SetClock(clock);
  clock->SetAutoStep(50);
  int64_t start = clock->MonotonicMicros();
  WaitForFrameCount(16);
  // One refresh at sixty per second lasts about 16667 µs, and 15/16 of it is 15625 µs, so from a
  // start at zero the first gap spans 15625 up to 16667.
  int64_t first = clock->MonotonicMicros() - start;
  // The first gap lies in the last 1/16 of the first refresh.
  EXPECT_GE(first, 15625);
  EXPECT_LT(first, 16667);
  // While in the gap the wait is over at once; the next picture waits for
  // the following gap.
  clock->Advance(2000);
  WaitForFrameCount(16);
  int64_t second = clock->MonotonicMicros() - start;
  // The second gap starts one refresh later, at 16667 + 15625 = 32292, and ends at 33334.
  EXPECT_GE(second, 16667 + 15625);
  EXPECT_LT(second, 2 * 16667);
}

TEST_F(DisplayHardwareTest, LedCommandsReachThePlayersDriver) {
  auto clock = std::make_shared<ManualClockSource>();
  auto led = std::make_shared<PcLedDriver>(clock);
  Hardware::Instance().SetLed(led);
  // The driver is fetched back from Hardware, and WatchdogFeed is the free function, so both show
  // the commands reaching the installed driver.
  LedDriver& driver = Hardware::Instance().Led();
  driver.WatchdogEnable();
  WatchdogFeed();
  driver.DebugMode();
  driver.ReplyNotify();
  driver.ModemSendByte('Z');
  PcLedDriver::Record r = led->Recorded();
  EXPECT_TRUE(r.watchdogArmed);
  EXPECT_EQ(r.watchdogFeeds, 1);
  EXPECT_EQ(r.debugModeCalls, 1);
  EXPECT_EQ(r.replyNotifications, 1);
  EXPECT_EQ(r.modemBytes, std::vector<uint8_t>{'Z'});
  driver.WatchdogDisable();
  EXPECT_FALSE(led->Recorded().watchdogArmed);
}

// The EEPROM on a bus that records its transfers.
class RecordingBus : public I2cEeprom {
 public:
  RecordingBus() : I2cEeprom("/dev/none", 0x50) {}
  struct Message {
    uint16_t addr, flags;
    std::vector<uint8_t> bytes;
  };
  // One entry per Transfer call, holding its messages; failAt is the index of the call that fails,
  // -1 for none.
  std::vector<std::vector<Message>> transfers;
  int failAt = -1;
  int closes = 0;
  // Read messages copy from the start of these 108 bytes, whatever address was written before.
  std::vector<uint8_t> chip = std::vector<uint8_t>(108, 0);

 protected:
  int OpenBus() override { return 42; }
  void CloseBus(int) override { ++closes; }
  int Transfer(int, i2c_msg* messages, int count) override {
    // The failing call is not recorded, so transfers.size() ends at failAt.
    if (static_cast<int>(transfers.size()) == failAt) return -1;
    std::vector<Message> recorded;
    for (int i = 0; i < count; ++i) {
      i2c_msg& m = messages[i];
      if (m.flags & I2C_M_RD) std::copy(chip.begin(), chip.begin() + m.len, m.buf);
      recorded.push_back({m.addr, m.flags, std::vector<uint8_t>(m.buf, m.buf + m.len)});
    }
    transfers.push_back(recorded);
    return count;
  }
};

TEST_F(DisplayHardwareTest, EepromTransfersOfTheSettingsRecord) {
  auto bus = std::make_shared<RecordingBus>();
  Hardware::Instance().SetEeprom(bus);
  Eeprom& eeprom = Hardware::Instance().EepromDevice();
  uint8_t record[108];
  for (int i = 0; i < 108; ++i) record[i] = static_cast<uint8_t>(200 - i);
  ASSERT_EQ(eeprom.Write(record, kSettingsRecordBytes), 0);
  // Each byte goes in a transfer of its own, one message of its address then its value, and the
  // bus is closed once at the end.
  ASSERT_EQ(bus->transfers.size(), 108u);
  for (int a = 0; a < 108; ++a) {
    ASSERT_EQ(bus->transfers[a].size(), 1u);
    const RecordingBus::Message& m = bus->transfers[a][0];
    EXPECT_EQ(m.addr, 0x50);
    EXPECT_EQ(m.flags, 0);
    EXPECT_EQ(m.bytes, (std::vector<uint8_t>{static_cast<uint8_t>(a), record[a]}));
  }
  EXPECT_EQ(bus->closes, 1);

  bus->transfers.clear();
  bus->chip.assign(108, 7);
  uint8_t read[108] = {};
  ASSERT_EQ(eeprom.Read(read, kSettingsRecordBytes), 0);
  // The read is one transfer: a write of start address 0, then a 108-byte read.
  ASSERT_EQ(bus->transfers.size(), 1u);
  ASSERT_EQ(bus->transfers[0].size(), 2u);
  EXPECT_EQ(bus->transfers[0][0].bytes, std::vector<uint8_t>{0});
  EXPECT_EQ(bus->transfers[0][1].flags, I2C_M_RD);
  EXPECT_EQ(bus->transfers[0][1].bytes.size(), 108u);
  EXPECT_EQ(read[107], 7);

  // The first failing transfer ends the write.
  bus->transfers.clear();
  bus->failAt = 10;
  EXPECT_EQ(eeprom.Write(record, kSettingsRecordBytes), -1);
  // Transfers 0 to 9 succeed, the eleventh fails, and none follow it.
  EXPECT_EQ(bus->transfers.size(), 10u);
}

TEST_F(DisplayHardwareTest, MemoryFramebufferReportsItsSizeAndPage) {
  MemoryFramebuffer fb(640, 480, 24, 1024);
  ASSERT_EQ(fb.Open(), 0);
  EXPECT_EQ(fb.Info().Width, 640);
  EXPECT_EQ(fb.Info().BitsPerPixel, 24);
  EXPECT_EQ(fb.Info().PhysicalStart % 4096, 1024u);
  EXPECT_EQ(fb.Info().Length, 640u * 480u * 4u);
  // At 24 bits per pixel the length still counts four bytes a pixel: 640 × 480 × 4 = 1228800; the
  // mapping adds the 1024-byte page offset, 1229824.
  EXPECT_EQ(fb.MappingLength(), 640u * 480u * 4u + 1024u);
  MemoryFramebuffer bad(0, 480);
  testing::internal::CaptureStdout();
  // A zero width fails to open; the printed line is captured and dropped.
  EXPECT_EQ(bad.Open(), -1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(bad.Mapping(), nullptr);
}

TEST_F(DisplayHardwareTest, DeviceFramebufferFailuresArePrinted) {
  testing::internal::CaptureStdout();
  DeviceFramebuffer missing("/nonexistent/fb0");
  EXPECT_EQ(missing.Open(), -1);
  // A plain file opens but answers no framebuffer query.
  DeviceFramebuffer plain("/proc/self/stat");
  EXPECT_EQ(plain.Open(), -1);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Error opening /nonexistent/fb0: No such file or directory. Check kernel config\n"),
            std::string::npos);
  EXPECT_NE(log.find("ioctl FBIOGET_VSCREENINFO"), std::string::npos);
  EXPECT_EQ(plain.Mapping(), nullptr);
  // After the failed query the descriptor is -1 as well, not left open.
  EXPECT_EQ(plain.Descriptor(), -1);
}

}  // namespace
