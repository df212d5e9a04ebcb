#include "player/system/play_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/system/file_sync.h"
#include "player/system/pending_installs.h"
#include "player/system/token_list.h"

int32_t FahrenheitFromCelsius(float celsius) { return static_cast<int32_t>(celsius * 9.0f / 5.0f + 32.0f); }

bool IsTriggerActive(const PlayListEntry& e, int32_t t) {
  switch (e.TriggerKind) {
    case 1:
      return e.TriggerValue < t;
    case 2:
      return t < e.TriggerValue;
    case 3:
      return (e.TriggerValue >> 16) <= t && t <= static_cast<int16_t>(e.TriggerValue & 0xFFFF);
    default:
      return true;
  }
}

bool IsEntryActive(const PlayListEntry& e, TDateTime now, int32_t temperatureF) {
  TDateTime today = std::floor(now);
  int weekday = (DayOfWeek(now) + 5) % 7;  // Monday 0 .. Sunday 6
  int32_t secs = SecondsOfDay(now);
  return today >= e.StartDate && today <= e.EndDate && (e.Weekdays & (1u << weekday)) != 0 &&
         IsTriggerActive(e, temperatureF) && e.StartSeconds() <= secs && secs <= e.EndSeconds();
}

bool IsSequenceFile(const AnsiString& name) {
  return !IsSequenceText(name) && !IsTokenListText(name) && ExtractFileExt(name).UpperCase() == ".SEQ";
}

namespace {

bool StartsWith(const AnsiString& text, const char* magic) {
  return text.Length() >= 8 && std::memcmp(text.c_str(), magic, 8) == 0;
}

// The items of a sequence text; reading stops where the text ends.
std::vector<std::string> SequenceTextItems(const AnsiString& text) {
  std::vector<std::string> items;
  const char* p = text.c_str();
  const int64_t size = text.Length();
  int64_t at = 8;
  auto readLength = [&](int32_t& n) {
    if (size - at < 4) return false;
    uint8_t b[4];
    std::memcpy(b, p + at, 4);
    at += 4;
    n = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    return n >= 0 && n <= size - at;
  };
  int32_t n = 0;
  if (!readLength(n)) return items;
  at += n;  // the sequence's own name
  int32_t count = 0;
  if (!readLength(count)) return items;  // every item takes 4 bytes at least
  for (int32_t i = 0; i < count; ++i) {
    if (!readLength(n)) break;
    items.emplace_back(p + at, static_cast<size_t>(n));
    at += n;
  }
  return items;
}

}  // namespace

bool IsSequenceText(const AnsiString& name) { return StartsWith(name, "~~~SEQ~~"); }

bool IsTokenListText(const AnsiString& name) {
  return HasTokenListMagic(name.c_str(), static_cast<size_t>(std::max<int32_t>(name.Length(), 0)));
}

std::vector<int32_t> SequenceTokenListItems(const AnsiString& name) {
  std::vector<int32_t> positions;
  if (!IsSequenceText(name)) return positions;
  const std::vector<std::string> items = SequenceTextItems(name);
  for (size_t i = 0; i < items.size(); ++i)
    if (HasTokenListMagic(items[i].data(), items[i].size())) positions.push_back(static_cast<int32_t>(i + 1));
  return positions;
}

bool IsSequenceEntry(const AnsiString& name) { return IsSequenceText(name) || IsSequenceFile(name); }

