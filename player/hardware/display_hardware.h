// The display hardware as the player calls it: the pacing wait on the LED
// driver's frame counter, the LED driver's commands by name, and the
// transfer of the settings record to and from the EEPROM. Every call goes
// to the devices of Hardware::Instance().
#pragma once

#include <cstdint>
#include <functional>

// The main thread's housekeeping (set by the player process), run while
// the display is waited for. Nothing until one is set.
void SetSingleThreadStep(std::function<void()> step);
void RunSingleThreadStep();

// Reads the frame counter again and again while it is not greater than
// limit, running the single-thread step between reads; returns when the
// counter exceeds limit or cannot be read.
void WaitForFrameCount(int32_t limit);

// The LED driver's commands; each returns the driver's result.
int LedDriverDebugMode();
int WatchdogEnable();
int WatchdogDisable();
int WatchdogFeed();
int LedDriverReplyNotify();
int ModemSendByte(uint8_t value);

// The 108-byte settings record; 0 or -1.
int32_t EepromRead(uint8_t buffer[108]);
int32_t EepromWrite(const uint8_t buffer[108]);
