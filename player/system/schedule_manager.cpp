/*
 * Runs the player's schedule. A tick counter spreads the periodic jobs over fixed offsets. The
 * play lists and the small schedules sit in state_ behind stateMutex_. The message choice runs
 * CheckNextMessage, then SelectNextMessage, then StartOrAdvance, then StartMessage, which hands
 * the path to the LoadMessage hook. A play-times request comes before the lists. When a pass ends,
 * CurrentMessage is cleared and AdvanceRequested is raised, and the next check turns that into a
 * fresh choice. Messages that failed to load are remembered by their file's size and change time.
 * A separate thread deletes message and video files that no list names.
 */
#include "player/system/schedule_manager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/system/pending_installs.h"
#include "player/system/player_state.h"
#include "player/system/sign_settings.h"
#include "player/system/stream_bytes.h"

namespace {

// The string is built from Length() bytes; an empty AnsiString gives an empty string without
// reading c_str().
std::string Str(const AnsiString& s) { return s.IsEmpty() ? std::string() : std::string(s.c_str(), static_cast<size_t>(s.Length())); }

// Size and change time (ns) of a stored file in any spelling; size -1 when
// it is missing.
std::pair<int64_t, int64_t> FileIdentity(const AnsiString& path) {
  struct stat st {};
  const AnsiString stored = StoredFilePath(path);
  // A path that cannot be resolved or stat'ed gives {-1, 0}. A later comparison therefore tells
  // "missing" apart from any real file, whose size is at least 0.
  if (stored.IsEmpty() || ::stat(Str(stored).c_str(), &st) != 0) return {-1, 0};
  return {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Entries come in readdir order, without "." and "..". A folder that cannot be opened gives an
// empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

void WriteTimeText(TStream& s, int h, int m, int sec) {
  char text[32];
  // For example 9, 5, 3 gives "09:05:03": the length byte 8 is written first, then the 8
  // characters, with no terminator.
  int n = std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", h, m, sec);
  WriteU8(s, static_cast<uint8_t>(n));
  s.WriteBuffer(text, n);
}

// A date with its two 4-byte halves exchanged (the PC exchanges them back).
void WriteSwappedDate(TStream& s, double value) {
  // The double's 8 bytes are written as bytes 4 to 7 first, then bytes 0 to 3.
  uint8_t b[8];
  std::memcpy(b, &value, 8);
  s.WriteBuffer(b + 4, 4);
  s.WriteBuffer(b, 4);
}

ScheduleGeometry StateGeometry(const SignSettings& settings) {
  ScheduleGeometry g;
  g.Columns = settings.Columns;
  g.Rows = settings.Rows;
  g.ColourFlag = settings.ColourFlag ? 1 : 0;
  return g;
}

}  // namespace


EScheduleManager::EScheduleManager(const AnsiString& programFolder, SignSettings& settings, ScheduleHooks hooks)
    : programFolder_(programFolder), settings_(settings), hooks_(std::move(hooks)) {
  // mkdir failures, such as a folder that already exists, are ignored.
  mkdir((programFolder_ + "Logs/").c_str(), 0700);
  mkdir((programFolder_ + "Movie").c_str(), 0700);
  selection_.WorkingFolder = programFolder_ + "Movie/";
  // This default follows the row count and can be replaced later by SetDefaultMessageName.
  selection_.DefaultName = AnsiString("__DEF__") + MessageExtForRows(settings_.Rows).c_str();
  CurrentMessage = AnsiString();
  NewSelection = 1;
  selection_.Reset();
  selection_.Unplayable = [this](const AnsiString& name) { return Unplayable(name); };
  // The old state file goes only once its state is stored in the new one.
  if (LoadScheduleState()) {
    if (SaveScheduleState())
      ::unlink((programFolder_ + kOldStateFileName).c_str());
    else
      LogPrintf("%s not converted: kept\n", kOldStateFileName);
  }
  PlayFlag = 0;
}

// The delete thread reads the lists through ListNames, so it is joined before the lists are
// emptied.
EScheduleManager::~EScheduleManager() {
  WaitDeleteFiles();
  std::lock_guard<std::mutex> lock(stateMutex_);
  state_.List1.clear();
  state_.List2.clear();
}

TDateTime EScheduleManager::NowValue() const { return hooks_.Now ? hooks_.Now() : Now(); }

int32_t EScheduleManager::TemperatureF() const {
  // With no sensor hook the temperature is taken as 25 °C.
  return FahrenheitFromCelsius(hooks_.TemperatureC ? hooks_.TemperatureC() : 25.0f);
}

void EScheduleManager::ScheduleTick() {
  // Each 20-tick job has its own offset, so no two of them share a tick, and the message check
  // runs every 5 ticks. For example, tick 23 gives 23 % 20 = 3, which matches no 20-tick job, and
  // 23 % 5 = 3, so only CheckNextMessage runs. Tick 40 runs only UpdateDisplayOnOff.
  uint32_t n = tick_;
  if (n % 20 == 0) UpdateDisplayOnOff();
  if (n % 20 == 1) CheckRebootSchedule();
  if (n % 20 == 2) UpdateBrightnessLimiter();
  if (n % 5 == 3) CheckNextMessage();
  if (n % 20 == 4) UpdateBrightness();
  if (n % 20 == 7) FileListUpkeep();
  ++tick_;
}

void EScheduleManager::FileListUpkeep() {
  // A file that arrived whole replaces the stored one even while it is the
  // current message (the loaded model does not read the file again); that
  // message then starts again from its new file. Only the video open in
  // the video player waits.
  const std::vector<AnsiString> installed =
      fileList_.Upkeep(AnsiString(), hooks_.VideoFileName ? ExtractFileName(hooks_.VideoFileName()) : AnsiString());
  // Installed names are compared with the lower-cased bare name of the current message; sequence
  // texts are never restarted this way.
  const AnsiString current = BareFileName(CurrentMessage).LowerCase();
  for (const AnsiString& name : installed) {
    // A replaced file loses its failed mark, so it is tried again.
    unplayable_.erase(Str(name));
    if (!current.IsEmpty() && !IsSequenceText(CurrentMessage) && name == current) NewSelection = 1;
  }
}

void EScheduleManager::MessageLoadFailed(const AnsiString& path) {
  const AnsiString name = ExtractFileName(path);
  // On the first failure operator[] inserts {0, 0}. That differs from any real identity and from a
  // missing file's {-1, 0}, so the failure is logged. A second failure of the unchanged file finds
  // the same identity and is not logged.
  auto& known = unplayable_[LowerCaseText(Str(name))];
  const auto identity = FileIdentity(path);
  if (known != identity) LogPrintf("%s cannot be played: the next message plays\n", name.c_str());
  known = identity;
  // The message ends as if its pass had run.
  if (CurrentMessage.IsEmpty()) return;
  // The failed play still counts toward a play-times request.
  if (CurrentMessage == PlayTimesName) ++PlayTimesPlayed;
  CurrentMessage = AnsiString();
  selection_.AdvanceRequested = 1;
}

bool EScheduleManager::Unplayable(const AnsiString& name) const {
  const AnsiString bare = BareFileName(name);
  auto it = unplayable_.find(LowerCaseText(Str(bare)));
  // A file that changed since it failed is tried again.
  return it != unplayable_.end() && it->second == FileIdentity(selection_.WorkingFolder + bare);
}

void EScheduleManager::UpdateDisplayOnOff() {
  int32_t now = SecondsOfDay(NowValue());
  std::lock_guard<std::mutex> lock(stateMutex_);
  bool anyEnabled = false, on = false;
  for (const OnOffRecord& r : state_.OnOff) {
    if (!r.Enabled) continue;
    anyEnabled = true;
    int32_t start = r.OnHour * 3600 + r.OnMinute * 60 + r.OnSecond;
    // A start at midnight is moved to second 1. A record from 00:00:00 to 00:00:00 then has stop 0
    // below start 1, takes the wrapping branch, and covers every second from 1 on.
    if (start == 0) start = 1;
    int32_t stop = r.OffHour * 3600 + r.OffMinute * 60 + r.OffSecond;
    // For example, on 22:00 and off 06:00 gives start 79200 and stop 21600. Because stop is below
    // start, the record covers now >= 79200 or now < 21600.
    bool covers = stop < start ? (now >= start || now < stop) : (start <= now && now < stop);
    if (covers) on = true;
  }
  // With no enabled record the display stays on; otherwise any covering record turns it on.
  DisplayOn = (!anyEnabled || on) ? 1 : 0;
}

void EScheduleManager::CheckRebootSchedule() {
  // The check runs every few seconds, so a reboot time is met when it fell
  // after the last check and not after this one. The first check after a
  // start only sets the mark (a player restarted by the reboot does not
  // reboot again), and so does a clock that went back or jumped far ahead
  // (a clock set by the PC is no passing time). Each day reboots once.
  const double now = static_cast<double>(NowValue()) * kSecondsPerDay;
  // The first check after construction compares against NaN, and this line returns early because
  // of it. A check 3 seconds after the last one goes on; one more than 600 seconds later only
  // moves the mark.
  const double last = lastRebootCheck_;
  lastRebootCheck_ = now;
  if (!std::isfinite(now) || !std::isfinite(last) || now <= last || now - last > kRebootCheckSpanSeconds) return;
  bool reboot = false;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    for (const RebootRecord& r : state_.Reboot) {
      const double timeOfDay = r.Hour * 3600.0 + r.Minute * 60.0 + r.Second;
      if (!r.Enabled || timeOfDay >= kSecondsPerDay) continue;
      // The latest moment of this reboot time that is not after now.
      double moment = std::floor(now / kSecondsPerDay) * kSecondsPerDay + timeOfDay;
      if (moment > now) moment -= kSecondsPerDay;
      const auto day = static_cast<int64_t>(std::floor(moment / kSecondsPerDay));
      if (moment > last && day != lastRebootDay_) {
        lastRebootDay_ = day;
        reboot = true;
      }
    }
  }
  if (!reboot) return;
  // A reboot time past 24 hours is skipped above. Without a hook the player's flag is raised
  // directly.
  if (hooks_.RequestReboot)
    hooks_.RequestReboot();
  else
    Player().RebootRequested = 1;
}

void EScheduleManager::UpdateBrightnessLimiter() {
  BrightnessLimiter l = Limiter();
  int32_t limit = 100;
  if (l.Enabled == 1) {
    TDateTime now = NowValue();
    // time is the fraction of the day. The reduced limit applies before EndTime, after StartTime,
    // or while a nonzero light level is below the threshold; a light level of 0 never lowers the
    // limit.
    double time = now - std::floor(now);
    int32_t light = hooks_.LightLevel ? hooks_.LightLevel() : 0;
    limit = l.NormalLimit;
    if (time < l.EndTime || time > l.StartTime || (light > 0 && light < l.LightThreshold)) limit = l.ReducedLimit;
  }
  // A disabled limiter gives 100. The value is stored and then passed on to the receiver that
  // clamps SetBrightness.
  BrightnessLimit = limit;
  if (hooks_.SetBrightnessLimit) hooks_.SetBrightnessLimit(limit);
}

void EScheduleManager::UpdateBrightness() {
  auto set = [this](int32_t level) {
    if (hooks_.SetBrightness) hooks_.SetBrightness(level);
  };
  // The info message always shows at 100 and a display that is off gets 0. Otherwise modes 0, 1
  // and 2 choose fixed, scheduled or automatic brightness, and any other mode gives 100.
  if (CurrentPlayFile() == kInfoMessageName) {
    set(100);
  } else if (!DisplayOn) {
    set(0);
  } else {
    switch (settings_.BrightnessMode) {
      case 1:
        if (hooks_.ApplyBrightnessSchedule) hooks_.ApplyBrightnessSchedule();
        break;
      case 2:
        if (hooks_.UpdateAutoBrightness) hooks_.UpdateAutoBrightness();
        break;
      case 0:
        set(settings_.FixedLevel);
        break;
      default:
        set(100);
        break;
    }
  }
}

void EScheduleManager::ReadOnOffSchedule(TStream& stream) {
  // The list is read outside the lock and swapped in under it, so readers never see a half-read
  // list, and a read that throws leaves the old list in place.
  std::vector<OnOffRecord> list;
  ReadOnOffList(stream, list);
  std::lock_guard<std::mutex> lock(stateMutex_);
  state_.OnOff = std::move(list);
}

void EScheduleManager::ReadRebootSchedule(TStream& stream) {
  std::vector<RebootRecord> list;
  ReadRebootList(stream, list);
  std::lock_guard<std::mutex> lock(stateMutex_);
  state_.Reboot = std::move(list);
}

void EScheduleManager::ReadBrightnessLimiter(TStream& stream, int32_t fileSize) {
  // A block of any other size is ignored, and the old limiter is kept.
  if (fileSize != 1 + kLimiterBlockSize) return;
  BrightnessLimiter l;
  ReadLimiterBlock(stream, l);
  std::lock_guard<std::mutex> lock(stateMutex_);
  state_.Limiter = l;
}

void EScheduleManager::WriteOnOffSchedule(TStream& stream) const {
  WriteOnOffList(stream, OnOffList());
}

void EScheduleManager::WriteRebootSchedule(TStream& stream) const {
  WriteRebootList(stream, RebootList());
}

void EScheduleManager::WriteBrightnessLimiter(TStream& stream) const { WriteLimiterBlock(stream, Limiter()); }

std::vector<OnOffRecord> EScheduleManager::OnOffList() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return state_.OnOff;
}

