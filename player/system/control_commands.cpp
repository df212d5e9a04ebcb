#include "player/system/control_commands.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <vector>

#include "player/foundation/clocks.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/global_variables.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/foundation/system_clock.h"
#include "player/foundation/system_info.h"
#include "player/hardware/hardware.h"
#include "player/system/access_levels.h"
#include "player/system/player_state.h"
#include "player/system/schedule_manager.h"
#include "player/system/sign_settings.h"
#include "player/system/schedule_state.h"
#include "player/system/stream_bytes.h"
#include "player/system/system_commands.h"

namespace {

// Runs a write of the sign's own files; a failure is reported on the log
// (the open error with its text, a short write with `writeError`).
template <class Write>
void ReportWriteFailure(const char* writeError, const Write& write) {
  try {
    write();
  } catch (const Exception& e) {
    LogPrintf("%s\n", e.Message());
  } catch (const EWriteError&) {
    LogPrintf("%s", writeError);
  }
}

// The record codes of a command file.
enum ControlCode : uint8_t {
  kAddEntry1 = 1,
  kClearList1 = 2,
  kSignGeometry = 3,
  kSaveState = 4,
  kPlayTimes = 5,
  kRenamePair = 6,
  kDeleteFiles = 7,
  kDateTime = 8,
  kUpgrade = 9,
  kReboot = 12,
  kNothing = 13,
  kAddTriggerEntry1 = 236,
  kAddTriggerEntry2 = 237,
  kAddEntry2 = 238,
  kClearList2 = 239,
  kLimiter = 241,
  kRebootList = 242,
  kOnOffList = 243,
  kErase = 244,
  kTemperatureOffset = 245,
  kSignType = 246,
  kSignSize = 247,
  kNetwork = 248,
  kAutoBrightness = 249,
  kBrightnessTable = 250,
  kFixedBrightness = 251,
  kLedDebug = 252,
  kGlobalVariable = 253,
  kSoftId = 254,
  kExit = 255,
};

// Pixel rows of a text line; fixed while the player runs.
constexpr int32_t kRowHeight = 8;


std::string ReadText8(TStream& s) {
  uint8_t n = ReadU8(s);
  std::string text(n, '\0');
  if (n > 0) s.ReadBuffer(&text[0], n);
  return text;
}

}  // namespace

NetworkRecord ReadNetworkRecord(TStream& s) {
  NetworkRecord r;
  r.Ip = ReadText8(s);
  r.Mask = ReadText8(s);
  r.Gateway = ReadText8(s);
  r.Mac = ReadText8(s);
  return r;
}

bool NetworkRecord::MacOnly() const { return Ip.empty() && Mask.empty() && Gateway.empty() && !Mac.empty(); }

bool NetworkRecord::Valid() const {
  return MacOnly() || (IsDottedIpAddress(Ip) && IsDottedIpAddress(Mask) && IsDottedIpAddress(Gateway));
}

bool NetworkRecord::MacValid() const { return Mac.size() == 17 && IsValidMacAddress(Mac.c_str()); }

std::vector<std::string> Eth0SettingLines(const std::string& macText, const NetworkRecord& r, const NetworkNow& now) {
  std::vector<std::string> lines;
  char line[128];
  std::snprintf(line, sizeof line, "MAC=%s\n", macText.c_str());
  lines.push_back(line);
  if (!r.Ip.empty())
    std::snprintf(line, sizeof line, "IP=%s \nMask=%s\n", r.Ip.c_str(), r.Mask.c_str());
  else
    std::snprintf(line, sizeof line, "IP=%s\nMask=%s\n", now.Ip.c_str(), now.Mask.c_str());
  lines.push_back(line);
  std::snprintf(line, sizeof line, "Gateway=%s\n", (r.Gateway.empty() ? now.Gateway : r.Gateway).c_str());
  lines.push_back(line);
  return lines;
}

NetworkNow SystemNetworkNow() {
  NetworkNow now;
  char a[16] = {0}, m[16] = {0}, g[16] = {0};
  // No address on eth0: the texts stay empty, which the readers take as none.
  static_cast<void>(GetEth0Address(a, m));
  GetDefaultGateway(g);
  now.Ip = a;
  now.Mask = m;
  now.Gateway = g;
  return now;
}

