// Dates and times in the PC's form: TDateTime counts days since
// 30 December 1899 (fraction = time of day); SystemTimeRecord is the
// 16-byte record of the PC's clock commands.
#pragma once

#include <cstdint>
#include <ctime>

typedef double TDateTime;

struct TTimeStamp {
  int32_t Date;  // 1 January of year 1 = day 1
  int32_t Time;  // milliseconds of the day
};

// Little-endian on the wire; fields in the order of the Windows SYSTEMTIME.
struct SystemTimeRecord {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SystemTimeRecord) == 16, "SystemTimeRecord is 16 bytes");

bool IsLeapYear(uint16_t year);
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
TDateTime EncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond);
TTimeStamp DateTimeToTimeStamp(TDateTime value);
void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day);
void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& millisecond);
// 1 = Sunday .. 7 = Saturday.
int32_t DayOfWeek(TDateTime value);
void DateTimeToSystemTime(TDateTime value, SystemTimeRecord& out);
// The C library's broken-down time and the record, field by field
// (tm_wday is the record's day of the week, 0 = Sunday; the milliseconds
// are 0 in the record and dropped from it; tm_isdst becomes 0).
SystemTimeRecord SystemTimeFromTm(const std::tm& value);
std::tm TmFromSystemTime(const SystemTimeRecord& record);
// The broken-down time read as UTC; -1 when it cannot be represented.
std::time_t MakeTimeUtc(std::tm value);

// Local date and time of the system clock; milliseconds from the frame clock.
TDateTime Now();
// Today's local date (whole days) and the local time of day (milliseconds
// from the frame clock, as in Now).
TDateTime Date();
TDateTime Time();
// Local time; day of the week 0 = Sunday; milliseconds not written.
void GetLocalSystemTime(SystemTimeRecord& out);
