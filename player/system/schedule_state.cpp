/*
 * Converts the sign's schedules between memory and byte streams in three forms: command-file
 * entries and lists, the 25-byte limiter block, and the two state files. Saving builds both state
 * files in memory streams and hands them to WriteOwnFiles together. Loading empties the state,
 * reads either the old or the new state file, then the list-2 file. Both state-file readers check
 * every count and name length against the bytes left before reading. On damage they log, stop and
 * keep what was read so far. State-file entries put the name before the times, while command-file
 * entries put it after them.
 */
#include "player/system/schedule_state.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/hardware/system_paths.h"
#include "player/system/stream_bytes.h"
#include "player/system/token_list.h"

const char kStateFileName[] = "NewState2.cmd";
const char kOldStateFileName[] = "NewState.cmd";
const char kList2FileName[] = "schedule2.cmd";

namespace {

// Reads the 17 leading bytes that both entry forms share: weekday mask, start date and end date.
void ReadEntryHead(TStream& s, PlayListEntry& e) {
  e.Weekdays = ReadU8(s);
  e.StartDate = ReadF64(s);
  e.EndDate = ReadF64(s);
}

void ReadEntryTimes(TStream& s, PlayListEntry& e) {
  e.StartHour = ReadU8(s);
  e.StartMinute = ReadU8(s);
  e.StartSecond = ReadU8(s);
  e.EndHour = ReadU8(s);
  e.EndMinute = ReadU8(s);
  e.EndSecond = ReadU8(s);
}

void WriteEntryTimes(TStream& s, const PlayListEntry& e) {
  // Six bytes in the order that ReadEntryTimes reads them back: start hour, minute and second,
  // then end hour, minute and second.
  const uint8_t t[6] = {e.StartHour, e.StartMinute, e.StartSecond, e.EndHour, e.EndMinute, e.EndSecond};
  s.WriteBuffer(t, 6);
}

// A name whose length is at most what the stream still holds.
AnsiString ReadName(TStream& s, int32_t n) {
  // The length is checked before anything is allocated, so a damaged length cannot ask for a huge
  // buffer. With 10 bytes left, n = 11 throws.
  if (n < 0 || n > s.Size - s.Position) throw EReadError();
  // The extra byte keeps data() a valid pointer when n is 0. It is not part of the returned name.
  std::vector<char> bytes(static_cast<size_t>(n) + 1);
  if (n > 0) s.ReadBuffer(bytes.data(), n);
  // A whole token list stands in the name: one that does not read whole
  // damages the record that holds it.
  std::string why;
  // Only names that begin with the token-list mark are checked; any other name is kept as read.
  if (HasTokenListMagic(bytes.data(), static_cast<size_t>(n)) &&
      !ReadTokenListText(bytes.data(), static_cast<size_t>(n), nullptr, &why)) {
    LogPrintf("A play-list entry's token list is damaged: %s\n", why.c_str());
    throw EReadError();
  }
  return AnsiString(bytes.data(), n);
}

// Counts in the state files are bounded by the bytes left (each record
// takes at least one byte), so a damaged count cannot run away.
int32_t ReadCount(TStream& s, int32_t recordSize) {
  int32_t n = ReadI32(s);
  // The product is taken in 64 bits, so a count near INT32_MAX times 28 cannot wrap and slip past
  // the check.
  if (n < 0 || static_cast<int64_t>(n) * recordSize > s.Size - s.Position) throw EReadError();
  return n;
}

// The state-file entry form is head, name length, name bytes, times and then the optional trigger.
// With escapeLength, a length of 255 or more is written as 255 followed by the real length. A
// 300-character name gives int32 255, int32 300 and 300 bytes; a 254-character name gives one
// int32 254.
void WriteStoredEntry(TStream& s, const PlayListEntry& e, bool withTrigger, bool escapeLength) {
  WriteU8(s, e.Weekdays);
  WriteF64(s, e.StartDate);
  WriteF64(s, e.EndDate);
  int32_t n = e.Name.Length();
  if (escapeLength && n >= 255) {
    WriteI32(s, 255);
    WriteI32(s, n);
  } else {
    WriteI32(s, n);
  }
  if (n > 0) s.WriteBuffer(e.Name.c_str(), n);
  WriteEntryTimes(s, e);
  if (withTrigger) {
    WriteU8(s, e.TriggerKind);
    WriteI32(s, e.TriggerValue);
  }
}

// The flags must match those used by WriteStoredEntry for the same file, or every field after the
// first entry is misread.
std::unique_ptr<PlayListEntry> ReadStoredEntry(TStream& s, bool withTrigger, bool escapedLength) {
  auto e = std::make_unique<PlayListEntry>();
  ReadEntryHead(s, *e);
  int32_t n = ReadI32(s);
  // A marker 255 is always followed by the real length, even when the name is exactly 255
  // characters long.
  if (escapedLength && n == 255) n = ReadI32(s);
  e->Name = ReadName(s, n);
  ReadEntryTimes(s, *e);
  if (withTrigger) {
    e->TriggerKind = ReadU8(s);
    e->TriggerValue = ReadI32(s);
  }
  return e;
}

// Only the time of day is kept, as three uint16 values; the date part is dropped. 18:30:05 gives
// secs = 66605, which becomes 18, 30 and 5.
void WriteTime3(TStream& s, TDateTime value) {
  int32_t secs = SecondsOfDay(value);
  WriteU16(s, static_cast<uint16_t>(secs / 3600));
  WriteU16(s, static_cast<uint16_t>(secs / 60 % 60));
  WriteU16(s, static_cast<uint16_t>(secs % 60));
}

TDateTime ReadTime3(TStream& s) {
  int32_t h = ReadU16(s), m = ReadU16(s), sec = ReadU16(s);
  // The fields are used as read and give a fraction of a day: 6, 0, 0 gives 21600 / 86400 = 0.25.
  return (h * 3600.0 + m * 60.0 + sec) / 86400.0;
}

// Whether a state file that could not be loaded is simply not there.
bool Missing(const std::string& path) { return KindOfPath(path) == PathKind::Missing; }

// Returns true when the file was read whole or is missing. Returns false when the file exists but
// could not be loaded, or is damaged. Entries are appended, so the caller empties the lists first.
bool ReadStateFile(const std::string& path, bool withTrigger, ScheduleState& state) {
  TMemoryStream s;
  if (!LoadFileToStream(path, s)) return Missing(path);
  try {
    // Skips the 17-byte header (four int32 and a colour byte) that SaveScheduleState writes; the
    // geometry is not applied.
    for (int i = 0; i < 4; ++i) ReadI32(s);
    ReadU8(s);
    int32_t count = ReadCount(s, 28);
    for (int32_t i = 0; i < count; ++i) state.List1.push_back(ReadStoredEntry(s, withTrigger, false));
    count = ReadCount(s, 7);
    for (int32_t i = 0; i < count; ++i) {
      OnOffRecord r;
      // The bytes are copied straight into the struct, which the header's static_assert pins at 7
      // bytes.
      s.ReadBuffer(&r, 7);
      state.OnOff.push_back(r);
    }
    count = ReadCount(s, 4);
    for (int32_t i = 0; i < count; ++i) {
      RebootRecord r;
      s.ReadBuffer(&r, 4);
      state.Reboot.push_back(r);
    }
    // This layout differs from the 25-byte limiter block. It has 3 padding bytes after Enabled and
    // 4 before the times, and the times are stored as doubles.
    BrightnessLimiter l;
    l.Enabled = ReadU8(s);
    uint8_t pad[4];
    s.ReadBuffer(pad, 3);
    l.NormalLimit = ReadI32(s);
    l.ReducedLimit = ReadI32(s);
    s.ReadBuffer(pad, 4);
    l.StartTime = ReadF64(s);
    l.EndTime = ReadF64(s);
    l.LightThreshold = ReadI32(s);
    // The limiter is replaced only once its whole block has been read; a throw before this point
    // leaves the defaults set by LoadScheduleState.
    state.Limiter = l;
  } catch (const EReadError&) {
    // A damaged file keeps what was read before the damage, and says so.
    LogPrintf("%s is damaged at byte %d: what was read before is kept\n", path.c_str(), s.Position);
    return false;
  }
  return true;
}

// "schedule2.cmd" keeps the entries in the older form without triggers;
// their triggers follow the last entry as a block of their own: the tag
// "TRIG", then per entry in list order uint8 kind and int32 value. A file
// without the block reads with no triggers.
const char kTriggerTag[4] = {'T', 'R', 'I', 'G'};
constexpr int32_t kStoredTriggerSize = 5;

// Same return rule as ReadStateFile. State.List2 must be empty on entry, because the trigger loop
// walks the whole list.
bool ReadList2File(const std::string& path, ScheduleState& state) {
  TMemoryStream s;
  if (!LoadFileToStream(path, s)) return Missing(path);
  try {
    int32_t count = ReadCount(s, 28);
    for (int32_t i = 0; i < count; ++i) state.List2.push_back(ReadStoredEntry(s, false, true));
    char tag[4];
    // A file that ends after the entries, or whose next 4 bytes are not the tag, still counts as
    // whole and has no triggers.
    if (s.Read(tag, 4) != 4 || std::memcmp(tag, kTriggerTag, 4) != 0) return true;
    // All triggers are checked to fit before any is set, so either every entry gets its trigger or
    // none does. With count 3, 15 bytes must follow the tag.
    if (static_cast<int64_t>(count) * kStoredTriggerSize > s.Size - s.Position) {
      LogPrintf("%s: its trigger block is cut short and is not read\n", path.c_str());
      return false;
    }
    for (auto& e : state.List2) {
      e->TriggerKind = ReadU8(s);
      e->TriggerValue = ReadI32(s);
    }
  } catch (const EReadError&) {
    LogPrintf("%s is damaged at byte %d: what was read before is kept\n", path.c_str(), s.Position);
    return false;
  }
  return true;
}

}  // namespace

