// The player's two clocks: a millisecond clock from the system time and the
// display's frame clock from the LED driver (60 ticks a second).
#pragma once

#include <cstdint>

// Milliseconds since the first call's second: the first call gives 0..999.
uint32_t GetElapsedMs();
// The display clock in milliseconds (ticks x 1000 / 60). The value wraps
// like a 32-bit counter; compare two readings by their difference.
int32_t GetFrameClockMs();
// Starts the millisecond clock afresh (tests).
void ResetElapsedMs();