namespace {

// Reads the fields of a record as the run reads them; false for a code that
// ends the run. With `kept`, the record's change of what the sign keeps is
// applied to its copies as the run applies it to the live state.
[[nodiscard]] bool ReadControlRecord(uint8_t code, TStream& s, int32_t fileSize, KeptCopies* kept) {
  auto schedule = [kept]() -> ScheduleState* {
    if (!kept) return nullptr;
    kept->ScheduleChanged = true;
    return &kept->Schedule;
  };
  auto settings = [kept](bool save) -> SignSettings* {
    if (!kept) return nullptr;
    if (save) kept->SettingsChanged = true;
    return &kept->Settings;
  };
  switch (code) {
    case kAddEntry1:
    case kAddEntry2:
    case kAddTriggerEntry1:
    case kAddTriggerEntry2: {
      auto entry = code == kAddEntry1 || code == kAddEntry2 ? ReadScheduleEntry(s) : ReadScheduleEntryEx(s);
      if (ScheduleState* st = schedule())
        (code == kAddEntry1 || code == kAddTriggerEntry1 ? st->List1 : st->List2).push_back(std::move(entry));
      return true;
    }
    case kClearList1:
    case kClearList2:
      if (ScheduleState* st = schedule()) (code == kClearList1 ? st->List1 : st->List2).clear();
      return true;
    case kSaveState:
      schedule();
      return true;
    case kPlayTimes:
      ReadStreamString(s);
      ReadI32(s);
      return true;
    case kRenamePair:
      ReadStreamString(s);
      ReadStreamString(s);
      return true;
    case kSignGeometry: {
      const int16_t width = ReadI16(s);
      const int16_t height = ReadI16(s);
      ReadI16(s);
      ReadI16(s);
      const int32_t lines = height > 0 ? height / kRowHeight : 0;
      if (kept && SignSizeAllowed(width, lines) && (width != kept->Settings.Columns || lines != kept->Settings.Rows))
        if (SignSettings* st = settings(true)) {
          st->Columns = static_cast<uint16_t>(width);
          st->Rows = static_cast<uint16_t>(lines);
        }
      return true;
    }
    case kDateTime: {
      ReadU8(s);
      ReadF64(s);
      ReadU8(s);
      ReadF64(s);
      ReadU8(s);
      uint8_t zone[172];
      s.ReadBuffer(zone, sizeof zone);
      return true;
    }
    case kLimiter:
      if (fileSize == 1 + kLimiterBlockSize) {
        BrightnessLimiter limiter;
        ReadLimiterBlock(s, limiter);
        if (ScheduleState* st = schedule()) st->Limiter = limiter;
      } else {
        schedule();
      }
      return true;
    case kRebootList: {
      std::vector<RebootRecord> list;
      ReadRebootList(s, list);
      if (ScheduleState* st = schedule()) st->Reboot = std::move(list);
      return true;
    }
    case kOnOffList: {
      std::vector<OnOffRecord> list;
      ReadOnOffList(s, list);
      if (ScheduleState* st = schedule()) st->OnOff = std::move(list);
      return true;
    }
    case kTemperatureOffset: {
      const int16_t offset = ReadI16(s);
      if (SignSettings* st = settings(true)) st->TemperatureOffset = offset;
      return true;
    }
    case kSignType: {
      const uint32_t type = ReadU32(s);
      if (SignSettings* st = settings(true)) {
        st->SignType = type;
        st->ColourFlag = type > 0xFFFF;
      }
      return true;
    }
    case kSignSize: {
      const int32_t columns = ReadI32(s);
      const int32_t rows = ReadI32(s);
      if (SignSizeAllowed(columns, rows))
        if (SignSettings* st = settings(true)) {
          st->Columns = static_cast<uint16_t>(columns);
          st->Rows = static_cast<uint16_t>(rows);
        }
      return true;
    }
    case kNetwork: {
      const NetworkRecord r = ReadNetworkRecord(s);
      if (!r.Valid()) return true;
      if (SignSettings* st = settings(true)) {
        if (r.MacValid()) st->MacText = r.Mac;
        if (!r.Ip.empty()) {
          st->Ip = IpTextToAddress(r.Ip.c_str());
          st->Netmask = IpTextToAddress(r.Mask.c_str());
        }
        if (!r.Gateway.empty()) st->Gateway = IpTextToAddress(r.Gateway.c_str());
        kept->Network = r;
        kept->NetworkChanged = true;
      }
      return true;
    }
    case kAutoBrightness:
      if (SignSettings* st = settings(true)) st->BrightnessMode = 2;
      return true;
    case kBrightnessTable: {
      std::array<uint8_t, 12> table{};
      s.ReadBuffer(table.data(), table.size());
      if (SignSettings* st = settings(true)) {
        st->BrightnessTable = table;
        st->BrightnessMode = 1;
      }
      return true;
    }
    case kFixedBrightness: {
      const uint8_t level = ReadU8(s);
      // The run stores a level only when the panel takes it.
      if (SignSettings* st = settings(level > 0)) {
        st->BrightnessMode = 0;
        st->FixedLevel = level;
      }
      return true;
    }
    case kGlobalVariable: {
      const GlobalVariableRecord r = ReadGlobalVariableRecord(s);
      if (kept && r.Index < kGlobalVariableCount) {
        kept->Variables.Set(r.Index, r.Text, r.Colours);
        kept->VariablesChanged = true;
      }
      return true;
    }
    case kSoftId: {
      const uint16_t id = ReadU16(s);
      if (SignSettings* st = settings(true)) st->SoftId = id;
      return true;
    }
    case kDeleteFiles:
    case kNothing:
    case kLedDebug:
      return true;  // no fields
    default:
      // Ends the run, as a code the run does not know does.
      return false;
  }
}

bool KnownControlCode(uint8_t code) {
  switch (code) {
    case kAddEntry1: case kClearList1: case kSignGeometry: case kSaveState: case kPlayTimes: case kRenamePair:
    case kDeleteFiles: case kDateTime: case kUpgrade: case kReboot: case kNothing: case kAddTriggerEntry1:
    case kAddTriggerEntry2: case kAddEntry2: case kClearList2: case kLimiter: case kRebootList: case kOnOffList:
    case kErase: case kTemperatureOffset: case kSignType: case kSignSize: case kNetwork: case kAutoBrightness:
    case kBrightnessTable: case kFixedBrightness: case kLedDebug: case kGlobalVariable: case kSoftId: case kExit:
      return true;
    default:
      return false;
  }
}

// A list of `recordSize`-byte records (codes 242, 243): its count must be
// covered by the bytes that follow, or the record is cut short.
void CheckListRecord(TStream& s, int32_t recordSize) {
  const int32_t at = s.Position;
  const int32_t count = ReadI32(s);
  if (count < 0 || static_cast<int64_t>(count) * recordSize > s.Size - s.Position) throw EReadError();
  s.Seek(at, soFromBeginning);
}

}  // namespace

