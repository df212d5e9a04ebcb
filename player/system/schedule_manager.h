// EScheduleManager: the player's clockwork. Its tick, run by the main loop
// at most every 200 ms, spreads the periodic jobs over a counter: display
// on/off, reboot times, brightness limiter, panel brightness, renaming of
// received files and the choice of the next message. It owns the play
// lists and the small schedules (under one lock, since the link thread
// lists them and a delete run reads them), the file list, and the thread
// that deletes files no schedule uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "player/foundation/ansi_string.h"
#include "player/foundation/date_time.h"
#include "player/system/play_lists.h"
#include "player/system/schedule_state.h"

class TStream;
struct SignSettings;

// What the manager needs of the rest of the player. Empty functions are
// skipped (or give the stated default), so tests set only what they watch.
struct ScheduleHooks {
  // Local date and time; Now() when empty.
  std::function<TDateTime()> Now;
  // Sensor temperature in degrees C (25 when empty) and light level (0).
  std::function<float()> TemperatureC;
  std::function<int32_t()> LightLevel;
  // Sets the panel brightness (clamped to the limit by the receiver).
  std::function<void(int32_t)> SetBrightness;
  // The limit that SetBrightness clamps to takes this value.
  std::function<void(int32_t)> SetBrightnessLimit;
  std::function<void()> ApplyBrightnessSchedule;
  std::function<void()> UpdateAutoBrightness;
  // True while a play pass runs or a loaded message waits to be played.
  std::function<bool()> PassRunning;
  // Stops the pass, asks for both screens to be cleared and makes the path
  // the pending message of the display step.
  std::function<void(const AnsiString&)> LoadMessage;
  // Play flag of the display step.
  std::function<void(bool)> SetPlayFlag;
  // Name of the file the video player has open (empty when none).
  std::function<AnsiString()> VideoFileName;
  // Runs "control.cmd" (the control-command processor).
  std::function<void()> RunControlFile;
  // Raises the reboot flag; Player().RebootRequested when empty.
  std::function<void()> RequestReboot;
};

// One play-list entry as the link lists it.
struct PlayInfo {
  AnsiString Name;
  SystemTimeRecord Time{};
};

class EScheduleManager {
 public:
  static constexpr const char* kInfoMessageName = "___info___.S89";

  // programFolder with a trailing '/'. Makes "Logs/" and "Movie/", loads
  // the schedule state (converting an old "NewState.cmd").
  EScheduleManager(const AnsiString& programFolder, SignSettings& settings, ScheduleHooks hooks);
  // Waits for a delete run, empties both lists.
  ~EScheduleManager();
  EScheduleManager(const EScheduleManager&) = delete;
  EScheduleManager& operator=(const EScheduleManager&) = delete;

  // One tick of the job wheel.
  void ScheduleTick();
  uint32_t TickCount() const { return tick_; }

  void UpdateDisplayOnOff();
  // Asks for the reboot when a reboot time fell between the last check and
  // this one (once a day).
  void CheckRebootSchedule();
  void UpdateBrightnessLimiter();
  void UpdateBrightness();

  // Control codes 243, 242, 241 (the limiter block only from a command file
  // of exactly 26 bytes; fileSize is that file's size).
  void ReadOnOffSchedule(TStream& stream);
  void ReadRebootSchedule(TStream& stream);
  void ReadBrightnessLimiter(TStream& stream, int32_t fileSize);
  // The link's replies 28, 32 and 34 (without the code byte).
  void WriteOnOffSchedule(TStream& stream) const;
  void WriteRebootSchedule(TStream& stream) const;
  void WriteBrightnessLimiter(TStream& stream) const;

  // Play lists (1 or 2).
  void AddEntry(int list, std::unique_ptr<PlayListEntry> entry);
  void ClearScheduleList(int list);
  // The listing of commands 38 and 39: int32 count; per entry the two dates
  // with their 4-byte halves exchanged, weekday set, uint8 length + start
  // time "%2.2d:%2.2d:%2.2d", the same for the end time, int32 length + name.
  void ListSchedule(int list, TStream& stream) const;
  // Names of both lists (a copy, for the delete run and tests).
  std::vector<AnsiString> ListNames(int list) const;

