// The panel brightness: a fixed level, a level per two-hour slot of the day
// or an automatic level from the light sensor, always capped by the
// brightness limiter, sent to the LED driver.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// Automatic level for an average light value: 0 gives 100 %, then the bands
// 1-49 15 %, 50-149 25 %, ... 7000-9999 90 %; 10000 and above, or a
// negative value, 100 %.
int32_t BrightnessForLight(int32_t average);

class EBrightness {
 public:
  static constexpr int32_t kEvaluationMs = 60000;
  static constexpr uint8_t kAutomaticSlot = 255;

  // The latest light reading of the sensor line.
  std::atomic<int32_t> LightLevel{0};
  // Cap set by the brightness limiter, percent.
  std::atomic<int32_t> Limit{100};
  // 1 when the last requested level was cut to the limit.
  std::atomic<uint8_t> Limited{0};
  // The level last sent to the driver, percent.
  std::atomic<uint8_t> Current{100};
  // The panel's height in pixels (rows x row height); its low byte goes to
  // the driver with the level.
  std::atomic<int32_t> PixelHeight{16};
  // Display clock in ms; GetFrameClockMs when empty (tests set their own).
  std::function<int32_t()> FrameClock;

  // Caps the level at the limit, stores it and sends it to the LED driver;
  // returns the driver's result.
  int32_t SetBrightness(int32_t percent);
  // Adds the latest light level to the samples; at the first call and then
  // every 60 s turns their average into a level.
  void UpdateAutoBrightness();
  // The level of the slot of this hour (slot = hour / 2); 255 hands over to
  // the automatic level.
  void ApplyBrightnessSlot(const std::array<uint8_t, 12>& slots, int hour);
  // The same for the current local hour.
  void ApplyBrightnessSchedule(const std::array<uint8_t, 12>& slots);
  // The average of the samples since the last evaluation, else the latest
  // light level.
  int32_t LightValue() const;
  // Back to the state at start.
  void Reset();

 private:
  int32_t Clock() const;

  // The samples are gathered by the schedule tick and read by the link
  // thread (sign information): sum and count change together.
  mutable std::mutex samplesMutex_;
  int32_t lightSum_ = 0;
  int32_t sampleCount_ = 0;
  int32_t lastEvaluation_ = 0;
};

// The process-wide brightness state.
EBrightness& Brightness();
