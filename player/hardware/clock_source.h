// Time and randomness as the player sees them. The player reads the wall
// clock and a monotonic clock only through ClockSource, and draws random
// numbers only through RandomSource, so that tests can substitute both.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Microseconds since 1970-01-01 00:00:00 UTC (the system clock).
  virtual int64_t RealtimeMicros() = 0;
  // Microseconds of a clock that never jumps; its origin is arbitrary.
  virtual int64_t MonotonicMicros() = 0;
  // Microseconds since the epoch of the machine's own real-time clock,
  // which nothing the player sets moves and which runs on while the machine
  // is off: the time base of a stand-in battery clock. The system clock
  // unless a stand-in moves that.
  virtual int64_t MachineRealtimeMicros() { return RealtimeMicros(); }
  // Sleeps until the monotonic clock reads `micros` (at once when it has
  // passed): an absolute time, so that waits in a row do not drift.
  virtual void SleepUntilMonotonic(int64_t micros) = 0;
};

// The operating system's clocks.
class SystemClockSource : public ClockSource {
 public:
  int64_t RealtimeMicros() override;
  int64_t MonotonicMicros() override;
  void SleepUntilMonotonic(int64_t micros) override;
};

// The PC's stand-in of the sign's system clock: the operating system's
// clock, moved by what the player sets (the PC's own clock is left alone).
class PcSystemClockSource : public SystemClockSource {
 public:
  int64_t RealtimeMicros() override;
  // The PC's own clock, unmoved.
  int64_t MachineRealtimeMicros() override;
  // Later reads go on from this moment (microseconds since the epoch).
  void SetRealtime(int64_t micros);

 private:
  std::atomic<int64_t> offset_{0};
};

// A clock that moves only when told to; both clocks advance together.
class ManualClockSource : public ClockSource {
 public:
  explicit ManualClockSource(int64_t realtimeMicros = 0, int64_t monotonicMicros = 0)
      : realtime_(realtimeMicros), monotonic_(monotonicMicros) {}
  int64_t RealtimeMicros() override;
  int64_t MonotonicMicros() override;
  // Moves both clocks on to the time (nothing when it has passed).
  void SleepUntilMonotonic(int64_t micros) override;
  void Advance(int64_t micros);
  void SetRealtime(int64_t micros);
  // Each later read of either clock first advances both by this step
  // (lets busy waits in tests make progress).
  void SetAutoStep(int64_t micros);

 private:
  std::mutex mutex_;
  int64_t realtime_;
  int64_t monotonic_;
  int64_t step_ = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number from 0 to range - 1; 0 when range <= 0.
  virtual int32_t Next(int32_t range) = 0;
};

// Mersenne twister; seeded from the system unless a seed is given.
class DefaultRandomSource : public RandomSource {
 public:
  DefaultRandomSource();
  explicit DefaultRandomSource(uint32_t seed);
  int32_t Next(int32_t range) override;

 private:
  std::mutex mutex_;
  std::mt19937 engine_;
};