std::vector<RebootRecord> EScheduleManager::RebootList() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return state_.Reboot;
}

BrightnessLimiter EScheduleManager::Limiter() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return state_.Limiter;
}

void EScheduleManager::AddEntry(int list, std::unique_ptr<PlayListEntry> entry) {
  // Clearing the set makes every missing file get logged again after a list change.
  missingNames_.clear();
  // A token list is kept in the list (the PC lists it back) but never
  // chosen, and a sequence's token-list item is passed over: the sign has
  // nothing to play for them.
  if (IsTokenListText(entry->Name)) LogPrintf("Token list entry of play list %d skipped: nothing to play\n", list);
  for (int32_t item : SequenceTokenListItems(entry->Name))
    LogPrintf("Token list item %d of a sequence in play list %d skipped: nothing to play\n", item, list);
  std::lock_guard<std::mutex> lock(stateMutex_);
  (list == 2 ? state_.List2 : state_.List1).push_back(std::move(entry));
}

void EScheduleManager::ClearScheduleList(int list) {
  missingNames_.clear();
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    (list == 2 ? state_.List2 : state_.List1).clear();
  }
  // The sequence position is reset because the entry it pointed into may be gone.
  selection_.SequenceName = AnsiString();
  selection_.SequenceLine = 0;
}

