#include "player/hardware/led_driver.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "player/hardware/clock_source.h"

namespace {

// Commands of the sign's LED driver on the framebuffer descriptor.
constexpr unsigned long kReadStatus = 0x80384744;
constexpr unsigned long kSetBrightness = 0x40084745;
constexpr unsigned long kReadFrameCount = 0x80044742;
constexpr unsigned long kReadFrameTicks = 0x80044743;
constexpr unsigned long kDebugMode = 0x4705;
constexpr unsigned long kWatchdogEnable = 0x4706;
constexpr unsigned long kWatchdogDisable = 0x4707;
constexpr unsigned long kWatchdogFeed = 0x4708;
constexpr unsigned long kReplyNotify = 0x4709;
constexpr unsigned long kModemSendByte = 0x470E;

}  // namespace

DeviceLedDriver::~DeviceLedDriver() {
  if (ownsFd_ && fd_ >= 0) close(fd_);
}

void DeviceLedDriver::AttachDescriptor(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ownsFd_ && fd_ >= 0) close(fd_);
  fd_ = fd;
  ownsFd_ = false;
}

int DeviceLedDriver::Descriptor() {
  if (fd_ < 0) {
    fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ownsFd_ = fd_ >= 0;
  }
  return fd_;
}

int DeviceLedDriver::Command(unsigned long request, void* argument) {
  std::lock_guard<std::mutex> lock(mutex_);
  int fd = Descriptor();
  if (fd < 0) return -1;
  return ioctl(fd, request, argument);
}

bool DeviceLedDriver::ReadFrameTicks(int32_t& ticks) {
  int32_t value = 0;
  if (Command(kReadFrameTicks, &value) < 0) return false;
  ticks = value;
  return true;
}

bool DeviceLedDriver::ReadFrameCount(int32_t& count) {
  int32_t value = 0;
  if (Command(kReadFrameCount, &value) < 0) return false;
  count = value;
  return true;
}

int DeviceLedDriver::WatchdogEnable() { return Command(kWatchdogEnable, nullptr); }
int DeviceLedDriver::WatchdogDisable() { return Command(kWatchdogDisable, nullptr); }
int DeviceLedDriver::WatchdogFeed() { return Command(kWatchdogFeed, nullptr); }
int DeviceLedDriver::DebugMode() { return Command(kDebugMode, nullptr); }
int DeviceLedDriver::ReplyNotify() { return Command(kReplyNotify, nullptr); }

int DeviceLedDriver::ModemSendByte(uint8_t value) { return Command(kModemSendByte, &value); }

std::array<uint8_t, 8> LedDriver::BrightnessArgument(uint8_t height, uint8_t level) {
  return {0, 0, 0, 0, static_cast<uint8_t>(height ^ 0xFF), height, static_cast<uint8_t>(level ^ 0xFF), level};
}

int DeviceLedDriver::SetBrightness(uint8_t height, uint8_t level) {
  std::array<uint8_t, 8> argument = BrightnessArgument(height, level);
  return Command(kSetBrightness, argument.data());
}

int DeviceLedDriver::ReadStatus(uint8_t status[kStatusBytes]) { return Command(kReadStatus, status); }

PcLedDriver::PcLedDriver(std::shared_ptr<ClockSource> clock)
    : clock_(std::move(clock)), originMicros_(clock_->MonotonicMicros()) {}

bool PcLedDriver::ReadFrameTicks(int32_t& ticks) {
  int64_t elapsed = clock_->MonotonicMicros() - originMicros_;
  if (elapsed < 0) elapsed = 0;
  // Wraps like the driver's 32-bit counter.
  ticks = static_cast<int32_t>(static_cast<uint32_t>(elapsed * kTicksPerSecond / 1000000));
  return true;
}

bool PcLedDriver::ReadFrameCount(int32_t& count) {
  int64_t elapsed = clock_->MonotonicMicros() - originMicros_;
  if (elapsed < 0) elapsed = 0;
  // Position within the current refresh, in 1/16 parts of a microsecond
  // frame: 16 * 1000000 / 60 units per refresh.
  int64_t within = (elapsed * kTicksPerSecond * 16) % 16000000;
  if (within >= 15000000) {
    count = kGapCount;
    return true;
  }
  int32_t rows;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    rows = record_.brightnessHeight > 0 ? record_.brightnessHeight : kDefaultPanelRows;
  }
  count = static_cast<int32_t>(within * rows / 15000000);
  return true;
}

int PcLedDriver::WatchdogEnable() {
  std::lock_guard<std::mutex> lock(mutex_);
  record_.watchdogArmed = true;
  return 0;
}

int PcLedDriver::WatchdogDisable() {
  std::lock_guard<std::mutex> lock(mutex_);
  record_.watchdogArmed = false;
  return 0;
}

int PcLedDriver::WatchdogFeed() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++record_.watchdogFeeds;
  return 0;
}

int PcLedDriver::DebugMode() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++record_.debugModeCalls;
  return 0;
}

int PcLedDriver::ReplyNotify() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++record_.replyNotifications;
  return 0;
}

int PcLedDriver::ModemSendByte(uint8_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  record_.modemBytes.push_back(value);
  return 0;
}

int PcLedDriver::SetBrightness(uint8_t height, uint8_t level) {
  std::lock_guard<std::mutex> lock(mutex_);
  record_.brightnessHeight = height;
  record_.brightnessLevel = level;
  return 0;
}

int PcLedDriver::ReadStatus(uint8_t status[kStatusBytes]) {
  std::memset(status, 0, kStatusBytes);
  return 0;
}

PcLedDriver::Record PcLedDriver::Recorded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return record_;
}
