#include "player/hardware/real_time_clock.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "player/hardware/clock_source.h"
#include "player/hardware/system_paths.h"

namespace {

// struct tm and struct rtc_time name the same nine fields.
template <typename From, typename To>
void CopyTimeFields(const From& in, To& out) {
  out.tm_sec = in.tm_sec;
  out.tm_min = in.tm_min;
  out.tm_hour = in.tm_hour;
  out.tm_mday = in.tm_mday;
  out.tm_mon = in.tm_mon;
  out.tm_year = in.tm_year;
  out.tm_wday = in.tm_wday;
  out.tm_yday = in.tm_yday;
  out.tm_isdst = in.tm_isdst;
}

// The word after the mark of a write kept by this player: the mark is on
// the machine's real-time clock.
const char kRealtimeMark[] = "realtime";

}  // namespace

bool DeviceRealTimeClock::Read(std::tm& out) {
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::puts("cannot open /dev/rtc");
    return false;
  }
  rtc_time value{};
  int rc = ioctl(fd, RTC_RD_TIME, &value);
  close(fd);
  if (rc < 0) {
    std::puts("Cannot GET RTC TIME");
    return false;
  }
  std::tm result{};
  CopyTimeFields(value, result);
  out = result;
  return true;
}

bool DeviceRealTimeClock::Write(const std::tm& value) {
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::puts("cant open /dev/rtc");
    return false;
  }
  rtc_time raw{};
  CopyTimeFields(value, raw);
  int rc = ioctl(fd, RTC_SET_TIME, &raw);
  close(fd);
  if (rc < 0) {
    std::puts("RTC_SET_TIME failed");
    return false;
  }
  return true;
}

void PcRealTimeClock::LoadWritten() {
  if (file_.empty()) return;
  std::string text;
  if (!ReadRegularFile(file_, text, 256)) return;
  std::tm value{};
  long long at = 0;
  char base[16] = {0};
  const int got = std::sscanf(text.c_str(), "%d %d %d %d %d %d %lld %15s", &value.tm_year, &value.tm_mon,
                              &value.tm_mday, &value.tm_hour, &value.tm_min, &value.tm_sec, &at, base);
  if (got < 7) return;
  value_ = value;
  writtenAtMicros_ = at;
  // Files of older players marked the write on the monotonic clock.
  markIsRealtime_ = got == 8 && std::strcmp(base, kRealtimeMark) == 0;
  written_ = true;
}

bool PcRealTimeClock::Read(std::tm& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failing_) {
    std::puts("Cannot GET RTC TIME");
    return false;
  }
  LoadWritten();
  if (!written_) {
    std::time_t now = static_cast<std::time_t>(clock_->RealtimeMicros() / 1000000);
    std::tm utc{};
    if (!gmtime_r(&now, &utc)) return false;
    out = utc;
    return true;
  }
  // The written value, run on by the machine's real-time clock since the
  // write, as a battery clock runs on while the machine is off. That clock
  // may be set back (an offset below zero is kept as it is).
  std::tm base = value_;
  const int64_t since = markIsRealtime_ ? clock_->MachineRealtimeMicros() : clock_->MonotonicMicros();
  const int64_t elapsed = (since - writtenAtMicros_) / 1000000;
  std::time_t t = timegm(&base);
  if (t == static_cast<std::time_t>(-1)) return false;
  t += static_cast<std::time_t>(markIsRealtime_ || elapsed > 0 ? elapsed : 0);
  std::tm result{};
  if (!gmtime_r(&t, &result)) return false;
  out = result;
  return true;
}

bool PcRealTimeClock::Write(const std::tm& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  value_ = value;
  written_ = true;
  markIsRealtime_ = true;
  writtenAtMicros_ = clock_->MachineRealtimeMicros();
  if (file_.empty()) return true;
  char text[128];
  const int n = std::snprintf(text, sizeof text, "%d %d %d %d %d %d %lld %s\n", value.tm_year, value.tm_mon,
                              value.tm_mday, value.tm_hour, value.tm_min, value.tm_sec,
                              static_cast<long long>(writtenAtMicros_), kRealtimeMark);
  return n > 0 && EnsureParentFolder(file_) && WriteWholeFile(file_, text, static_cast<size_t>(n));
}

void PcRealTimeClock::SetFailing(bool failing) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_ = failing;
}

int DeviceSystemClockSetter::Set(std::time_t value) {
  timespec ts{};
  ts.tv_sec = value;
  return clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : -1;
}

int PcSystemClockSetter::Set(std::time_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  recorded_.push_back(value);
  if (clock_) clock_->SetRealtime(static_cast<int64_t>(value) * 1000000);
  return 0;
}

std::vector<std::time_t> PcSystemClockSetter::Recorded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return recorded_;
}