CutRecord WalkControlRecords(TStream& s, KeptCopies* kept, const std::function<bool(uint8_t)>& before) {
  const int32_t fileSize = s.Size;
  CutRecord cut;
  int32_t number = 0;
  uint8_t code = 0;
  try {
    while (s.Read(&code, 1) == 1) {
      ++number;
      if (before && !before(code)) break;
      if (!KnownControlCode(code)) {
        cut.Number = number;
        cut.Code = code;
        cut.Unknown = true;
        break;
      }
      if (code == kOnOffList || code == kRebootList) CheckListRecord(s, code == kOnOffList ? 7 : 4);
      if (!ReadControlRecord(code, s, fileSize, kept)) break;
    }
  } catch (const EReadError&) {
    cut.Number = number;
    cut.Code = code;
  }
  return cut;
}

int32_t FirstRefusedControlCode(TStream& s, uint8_t granted) {
  int32_t refused = -1;
  // A record cut short ends the walk there; the file is refused for it
  // when it is stored.
  (void)WalkControlRecords(s, nullptr, [&refused, granted](uint8_t code) {
    if (ControlCodeAccessLevel(code) > granted) refused = code;
    return refused < 0;
  });
  return refused;
}

std::string CutRecordText(const std::string& fileName, const CutRecord& cut) {
  return fileName + ": record " + std::to_string(cut.Number) + " (code " + std::to_string(cut.Code) + ") " +
         (cut.Unknown ? "is no record of a command file" : "runs past the end of the file") +
         "; nothing of the file is run";
}

