// The real-time clock, the setting of the system clock and the time zone.
//
// One rule holds for every clock setter: a SystemTimeRecord and the RTC
// hold local wall-clock time (what the PC sends), and the system clock is
// set to that wall-clock time read in the process's own zone.
#pragma once

#include <cstdint>
#include <ctime>

#include "player/foundation/date_time.h"

// false (with a printed line) when the RTC cannot be read; `out` unchanged.
bool ReadRtc(std::tm& out);
bool WriteRtc(const std::tm& value);
// At start: system clock from the RTC. -1 (clock untouched) when the RTC
// cannot be read or its time cannot be converted; 0 otherwise.
int32_t LoadSystemClockFromRtc();
// The clock command: RTC and system clock from the record; prints the time.
void SetSystemClock(const SystemTimeRecord& record);
// The same without printing (the clock message of the PC link).
void SetSystemClockQuiet(const SystemTimeRecord& record);
// Zone text for a Windows bias in minutes: 300 -> "TTT+5", -330 -> "TTT-5:30".
void FormatTimeZone(int32_t biasMinutes, char* out, int outSize);
// Writes "/usr/etc/TZ" and "/usr/SetTZ" (under the system root) and runs
// tzset; returns 1. Throws Exception when a file cannot be opened and
// EWriteError when it cannot be written whole.
int32_t SetTimeZone(int32_t biasMinutes);
