#pragma once
// Waits of the link operations. They keep the GUI alive by pumping its
// events (PumpMessages) and measure time with the monotonic millisecond
// clock (TickCountMs). Times are 64-bit, so a deadline never wraps.
#include <cstdint>

// Pumps messages until at least ms milliseconds have passed; returns the
// milliseconds actually waited.
uint64_t WaitMs(uint32_t ms);
// The clock value ms milliseconds from now.
uint64_t Deadline(uint32_t ms);
// Pumps messages once, then tells whether the clock is past the deadline.
bool DeadlinePassed(uint64_t deadline);
