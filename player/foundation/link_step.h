// The hook through which long work (loading, drawing) serves the link when
// the link has no thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// 1 while the link runs in a thread of its own (the value at start);
// otherwise long work calls ServeLink between its steps.
extern std::atomic<uint8_t> LinkThreadFlag;
// One pass of the link, run by ServeLink; none until set.
void SetCommunicationStep(std::function<void()> step);
// Runs the communication step once when the link has no thread of its own.
void ServeLink();
