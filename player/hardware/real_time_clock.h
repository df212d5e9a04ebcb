// The sign's battery-backed real-time clock and the setting of the system
// clock. On the sign the RTC is "/dev/rtc" (RTC_RD_TIME / RTC_SET_TIME) and
// the system clock is set with clock_settime. The RTC keeps UTC. On a PC
// the RTC is simulated (in a file under the system root, so that it
// outlives the player as the sign's battery-backed clock does) and a clock
// change moves the player's own view of the time (PcSystemClockSource),
// never the PC's clock.
#pragma once

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ClockSource;
class PcSystemClockSource;

class RealTimeClock {
 public:
  virtual ~RealTimeClock() = default;
  // Fills the broken-down wall-clock time; false (with a printed line)
  // when the clock cannot be read, leaving `out` unchanged.
  [[nodiscard]] virtual bool Read(std::tm& out) = 0;
  [[nodiscard]] virtual bool Write(const std::tm& value) = 0;
};

class DeviceRealTimeClock : public RealTimeClock {
 public:
  explicit DeviceRealTimeClock(std::string devicePath) : path_(std::move(devicePath)) {}
  [[nodiscard]] bool Read(std::tm& out) override;
  [[nodiscard]] bool Write(const std::tm& value) override;

 private:
  std::string path_;
};

// Simulated RTC: until written it follows the clock source's UTC time;
// after a write it keeps running from the written value as an offset from
// the machine's real-time clock, so that it runs on while the machine is
// off, as a battery clock does. With a file the written value and the
// machine's time of the write are kept there, for every later instance to
// read.
class PcRealTimeClock : public RealTimeClock {
 public:
  explicit PcRealTimeClock(std::shared_ptr<ClockSource> clock, std::string file = std::string())
      : clock_(std::move(clock)), file_(std::move(file)) {}
  [[nodiscard]] bool Read(std::tm& out) override;
  [[nodiscard]] bool Write(const std::tm& value) override;
  // Makes the next reads fail (tests of a broken clock).
  void SetFailing(bool failing);

 private:
  // The written value from the file, when there is one.
  void LoadWritten();

  std::mutex mutex_;
  std::shared_ptr<ClockSource> clock_;
  std::string file_;
  bool failing_ = false;
  bool written_ = false;
  std::tm value_{};
  int64_t writtenAtMicros_ = 0;
  // Whether writtenAtMicros_ is on the machine's real-time clock (else on
  // the monotonic clock, as files of older players keep it).
  bool markIsRealtime_ = true;
};

class SystemClockSetter {
 public:
  virtual ~SystemClockSetter() = default;
  // Sets the system clock to a moment in seconds since the epoch; 0 or -1.
  [[nodiscard]] virtual int Set(std::time_t value) = 0;
};

class DeviceSystemClockSetter : public SystemClockSetter {
 public:
  [[nodiscard]] int Set(std::time_t value) override;
};

// Records every change; with a clock, moves that clock as well.
class PcSystemClockSetter : public SystemClockSetter {
 public:
  explicit PcSystemClockSetter(std::shared_ptr<PcSystemClockSource> clock = nullptr) : clock_(std::move(clock)) {}
  [[nodiscard]] int Set(std::time_t value) override;
  std::vector<std::time_t> Recorded() const;

 private:
  std::shared_ptr<PcSystemClockSource> clock_;
  mutable std::mutex mutex_;
  std::vector<std::time_t> recorded_;
};