bool IsDottedIpAddress(const std::string& text) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
      if (value > 255) return false;
      ++i;
    }
    if (i == start || i - start > 3) return false;
    ++parts;
    if (i == text.size()) return parts == 4;
    if (text[i] != '.' || parts == 4) return false;
    ++i;
  }
}

EControlProcessor::EControlProcessor(EScheduleManager& manager, SignSettings& settings, ControlHooks hooks)
    : manager_(manager), settings_(settings), hooks_(std::move(hooks)) {}

std::string EControlProcessor::ControlPath() const {
  const AnsiString found = FindStoredFile(manager_.ProgramFolder(), "control.cmd");
  return found.IsEmpty() ? std::string(manager_.ProgramFolder().c_str()) + "control.cmd" : std::string(found.c_str());
}

void EControlProcessor::ProcessControlFile() {
  std::string path = ControlPath();
  TMemoryStream s;
  bool opened = LoadFileToStream(path, s);
  globalsChanged_ = false;
  scheduleUnsaved_ = false;
  // A file cut short is refused whole: the sign keeps what it had rather
  // than the part before the cut.
  const CutRecord cut = opened ? WalkControlRecords(s, nullptr) : CutRecord();
  s.Seek(0, soFromBeginning);
  if (cut.Number > 0) LogPrintf("%s\n", CutRecordText(ExtractFileName(path.c_str()).c_str(), cut).c_str());
  if (opened && s.Size == 0) LogPrintf("%s is empty: nothing to run\n", path.c_str());
  if (opened && cut.Number == 0) RunCommands(s, s.Size);
  // Play-list changes that no save code followed are kept as well: the PC
  // was told the file is stored.
  if (scheduleUnsaved_ && !manager_.SaveScheduleState()) LogPrintf("Schedule write error\n");
  ::unlink(path.c_str());
  ::unlink((path + ".data").c_str());
  // A table that cannot be saved is lost at the next start: say so.
  if (globalsChanged_ && hooks_.SaveGlobalVariables)
    ReportWriteFailure("Global variables write error\n", hooks_.SaveGlobalVariables);
  ::sync();
}

void EControlProcessor::RunCommands(TStream& s, int32_t fileSize) {
  try {
    uint8_t code = 0;
    while (s.Read(&code, 1) == 1)
      if (!RunCode(code, s, fileSize)) break;
  } catch (const EReadError&) {
    // A record cut short ends the run.
  }
}

void EControlProcessor::SaveScheduleNow() {
  scheduleUnsaved_ = false;
  if (!manager_.SaveScheduleState()) LogPrintf("Schedule write error\n");
}

void EControlProcessor::Save() {
  if (hooks_.SaveSettings)
    hooks_.SaveSettings();
  else if (!SaveSignSettings(settings_, Hardware::Instance().EepromDevice()))
    LogPrintf("Sign settings write error\n");
}

int32_t EControlProcessor::ApplyBrightness(int32_t level) {
  if (hooks_.SetBrightness) return hooks_.SetBrightness(level);
  int32_t set = std::min<int32_t>(level, manager_.BrightnessLimit);
  settings_.PanelBrightness = static_cast<uint8_t>(std::max<int32_t>(set, 0));
  if (Hardware::Instance().Led().SetBrightness(static_cast<uint8_t>(settings_.Rows * 8), settings_.PanelBrightness) != 0)
    LogPrintf("brightness not set\n");
  return settings_.PanelBrightness;
}