// No 255 length escape is used in this form.
std::unique_ptr<PlayListEntry> ReadScheduleEntry(TStream& stream) {
  auto e = std::make_unique<PlayListEntry>();
  ReadEntryHead(stream, *e);
  ReadEntryTimes(stream, *e);
  e->Name = ReadName(stream, ReadI32(stream));
  return e;
}

std::unique_ptr<PlayListEntry> ReadScheduleEntryEx(TStream& stream) {
  auto e = ReadScheduleEntry(stream);
  e->TriggerKind = ReadU8(stream);
  e->TriggerValue = ReadI32(stream);
  return e;
}

// withTrigger must match the record code, because the reader for that code either expects or does
// not expect the 5 trigger bytes.
void WriteScheduleEntry(TStream& stream, const PlayListEntry& e, bool withTrigger) {
  WriteU8(stream, e.Weekdays);
  WriteF64(stream, e.StartDate);
  WriteF64(stream, e.EndDate);
  WriteEntryTimes(stream, e);
  WriteI32(stream, e.Name.Length());
  if (e.Name.Length() > 0) stream.WriteBuffer(e.Name.c_str(), e.Name.Length());
  if (withTrigger) {
    WriteU8(stream, e.TriggerKind);
    WriteI32(stream, e.TriggerValue);
  }
}