std::vector<AnsiString> SequenceItems(const AnsiString& folder, const AnsiString& name, bool* readable) {
  std::vector<std::string> lines;
  if (readable) *readable = true;
  if (IsSequenceText(name)) {
    lines = SequenceTextItems(name);
  } else {
    const AnsiString stored = FindStoredFile(folder, BareFileName(name));
    std::string text;
    // Only a regular file is read, never waited on; one that cannot be read
    // whole names nothing.
    // A file holding a NUL byte (another kind's bytes) is no sequence
    // either; an empty one is a sequence that names nothing.
    if (stored.IsEmpty() || !ReadRegularFile(stored.c_str(), text, kMaxSequenceFileBytes) ||
        text.find('\0') != std::string::npos) {
      if (!stored.IsEmpty()) LogPrintf("%s cannot be read whole: the sequence names nothing\n", stored.c_str());
      if (readable) *readable = false;
      return {};
    }
    // Lines of any length are read whole; CR and LF are not part of a name.
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      lines.push_back(line);
      at = end + 1;
    }
  }
  std::vector<AnsiString> items;
  for (const std::string& line : lines) {
    AnsiString item(line.data(), static_cast<int32_t>(line.size()));
    if (IsTokenListText(item) || IsSequenceText(item)) continue;
    items.push_back(BareFileName(item));
  }
  return items;
}

void EPlaySelection::Reset() {
  Candidates.clear();
  RotationIndex = 0;
  AdvanceRequested = 1;
  SequenceName = AnsiString();
  SequenceLine = 0;
}

bool EPlaySelection::MessageExists(const AnsiString& name) const {
  AnsiString bare = BareFileName(name);
  return !bare.IsEmpty() && FileExists(WorkingFolder + bare) && !(Unplayable && Unplayable(bare));
}

AnsiString EPlaySelection::SelectFromLists(const ScheduleState& state, TDateTime now, int32_t temperatureF) {
  Candidates.clear();
  for (const PlayList* list : {&state.List1, &state.List2})
    for (const auto& e : *list)
      if (!IsTokenListText(e->Name) && IsEntryActive(*e, now, temperatureF)) Candidates.push_back(e->Name);
  if (Candidates.empty()) return DefaultName;
  int32_t count = static_cast<int32_t>(Candidates.size());
  if (AdvanceRequested) {
    AdvanceRequested = 0;
    if (++RotationIndex >= count) RotationIndex = 0;
  } else if (RotationIndex >= count) {
    RotationIndex = 0;
  }
  return Candidates[static_cast<size_t>(RotationIndex)];
}

AnsiString EPlaySelection::NextExistingCandidate() {
  for (;;) {
    if (Candidates.empty()) return DefaultName;
    if (++RotationIndex >= static_cast<int32_t>(Candidates.size())) RotationIndex = 0;
    const AnsiString& name = Candidates[static_cast<size_t>(RotationIndex)];
    if (MessageExists(name)) return name;
    Candidates.erase(Candidates.begin() + RotationIndex);
  }
}

AnsiString EPlaySelection::ReadSequenceFile(const AnsiString& name) {
  if (name != SequenceName) {
    SequenceName = name;
    SequenceLine = 0;
  } else {
    ++SequenceLine;
  }
  bool readable = true;
  std::vector<AnsiString> items = SequenceItems(WorkingFolder, name, &readable);
  if (!readable) return AnsiString();
  if (items.empty()) return DefaultName;
  int32_t count = static_cast<int32_t>(items.size());
  if (SequenceLine < 0 || SequenceLine >= count) SequenceLine = 0;
  bool wrapped = false;
  for (;;) {
    const AnsiString& candidate = items[static_cast<size_t>(SequenceLine)];
    if (MessageExists(candidate)) return candidate;
    if (++SequenceLine >= count) {
      if (wrapped) {
        SequenceLine = 0;
        return DefaultName;
      }
      wrapped = true;
      SequenceLine = 0;
    }
  }
}

void EFileList::Add(const AnsiString& source, const AnsiString& target) {
  std::lock_guard<std::mutex> lock(mutex_);
  pairs_.emplace_back(source, target);
}

size_t EFileList::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pairs_.size();
}

std::vector<std::pair<AnsiString, AnsiString>> EFileList::Pairs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pairs_;
}

