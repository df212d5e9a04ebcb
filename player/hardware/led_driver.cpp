/*
 * Carries the LED driver's commands in two ways. DeviceLedDriver turns each command into an ioctl,
 * under a mutex, on one descriptor that it opens on first use or borrows from the display.
 * PcLedDriver derives its counters from its clock since construction and records each command.
 * Both note the brightness level in the base class first. The PC status record starts from fixed
 * defaults that a text file may override line by line.
 */
#include "player/hardware/led_driver.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player/hardware/clock_source.h"
#include "player/hardware/system_paths.h"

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

// A descriptor this driver opened is closed before borrowing, and ownsFd_ false keeps the
// destructor from closing the borrowed one.
void DeviceLedDriver::AttachDescriptor(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ownsFd_ && fd_ >= 0) close(fd_);
  fd_ = fd;
  ownsFd_ = false;
}

// Runs only under mutex_, from Command. A failed open leaves fd_ at -1, so the next command tries
// the open again.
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
  // Only the first read of a gap records its time, so reads of 150, 200, 205 mark the time of the
  // 200 read. The lock comes after Command, which takes mutex_ itself.
  const bool gap = value > kGapAbove;
  std::lock_guard<std::mutex> lock(mutex_);
  if (gap && !inGap_) gapSeenAt_ = clock_.MonotonicMicros();
  inGap_ = gap;
  return true;
}

int DeviceLedDriver::WatchdogEnable() { return Command(kWatchdogEnable, nullptr); }
int DeviceLedDriver::WatchdogDisable() { return Command(kWatchdogDisable, nullptr); }
int DeviceLedDriver::WatchdogFeed() { return Command(kWatchdogFeed, nullptr); }
int DeviceLedDriver::DebugMode() { return Command(kDebugMode, nullptr); }
int DeviceLedDriver::ReplyNotify() { return Command(kReplyNotify, nullptr); }

int DeviceLedDriver::ModemSendByte(uint8_t value) { return Command(kModemSendByte, &value); }

std::array<uint8_t, 8> LedDriver::BrightnessArgument(uint8_t height, uint8_t level) {
  // Example: height 16 and level 80 give 0, 0, 0, 0, 0xEF, 0x10, 0xAF, 0x50.
  return {0, 0, 0, 0, static_cast<uint8_t>(height ^ 0xFF), height, static_cast<uint8_t>(level ^ 0xFF), level};
}

int DeviceLedDriver::SetBrightness(uint8_t height, uint8_t level) {
  // The level is noted before the command, so PanelLevel changes even when the ioctl fails.
  NotePanelLevel(level);
  std::array<uint8_t, 8> argument = BrightnessArgument(height, level);
  return Command(kSetBrightness, argument.data());
}

int DeviceLedDriver::ReadStatus(uint8_t status[kStatusBytes]) { return Command(kReadStatus, status); }

void DeviceLedDriver::PauseUntilNextGap() {
  constexpr int64_t kPeriod = 1000000 / kTicksPerSecond, kAhead = 1500, kStep = 200;
  const int64_t now = clock_.MonotonicMicros();
  int64_t seen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen = gapSeenAt_;
  }
  int64_t until = now + kStep;
  if (seen > 0) {
    // kPeriod is 16666 µs. A gap seen at 1000000 with now at 1040000 gives next 1049998 and a
    // sleep to 1048498. At now 1049000 that point is behind now plus kStep, so the sleep ends at
    // 1049200, as it does when no gap was seen.
    const int64_t next = seen + ((now - seen) / kPeriod + 1) * kPeriod;
    if (next - kAhead > until) until = next - kAhead;
  }
  clock_.SleepUntilMonotonic(until);
}

// All counters run from this construction time, so a fresh driver starts at tick 0 and at the top
// of a refresh.
PcLedDriver::PcLedDriver(std::shared_ptr<ClockSource> clock, std::string statusFile)
    : clock_(std::move(clock)), statusFile_(std::move(statusFile)), originMicros_(clock_->MonotonicMicros()) {}

bool PcLedDriver::ReadFrameTicks(int32_t& ticks) {
  int64_t elapsed = clock_->MonotonicMicros() - originMicros_;
  if (elapsed < 0) elapsed = 0;
  // Wraps like the driver's 32-bit counter.
  ticks = static_cast<int32_t>(static_cast<uint32_t>(elapsed * kTicksPerSecond / 1000000));
  return true;
}