// The count is not bounded by the stream size. A large count simply ends at the first short read,
// and a partial last record is dropped.
void ReadOnOffList(TStream& stream, std::vector<OnOffRecord>& out) {
  out.clear();
  int32_t count = 0;
  if (stream.Read(&count, 4) != 4 || count < 0) count = 0;
  for (int32_t i = 0; i < count; ++i) {
    OnOffRecord r;
    if (stream.Read(&r, 7) != 7) break;
    out.push_back(r);
  }
}

void ReadRebootList(TStream& stream, std::vector<RebootRecord>& out) {
  out.clear();
  int32_t count = 0;
  if (stream.Read(&count, 4) != 4 || count < 0) count = 0;
  for (int32_t i = 0; i < count; ++i) {
    RebootRecord r;
    if (stream.Read(&r, 4) != 4) break;
    out.push_back(r);
  }
}

// Each struct is written as its raw 7 bytes, matching the raw reads in ReadOnOffList.
void WriteOnOffList(TStream& stream, const std::vector<OnOffRecord>& list) {
  WriteI32(stream, static_cast<int32_t>(list.size()));
  for (const auto& r : list) stream.WriteBuffer(&r, 7);
}

void WriteRebootList(TStream& stream, const std::vector<RebootRecord>& list) {
  WriteI32(stream, static_cast<int32_t>(list.size()));
  for (const auto& r : list) stream.WriteBuffer(&r, 4);
}

// Reads into a local and assigns it at the end, so a throw on a short stream leaves `out`
// unchanged.
void ReadLimiterBlock(TStream& stream, BrightnessLimiter& out) {
  BrightnessLimiter l;
  l.Enabled = ReadU8(stream);
  l.NormalLimit = ReadI32(stream);
  l.ReducedLimit = ReadI32(stream);
  l.StartTime = ReadTime3(stream);
  l.EndTime = ReadTime3(stream);
  l.LightThreshold = ReadI32(stream);
  out = l;
}

// The times lose their date part and milliseconds through SecondsOfDay.
void WriteLimiterBlock(TStream& stream, const BrightnessLimiter& l) {
  WriteU8(stream, l.Enabled);
  WriteI32(stream, l.NormalLimit);
  WriteI32(stream, l.ReducedLimit);
  WriteTime3(stream, l.StartTime);
  WriteTime3(stream, l.EndTime);
  WriteI32(stream, l.LightThreshold);
}