bool EControlProcessor::RunCode(uint8_t code, TStream& s, int32_t fileSize) {
  PlayerProcessState& player = Player();
  switch (code) {
    case kAddEntry1:
    case kAddEntry2:
      manager_.AddEntry(code == kAddEntry1 ? 1 : 2, ReadScheduleEntry(s));
      scheduleUnsaved_ = true;
      return true;
    case kAddTriggerEntry1:
    case kAddTriggerEntry2:
      manager_.AddEntry(code == kAddTriggerEntry1 ? 1 : 2, ReadScheduleEntryEx(s));
      scheduleUnsaved_ = true;
      return true;
    case kClearList1:
      manager_.ClearScheduleList(1);
      scheduleUnsaved_ = true;
      return true;
    case kClearList2:
      manager_.ClearScheduleList(2);
      scheduleUnsaved_ = true;
      return true;
    case kSignGeometry:
      SetSignGeometry(s);
      return true;
    case kSaveState:
      SaveScheduleNow();
      return true;
    case kPlayTimes: {
      AnsiString name = ReadStreamString(s);
      int32_t count = ReadI32(s);
      manager_.PlayMessageTimes(name, count);
      return true;
    }
    case kRenamePair: {
      AnsiString block = ReadStreamString(s);
      AnsiString target = ReadStreamString(s);
      // The source block holds the path up to a NUL; only its bare name in
      // the message folder is used, and the target is a bare name too.
      AnsiString source = BareFileName(AnsiString(block.c_str()));
      AnsiString name = BareFileName(target);
      if (!source.IsEmpty() && !name.IsEmpty()) manager_.FileList().Add(manager_.WorkingFolder() + source, name);
      return true;
    }
    case kDeleteFiles:
      // A delete already running is logged and goes on: the command is not run twice.
      static_cast<void>(manager_.StartDeleteFiles());
      return true;
    case kDateTime:
      LogPrintf("read set sign date time...\n");
      SetDateTimeAndZone(s);
      return true;
    case kUpgrade:
      LogPrintf("Upgrade command accepted...\n");
      player.UpgradeRequested = 1;
      return false;
    case kReboot:
      LogPrintf("Reboot command accepted...\n");
      player.RebootRequested = 1;
      return false;
    case kNothing:
      return true;
    case kLimiter:
      manager_.ReadBrightnessLimiter(s, fileSize);
      SaveScheduleNow();
      return true;
    case kRebootList:
      manager_.ReadRebootSchedule(s);
      SaveScheduleNow();
      return true;
    case kOnOffList:
      manager_.ReadOnOffSchedule(s);
      SaveScheduleNow();
      return true;
    case kErase:
      LogPrintf("Erase Nand Flash command accepted...\n");
      player.EraseRequested = 1;
      return false;
    case kTemperatureOffset:
      settings_.TemperatureOffset = ReadI16(s);
      Save();
      return true;
    case kSignType:
      SetSignType(s);
      return true;
    case kSignSize:
      SetSignSize(s);
      return true;
    case kNetwork:
      SetNetworkSettings(s);
      return true;
    case kAutoBrightness:
      settings_.BrightnessMode = 2;
      Save();
      return true;
    case kBrightnessTable:
      SetBrightnessSchedule(s);
      return true;
    case kFixedBrightness:
      SetFixedBrightness(s);
      return true;
    case kLedDebug:
      if (hooks_.LedDebugMode)
        hooks_.LedDebugMode();
      else
        Hardware::Instance().Led().DebugMode();
      LogPrintf("Running for %u seconds\n",
                static_cast<unsigned>((static_cast<uint32_t>(GetFrameClockMs()) - player.StartTimeMs) / 1000));
      return true;
    case kGlobalVariable:
      SetGlobalVariable(s);
      return true;
    case kSoftId:
      SetSoftId(s);
      return true;
    case kExit:
      LogPrintf("Exit command accepted...\n");
      player.QuitRequested = 1;
      return false;
    default:
      return false;
  }
}

