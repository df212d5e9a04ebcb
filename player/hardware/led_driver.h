// The LED driver: extra ioctl commands on the display device's descriptor
// ("/dev/fb0" on the sign) for the frame counters, the watchdog, the reply
// notification, the debug mode, the modem port, the brightness and the
// panel status. On a PC the counters follow the monotonic clock at 60
// ticks a second and every command is recorded.
//
// The frame counter tells where the refresh of the panel stands: the row
// being sent while the rows go out, and a value past every panel's height
// in the gap between two refreshes. A picture copied into display memory
// once the counter has passed the sign's height is shown whole by the next
// refresh; waiting for that paces the pictures to one per refresh.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ClockSource;

class LedDriver {
 public:
  static constexpr int kTicksPerSecond = 60;
  static constexpr int kStatusBytes = 56;

  // The 8 bytes of the brightness command: 0, 0, 0, 0, height xor 0xFF,
  // height, level xor 0xFF, level.
  static std::array<uint8_t, 8> BrightnessArgument(uint8_t height, uint8_t level);

  virtual ~LedDriver() = default;
  // Display clock ticks (60 a second); false when the driver cannot tell.
  virtual bool ReadFrameTicks(int32_t& ticks) = 0;
  // The counter waited on before a picture goes to display memory.
  virtual bool ReadFrameCount(int32_t& count) = 0;
  virtual int WatchdogEnable() = 0;
  virtual int WatchdogDisable() = 0;
  virtual int WatchdogFeed() = 0;
  virtual int DebugMode() = 0;
  virtual int ReplyNotify() = 0;
  virtual int ModemSendByte(uint8_t value) = 0;
  // Brightness level 0..100 for a panel of `height` pixels.
  virtual int SetBrightness(uint8_t height, uint8_t level) = 0;
  virtual int ReadStatus(uint8_t status[kStatusBytes]) = 0;
};

class DeviceLedDriver : public LedDriver {
 public:
  explicit DeviceLedDriver(std::string devicePath) : path_(std::move(devicePath)) {}
  ~DeviceLedDriver() override;
  // Uses a descriptor opened elsewhere (the display's); not closed here.
  void AttachDescriptor(int fd);
  bool ReadFrameTicks(int32_t& ticks) override;
  bool ReadFrameCount(int32_t& count) override;
  int WatchdogEnable() override;
  int WatchdogDisable() override;
  int WatchdogFeed() override;
  int DebugMode() override;
  int ReplyNotify() override;
  int ModemSendByte(uint8_t value) override;
  int SetBrightness(uint8_t height, uint8_t level) override;
  int ReadStatus(uint8_t status[kStatusBytes]) override;

 private:
  int Descriptor();
  int Command(unsigned long request, void* argument);
  std::mutex mutex_;
  std::string path_;
  int fd_ = -1;
  bool ownsFd_ = false;
};

class PcLedDriver : public LedDriver {
 public:
  // Of each 60 Hz refresh, the rows go out during the first 15/16; the
  // counter reads kGapCount in the last 1/16 (about 1 ms).
  static constexpr int32_t kGapCount = 4096;
  // Panel height (rows sent per refresh) until a brightness command names it.
  static constexpr int32_t kDefaultPanelRows = 16;

  explicit PcLedDriver(std::shared_ptr<ClockSource> clock);
  bool ReadFrameTicks(int32_t& ticks) override;
  bool ReadFrameCount(int32_t& count) override;
  int WatchdogEnable() override;
  int WatchdogDisable() override;
  int WatchdogFeed() override;
  int DebugMode() override;
  int ReplyNotify() override;
  int ModemSendByte(uint8_t value) override;
  int SetBrightness(uint8_t height, uint8_t level) override;
  int ReadStatus(uint8_t status[kStatusBytes]) override;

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
  int64_t originMicros_;
  Record record_;
};