// Each entry is copied into a new unique_ptr, so the copy and the original never share entries.
ScheduleState CopyScheduleState(const ScheduleState& state) {
  ScheduleState copy;
  for (const auto& e : state.List1) copy.List1.push_back(std::make_unique<PlayListEntry>(*e));
  for (const auto& e : state.List2) copy.List2.push_back(std::make_unique<PlayListEntry>(*e));
  copy.OnOff = state.OnOff;
  copy.Reboot = state.Reboot;
  copy.Limiter = state.Limiter;
  return copy;
}

bool SaveScheduleState(const std::string& folder, const ScheduleGeometry& g, const ScheduleState& state) {
  TMemoryStream s;
  // Rows is written three times after Columns to fill the four int32 header slots that
  // ReadStateFile skips.
  WriteI32(s, g.Columns);
  for (int i = 0; i < 3; ++i) WriteI32(s, g.Rows);
  WriteU8(s, g.ColourFlag);
  WriteI32(s, static_cast<int32_t>(state.List1.size()));
  // List-1 entries keep their triggers inline and use no length escape, matching ReadStateFile
  // with withTrigger true.
  for (const auto& e : state.List1) WriteStoredEntry(s, *e, true, false);
  WriteOnOffList(s, state.OnOff);
  WriteRebootList(s, state.Reboot);
  const uint8_t zero[4] = {0, 0, 0, 0};
  const BrightnessLimiter& l = state.Limiter;
  WriteU8(s, l.Enabled);
  s.WriteBuffer(zero, 3);
  WriteI32(s, l.NormalLimit);
  WriteI32(s, l.ReducedLimit);
  s.WriteBuffer(zero, 4);
  WriteF64(s, l.StartTime);
  WriteF64(s, l.EndTime);
  WriteI32(s, l.LightThreshold);
  // A trailing 4 zero bytes follows the limiter; ReadStateFile does not read them.
  s.WriteBuffer(zero, 4);

  TMemoryStream s2;
  WriteI32(s2, static_cast<int32_t>(state.List2.size()));
  // List 2 uses the escaped length form without triggers. The tag and trigger block are written
  // even when the list is empty.
  for (const auto& e : state.List2) WriteStoredEntry(s2, *e, false, true);
  s2.WriteBuffer(kTriggerTag, 4);
  for (const auto& e : state.List2) {
    WriteU8(s2, e->TriggerKind);
    WriteI32(s2, e->TriggerValue);
  }
  // The two files are one state: neither takes its place unless both are
  // written, so that a volume with room for one only keeps the old state.
  const std::vector<uint8_t> list1Bytes = StreamBytes(s), list2Bytes = StreamBytes(s2);
  return WriteOwnFiles({{folder + kStateFileName, list1Bytes.data(), list1Bytes.size()},
                        {folder + kList2FileName, list2Bytes.data(), list2Bytes.size()}});
}

bool LoadScheduleState(const std::string& folder, ScheduleState& state, bool* whole) {
  state.List1.clear();
  state.List2.clear();
  state.OnOff.clear();
  state.Reboot.clear();
  state.Limiter = BrightnessLimiter();
  // An existing old file takes precedence even when "NewState2.cmd" is also present.
  bool old = FileExists((folder + kOldStateFileName).c_str());
  const bool stateWhole = ReadStateFile(folder + (old ? kOldStateFileName : kStateFileName), !old, state);
  const bool list2Whole = ReadList2File(folder + kList2FileName, state);
  if (whole) *whole = stateWhole && list2Whole;
  // Reports which file was chosen, not whether reading succeeded; `whole` carries that.
  return old;
}

AnsiString BareFileName(const AnsiString& name) {
  AnsiString bare = ExtractFileName(name);
  // Rejecting "." and ".." stops the result from naming the folder itself or its parent.
  if (bare == "." || bare == "..") return AnsiString();
  return bare;
}

int32_t SecondsOfDay(TDateTime value) {
  // Whole seconds, as the clock shows them: the milliseconds are cut off;
  // the small allowance keeps a time stored as whole seconds from losing
  // one to binary rounding.
  double fraction = value - std::floor(value);
  // Damaged files can hold values that are no number or infinite.
  if (!std::isfinite(fraction)) return 0;
  // 0.5 + 1/86400 can multiply out to 43200.9999…; the allowance lifts it to 43201 before the
  // floor.
  auto secs = static_cast<int32_t>(std::floor(fraction * 86400.0 + 1e-5));
  // A fraction just below 1 can reach 86400 after the allowance; it is held to the day's last
  // second.
  return secs >= 86400 ? 86399 : secs;
}
