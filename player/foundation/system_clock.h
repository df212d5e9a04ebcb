// The real-time clock, the setting of the system clock and the time zone.
//
// The RTC keeps UTC, as the system clock does. The clock command carries
// UTC (SetSystemClock); the clock message of the PC link carries the PC's
// local wall-clock time, read in the sign's own zone (SetSystemClockQuiet).
#pragma once

#include <cstdint>
#include <ctime>

#include "player/foundation/date_time.h"

// false (with a printed line) when the RTC cannot be read; `out` unchanged.
[[nodiscard]] bool ReadRtc(std::tm& out);
[[nodiscard]] bool WriteRtc(const std::tm& value);
// At start: system clock from the RTC's UTC time. -1 (clock untouched) when the RTC
// cannot be read or its time cannot be converted; 0 otherwise.
[[nodiscard]] int32_t LoadSystemClockFromRtc();
// The clock command: RTC and system clock from the record, which holds UTC;
// prints the time.
void SetSystemClock(const SystemTimeRecord& record);
// The clock message of the PC link: the record holds local wall-clock time,
// read in the process's zone; the RTC receives the same moment in UTC.
// Prints nothing.
void SetSystemClockQuiet(const SystemTimeRecord& record);

// True when the record's figures name a moment of the calendar: year 1
// to 9999, month 1 to 12, a day of that month, hour, minute and second
// of a day and milliseconds below 1000 (the day of the week is not read).
// A clock record from the link is taken only then, as the clock command
// takes only dates of the calendar.
bool IsCalendarRecord(const SystemTimeRecord& record);

// The zone a clock command is meant for: the process's own, or a fixed one
// given by its Windows bias (minutes to add to local time to get UTC).
struct ClockZone {
  bool Fixed = false;
  int32_t BiasMinutes = 0;
};
// The largest bias a zone may have (a day); a larger one is not a zone.
constexpr int32_t kMaxZoneBiasMinutes = 24 * 60;
// The UTC record of the clock command: the moment at which the sign's wall
// clock, in the zone, reads the date `localDay` (a day number) with the time
// of day that the UTC moment `utc` has in that zone. False when a value is
// outside the calendar's years 1 to 9999 or the moment cannot be built.
[[nodiscard]] bool SignClockRecord(TDateTime utc, TDateTime localDay, const ClockZone& zone, SystemTimeRecord& out);
// Today's date (a day number) in the zone, from the local date and time of
// the process's zone.
TDateTime ZoneToday(TDateTime localNow, const ClockZone& zone);
// Zone text for a Windows bias in minutes: 300 -> "TTT+5", -330 -> "TTT-5:30".
void FormatTimeZone(int32_t biasMinutes, char* out, int outSize);
// Writes "/usr/etc/TZ" and "/usr/SetTZ" (under the system root) and runs
// tzset; returns 1. Throws Exception when a file cannot be opened and
// EWriteError when it cannot be written whole.
int32_t SetTimeZone(int32_t biasMinutes);
