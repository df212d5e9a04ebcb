// Fuzz program: arbitrary bytes as each file the sign stored and reads back
// by name: the command file (stored ahead as the link stores it, then run),
// the state files of the schedules, a sequence file and the global
// variable table, each looked up under another spelling of its name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "player/foundation/global_variables.h"
#include "player/foundation/player_folders.h"
#include "player/hardware/hardware.h"
#include "player/system/control_commands.h"
#include "player/system/fuzz/fuzz_sign.h"
#include "player/system/play_lists.h"
#include "player/system/player_state.h"
#include "player/system/schedule_manager.h"
#include "player/system/schedule_state.h"
#include "player/system/sign_settings.h"

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzSign sign(false);
  const std::string& program = sign.program;
  // The state files first, read as the start reads them.
  Write(program + kStateFileName, data, size);
  Write(program + kList2FileName, data, size);
  auto manager = std::make_unique<EScheduleManager>(program.c_str(), sign.settings, ScheduleHooks{});
  // The command file: stored ahead, then run.
  Write(program + "CONTROL.CMD", data, size);
  const std::string refusal = StoreCommandFileAhead(
      program + "CONTROL.CMD", manager.get(), sign.settings, [](const SignSettings&) { return true; },
      [] { return NetworkNow{"10.0.0.5", "255.0.0.0", "10.0.0.1"}; });
  ControlHooks hooks;
  hooks.SaveSettings = [] {};
  hooks.SetBrightness = [](int32_t level) { return level; };
  hooks.SetClock = [](const SystemTimeRecord&) {};
  hooks.SetTimeZone = [](int32_t) {};
  hooks.LedDebugMode = [] {};
  hooks.GetEth0Address = [](std::string& ip, std::string& mask) {
    ip = "10.0.0.5";
    mask = "255.0.0.0";
    return 0;
  };
  hooks.GetDefaultGateway = [](std::string& gateway) { gateway = "10.0.0.1"; };
  if (refusal.empty()) EControlProcessor(*manager, sign.settings, hooks).ProcessControlFile();
  std::remove((program + "CONTROL.CMD").c_str());
  // A sequence file and the variable table.
  Write(program + "Movie/Tour.Seq", data, size);
  bool readable = false;
  (void)SequenceItems((program + "Movie/").c_str(), "TOUR.SEQ", &readable);
  Write(program + "GlobalVariables2.DAT", data, size);
  EGlobalVariables table;
  (void)table.Load(GlobalVariablesPath());
  manager.reset();
  Player().Reset();
  return 0;
}
