// The display hardware as the renderer calls it: the pacing wait on the LED
// driver's frame counter and the watchdog feed. Every call goes to the
// devices of Hardware::Instance().
#pragma once

#include <cstdint>
#include <functional>

// The main thread's housekeeping (set by the player process), run while
// the display is waited for. Nothing until one is set.
void SetSingleThreadStep(std::function<void()> step);
void RunSingleThreadStep();

// Reads the frame counter while it is not greater than limit, running the
// single-thread step and then sleeping until the driver's next gap between
// two reads; returns when the counter exceeds limit or cannot be read.
void WaitForFrameCount(int32_t limit);

// Restarts the LED driver's watchdog period; returns the driver's result.
int WatchdogFeed();
