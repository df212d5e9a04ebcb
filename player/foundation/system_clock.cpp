#include "player/foundation/system_clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player/foundation/streams.h"
#include "player/hardware/hardware.h"

namespace {

// Wall-clock time in the process's zone to seconds since the epoch; the
// zone's rules decide daylight saving. `t` is normalised in place.
std::time_t WallClockToTime(std::tm& t) {
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::tm ApplyRecord(const SystemTimeRecord& record) {
  std::tm t = TmFromSystemTime(record);
  WriteRtc(t);
  std::time_t value = WallClockToTime(t);
  if (value != static_cast<std::time_t>(-1)) Hardware::Instance().ClockSetter().Set(value);
  return t;
}

void WriteZoneFile(const std::string& path, const char* text) {
  if (!Hardware::Instance().Paths().Root().empty()) EnsureParentFolder(path);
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
  std::time_t value = WallClockToTime(t);
  if (value == static_cast<std::time_t>(-1)) return -1;
  Hardware::Instance().ClockSetter().Set(value);
  return 0;
}

void SetSystemClock(const SystemTimeRecord& record) {
  std::tm t = ApplyRecord(record);
  std::printf("Set System Time...");
  std::printf("%04d/%02d/%02d  %02d:%02d:%02d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
              t.tm_sec);
  std::fflush(stdout);
}

void SetSystemClockQuiet(const SystemTimeRecord& record) { ApplyRecord(record); }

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