void PcLedDriver::PauseUntilNextGap() {
  // The refreshes follow the clock from the driver's origin; each one's gap
  // is its last 1/16 (see ReadFrameCount, whose units these are: 16000000
  // to a refresh). The sleep ends at the gap's start on the absolute
  // clock: no wake-up before it, and nothing spent awake waiting for it.
  constexpr int64_t kUnitsPerMicro = kTicksPerSecond * 16;
  const int64_t elapsed = std::max<int64_t>(clock_->MonotonicMicros() - originMicros_, 0);
  const int64_t at = elapsed * kUnitsPerMicro;
  // This is the current refresh's start plus 15/16 of it, or the next refresh's when that is
  // passed. At 10000 µs after the origin, at is 9600000 and the sleep ends at origin plus 15625.
  // At 16000 µs, next becomes 31000000 and the sleep ends at 32292.
  int64_t next = at - at % 16000000 + 15000000;
  if (next <= at) next += 16000000;
  // Rounded up to the microsecond.
  clock_->SleepUntilMonotonic(originMicros_ + (next + kUnitsPerMicro - 1) / kUnitsPerMicro);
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
    // A recorded height of 0, or the initial -1, falls back to kDefaultPanelRows.
    rows = record_.brightnessHeight > 0 ? record_.brightnessHeight : kDefaultPanelRows;
  }
  // At 5000 µs, within is 4800000, so 16 rows give 4800000 * 16 / 15000000 = 5. Just before the
  // gap the count reaches rows - 1.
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
  NotePanelLevel(level);
  std::lock_guard<std::mutex> lock(mutex_);
  record_.brightnessHeight = height;
  record_.brightnessLevel = level;
  return 0;
}

namespace {

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutText(uint8_t* at, size_t size, const std::string& text) {
  // Zero-fills the field, then copies at most size bytes; a text of exactly size bytes leaves no
  // terminating zero.
  std::memset(at, 0, size);
  std::memcpy(at, text.data(), std::min(size, text.size()));
}

// A whole decimal number from min to max.
bool Number(const std::string& text, long min, long max, long& value) {
  // An empty string would pass strtol's end check by consuming nothing, so it is rejected first.
  // errno is cleared so that an overflow's ERANGE is seen, and any trailing character fails.
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0' && value >= min && value <= max;
}

std::string Trimmed(const std::string& s) {
  // Strips spaces, tabs and carriage returns from both ends, so CRLF files parse; an all-blank
  // text gives "".
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

int PcLedDriver::ReadStatus(uint8_t status[kStatusBytes]) {
  // Defaults are written first, so a missing or unreadable file still yields a full record and 0.
  // The layout is bytes 0-1 display mode, 16-19 baud rate, 20 hardware ID, 21-40 kernel and 41-48
  // FPGA text.
  std::memset(status, 0, kStatusBytes);
  PutLe(status, kDefaultDisplayMode, 2);
  PutLe(status + 16, kDefaultBaudRate, 4);
  utsname name{};
  PutText(status + 21, 20, uname(&name) == 0 ? name.release : "");
  std::string text;
  // A small text file written by whoever sets up the PC's sign.
  if (statusFile_.empty() || !ReadRegularFile(statusFile_, text, 4096)) return 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = Trimmed(line.substr(0, equals)), value = Trimmed(line.substr(equals + 1));
    long n = 0;
    // A later line for the same name overrides an earlier one, and a rejected value keeps what was
    // there.
    if (key == "DisplayMode" && Number(value, 0, 65535, n)) PutLe(status, static_cast<uint32_t>(n), 2);
    else if (key == "BaudRate" && Number(value, 1, 4000000, n)) PutLe(status + 16, static_cast<uint32_t>(n), 4);
    else if (key == "HardwareId" && Number(value, 0, 255, n)) status[20] = static_cast<uint8_t>(n);
    else if (key == "Kernel" && value.size() <= 20) PutText(status + 21, 20, value);
    else if (key == "Fpga" && value.size() <= 8) PutText(status + 41, 8, value);
  }
  return 0;
}

PcLedDriver::Record PcLedDriver::Recorded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return record_;
}