  // "NewState2.cmd" and "schedule2.cmd" from the current state.
  [[nodiscard]] bool SaveScheduleState();
  // A copy of the current state, and the state files written from another
  // state with the geometry of `settings` (a command file's changes stored
  // before it runs); both under the state's lock.
  ScheduleState StateCopy() const;
  [[nodiscard]] bool StoreState(const ScheduleState& state, const SignSettings& settings);
  // Empties the lists and reads the state files; true when the old
  // "NewState.cmd" was read.
  bool LoadScheduleState();

  // Code 5: play the file count times, ahead of the lists.
  void PlayMessageTimes(const AnsiString& name, int32_t count);
  // The play-times request for one play of the name, with the advance
  // flag cleared: no pass has ended yet.
  void PlayOnce(const AnsiString& name);
  bool PlayTimesActive();

  // Renames the received files into place (keeping only the video the
  // video player has open); a replaced current message starts again.
  void FileListUpkeep();
  // The display could not load the message: logged once for the file as it
  // is, the message ends and the next entry plays. The file is skipped like
  // a missing one until it changes.
  void MessageLoadFailed(const AnsiString& path);
  bool Unplayable(const AnsiString& name) const;

  // The next-message check and its steps.
  void CheckNextMessage();
  AnsiString SelectNextMessage();
  void StartOrAdvance();
  void StartMessage(const AnsiString& path);

  // Code 7: starts a delete run unless one is going; false then.
  [[nodiscard]] bool StartDeleteFiles();
  // The run itself (also callable directly).
  void DeleteFilesThread();
  bool DeleteRunning() const { return deleteRunning_; }
  void WaitDeleteFiles();

  // State shared with the link thread and the display.
  EFileList& FileList() { return fileList_; }
  std::atomic<uint8_t> TempMessageReceived{0};
  std::atomic<uint8_t> DisplayOn{1};
  std::atomic<int32_t> BrightnessLimit{100};
  PlayInfo CurrentPlayInfo() const;
  AnsiString CurrentPlayFile() const;

  // Selection state (main thread).
  EPlaySelection& Selection() { return selection_; }
  AnsiString CurrentMessage;
  uint8_t NewSelection = 1;
  uint8_t PlayFlag = 0;
  int32_t PassEndThreshold = 1;
  AnsiString PendingMessage;
  AnsiString PlayTimesName;
  int32_t PlayTimesCount = 0;
  int32_t PlayTimesPlayed = 0;

  const AnsiString& ProgramFolder() const { return programFolder_; }
  const AnsiString& WorkingFolder() const { return selection_.WorkingFolder; }
  void SetDefaultMessageName(const AnsiString& name) { selection_.DefaultName = name; }
  ScheduleHooks& Hooks() { return hooks_; }

  // A copy of the small schedules (tests).
  std::vector<OnOffRecord> OnOffList() const;
  std::vector<RebootRecord> RebootList() const;
  BrightnessLimiter Limiter() const;

 private:
  TDateTime NowValue() const;
  int32_t TemperatureF() const;

  AnsiString programFolder_;
  SignSettings& settings_;
  ScheduleHooks hooks_;
  uint32_t tick_ = 0;
  // The reboot check: the time of the last check, in seconds (none yet),
  // and the day of the last reboot it asked for.
  static constexpr double kSecondsPerDay = 86400.0;
  static constexpr double kRebootCheckSpanSeconds = 600.0;
  double lastRebootCheck_ = std::numeric_limits<double>::quiet_NaN();
  int64_t lastRebootDay_ = -1;

  mutable std::mutex stateMutex_;
  ScheduleState state_;
  EPlaySelection selection_;
  EFileList fileList_;

  mutable std::mutex infoMutex_;
  PlayInfo playInfo_;
  AnsiString currentPlayFile_;

  // Play-list names whose file was found missing since the lists last
  // changed (each is logged once).
  std::set<std::string> missingNames_;
  // Lower-case names of messages that failed to load, with the size and
  // change time of the file that failed.
  std::map<std::string, std::pair<int64_t, int64_t>> unplayable_;

  std::atomic<bool> deleteRunning_{false};
  std::thread deleteThread_;
};
