// The sign's schedules as data: the entries of the two play lists, the
// display on/off and reboot times and the brightness limiter, with their
// forms in the command file, in the link's replies and in the state files
// "NewState2.cmd" (play list 1 and the small schedules), "schedule2.cmd"
// (play list 2) and the older "NewState.cmd". Little-endian throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/date_time.h"

class TStream;

struct PlayListEntry {
  AnsiString Name;
  uint8_t StartHour = 0, StartMinute = 0, StartSecond = 0;
  uint8_t EndHour = 23, EndMinute = 59, EndSecond = 59;
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  uint8_t Weekdays = 0x7F;  // bit 0 Monday .. bit 6 Sunday
  uint8_t TriggerKind = 0;  // 0 none, 1 above, 2 below, 3 between
  int32_t TriggerValue = 0;

  int32_t StartSeconds() const { return StartHour * 3600 + StartMinute * 60 + StartSecond; }
  int32_t EndSeconds() const { return EndHour * 3600 + EndMinute * 60 + EndSecond; }
};

using PlayList = std::vector<std::unique_ptr<PlayListEntry>>;

struct OnOffRecord {
  uint8_t Enabled = 0;
  uint8_t OnHour = 0, OnMinute = 0, OnSecond = 0;
  uint8_t OffHour = 0, OffMinute = 0, OffSecond = 0;
};

struct RebootRecord {
  uint8_t Enabled = 0;
  uint8_t Hour = 0, Minute = 0, Second = 0;
};

static_assert(sizeof(OnOffRecord) == 7, "on/off records are 7 bytes");
static_assert(sizeof(RebootRecord) == 4, "reboot records are 4 bytes");

struct BrightnessLimiter {
  uint8_t Enabled = 0;
  int32_t NormalLimit = 100;
  int32_t ReducedLimit = 80;
  TDateTime StartTime = 18.0 / 24.0;  // fraction of a day
  TDateTime EndTime = 6.0 / 24.0;
  int32_t LightThreshold = 2000;
};

// Everything the state files keep.
struct ScheduleState {
  PlayList List1;
  PlayList List2;
  std::vector<OnOffRecord> OnOff;
  std::vector<RebootRecord> Reboot;
  BrightnessLimiter Limiter;
};

// A copy with entries of its own.
ScheduleState CopyScheduleState(const ScheduleState& state);

// Sign geometry written at the head of "NewState2.cmd" (not applied on load).
struct ScheduleGeometry {
  int32_t Columns = 0;
  int32_t Rows = 0;
  uint8_t ColourFlag = 0;
};

extern const char kStateFileName[];     // "NewState2.cmd"
extern const char kOldStateFileName[];  // "NewState.cmd"
extern const char kList2FileName[];     // "schedule2.cmd"

// Command-file entries (codes 1/238 and, with the trigger, 236/237).
// Throw EReadError when the stream ends inside the record or the name
// length is negative or runs past the end.
std::unique_ptr<PlayListEntry> ReadScheduleEntry(TStream& stream);
std::unique_ptr<PlayListEntry> ReadScheduleEntryEx(TStream& stream);
// The same records as the PC writes them (tests, tools).
void WriteScheduleEntry(TStream& stream, const PlayListEntry& entry, bool withTrigger);

// On/off and reboot lists in the command file and in the replies: int32
// count, then 7- or 4-byte records. A count that cannot be read counts as
// 0, a negative one as 0; reading stops at the end of the stream.
void ReadOnOffList(TStream& stream, std::vector<OnOffRecord>& out);
void ReadRebootList(TStream& stream, std::vector<RebootRecord>& out);
void WriteOnOffList(TStream& stream, const std::vector<OnOffRecord>& list);
void WriteRebootList(TStream& stream, const std::vector<RebootRecord>& list);

// The 25-byte limiter block: uint8 enabled, int32 normal, int32 reduced,
// uint16 start hour, minute, second, uint16 end hour, minute, second, int32
// light threshold. Read throws EReadError on a short stream.
constexpr int32_t kLimiterBlockSize = 25;
void ReadLimiterBlock(TStream& stream, BrightnessLimiter& out);
void WriteLimiterBlock(TStream& stream, const BrightnessLimiter& limiter);

// Writes "NewState2.cmd" and "schedule2.cmd" into the folder (with a
// trailing '/') as one step: both files are written whole before either
// replaces the old one, so a failure leaves both as they were. Returns
// false when they could not be written.
[[nodiscard]] bool SaveScheduleState(const std::string& folder, const ScheduleGeometry& geometry, const ScheduleState& state);
// Reads the state from the folder: "NewState.cmd" when it exists (entries
// without trigger fields), else "NewState2.cmd", then "schedule2.cmd". The
// lists are emptied first; a missing file leaves its part empty; a damaged
// file keeps what was read before the damage (logged). Returns true when
// the old "NewState.cmd" was read; `whole` (when given) is false when a
// file was damaged or stood there but could not be read.
bool LoadScheduleState(const std::string& folder, ScheduleState& state, bool* whole = nullptr);

// A name from the PC reduced to a bare file name: the part after the last
// '/' or '\'; empty when that part is empty, "." or "..".
AnsiString BareFileName(const AnsiString& name);

// Seconds of the day of a TDateTime (its fraction, in whole seconds).
int32_t SecondsOfDay(TDateTime value);
