// The control-command processor: runs the records of a received command
// file ("control.cmd" in the program folder) in order, then deletes it.
// Each record is a code byte followed by that code's fields (little-endian);
// a file with a record cut short, or with a code it does not know, is
// refused whole and logged (the sign keeps what it had).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/date_time.h"
#include "player/foundation/global_variables.h"
#include "player/system/schedule_state.h"
#include "player/system/sign_settings.h"

class TStream;
class EScheduleManager;
class ESystemCommands;

// What the processor needs of the rest of the player. Empty functions fall
// back to the player's own routines (stated per hook).
struct ControlHooks {
  // Stores the settings record; SaveSignSettings on the EEPROM when empty.
  std::function<void()> SaveSettings;
  // Sets the panel brightness (clamped to the limit) and returns the level
  // set; when empty the level is clamped to the manager's limit, stored as
  // the panel brightness and sent to the LED driver.
  std::function<int32_t(int32_t)> SetBrightness;
  // One global variable (index 0..49) and the saving of the table.
  std::function<void(int32_t, const AnsiString&, const std::array<uint8_t, 8>&)> SetGlobalVariable;
  std::function<void()> SaveGlobalVariables;
  // Rebuilds the sign font after a sign-type change.
  std::function<void()> RebuildFont;
  // Refills the sign information after a size change.
  std::function<void()> RefreshSignInfo;
  // RTC and system clock from a UTC record (SetSystemClock when empty),
  // zone (SetTimeZone).
  std::function<void(const SystemTimeRecord&)> SetClock;
  std::function<void(int32_t)> SetTimeZone;
  // LED-driver debug mode (the hardware's own when empty).
  std::function<void()> LedDebugMode;
  // Live eth0 address and mask (0, or -1 when down) and default gateway;
  // the system's figures when empty.
  std::function<int(std::string&, std::string&)> GetEth0Address;
  std::function<void(std::string&)> GetDefaultGateway;
  // Runs the sign's network scripts; nothing runs when null.
  ESystemCommands* System = nullptr;
  // Local date and time (Now when empty).
  std::function<TDateTime()> Now;
};

// The code of the first record of a command file that the granted level
// does not allow (ControlCodeAccessLevel, access_levels.h: a code the sign
// does not run is allowed at no level), or -1 when it allows every record
// the processor would run (the records are walked as the processor reads
// them; a record cut short, or one that ends the run, ends the walk).
int32_t FirstRefusedControlCode(TStream& file, uint8_t granted);

// The record of a command file that runs past the end of the file, or
// whose code is no record of a command file (another kind's bytes): its
// number (from 1) and code; Number 0 when every record read whole.
struct CutRecord {
  int32_t Number = 0;
  uint8_t Code = 0;
  bool Unknown = false;
};
struct KeptCopies;
// Walks the records from the stream's position as the run reads them (a
// code that ends the run ends the walk; one the run does not know is
// reported as not read whole);
// `before` sees each code first and ends the walk with false. With `kept`,
// each record's change is applied to the copies. A list whose count runs
// past the end counts as cut short.
CutRecord WalkControlRecords(TStream& file, KeptCopies* kept, const std::function<bool(uint8_t)>& before = nullptr);
// The log line of a command file refused for a record cut short.
std::string CutRecordText(const std::string& fileName, const CutRecord& cut);

// "a.b.c.d": four decimal parts, each with at least one digit and below
// 256, nothing else.
bool IsDottedIpAddress(const std::string& text);

// The fields of a global-variable record (code 253): the slot, its text
// and its two colours. Throws EReadError when the record is cut short.
struct GlobalVariableRecord {
  uint16_t Index = 0;
  AnsiString Text;
  std::array<uint8_t, 8> Colours{};
};
GlobalVariableRecord ReadGlobalVariableRecord(TStream& s);

