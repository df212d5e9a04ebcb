#include "player/foundation/date_time.h"

#include <cmath>

#include "player/foundation/clocks.h"
#include "player/hardware/hardware.h"

namespace {

const uint16_t kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

const int32_t kDaysBeforeYearOne = 693594;  // 1 January of year 1 is day -693593

std::tm LocalNow() {
  std::time_t now = static_cast<std::time_t>(Hardware::Instance().Clock().RealtimeMicros() / 1000000);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

uint16_t FrameMillis() { return static_cast<uint16_t>(static_cast<uint32_t>(GetFrameClockMs()) % 1000); }

TDateTime DateOf(const std::tm& t) {
  return EncodeDate(static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint16_t>(t.tm_mon + 1),
                    static_cast<uint16_t>(t.tm_mday));
}

TDateTime TimeOf(const std::tm& t) {
  return EncodeTime(static_cast<uint16_t>(t.tm_hour), static_cast<uint16_t>(t.tm_min),
                    static_cast<uint16_t>(t.tm_sec), FrameMillis());
}

}  // namespace

bool IsLeapYear(uint16_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day) {
  const uint16_t* table = kMonthDays[IsLeapYear(year) ? 1 : 0];
  int32_t d = day;
  for (int m = 1; m < month && m <= 12; ++m) d += table[m - 1];
  int32_t y = static_cast<int32_t>(year) - 1;
  return static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + d - kDaysBeforeYearOne);
}

TDateTime EncodeTime(uint16_t hour, uint16_t minute, uint16_t second, uint16_t millisecond) {
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  TTimeStamp stamp;
  // Values come from files and the wire: one that is not a number or lies
  // beyond the years 1 to 9999 is held inside them, as a day count outside
  // int32 cannot be converted.
  if (std::isnan(value)) value = 0;
  value = std::fmin(std::fmax(value, -693594.0), 2958466.0);
  double whole = std::trunc(value);
  stamp.Date = static_cast<int32_t>(whole) + kDaysBeforeYearOne;
  // Milliseconds are truncated; the small allowance keeps a time that was
  // encoded as whole milliseconds from losing one to binary rounding (a
  // date plus 10:00:00.000 would otherwise show 09:59:59.999).
  int32_t ms = static_cast<int32_t>(std::trunc(std::fabs(value - whole) * 86400000.0 + 0.01));
  stamp.Time = ms < 86400000 ? ms : 86399999;
  return stamp;
}

void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day) {
  int32_t t = DateTimeToTimeStamp(value).Date;
  if (t <= 0) {
    year = month = day = 0;
    return;
  }
  t -= 1;
  int32_t y = 1;
  while (t >= 146097) {
    t -= 146097;
    y += 400;
  }
  int32_t i = t / 36524;
  t %= 36524;
  if (i == 4) {
    i = 3;
    t += 36524;
  }
  y += i * 100;
  i = t / 1461;
  t %= 1461;
  y += i * 4;
  i = t / 365;
  t %= 365;
  if (i == 4) {
    i = 3;
    t += 365;
  }
  y += i;
  const uint16_t* table = kMonthDays[IsLeapYear(static_cast<uint16_t>(y)) ? 1 : 0];
  int32_t m = 1;
  while (m < 12 && t >= table[m - 1]) {
    t -= table[m - 1];
    ++m;
  }
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m);
  day = static_cast<uint16_t>(t + 1);
}

void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& millisecond) {
  int32_t m = DateTimeToTimeStamp(value).Time;
  hour = static_cast<uint16_t>((m / 60000) / 60);
  minute = static_cast<uint16_t>((m / 60000) % 60);
  second = static_cast<uint16_t>((m % 60000) / 1000);
  millisecond = static_cast<uint16_t>(m % 1000);
}

int32_t DayOfWeek(TDateTime value) {
  // Day 1 (1 January of year 1) was a Monday; counted without the C
  // library's zone and year range.
  int32_t t = DateTimeToTimeStamp(value).Date;
  int32_t r = t % 7;
  if (r < 0) r += 7;
  return r + 1;
}

void DateTimeToSystemTime(TDateTime value, SystemTimeRecord& out) {
  DecodeDate(value, out.wYear, out.wMonth, out.wDay);
  DecodeTime(value, out.wHour, out.wMinute, out.wSecond, out.wMilliseconds);
  out.wDayOfWeek = static_cast<uint16_t>(DayOfWeek(value));
}

SystemTimeRecord SystemTimeFromTm(const std::tm& t) {
  SystemTimeRecord r{};
  r.wYear = static_cast<uint16_t>(t.tm_year + 1900);
  r.wMonth = static_cast<uint16_t>(t.tm_mon + 1);
  r.wDayOfWeek = static_cast<uint16_t>(t.tm_wday);
  r.wDay = static_cast<uint16_t>(t.tm_mday);
  r.wHour = static_cast<uint16_t>(t.tm_hour);
  r.wMinute = static_cast<uint16_t>(t.tm_min);
  r.wSecond = static_cast<uint16_t>(t.tm_sec);
  return r;
}

std::tm TmFromSystemTime(const SystemTimeRecord& r) {
  std::tm t{};
  t.tm_sec = r.wSecond;
  t.tm_min = r.wMinute;
  t.tm_hour = r.wHour;
  t.tm_mday = r.wDay;
  t.tm_mon = r.wMonth - 1;
  t.tm_year = r.wYear - 1900;
  t.tm_wday = r.wDayOfWeek;
  t.tm_isdst = 0;
  return t;
}

std::time_t MakeTimeUtc(std::tm value) {
  // timegm leaves the process environment alone, unlike setting TZ.
  value.tm_isdst = 0;
  return timegm(&value);
}

TDateTime Now() {
  // One reading of the clock for both parts.
  std::tm t = LocalNow();
  return DateOf(t) + TimeOf(t);
}

TDateTime Date() { return DateOf(LocalNow()); }

TDateTime Time() { return TimeOf(LocalNow()); }

void GetLocalSystemTime(SystemTimeRecord& out) {
  // The milliseconds are left as the caller had them.
  uint16_t ms = out.wMilliseconds;
  out = SystemTimeFromTm(LocalNow());
  out.wMilliseconds = ms;
}
