/*
 * Turns light readings or a per-slot schedule into a panel brightness percent, caps it at Limit
 * and sends it to the LED driver together with the low byte of PixelHeight. UpdateAutoBrightness
 * adds readings under samplesMutex_ and turns their average into a level only once kEvaluationMs
 * have passed on the clock since the last evaluation. ApplyBrightnessSlot picks either that
 * automatic path or a fixed level from the slot table.
 */
#include "player/content/brightness.h"

#include "player/foundation/clocks.h"
#include "player/foundation/date_time.h"
#include "player/hardware/hardware.h"

namespace {

const int32_t kThresholds[10] = {0, 50, 150, 350, 800, 1400, 2500, 4000, 7000, 10000};
const int32_t kLevels[10] = {15, 25, 35, 45, 50, 60, 70, 80, 90, 100};

}  // namespace

int32_t BrightnessForLight(int32_t average) {
  if (average == 0) return 100;
  // Example: average 200 falls in the band 150 to 349 at i = 2, which gives 35. A negative average
  // matches no band and falls through to 100.
  for (int i = 0; i < 9; ++i)
    if (kThresholds[i] <= average && average < kThresholds[i + 1]) return kLevels[i];
  return kLevels[9];
}

int32_t EBrightness::Clock() const { return FrameClock ? FrameClock() : GetFrameClockMs(); }

int32_t EBrightness::SetBrightness(int32_t percent) {
  int32_t limit = Limit;
  if (percent > limit) {
    percent = limit;
    Limited = 1;
  } else {
    Limited = 0;
  }
  Current = static_cast<uint8_t>(percent);
  return Hardware::Instance().Led().SetBrightness(static_cast<uint8_t>(PixelHeight.load()),
                                                  static_cast<uint8_t>(percent));
}

void EBrightness::UpdateAutoBrightness() {
  int32_t now = Clock();
  int32_t average;
  {
    std::lock_guard<std::mutex> lock(samplesMutex_);
    lightSum_ += LightLevel;
    sampleCount_ += 1;
    // The subtraction is unsigned, so the interval stays right when the millisecond clock wraps
    // past its maximum. A zero lastEvaluation_ forces an evaluation.
    if (lastEvaluation_ != 0 &&
        static_cast<uint32_t>(now) - static_cast<uint32_t>(lastEvaluation_) < static_cast<uint32_t>(kEvaluationMs))
      return;
    lastEvaluation_ = now;
    // sampleCount_ was just incremented, so the division never sees zero.
    average = lightSum_ / sampleCount_;
    lightSum_ = 0;
    sampleCount_ = 0;
  }
  // This is called after the lock is released, so the LED driver call runs without holding
  // samplesMutex_.
  SetBrightness(BrightnessForLight(average));
}

void EBrightness::ApplyBrightnessSlot(const std::array<uint8_t, 12>& slots, int hour) {
  if (hour < 0 || hour > 23) return;
  // Example: hour 13 reads slot 6. The range check above keeps the index within 0 to 11.
  uint8_t level = slots[static_cast<size_t>(hour / 2)];
  if (level == kAutomaticSlot) UpdateAutoBrightness();
  else SetBrightness(level);
}

void EBrightness::ApplyBrightnessSchedule(const std::array<uint8_t, 12>& slots) {
  uint16_t hour = 0, minute = 0, second = 0, ms = 0;
  DecodeTime(Now(), hour, minute, second, ms);
  ApplyBrightnessSlot(slots, hour);
}

int32_t EBrightness::LightValue() const {
  std::lock_guard<std::mutex> lock(samplesMutex_);
  return sampleCount_ > 0 ? lightSum_ / sampleCount_ : LightLevel.load();
}

void EBrightness::Reset() {
  LightLevel = 0;
  Limit = 100;
  Limited = 0;
  Current = 100;
  std::lock_guard<std::mutex> lock(samplesMutex_);
  lightSum_ = 0;
  sampleCount_ = 0;
  lastEvaluation_ = 0;
}

EBrightness& Brightness() {
  static EBrightness state;
  return state;
}
