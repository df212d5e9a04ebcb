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

namespace {

// Reads the fields of a record as the run reads them; false for a code that
// ends the run. With `kept`, the record's change of what the sign keeps is
// applied to its copies as the run applies it to the live state.
bool ReadControlRecord(uint8_t code, TStream& s, int32_t fileSize, KeptCopies* kept) {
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
      const std::string ip = ReadText8(s), mask = ReadText8(s), gateway = ReadText8(s), mac = ReadText8(s);
      const bool macOnly = ip.empty() && mask.empty() && gateway.empty() && !mac.empty();
      if (!macOnly && !(IsDottedIpAddress(ip) && IsDottedIpAddress(mask) && IsDottedIpAddress(gateway))) return true;
      if (SignSettings* st = settings(true)) {
        if (mac.size() == 17 && IsValidMacAddress(mac.c_str())) st->MacText = mac;
        if (!ip.empty()) {
          st->Ip = IpTextToAddress(ip.c_str());
          st->Netmask = IpTextToAddress(mask.c_str());
        }
        if (!gateway.empty()) st->Gateway = IpTextToAddress(gateway.c_str());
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
    case kUpgrade:
    case kReboot:
    case kErase:
    case kExit:
      return false;
    default:
      return true;  // no fields
  }
}

}  // namespace

int32_t FirstRefusedControlCode(TStream& s, uint8_t granted) {
  const int32_t fileSize = s.Size;
  try {
    uint8_t code = 0;
    while (s.Read(&code, 1) == 1) {
      if (ControlCodeAccessLevel(code) > granted) return code;
      if (!ReadControlRecord(code, s, fileSize, nullptr)) break;
    }
  } catch (const EReadError&) {
    // A record cut short ends the run there.
  }
  return -1;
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
  const AnsiString found = FindAnySpelling(manager_.ProgramFolder(), "control.cmd");
  return found.IsEmpty() ? std::string(manager_.ProgramFolder().c_str()) + "control.cmd" : std::string(found.c_str());
}

void EControlProcessor::ProcessControlFile() {
  std::string path = ControlPath();
  TMemoryStream s;
  bool opened = LoadFileToStream(path, s);
  globalsChanged_ = false;
  scheduleUnsaved_ = false;
  if (opened) RunCommands(s, s.Size);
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
  manager_.SaveScheduleState();
}

void EControlProcessor::Save() {
  if (hooks_.SaveSettings)
    hooks_.SaveSettings();
  else
    SaveSignSettings(settings_, Hardware::Instance().EepromDevice());
}

int32_t EControlProcessor::ApplyBrightness(int32_t level) {
  if (hooks_.SetBrightness) return hooks_.SetBrightness(level);
  int32_t set = std::min<int32_t>(level, manager_.BrightnessLimit);
  settings_.PanelBrightness = static_cast<uint8_t>(std::max<int32_t>(set, 0));
  Hardware::Instance().Led().SetBrightness(static_cast<uint8_t>(settings_.Rows * 8), settings_.PanelBrightness);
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
      manager_.StartDeleteFiles();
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
  std::string ip = ReadText8(s), mask = ReadText8(s), gateway = ReadText8(s), mac = ReadText8(s);
  bool macOnly = ip.empty() && mask.empty() && gateway.empty() && !mac.empty();
  if (!macOnly && !(IsDottedIpAddress(ip) && IsDottedIpAddress(mask) && IsDottedIpAddress(gateway))) {
    LogPrintf("Wrong IP format!!\n");
    return;
  }
  std::string curIp, curMask, curGateway;
  if (hooks_.GetEth0Address) {
    hooks_.GetEth0Address(curIp, curMask);
  } else {
    char a[16] = {0}, m[16] = {0};
    GetEth0Address(a, m);
    curIp = a;
    curMask = m;
  }
  if (hooks_.GetDefaultGateway) {
    hooks_.GetDefaultGateway(curGateway);
  } else {
    char g[16] = {0};
    GetDefaultGateway(g);
    curGateway = g;
  }
  // Only an address of exactly the MAC form reaches the settings file.
  if (mac.size() == 17 && IsValidMacAddress(mac.c_str())) WriteMacText(settings_, mac);
  std::string text;
  char line[128];
  std::snprintf(line, sizeof line, "MAC=%s\n", settings_.MacText.c_str());
  LogPrintf("%s", line);
  text += line;
  if (!ip.empty())
    std::snprintf(line, sizeof line, "IP=%s \nMask=%s\n", ip.c_str(), mask.c_str());
  else
    std::snprintf(line, sizeof line, "IP=%s\nMask=%s\n", curIp.c_str(), curMask.c_str());
  LogPrintf("%s", line);
  text += line;
  std::snprintf(line, sizeof line, "Gateway=%s\n", (gateway.empty() ? curGateway : gateway).c_str());
  LogPrintf("%s", line);
  text += line;
  std::string path = Hardware::Instance().Paths().SystemFile(kEth0SettingFile);
  EnsureParentFolder(path);
  if (!WriteWholeFile(path, text.data(), text.size())) {
    LogPrintf("%s write error...\n", kEth0SettingFile);
    return;
  }
  settings_.Ip = IpTextToAddress((ip.empty() ? curIp : ip).c_str());
  settings_.Netmask = IpTextToAddress((ip.empty() ? curMask : mask).c_str());
  settings_.Gateway = IpTextToAddress((gateway.empty() ? curGateway : gateway).c_str());
  Save();
  if (hooks_.System) {
    hooks_.System->Run({"/etc/init.d/ifconfig-eth0"});
    hooks_.System->Run({"route"}, Hardware::Instance().Paths().SystemFile(kRouteInfoFile));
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
                                  const std::function<bool(const SignSettings&)>& saveSettings) {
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
  try {
    uint8_t code = 0;
    while (s.Read(&code, 1) == 1)
      if (!ReadControlRecord(code, s, s.Size, &kept)) break;
  } catch (const EReadError&) {
    // A record cut short ends the run of the file there as well.
  }
  // Each part is written whole or not at all; when a later part fails, the
  // parts stored before it are put back, so the sign keeps what it had.
  if (kept.VariablesChanged && !kept.Variables.Save(GlobalVariablesPath())) {
    LogPrintf("Global variables write error\n");
    return "[sign] Global variables write error...";
  }
  const auto putVariablesBack = [&] {
    if (kept.VariablesChanged) GlobalVariables().Save(GlobalVariablesPath());
  };
  if (manager && kept.ScheduleChanged && !manager->StoreState(kept.Schedule, kept.Settings)) {
    LogPrintf("Schedule write error\n");
    putVariablesBack();
    manager->SaveScheduleState();
    return "[sign] Schedule write error...";
  }
  if (kept.SettingsChanged && saveSettings && !saveSettings(kept.Settings)) {
    LogPrintf("Sign settings write error\n");
    putVariablesBack();
    if (manager && kept.ScheduleChanged) manager->SaveScheduleState();
    saveSettings(settingsBefore);
    return "[sign] Sign settings write error...";
  }
  return std::string();
}