void EScheduleManager::ListSchedule(int list, TStream& s) const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  const PlayList& l = list == 2 ? state_.List2 : state_.List1;
  // A list of two entries starts with int32 2; each entry follows as 8 + 8 + 1 + 9 + 9 + 4 bytes
  // plus its name.
  WriteI32(s, static_cast<int32_t>(l.size()));
  for (const auto& e : l) {
    WriteSwappedDate(s, e->StartDate);
    WriteSwappedDate(s, e->EndDate);
    WriteU8(s, e->Weekdays);
    WriteTimeText(s, e->StartHour, e->StartMinute, e->StartSecond);
    WriteTimeText(s, e->EndHour, e->EndMinute, e->EndSecond);
    WriteI32(s, e->Name.Length());
    if (e->Name.Length() > 0) s.WriteBuffer(e->Name.c_str(), e->Name.Length());
  }
}

std::vector<AnsiString> EScheduleManager::ListNames(int list) const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  std::vector<AnsiString> names;
  for (const auto& e : list == 2 ? state_.List2 : state_.List1) names.push_back(e->Name);
  return names;
}

bool EScheduleManager::SaveScheduleState() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  // The lock is held while the files are written, so no list can change during the write.
  return ::SaveScheduleState(programFolder_.c_str(), StateGeometry(settings_), state_);
}

