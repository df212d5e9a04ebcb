/*
 * Implements the clock and random sources. The system source reads CLOCK_REALTIME and
 * CLOCK_MONOTONIC and sleeps to an absolute monotonic time, while the PC source adds a settable
 * offset to the real-time reading. The manual source keeps both clocks as counters under one mutex
 * and moves them together. The random source draws from a mutex-guarded Mersenne twister.
 */
#include "player/hardware/clock_source.h"

#include <time.h>

#include <cerrno>

namespace {

int64_t ReadClock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  // Seconds become microseconds and nanoseconds are cut to whole microseconds: 2 s and 1,500,999
  // ns give 2,001,500.
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

int64_t SystemClockSource::RealtimeMicros() { return ReadClock(CLOCK_REALTIME); }

int64_t SystemClockSource::MonotonicMicros() { return ReadClock(CLOCK_MONOTONIC); }

void SystemClockSource::SleepUntilMonotonic(int64_t micros) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(micros / 1000000);
  at.tv_nsec = static_cast<long>(micros % 1000000) * 1000;
  // clock_nanosleep returns the error number instead of setting errno. With TIMER_ABSTIME, a retry
  // after a signal keeps the same deadline.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

int64_t PcSystemClockSource::RealtimeMicros() { return SystemClockSource::RealtimeMicros() + offset_.load(); }

int64_t PcSystemClockSource::MachineRealtimeMicros() { return SystemClockSource::RealtimeMicros(); }

// Stores the difference from the machine clock. For example, setting 1000 s while it reads 900 s
// gives an offset of 100 s, which is added to each later read.
void PcSystemClockSource::SetRealtime(int64_t micros) { offset_ = micros - SystemClockSource::RealtimeMicros(); }

int64_t ManualClockSource::RealtimeMicros() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both clocks step before the value is returned, so with a step of 5 two reads in a row differ
  // by 5.
  realtime_ += step_;
  monotonic_ += step_;
  return realtime_;
}

int64_t ManualClockSource::MonotonicMicros() {
  std::lock_guard<std::mutex> lock(mutex_);
  realtime_ += step_;
  monotonic_ += step_;
  return monotonic_;
}

void ManualClockSource::SleepUntilMonotonic(int64_t micros) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (micros <= monotonic_) return;
  // Real time moves by the same amount as the monotonic clock, which keeps the gap between them.
  realtime_ += micros - monotonic_;
  monotonic_ = micros;
}

void ManualClockSource::Advance(int64_t micros) {
  std::lock_guard<std::mutex> lock(mutex_);
  realtime_ += micros;
  monotonic_ += micros;
}

void ManualClockSource::SetRealtime(int64_t micros) {
  std::lock_guard<std::mutex> lock(mutex_);
  realtime_ = micros;
}

void ManualClockSource::SetAutoStep(int64_t micros) {
  std::lock_guard<std::mutex> lock(mutex_);
  step_ = micros;
}

DefaultRandomSource::DefaultRandomSource() : engine_(std::random_device{}()) {}

DefaultRandomSource::DefaultRandomSource(uint32_t seed) : engine_(seed) {}

int32_t DefaultRandomSource::Next(int32_t range) {
  // A range of 0 would give the empty interval 0 to -1, so it is answered before locking.
  if (range <= 0) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  std::uniform_int_distribution<int32_t> dist(0, range - 1);
  return dist(engine_);
}
