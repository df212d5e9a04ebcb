#include "player/foundation/system_clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/hardware/hardware.h"

namespace {

// Wall-clock time in the process's zone to seconds since the epoch; the
// zone's rules decide daylight saving. `t` is normalised in place.
std::time_t WallClockToTime(std::tm& t) {
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Wall-clock figures of a moment in the zone, and back (-1 on failure).
bool ZoneFigures(std::time_t moment, const ClockZone& zone, std::tm& out) {
  if (!zone.Fixed) return localtime_r(&moment, &out) != nullptr;
  std::time_t shifted = moment - static_cast<std::time_t>(zone.BiasMinutes) * 60;
  return gmtime_r(&shifted, &out) != nullptr;
}

std::time_t ZoneWallClockToTime(std::tm t, const ClockZone& zone) {
  if (!zone.Fixed) return WallClockToTime(t);
  std::time_t value = MakeTimeUtc(t);
  return value == static_cast<std::time_t>(-1) ? value : value + static_cast<std::time_t>(zone.BiasMinutes) * 60;
}

// Day numbers of 1 January of year 1 and 31 December 9999, the calendar's
// range.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;
// Day number of 1 January 1970.
constexpr double kEpochDay = 25569;

bool InCalendar(TDateTime value) { return std::isfinite(value) && value >= kFirstDay && value < kLastDay + 1; }

// The record's UTC figures and the system clock's moment.
void SetClocksFromUtcRecord(const SystemTimeRecord& record, std::tm& t) {
  t = TmFromSystemTime(record);
  // A sign without a battery clock keeps the system clock, set below.
  static_cast<void>(WriteRtc(t));
  std::time_t value = MakeTimeUtc(t);
  if (value != static_cast<std::time_t>(-1)) {
    if (Hardware::Instance().ClockSetter().Set(value) != 0) LogPrintf("system clock not set\n");
    gmtime_r(&value, &t);
  }
}

void WriteZoneFile(const std::string& path, const char* text) {
  // A folder that could not be made fails the open below, which throws.
  if (!Hardware::Instance().Paths().Root().empty()) static_cast<void>(EnsureParentFolder(path));
  TFileStream file(AnsiString(path.c_str()), fmOpenWrite);
  file.WriteBuffer(text, static_cast<int32_t>(std::strlen(text)));
  file.Flush();
}

}  // namespace

bool ReadRtc(std::tm& out) { return Hardware::Instance().Rtc().Read(out); }

bool WriteRtc(const std::tm& value) { return Hardware::Instance().Rtc().Write(value); }

int32_t LoadSystemClockFromRtc() {
  std::tm t{};
  if (!ReadRtc(t)) return -1;
  // The RTC keeps UTC; its figures read in the sign's zone would put the
  // clock off by the zone's offset.
  std::time_t value = MakeTimeUtc(t);
  if (value == static_cast<std::time_t>(-1)) return -1;
  return Hardware::Instance().ClockSetter().Set(value) == 0 ? 0 : -1;
}

void SetSystemClock(const SystemTimeRecord& record) {
  std::tm t{};
  SetClocksFromUtcRecord(record, t);
  std::printf("Set System Time...");
  std::printf("%04d/%02d/%02d  %02d:%02d:%02d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
              t.tm_sec);
  std::fflush(stdout);
}

void SetSystemClockQuiet(const SystemTimeRecord& record) {
  if (!IsCalendarRecord(record)) return;
  std::tm t = TmFromSystemTime(record);
  std::time_t value = WallClockToTime(t);
  if (value == static_cast<std::time_t>(-1)) return;
  if (Hardware::Instance().ClockSetter().Set(value) != 0) LogPrintf("system clock not set\n");
  std::tm utc{};
  // A sign without a battery clock keeps the system clock, set above.
  if (gmtime_r(&value, &utc)) static_cast<void>(WriteRtc(utc));
}

bool IsCalendarRecord(const SystemTimeRecord& r) {
  static const uint16_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (r.wYear < 1 || r.wYear > 9999 || r.wMonth < 1 || r.wMonth > 12) return false;
  const uint16_t days = r.wMonth == 2 && IsLeapYear(r.wYear) ? 29 : kDays[r.wMonth - 1];
  return r.wDay >= 1 && r.wDay <= days && r.wHour < 24 && r.wMinute < 60 && r.wSecond < 60 && r.wMilliseconds < 1000;
}

bool SignClockRecord(TDateTime utc, TDateTime localDay, const ClockZone& zone, SystemTimeRecord& out) {
  if (!InCalendar(utc) || !InCalendar(localDay)) return false;
  // Milliseconds since the epoch, split into seconds and milliseconds.
  const int64_t ms = std::llround((utc - kEpochDay) * 86400000.0);
  const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const int32_t millis = static_cast<int32_t>(ms - seconds * 1000);
  std::tm wall{};
  if (!ZoneFigures(static_cast<std::time_t>(seconds), zone, wall)) return false;
  uint16_t year = 0, month = 0, day = 0;
  DecodeDate(std::floor(localDay), year, month, day);
  if (year == 0) return false;
  wall.tm_year = year - 1900;
  wall.tm_mon = month - 1;
  wall.tm_mday = day;
  const std::time_t moment = ZoneWallClockToTime(wall, zone);
  std::tm figures{};
  if (moment == static_cast<std::time_t>(-1) || !gmtime_r(&moment, &figures)) return false;
  out = SystemTimeFromTm(figures);
  out.wMilliseconds = static_cast<uint16_t>(millis);
  return true;
}

TDateTime ZoneToday(TDateTime localNow, const ClockZone& zone) {
  if (!zone.Fixed || !InCalendar(localNow)) return std::floor(localNow);
  SystemTimeRecord r{};
  DateTimeToSystemTime(localNow, r);
  std::tm t = TmFromSystemTime(r);
  std::time_t moment = WallClockToTime(t);
  std::tm there{};
  if (moment == static_cast<std::time_t>(-1) || !ZoneFigures(moment, zone, there)) return std::floor(localNow);
  return EncodeDate(static_cast<uint16_t>(there.tm_year + 1900), static_cast<uint16_t>(there.tm_mon + 1),
                    static_cast<uint16_t>(there.tm_mday));
}

void FormatTimeZone(int32_t biasMinutes, char* out, int outSize) {
  // POSIX TZ offsets are the time to add to local time to get UTC, which is
  // the sign of the Windows bias.
  char sign = biasMinutes < 0 ? '-' : '+';
  int32_t magnitude = biasMinutes < 0 ? -biasMinutes : biasMinutes;
  int32_t hours = magnitude / 60;
  int32_t minutes = magnitude % 60;
  if (minutes != 0)
    std::snprintf(out, static_cast<size_t>(outSize), "TTT%c%d:%02d", sign, hours, minutes);
  else
    std::snprintf(out, static_cast<size_t>(outSize), "TTT%c%d", sign, hours);
}

int32_t SetTimeZone(int32_t biasMinutes) {
  char zone[32];
  FormatTimeZone(biasMinutes, zone, sizeof zone);
  std::printf("\nS=%s ", zone);
  std::fflush(stdout);
  const SystemPaths& paths = Hardware::Instance().Paths();
  WriteZoneFile(paths.SystemFile(kTimeZoneFile), zone);
  char setting[40];
  std::snprintf(setting, sizeof setting, "TZ=%s", zone);
  WriteZoneFile(paths.SystemFile(kSetTimeZoneFile), setting);
  tzset();
  return 1;
}