ScheduleState EScheduleManager::StateCopy() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return CopyScheduleState(state_);
}

bool EScheduleManager::StoreState(const ScheduleState& state, const SignSettings& settings) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return ::SaveScheduleState(programFolder_.c_str(), StateGeometry(settings), state);
}

bool EScheduleManager::LoadScheduleState() {
  ScheduleState loaded;
  // The files are read outside the lock, and the result replaces the whole state under it.
  bool old = ::LoadScheduleState(programFolder_.c_str(), loaded);
  missingNames_.clear();
  std::lock_guard<std::mutex> lock(stateMutex_);
  state_ = std::move(loaded);
  return old;
}

void EScheduleManager::PlayMessageTimes(const AnsiString& name, int32_t count) {
  // Only the bare name is kept, and it is matched against ExtractFileName(CurrentMessage) later.
  PlayTimesName = BareFileName(name);
  PlayTimesCount = count;
  PlayTimesPlayed = 0;
}

void EScheduleManager::PlayOnce(const AnsiString& name) {
  PlayMessageTimes(name, 1);
  selection_.AdvanceRequested = 0;
}

bool EScheduleManager::PlayTimesActive() {
  // With a count of 1, the first pass end makes StartOrAdvance raise Played to 1 and
  // AdvanceRequested. The next check sees Played 1 >= Count 1, drops the request, and the lists
  // take over.
  if (PlayTimesName.IsEmpty()) return false;
  if (selection_.AdvanceRequested) {
    selection_.AdvanceRequested = 0;
    NewSelection = 1;
    if (PlayTimesPlayed >= PlayTimesCount) {
      PlayTimesName = AnsiString();
      return false;
    }
  }
  // When another message is current, the request is dropped if its file is missing or its
  // extension is not the one for this row count.
  if (!CurrentMessage.IsEmpty() && ExtractFileName(CurrentMessage) != PlayTimesName) {
    AnsiString ext = ExtractFileExt(PlayTimesName).UpperCase();
    if (!selection_.MessageExists(PlayTimesName) || ext != AnsiString(MessageExtForRows(settings_.Rows).c_str())) {
      PlayTimesName = AnsiString();
      return false;
    }
  }
  return true;
}