void EControlProcessor::SetSignGeometry(TStream& s) {
  // The scheduler's display window in pixels: width, height, left, top;
  // the width is the sign's columns, the height whole lines of the row
  // height. The record ends there, so a following code 4 runs. A new size
  // is taken as the sign size command takes it (stored, with the default
  // message of that size, and the sign started again in it): a geometry
  // changed under the playing message alone would leave the sign reopening
  // a message it can no longer load and drawing nothing.
  const int16_t width = ReadI16(s);
  const int16_t height = ReadI16(s);
  ReadI16(s);
  ReadI16(s);
  const int32_t lines = height > 0 ? height / kRowHeight : 0;
  if (!SignSizeAllowed(width, lines)) {
    LogPrintf("Display window %dx%d refused: outside 1-%dx%d-%d\n", width, height, kMaxSignColumns, kRowHeight,
              kMaxSignRows * kRowHeight);
    return;
  }
  if (width == settings_.Columns && lines == settings_.Rows) return;
  ApplySignSize(width, lines);
}

void EControlProcessor::SetDateTimeAndZone(TStream& s) {
  uint8_t timeFlag = ReadU8(s);
  double time = ReadF64(s);
  uint8_t dateFlag = ReadU8(s);
  double date = ReadF64(s);
  uint8_t zoneFlag = ReadU8(s);
  uint8_t zone[172];
  s.ReadBuffer(zone, sizeof zone);
  const int32_t bias = static_cast<int32_t>(zone[0] | (zone[1] << 8) | (zone[2] << 16) |
                                            (static_cast<uint32_t>(zone[3]) << 24));
  // A bias beyond a day is no zone: the zone part is left out.
  const bool zoneValid = zoneFlag && bias >= -kMaxZoneBiasMinutes && bias <= kMaxZoneBiasMinutes;
  if (zoneFlag && !zoneValid) LogPrintf("Wrong time zone!!\n");
  if (dateFlag || timeFlag) {
    // The time is the PC's UTC date-time; the date is the sign's own date,
    // as the operator chose it. The sign's wall clock, in the zone it is
    // to run in, gets that date with the time of day the UTC moment has
    // there; the clocks take that moment in UTC.
    ClockZone clockZone;
    clockZone.Fixed = zoneValid;
    clockZone.BiasMinutes = bias;
    const TDateTime day = dateFlag ? date : ZoneToday(hooks_.Now ? hooks_.Now() : Now(), clockZone);
    SystemTimeRecord record{};
    if (!SignClockRecord(time, day, clockZone, record)) {
      LogPrintf("Wrong date or time!!\n");
    } else if (hooks_.SetClock) {
      hooks_.SetClock(record);
    } else {
      SetSystemClock(record);
    }
  }
  if (zoneValid) {
    ReportWriteFailure("Time zone write error\n", [this, bias] {
      if (hooks_.SetTimeZone)
        hooks_.SetTimeZone(bias);
      else
        ::SetTimeZone(bias);
    });
    Player().TimeZoneChanged = 1;
  }
}

void EControlProcessor::SetSignType(TStream& s) {
  uint32_t type = ReadU32(s);
  settings_.SignType = type;
  settings_.ColourFlag = type > 0xFFFF;
  Save();
  if (hooks_.RebuildFont) hooks_.RebuildFont();
}

void EControlProcessor::SetSignSize(TStream& s) {
  int32_t columns = ReadI32(s);
  int32_t rows = ReadI32(s);
  if (!SignSizeAllowed(columns, rows)) return;
  ApplySignSize(columns, rows);
}

void EControlProcessor::ApplySignSize(int32_t columns, int32_t rows) {
  settings_.Columns = static_cast<uint16_t>(columns);
  settings_.Rows = static_cast<uint16_t>(rows);
  LogPrintf(" [Size: %dX%d] ", columns, rows);
  Save();
  if (hooks_.RefreshSignInfo) hooks_.RefreshSignInfo();
  std::string def = "__DEF__" + MessageExtForRows(rows);
  Player().DefaultMessageName = def;
  manager_.SetDefaultMessageName(def.c_str());
  ApplyBrightness(settings_.PanelBrightness);
  std::string program = manager_.ProgramFolder().c_str();
  ::unlink((program + kList2FileName).c_str());
  ::unlink((program + kOldStateFileName).c_str());
  Player().RebootRequested = 1;
}

