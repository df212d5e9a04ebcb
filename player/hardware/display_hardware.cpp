/*
 * Keeps the main thread's housekeeping step in a mutex-guarded global and paces the renderer on
 * the LED driver's frame counter, running that step on each turn of the wait.
 */
#include "player/hardware/display_hardware.h"

#include <mutex>

#include "player/hardware/hardware.h"

namespace {

std::mutex g_stepMutex;
std::function<void()> g_step;

}  // namespace

void SetSingleThreadStep(std::function<void()> step) {
  std::lock_guard<std::mutex> lock(g_stepMutex);
  g_step = std::move(step);
}

void RunSingleThreadStep() {
  std::function<void()> step;
  {
    std::lock_guard<std::mutex> lock(g_stepMutex);
    // The step is copied under the lock and run outside it, so it may replace itself without a
    // deadlock.
    step = g_step;
  }
  if (step) step();
}

void WaitForFrameCount(int32_t limit) {
  LedDriver& led = Hardware::Instance().Led();
  int32_t count = 0;
  while (led.ReadFrameCount(count) && count <= limit) {
    RunSingleThreadStep();
    led.PauseUntilNextGap();
  }
}

int WatchdogFeed() { return Hardware::Instance().Led().WatchdogFeed(); }
