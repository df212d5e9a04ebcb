#pragma once
// The Windows date-time number: days since 1899-12-30 as a double, the
// fraction being the time of day. Files and the wire carry it as a 64-bit
// IEEE double.
#include <cstdint>
#include <ctime>
#include <string>

using TDateTime = double;

struct DateParts {
    int year = 1899, month = 12, day = 30;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Throws EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
[[nodiscard]] bool TryEncodeDate(int year, int month, int day, TDateTime& out);
[[nodiscard]] bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
DateParts DecodeDate(TDateTime dt);
TimeParts DecodeTime(TDateTime dt);
// 1 = Sunday ... 7 = Saturday, as the Windows class library counts.
int DayOfWeek(TDateTime dt);
// Whole days and the time of day.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
// The same day and time some months later (the day is clipped to the month).
TDateTime IncMonth(TDateTime dt, int months);

// Local wall-clock time.
TDateTime Now();
TDateTime Today();
TDateTime DateTimeFromTm(const std::tm& t, int msec = 0);
// Local time for a time_t, and back.
TDateTime UnixToLocalDateTime(std::time_t t);

// Formats with the specifiers of the Windows class library: yyyy, yy,
// m, mm, d, dd, h, hh, n, nn, s, ss, z, zzz, am/pm; text in double or single
// quotes is copied; any other character stands for itself.
std::string FormatDateTime(const std::string& format, TDateTime dt);