std::vector<AnsiString> EFileList::Upkeep(const AnsiString& keep1, const AnsiString& keep2) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<AnsiString> installed;
  // Names are compared as file names: a video's target is its path in the
  // video folder, and the names to keep may come with a folder.
  AnsiString k1 = ExtractFileName(keep1).UpperCase(), k2 = ExtractFileName(keep2).UpperCase();
  // The place a pair's file goes to, in one spelling.
  auto placeOf = [](const std::pair<AnsiString, AnsiString>& pair) {
    return std::string((ExtractFilePath(pair.first).LowerCase() + BareFileName(pair.second).LowerCase()).c_str());
  };
  auto isCommandFile = [](const AnsiString& target) { return BareFileName(target).UpperCase() == "CONTROL.CMD"; };
  // Places filled in this pass: a file that came in twice keeps the newer
  // copy, and the older one is dropped rather than renamed over it.
  std::set<std::string> filled;
  // Folders whose names changed, and the install records that go once
  // those changes are durable.
  std::set<std::string> folders;
  std::vector<std::string> doneRecords;
  for (size_t i = pairs_.size(); i-- > 0;) {
    const AnsiString source = pairs_[i].first;
    const AnsiString target = pairs_[i].second;
    AnsiString upperTarget = ExtractFileName(target).UpperCase();
    if (upperTarget == k1 || upperTarget == k2) continue;
    AnsiString folder = ExtractFilePath(source);
    AnsiString name = BareFileName(target);
    const std::string record = InstallRecordPath(source.c_str());
    if (isCommandFile(target)) {
      // Every command file runs, in the order they came: one waits while
      // an older one is still listed or the one in place has not run yet.
      bool olderListed = false;
      for (size_t j = 0; j < i && !olderListed; ++j)
        olderListed = isCommandFile(pairs_[j].second) && placeOf(pairs_[j]) == placeOf(pairs_[i]);
      if (olderListed || !FindStoredFile(folder, name).IsEmpty()) continue;
    } else if (!name.IsEmpty() && !filled.insert(placeOf(pairs_[i])).second) {
      pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
      if (source.LowerCase() != folder.LowerCase() + name.LowerCase()) {
        // The record goes first: a file without one is never installed.
        ::unlink(record.c_str());
        ::unlink(source.c_str());
        ::unlink(FileStampName(source).c_str());
      }
      continue;
    }
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    if (name.IsEmpty()) continue;
    AnsiString lower = name.LowerCase();
    // Only a source that is really there replaces the stored file; the
    // rename replaces the lower-case name in one step. The source's bytes
    // were made durable when it arrived.
    if (access(source.c_str(), F_OK) != 0) {
      ::unlink(record.c_str());
      continue;
    }
    // A pair whose source is the target under its given name (as Export to
    // disk writes them) keeps it: the rename below puts it in place.
    const bool ownSource = folder + name == source;
    if (name != lower && !ownSource) ::unlink((folder + name).c_str());
    AnsiString lowerPath = folder + lower;
    if (!FileSync().Rename(source.c_str(), lowerPath.c_str())) continue;
    installed.push_back(lower);
    folders.insert(FolderOf(lowerPath.c_str()));
    doneRecords.push_back(record);
    if (lowerPath.Pos("__temp__") > 0 || lowerPath.Pos("__def__") > 0) {
      ::unlink((folder + name.UpperCase()).c_str());
      ::unlink((folder + name.UpperCase() + ".data").c_str());
    }
    if (name != lower && !ownSource) ::unlink((folder + name + ".data").c_str());
    // A file the sign held under another spelling of the name is the one
    // replaced: it does not stay beside the new one.
    DeleteOtherSpellings(folder, lower);
    AnsiString sourceStamp = FileStampName(source);
    if (access(sourceStamp.c_str(), F_OK) == 0)
      // A stamp only spares a send: one lost makes the PC send again.
      static_cast<void>(FileSync().Rename(sourceStamp.c_str(), (lowerPath + ".data").c_str()));
    else
      ::unlink((lowerPath + ".data").c_str());
  }
  for (const std::string& folder : folders)
    if (!FileSync().SyncFolder(folder)) LogPrintf("%s not synced\n", folder.c_str());
  for (const std::string& record : doneRecords) ::unlink(record.c_str());
  return installed;
}
