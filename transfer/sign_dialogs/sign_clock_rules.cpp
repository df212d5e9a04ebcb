/*
 * Works out when a zone's daylight rule changes the clock in a given year, converts UTC to a
 * zone's local time by its biases and rules, and reads the current UTC time. It also lists the
 * system zones whose information can be read for a year and finds a zone by equal information.
 * ZoneLocalTime depends on ZoneRuleDate for both changeover moments.
 */
#include "transfer/sign_dialogs/sign_clock_rules.h"

#include <cmath>
#include <ctime>

TDateTime ZoneRuleDate(int year, const SystemTimeRecord& rule) {
    TDateTime first = EncodeDate(year, rule.wMonth, 1);
    // Day 0 (30 December 1899) was a Saturday; 0 = Sunday.
    int dow = (static_cast<int>(std::floor(first)) % 7 + 6) % 7;
    // wDay picks the nth matching weekday. For example, a month starting on Wednesday (dow 3) with
    // Sunday (0) and wDay 2 gives 1 + 4 + 7 = 12, the second Sunday.
    int day = 1 + (rule.wDayOfWeek - dow + 7) % 7 + (std::max<int>(rule.wDay, 1) - 1) * 7;
    while (day > DaysInMonth(year, rule.wMonth)) day -= 7;
    // A day past the month's end steps back a week, so wDay 5 asks for the last such weekday: 5 +
    // 28 = 33 in a 30-day month becomes 26.
    return EncodeDate(year, rule.wMonth, day) + EncodeTime(rule.wHour % 24, rule.wMinute % 60, rule.wSecond % 60);
}

TDateTime ZoneLocalTime(const TimeZoneInformation& z, TDateTime utc) {
    // Biases are in minutes and are subtracted from UTC; a Bias of 300 with StandardBias 0 gives
    // UTC minus 5 hours (300 / 1440 of a day).
    TDateTime standard = utc - (z.Bias + z.StandardBias) / 1440.0;
    // A month of 0 in either rule means the zone has no changeover, so standard time always
    // applies.
    if (z.StandardDate.wMonth == 0 || z.DaylightDate.wMonth == 0) return standard;
    TDateTime daylight = utc - (z.Bias + z.DaylightBias) / 1440.0;
    int year = DecodeDate(standard).year;
    TDateTime start = ZoneRuleDate(year, z.DaylightDate);  // in standard time
    TDateTime end = ZoneRuleDate(year, z.StandardDate);    // in daylight time
    // When start falls after end, the daylight period runs across the new year, and either
    // condition alone places the moment in it.
    bool inDaylight = start < end ? (standard >= start && daylight < end) : (standard >= start || daylight < end);
    return inDaylight ? daylight : standard;
}

TDateTime UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return DateTimeFromTm(t);
}

std::vector<TZoneEntry> SystemZoneList(int year) {
    std::vector<TZoneEntry> list;
    for (const std::string& name : ListSystemTimeZones()) {
        TZoneEntry e;
        e.Name = name;
        // Zones whose information cannot be read for the year are left out of the list.
        if (TimeZoneInfoForZone(name, year, e.Info)) list.push_back(std::move(e));
    }
    return list;
}

int FindZone(const std::vector<TZoneEntry>& zones, const TimeZoneInformation& info) {
    // The first zone with equal information wins, and -1 means no zone matched.
    for (size_t i = 0; i < zones.size(); ++i)
        if (zones[i].Info == info) return static_cast<int>(i);
    return -1;
}
