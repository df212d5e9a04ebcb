#pragma once
// The Windows time-zone record that "Control.cmd" code 8 carries to the sign,
// built from the zone data of this machine.
#include <cstdint>
#include <string>
#include <vector>

// 16 bytes: year, month, day of week, day, hour, minute, second, msec, each
// a little-endian uint16. In a zone's change dates the year is 0, the day of
// week is 0 (Sunday) to 6 and the day is the week of the month (5 = last).
struct SystemTimeRecord {
    uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
    uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
    bool operator==(const SystemTimeRecord& o) const;
};
// Appends the record's 16 bytes, and reads them back.
void AppendSystemTime(std::vector<uint8_t>& out, const SystemTimeRecord& t);
SystemTimeRecord SystemTimeFromBytes(const uint8_t* bytes);

// 172 bytes: int32 bias (minutes, UTC = local + bias), standard name
// (32 UTF-16 units), standard date, int32 standard bias, daylight name,
// daylight date, int32 daylight bias.
struct TimeZoneInformation {
    int32_t Bias = 0;
    std::u16string StandardName;
    SystemTimeRecord StandardDate;
    int32_t StandardBias = 0;
    std::u16string DaylightName;
    SystemTimeRecord DaylightDate;
    int32_t DaylightBias = 0;

    static constexpr size_t kSize = 172;
    std::vector<uint8_t> ToBytes() const;
    // False when the block is not 172 bytes.
    [[nodiscard]] static bool FromBytes(const uint8_t* bytes, size_t size, TimeZoneInformation& out);
    bool operator==(const TimeZoneInformation& o) const;
};

// The record of a zone of the system's zone database (a name such as
// "Europe/Berlin"), computed for the given year; false when the zone is
// unknown. An empty name means the process's own zone (TZ or /etc/localtime).
[[nodiscard]] bool TimeZoneInfoForZone(const std::string& zoneName, int year, TimeZoneInformation& out);
// The process's own zone for the current year (all zero when unknown).
TimeZoneInformation CurrentTimeZoneInformation();
// The names of the zones in the system's database, sorted.
std::vector<std::string> ListSystemTimeZones();