AnsiString EScheduleManager::SelectNextMessage() {
  if (PlayTimesActive()) return PlayTimesName;
  TDateTime now = NowValue();
  int32_t t = TemperatureF();
  std::lock_guard<std::mutex> lock(stateMutex_);
  // The lock is taken only after PlayTimesActive, because the selection reads both lists.
  return selection_.SelectFromLists(state_, now, t);
}

void EScheduleManager::CheckNextMessage() {
  // A command file under any spelling of its name ("Control.cmd" of the
  // scheduler's local mode) runs.
  if (hooks_.RunControlFile && !FindStoredFile(programFolder_, "control.cmd").IsEmpty()) hooks_.RunControlFile();
  // The control file runs before the choice, so a command it holds already affects this tick's
  // choice.
  AnsiString name = SelectNextMessage();
  // The default name and sequence entries skip the existence check.
  if (name != selection_.DefaultName && !IsSequenceEntry(name) && !selection_.MessageExists(name)) {
    // An entry whose file is missing is named once per change of the play
    // lists, and the next entry that exists plays in its place.
    if (!FileExists(selection_.WorkingFolder + BareFileName(name)) && missingNames_.insert(Str(name)).second)
      LogPrintf("%s missing\n", name.c_str());
    name = ExtractFileName(selection_.NextExistingCandidate());
  }
  // A sequence text is a name whole; a message name may come with a folder.
  if (name != (IsSequenceText(CurrentMessage) ? CurrentMessage : ExtractFileName(CurrentMessage))) {
    if (IsSequenceText(name))
      LogPrintf("Sequence start\n");
    else if (name != selection_.DefaultName)
      LogPrintf("%s start\n", name.c_str());
    // A changed name forces a reload even when the previous pass has not ended.
    CurrentMessage = name;
    NewSelection = 1;
  }
  {
    std::lock_guard<std::mutex> lock(infoMutex_);
    // The name is published under infoMutex_ for other threads to read.
    currentPlayFile_ = CurrentMessage;
  }
  StartOrAdvance();
}

