// The LED driver: extra ioctl commands on the display device's descriptor
// ("/dev/fb0" on the sign) for the frame counters, the watchdog, the reply
// notification, the debug mode, the modem port, the brightness and the
// panel status. On a PC the counters follow the monotonic clock at 60
// ticks a second, every command is recorded, and the status record is
// read from a text file (see PcLedDriver).
//
// The frame counter tells where the refresh of the panel stands: the row
// being sent while the rows go out, and a value past every panel's height
// in the gap between two refreshes. A picture copied into display memory
// once the counter has passed the sign's height is shown whole by the next
// refresh; waiting for that paces the pictures to one per refresh.
#pragma once

#include <cstdint>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "player/hardware/clock_source.h"

class LedDriver {
 public:
  static constexpr int kTicksPerSecond = 60;
  static constexpr int kStatusBytes = 56;

  // The 8 bytes of the brightness command: 0, 0, 0, 0, height xor 0xFF,
  // height, level xor 0xFF, level.
  static std::array<uint8_t, 8> BrightnessArgument(uint8_t height, uint8_t level);

  virtual ~LedDriver() = default;
  // Display clock ticks (60 a second); false when the driver cannot tell.
  [[nodiscard]] virtual bool ReadFrameTicks(int32_t& ticks) = 0;
  // The counter waited on before a picture goes to display memory.
  [[nodiscard]] virtual bool ReadFrameCount(int32_t& count) = 0;
  [[nodiscard]] virtual int WatchdogEnable() = 0;
  [[nodiscard]] virtual int WatchdogDisable() = 0;
  virtual int WatchdogFeed() = 0;
  virtual int DebugMode() = 0;
  virtual int ReplyNotify() = 0;
  [[nodiscard]] virtual int ModemSendByte(uint8_t value) = 0;
  // Brightness level 0..100 for a panel of `height` pixels.
  [[nodiscard]] virtual int SetBrightness(uint8_t height, uint8_t level) = 0;
  // The level the panel was last set to (100 until it is set), which the
  // sign's mirror shows.
  int PanelLevel() const { return panelLevel_.load(); }
  [[nodiscard]] virtual int ReadStatus(uint8_t status[kStatusBytes]) = 0;
  // Sleeps until the next gap between two refreshes may have begun (the
  // frame counter then reads past every panel's height), so that a wait
  // for the counter gives the processor back instead of reading it over
  // and over. Inside a gap: until the next one. A driver that cannot tell
  // returns at once.
  virtual void PauseUntilNextGap() {}

 protected:
  void NotePanelLevel(uint8_t level) { panelLevel_ = level; }

 private:
  std::atomic<int> panelLevel_{100};
};

class DeviceLedDriver : public LedDriver {
 public:
  explicit DeviceLedDriver(std::string devicePath) : path_(std::move(devicePath)) {}
  ~DeviceLedDriver() override;
  // Uses a descriptor opened elsewhere (the display's); not closed here.
  void AttachDescriptor(int fd);
  [[nodiscard]] bool ReadFrameTicks(int32_t& ticks) override;
  [[nodiscard]] bool ReadFrameCount(int32_t& count) override;
  [[nodiscard]] int WatchdogEnable() override;
  [[nodiscard]] int WatchdogDisable() override;
  int WatchdogFeed() override;
  int DebugMode() override;
  int ReplyNotify() override;
  [[nodiscard]] int ModemSendByte(uint8_t value) override;
  [[nodiscard]] int SetBrightness(uint8_t height, uint8_t level) override;
  [[nodiscard]] int ReadStatus(uint8_t status[kStatusBytes]) override;
  // The driver does not say when its gap comes: the start of the last gap
  // seen (a counter past the tallest panel, kGapAbove) gives the next one a
  // refresh later; the sleep ends a little ahead of it on the absolute
  // clock, and from there on a short sleep, well inside any gap, comes
  // between two reads.
  void PauseUntilNextGap() override;

  // Rows of the tallest panel: 24 lines of 8 rows.
  static constexpr int32_t kGapAbove = 24 * 8;

 private:
  int Descriptor();
  int Command(unsigned long request, void* argument);
  std::mutex mutex_;
  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = false;
  // Monotonic microseconds of the first read in the last gap seen (0: none
  // yet), and whether the read before was in a gap.
  int64_t gapSeenAt_ = 0;
  bool inGap_ = false;
  SystemClockSource clock_;
};

// The PC's stand-in. Its status record is what a sign of the default kind
// reports (display mode 256, data port at 9600 baud, hardware ID 0, the
// running kernel's release, no FPGA text) unless a status file says
// otherwise: lines "Name=value" with the names DisplayMode (0 to 65535),
// BaudRate, HardwareId (0 to 255), Kernel (up to 20 characters) and Fpga
// (up to 8). Other lines and values out of range are ignored.
class PcLedDriver : public LedDriver {
 public:
  // Of each 60 Hz refresh, the rows go out during the first 15/16; the
  // counter reads kGapCount in the last 1/16 (about 1 ms).
  static constexpr int32_t kGapCount = 4096;
  // Panel height (rows sent per refresh) until a brightness command names it.
  static constexpr int32_t kDefaultPanelRows = 16;

  static constexpr int32_t kDefaultDisplayMode = 256;
  static constexpr int32_t kDefaultBaudRate = 9600;

  // statusFile: the stand-in's status file ("" for none).
  explicit PcLedDriver(std::shared_ptr<ClockSource> clock, std::string statusFile = "");
  [[nodiscard]] bool ReadFrameTicks(int32_t& ticks) override;
  [[nodiscard]] bool ReadFrameCount(int32_t& count) override;
  [[nodiscard]] int WatchdogEnable() override;
  [[nodiscard]] int WatchdogDisable() override;
  int WatchdogFeed() override;
  int DebugMode() override;
  int ReplyNotify() override;
  [[nodiscard]] int ModemSendByte(uint8_t value) override;
  [[nodiscard]] int SetBrightness(uint8_t height, uint8_t level) override;
  [[nodiscard]] int ReadStatus(uint8_t status[kStatusBytes]) override;
  // Sleeps until the next refresh's gap on the driver's clock.
  void PauseUntilNextGap() override;

  // What the PC driver has been told, for tests and the debug console.
  struct Record {
    bool watchdogArmed = false;
    int watchdogFeeds = 0;
    int debugModeCalls = 0;
    int replyNotifications = 0;
    std::vector<uint8_t> modemBytes;
    int brightnessHeight = -1;
    int brightnessLevel = -1;
  };
  Record Recorded() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<ClockSource> clock_;
  std::string statusFile_;
  int64_t originMicros_;
  Record record_;
};