void EControlProcessor::SetNetworkSettings(TStream& s) {
  const NetworkRecord r = ReadNetworkRecord(s);
  if (!r.Valid()) {
    LogPrintf("Wrong IP format!!\n");
    return;
  }
  NetworkNow now = hooks_.GetEth0Address && hooks_.GetDefaultGateway ? NetworkNow() : SystemNetworkNow();
  if (hooks_.GetEth0Address) {
    now.Ip.clear();
    now.Mask.clear();
    hooks_.GetEth0Address(now.Ip, now.Mask);
  }
  if (hooks_.GetDefaultGateway) {
    now.Gateway.clear();
    hooks_.GetDefaultGateway(now.Gateway);
  }
  // Only an address of exactly the MAC form reaches the settings file.
  if (r.MacValid()) WriteMacText(settings_, r.Mac);
  std::string text;
  for (const std::string& line : Eth0SettingLines(settings_.MacText, r, now)) {
    LogPrintf("%s", line.c_str());
    text += line;
  }
  std::string path = Hardware::Instance().Paths().SystemFile(kEth0SettingFile);
  // A folder that could not be made fails the write below, which is logged.
  static_cast<void>(EnsureParentFolder(path));
  if (!WriteWholeFile(path, text.data(), text.size())) {
    LogPrintf("%s write error...\n", kEth0SettingFile);
    return;
  }
  settings_.Ip = IpTextToAddress((r.Ip.empty() ? now.Ip : r.Ip).c_str());
  settings_.Netmask = IpTextToAddress((r.Ip.empty() ? now.Mask : r.Mask).c_str());
  settings_.Gateway = IpTextToAddress((r.Gateway.empty() ? now.Gateway : r.Gateway).c_str());
  Save();
  if (hooks_.System) {
    if (hooks_.System->Run({"/etc/init.d/ifconfig-eth0"}) != 0)
      LogPrintf("network not restarted: the settings take effect at the next start\n");
    // A diagnostic copy of the route table only: nothing reads it back.
    static_cast<void>(hooks_.System->Run({"route"}, Hardware::Instance().Paths().SystemFile(kRouteInfoFile)));
  }
}

void EControlProcessor::SetBrightnessSchedule(TStream& s) {
  std::array<uint8_t, 12> table{};
  s.ReadBuffer(table.data(), 12);
  settings_.BrightnessTable = table;
  settings_.BrightnessMode = 1;
  LogPrintf("Set ScheduleBrightness\n");
  Save();
}

void EControlProcessor::SetFixedBrightness(TStream& s) {
  uint8_t level = ReadU8(s);
  settings_.BrightnessMode = 0;
  LogPrintf("SetBrightness=%d\n", level);
  settings_.FixedLevel = level;
  if (ApplyBrightness(level) > 0) Save();
}

void EControlProcessor::SetSoftId(TStream& s) {
  settings_.SoftId = ReadU16(s);
  LogPrintf("NewSoftID=%u\n", static_cast<unsigned>(settings_.SoftId));
  Save();
}

GlobalVariableRecord ReadGlobalVariableRecord(TStream& s) {
  GlobalVariableRecord r;
  r.Index = ReadU16(s);
  r.Text = ReadStreamString(s);
  s.ReadBuffer(r.Colours.data(), 8);
  return r;
}

void EControlProcessor::SetGlobalVariable(TStream& s) {
  const GlobalVariableRecord r = ReadGlobalVariableRecord(s);
  // The table has 50 slots; other indexes are read and dropped.
  if (r.Index >= kGlobalVariableCount) return;
  if (hooks_.SetGlobalVariable) hooks_.SetGlobalVariable(r.Index, r.Text, r.Colours);
  globalsChanged_ = true;
}

