// The sign's battery-backed real-time clock and the setting of the system
// clock. On the sign the RTC is "/dev/rtc" (RTC_RD_TIME / RTC_SET_TIME) and
// the system clock is set with clock_settime; on a PC the RTC is simulated
// in memory and clock changes are recorded, never applied.
#pragma once

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ClockSource;

class RealTimeClock {
 public:
  virtual ~RealTimeClock() = default;
  // Fills the broken-down wall-clock time; false (with a printed line)
  // when the clock cannot be read, leaving `out` unchanged.
  virtual bool Read(std::tm& out) = 0;
  virtual bool Write(const std::tm& value) = 0;
};

class DeviceRealTimeClock : public RealTimeClock {
 public:
  explicit DeviceRealTimeClock(std::string devicePath) : path_(std::move(devicePath)) {}
  bool Read(std::tm& out) override;
  bool Write(const std::tm& value) override;

 private:
  std::string path_;
};

// Simulated RTC: until written it follows the clock source's local time;
// after a write it keeps running from the written value.
class PcRealTimeClock : public RealTimeClock {
 public:
  explicit PcRealTimeClock(std::shared_ptr<ClockSource> clock) : clock_(std::move(clock)) {}
  bool Read(std::tm& out) override;
  bool Write(const std::tm& value) override;
  // Makes the next reads fail (tests of a broken clock).
  void SetFailing(bool failing);

 private:
  std::mutex mutex_;
  std::shared_ptr<ClockSource> clock_;
  bool failing_ = false;
  bool written_ = false;
  std::tm value_{};
  int64_t writtenAtMicros_ = 0;
};

class SystemClockSetter {
 public:
  virtual ~SystemClockSetter() = default;
  // Sets the system clock to a moment in seconds since the epoch; 0 or -1.
  virtual int Set(std::time_t value) = 0;
};

class DeviceSystemClockSetter : public SystemClockSetter {
 public:
  int Set(std::time_t value) override;
};

class PcSystemClockSetter : public SystemClockSetter {
 public:
  int Set(std::time_t value) override;
  std::vector<std::time_t> Recorded() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::time_t> recorded_;
};