void EScheduleManager::StartOrAdvance() {
  if (CurrentMessage.IsEmpty()) return;
  const AnsiString& folder = selection_.WorkingFolder;
  // A new selection or a received temporary message reloads the message. Otherwise, once the pass
  // has stopped, the message ends. With no PassRunning hook, every check without a new selection
  // ends it.
  if (NewSelection || TempMessageReceived) {
    NewSelection = 0;
    TempMessageReceived = 0;
    AnsiString path;
    if (IsSequenceEntry(CurrentMessage)) {
      path = folder + selection_.ReadSequenceFile(CurrentMessage);
    } else {
      path = folder + BareFileName(CurrentMessage);
      if (!FileExists(path)) {
        // A file that vanished between the choice and the load is replaced by the next candidate
        // that exists.
        CurrentMessage = ExtractFileName(selection_.NextExistingCandidate());
        path = folder + BareFileName(CurrentMessage);
      }
    }
    StartMessage(path);
    PlayFlag = 1;
    if (hooks_.SetPlayFlag) hooks_.SetPlayFlag(true);
  } else if (!(hooks_.PassRunning && hooks_.PassRunning())) {
    if (CurrentMessage == PlayTimesName) ++PlayTimesPlayed;
    CurrentMessage = AnsiString();
    selection_.AdvanceRequested = 1;
  }
  std::lock_guard<std::mutex> lock(infoMutex_);
  playInfo_.Name = CurrentMessage;
  GetLocalSystemTime(playInfo_.Time);
}

void EScheduleManager::StartMessage(const AnsiString& path) {
  PlayFlag = 0;
  // Received files are put into place before each load, with no video held back, and every name
  // that was installed loses its failed mark.
  for (const AnsiString& name : fileList_.Upkeep(AnsiString(), AnsiString())) unplayable_.erase(Str(name));
  PendingMessage = path;
  PassEndThreshold = 1;
  if (hooks_.LoadMessage) hooks_.LoadMessage(path);
}

PlayInfo EScheduleManager::CurrentPlayInfo() const {
  std::lock_guard<std::mutex> lock(infoMutex_);
  return playInfo_;
}

AnsiString EScheduleManager::CurrentPlayFile() const {
  std::lock_guard<std::mutex> lock(infoMutex_);
  return currentPlayFile_;
}

bool EScheduleManager::StartDeleteFiles() {
  // exchange returns the old flag, so only one caller at a time gets past this. The finished
  // previous thread is joined before the handle is reused.
  if (deleteRunning_.exchange(true)) {
    LogPrintf("Delete files is not finish yet, be patient\n");
    return false;
  }
  if (deleteThread_.joinable()) deleteThread_.join();
  deleteThread_ = std::thread([this] {
    DeleteFilesThread();
    // The flag also clears after the early returns of DeleteFilesThread, because they return into
    // this lambda.
    deleteRunning_ = false;
  });
  return true;
}