std::string StoreCommandFileAhead(const std::string& commandFile, EScheduleManager* manager,
                                  const SignSettings& settings,
                                  const std::function<bool(const SignSettings&)>& saveSettings,
                                  const std::function<NetworkNow()>& networkNow) {
  TMemoryStream s;
  if (!LoadFileToStream(commandFile, s)) return std::string();
  KeptCopies kept;
  for (int32_t i = 0; i < kGlobalVariableCount; ++i) {
    const GlobalVariable slot = GlobalVariables().Get(i);
    kept.Variables.Set(i, slot.Text, slot.Colours);
  }
  if (manager) kept.Schedule = manager->StateCopy();
  kept.Settings = settings;
  kept.Settings.MacText = ReadMacText(settings);
  const SignSettings settingsBefore = kept.Settings;
  const CutRecord cut = WalkControlRecords(s, &kept);
  if (cut.Number > 0) {
    // The run refuses such a file whole: nothing of it is stored either. A
    // code the sign does not know is refused by the access check before
    // the file is stored; here it only keeps anything from being stored.
    const std::string text = CutRecordText("Control.cmd", cut);
    LogPrintf("%s\n", text.c_str());
    return cut.Unknown ? std::string() : "[sign] " + text + "...";
  }
  // Each part is written whole or not at all; when a later part fails, the
  // parts stored before it are put back, so the sign keeps what it had. A
  // part that cannot be put back is told as well: the sign then keeps
  // something the PC was told it refused.
  std::string refusal;
  const auto refuse = [&refusal](const char* what) {
    LogPrintf("%s write error\n", what);
    refusal += std::string(refusal.empty() ? "" : " ") + "[sign] " + what + " write error...";
  };
  const auto putBack = [&refuse](bool putBackStored, const char* what) {
    if (putBackStored) return;
    LogPrintf("%s not put back: ", what);
    refuse(what);
  };
  bool variablesStored = false, scheduleStored = false, networkStored = false;
  std::string networkBefore;
  PathKind networkKind = PathKind::Missing;
  bool networkRead = false;
  const std::string networkPath = Hardware::Instance().Paths().SystemFile(kEth0SettingFile);
  const auto putEverythingBack = [&] {
    if (variablesStored) putBack(GlobalVariables().Save(GlobalVariablesPath()), "Global variables");
    if (scheduleStored) putBack(manager->SaveScheduleState(), "Schedule");
    if (networkStored)
      // A file that was there but could not be read cannot be put back;
      // it is told, never deleted.
      putBack(networkKind == PathKind::Missing ? ::unlink(networkPath.c_str()) == 0
              : networkRead                    ? WriteWholeFile(networkPath, networkBefore.data(), networkBefore.size())
                                               : false,
              kEth0SettingFile);
  };
  if (kept.VariablesChanged) {
    if (!kept.Variables.Save(GlobalVariablesPath())) {
      refuse("Global variables");
      return refusal;
    }
    variablesStored = true;
  }
  if (manager && kept.ScheduleChanged) {
    // The state files are written together: a failure leaves them as
    // they were.
    if (!manager->StoreState(kept.Schedule, kept.Settings)) {
      refuse("Schedule");
      putEverythingBack();
      return refusal;
    }
    scheduleStored = true;
  }
  if (kept.NetworkChanged) {
    // The file the sign's network scripts read is stored with the rest,
    // from the same lines the run writes.
    networkKind = KindOfPath(networkPath);
    networkRead = networkKind == PathKind::Regular && ReadRegularFile(networkPath, networkBefore, 1 << 16);
    std::string text;
    for (const std::string& line :
         Eth0SettingLines(kept.Settings.MacText, kept.Network, networkNow ? networkNow() : SystemNetworkNow()))
      text += line;
    if (!EnsureParentFolder(networkPath) || !WriteWholeFile(networkPath, text.data(), text.size())) {
      refuse(kEth0SettingFile);
      putEverythingBack();
      return refusal;
    }
    networkStored = true;
  }
  if (kept.SettingsChanged && saveSettings && !saveSettings(kept.Settings)) {
    refuse("Sign settings");
    putEverythingBack();
    // The settings' own failure is told already; a record that cannot be
    // written back either is logged.
    if (!saveSettings(settingsBefore)) LogPrintf("Sign settings not put back\n");
    return refusal;
  }
  return std::string();
}
