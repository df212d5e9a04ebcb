#pragma once
// The PC programs' clock and message pump. Long waits are polling loops: they
// call PumpMessages() so that a GUI stays responsive (the GUI installs a hook
// that processes its events) and measure time with TickCountMs().
#include <cstdint>
#include <functional>

// Milliseconds of a monotonic clock; never goes backwards.
uint64_t TickCountMs();

// Installs the hook that processes pending GUI events; an empty function
// removes it. Without a hook, pumping sleeps briefly instead.
void SetPumpHook(std::function<void()> hook);
// The installed hook (empty without one), so that a caller can put it back.
std::function<void()> PumpHook();
// Runs the hook once (or yields for a millisecond without one).
void PumpMessages();
// Blocks the calling thread for ms milliseconds without pumping.
void SleepMs(uint32_t ms);