// The network record (code 248): address, mask, gateway and MAC address,
// each a uint8 length and its text. Throws EReadError when cut short.
struct NetworkRecord {
  std::string Ip, Mask, Gateway, Mac;
  // Only the MAC address given.
  bool MacOnly() const;
  // The record is taken: the MAC address alone, or three dotted addresses.
  bool Valid() const;
  // The MAC address is of exactly the MAC form (and reaches the settings).
  bool MacValid() const;
};
NetworkRecord ReadNetworkRecord(TStream& s);

// The sign's network as it runs now, for the parts a record leaves empty.
struct NetworkNow {
  std::string Ip, Mask, Gateway;
};
NetworkNow SystemNetworkNow();
// The lines of "/etc/eth0-setting" for a taken record: the MAC address as
// stored, then address and mask, then the gateway, each as given or, where
// the record leaves it empty, as it is now.
std::vector<std::string> Eth0SettingLines(const std::string& macText, const NetworkRecord& record,
                                          const NetworkNow& now);

// What a command file changes of what the sign keeps: copies of the global
// variables, the schedules and the settings, with what its records changed,
// and the last network record taken (for "/etc/eth0-setting").
struct KeptCopies {
  EGlobalVariables Variables;
  ScheduleState Schedule;
  SignSettings Settings;
  NetworkRecord Network;
  bool VariablesChanged = false;
  bool ScheduleChanged = false;
  bool SettingsChanged = false;
  bool NetworkChanged = false;
};

// For a command file just received, before the PC is told that it arrived:
// what its records change of what the sign keeps (the global variables, the
// play lists and small schedules, "/etc/eth0-setting", the settings record)
// is applied to copies of the present state and stored, so that storage
// that fails is reported to the PC and the file is not run. The run of the
// file sets the same values later. Returns an empty text when nothing
// needed storing or all was stored; else the refusal for the PC (logged),
// with the parts stored before the failing one put back; a part that
// cannot be put back is named in the refusal too. `manager` may be null (no
// schedules); `networkNow` gives the network as it runs now
// (SystemNetworkNow when empty).
[[nodiscard]] std::string StoreCommandFileAhead(const std::string& commandFile, EScheduleManager* manager,
                                  const SignSettings& settings,
                                  const std::function<bool(const SignSettings&)>& saveSettings,
                                  const std::function<NetworkNow()>& networkNow = nullptr);

class EControlProcessor {
 public:
  EControlProcessor(EScheduleManager& manager, SignSettings& settings, ControlHooks hooks);

  // One run over "control.cmd": its records, then the file and its stamp
  // companion are deleted, the global variables saved when one was set,
  // and the file systems flushed.
  void ProcessControlFile();
  // The records of a command file held in a stream of fileSize bytes.
  void RunCommands(TStream& stream, int32_t fileSize);

  // The single commands (their fields are read from the stream).
  void SetSignGeometry(TStream& s);
  void SetDateTimeAndZone(TStream& s);
  void SetSignType(TStream& s);
  void SetSignSize(TStream& s);
  void SetNetworkSettings(TStream& s);
  void SetBrightnessSchedule(TStream& s);
  void SetFixedBrightness(TStream& s);
  void SetSoftId(TStream& s);
  void SetGlobalVariable(TStream& s);

 private:
  // Returns false when the code ends the run.
  [[nodiscard]] bool RunCode(uint8_t code, TStream& s, int32_t fileSize);
  void Save();
  // A new sign size: stored, with the default message of that size, and
  // the sign started again in it.
  void ApplySignSize(int32_t columns, int32_t rows);
  // Stores the schedules now (the save codes).
  void SaveScheduleNow();
  int32_t ApplyBrightness(int32_t level);
  std::string ControlPath() const;

  EScheduleManager& manager_;
  SignSettings& settings_;
  ControlHooks hooks_;
  bool globalsChanged_ = false;
  // A play list changed since the schedules were last stored.
  bool scheduleUnsaved_ = false;
};
