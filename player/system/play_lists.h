// Choice of the message to play from the two play lists: the entries active
// now (date range, weekday, daily window, temperature trigger), their
// rotation one per completed pass, sequence files (".SEQ": one message name
// per line, played in turn) and the file list that renames received files
// into place.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/date_time.h"
#include "player/system/schedule_state.h"

// Whole degrees Fahrenheit of a Celsius reading (x 9 / 5 + 32, truncated).
int32_t FahrenheitFromCelsius(float celsius);
// Kind 1: value < t; 2: t < value; 3: (value >> 16) <= t <= (int16) value;
// any other kind: true.
bool IsTriggerActive(const PlayListEntry& entry, int32_t temperatureF);
// Date range (today at midnight against the stored dates), weekday bit,
// trigger and the daily window, both ends inclusive, in whole seconds.
bool IsEntryActive(const PlayListEntry& entry, TDateTime now, int32_t temperatureF);
// Upper-cased extension ".SEQ".
bool IsSequenceFile(const AnsiString& name);
// A play-list name may be a whole sequence text of the PC: "~~~SEQ~~",
// int32 name length, name, int32 item count, then per item an int32 length
// and the item (a message file path or a whole token-list text).
bool IsSequenceText(const AnsiString& name);
// A whole token-list text ("~~~TOKEN" or "~~~TOKE2"): nothing the sign can
// play.
bool IsTokenListText(const AnsiString& name);
// A sequence file or a sequence text: both name messages played in turn.
bool IsSequenceEntry(const AnsiString& name);
// The message names of a sequence, in order, each reduced to its bare file
// name: the lines of a sequence file of the folder, or the message items
// of a sequence text (token-list items dropped). A text that runs past its
// end gives the items read before; a missing file gives none. `readable`
// (when given) is false when the file is missing or cannot be read whole
// (anything but a regular file, one longer than kMaxSequenceFileBytes, or
// one holding a NUL byte; logged). The file is found by FindStoredFile.
constexpr size_t kMaxSequenceFileBytes = 1 << 20;
std::vector<AnsiString> SequenceItems(const AnsiString& folder, const AnsiString& name, bool* readable = nullptr);

// The positions (from 1) of the token-list items of a sequence text; none
// for any other name. The sign has nothing to play for them.
std::vector<int32_t> SequenceTokenListItems(const AnsiString& name);

class EPlaySelection {
 public:
  // Message folder with a trailing '/'.
  AnsiString WorkingFolder;
  // "__DEF__" + the message extension.
  AnsiString DefaultName;

  std::vector<AnsiString> Candidates;
  int32_t RotationIndex = 0;
  uint8_t AdvanceRequested = 1;

  AnsiString SequenceName;
  int32_t SequenceLine = 0;

  // Back to the state at start (also clears the sequence in use).
  void Reset();
  // Rebuilds the candidate list from list 1, then list 2, and picks the
  // one in rotation; the default name when none is active.
  AnsiString SelectFromLists(const ScheduleState& state, TDateTime now, int32_t temperatureF);
  // Moves the rotation on to the next candidate whose file exists, dropping
  // missing ones; the default name when none is left.
  AnsiString NextExistingCandidate();
  // The next message named by a sequence (a sequence file of the working
  // folder or a sequence text): the first item when the sequence is new,
  // else the following one, going back to the first after the last; items
  // naming missing files are skipped. Empty when the file cannot be
  // opened; the default name when it names no existing file.
  AnsiString ReadSequenceFile(const AnsiString& name);

  // The message's file exists in the working folder and may be played.
  bool MessageExists(const AnsiString& name) const;
  // Names whose file cannot be played now (it failed to load); they are
  // passed over like missing files. None when empty.
  std::function<bool(const AnsiString&)> Unplayable;
};

// Received files waiting to be renamed into place: {source path, target
// name}. The link thread adds pairs while the main thread renames them, so
// every access holds the list's lock.
class EFileList {
 public:
  void Add(const AnsiString& source, const AnsiString& target);
  // From the last pair to the first, renames every source whose target's
  // file name differs (without regard to case) from both names to keep into its
  // folder under the lower-case target name, with its stamp companion,
  // and drops the pair with its install record; the folders are synced
  // once after the renames. Returns the lower-case names installed.
  std::vector<AnsiString> Upkeep(const AnsiString& keep1, const AnsiString& keep2);
  size_t Count() const;
  std::vector<std::pair<AnsiString, AnsiString>> Pairs() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<AnsiString, AnsiString>> pairs_;
};
