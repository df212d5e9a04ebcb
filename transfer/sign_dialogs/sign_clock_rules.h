#pragma once
// The sign clock dialog's time arithmetic: the time of a zone from UTC by
// the zone's standard and daylight rules, and the PC's UTC time.
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/time_zone_info.h"

// UTC converted to the zone's local time (daylight saving included).
TDateTime ZoneLocalTime(const TimeZoneInformation& zone, TDateTime utc);
// The date of a change rule (month, day of week, week of the month with 5
// the last) in a year, with its time of day.
TDateTime ZoneRuleDate(int year, const SystemTimeRecord& rule);
// The present UTC date-time.
TDateTime UtcNow();

// One zone of the list: its name and its record for the year.
struct TZoneEntry {
    std::string Name;
    TimeZoneInformation Info;
};
// The system's zones with their records for the year.
std::vector<TZoneEntry> SystemZoneList(int year);
// The first entry whose record equals the given one; -1 when none does.
int FindZone(const std::vector<TZoneEntry>& zones, const TimeZoneInformation& info);