void EScheduleManager::WaitDeleteFiles() {
  if (deleteThread_.joinable()) deleteThread_.join();
}

void EScheduleManager::DeleteFilesThread() {
  // The run works on a copy of the names, taken under the lock.
  std::set<std::string> keep;
  std::vector<std::string> messages;
  const std::string folder = Str(selection_.WorkingFolder);
  for (int list = 1; list <= 2; ++list)
    for (const AnsiString& name : ListNames(list)) {
      // Messages named by a sequence (file or text) are in use as well.
      std::vector<AnsiString> names;
      if (IsSequenceEntry(name)) {
        bool readable = true;
        names = SequenceItems(selection_.WorkingFolder, name, &readable);
        // A sequence file that is there but cannot be read whole may name
        // any message: nothing is deleted.
        if (!readable && !IsSequenceText(name) &&
            !FindStoredFile(selection_.WorkingFolder, BareFileName(name)).IsEmpty()) {
          LogPrintf("Delete Files: %s cannot be read whole; nothing deleted\n", name.c_str());
          LogPrintf("Delete Files done...\n");
          return;
        }
      }
      // A sequence text or token list is not a file name; a sequence file is kept itself as well
      // as its items.
      if (!IsSequenceText(name) && !IsTokenListText(name)) names.push_back(BareFileName(name));
      for (const AnsiString& item : names) {
        std::string bare = Str(item);
        if (bare.empty()) continue;
        keep.insert(LowerCaseText(bare));
        messages.push_back(bare);
      }
    }
  for (const std::string& name : FolderEntries(folder)) {
    std::string lower = LowerCaseText(name);
    // Data files, the default message and the temporary message are never deleted; the test is on
    // the lower-cased name.
    if (lower.find(".data") != std::string::npos || lower.find("__def__.") != std::string::npos ||
        lower.find("__temp__.") != std::string::npos)
      continue;
    // Received files waiting for the upkeep, and their install records.
    if (IsTemporaryName(name) || IsTemporaryName(name.substr(0, name.rfind('.')))) continue;
    // Kept names are lower-case, so a listed file survives under any spelling.
    if (keep.count(lower)) continue;
    DeleteMessageFile((folder + name).c_str());
  }
  std::set<std::string> media;
  for (const std::string& name : messages) {
    std::vector<AnsiString> found;
    try {
      // A message that throws here but no longer exists is passed over with whatever it yielded.
      CollectMessageFiles((folder + name).c_str(), found);
    } catch (const Exception&) {
      // A message in use whose lists cannot be read whole may name any
      // video: the videos are kept.
      if (FileExists((folder + name).c_str())) {
        LogPrintf("Delete Files: %s cannot be read whole; no video deleted\n", name.c_str());
        LogPrintf("Delete Files done...\n");
        return;
      }
    }
    // Videos are matched by their lower-cased file name only, whatever folder the message gives.
    for (const AnsiString& f : found) media.insert(LowerCaseText(Str(ExtractFileName(f))));
  }
  const std::string video = Str(PlayerFolders().VideoFolder);
  if (!video.empty())
    for (const std::string& name : FolderEntries(video)) {
      // Names containing ".data" or ".DATA" are kept; only those two spellings are checked.
      if (name.find(".data") != std::string::npos || name.find(".DATA") != std::string::npos) continue;
      if (IsTemporaryName(name) || IsTemporaryName(name.substr(0, name.rfind('.')))) continue;
      if (media.count(LowerCaseText(name))) continue;
      DeleteMessageFile((video + name).c_str());
    }
  // This line is logged only when the run reaches the end; each early return logs it itself.
  LogPrintf("Delete Files done...\n");
}
