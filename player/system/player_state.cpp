/*
 * Keeps the one process-wide player state, a function-local static built on first call, and the
 * helpers that turn its flags and display mode into exit codes, colour modes and message
 * extensions.
 */
#include "player/system/player_state.h"

const char* const kPlayerVersionText = "V1.941    2014.05.19";

void PlayerProcessState::Reset() {
  DefaultMessageName.clear();
  BackgroundMessageName.clear();
  LinkStopRequested = 0;
  RebootRequested = 0;
  UpgradeRequested = 0;
  EraseRequested = 0;
  QuitRequested = 0;
  TimeZoneChanged = 0;
  ExitCode = 0;
  FpgaStopped = 0;
  IdleCounter = 0;
  StartTimeMs = 0;
  HardIdWindowStart = 0;
  ConsoleDebugMode = 0;
  // DisplayMode and ColourMode return to the same start values the struct's initialisers give.
  DisplayMode = 256;
  ColourCount = 0;
  ColourMode = 4;
  DataPortBaud = 9600;
}

PlayerProcessState& Player() {
  static PlayerProcessState state;
  return state;
}

// The checks run in this fixed order, so with reboot and quit both raised the result is 2, not 0.
int32_t PendingExitCode(const PlayerProcessState& s) {
  if (s.RebootRequested) return kExitReboot;
  if (s.UpgradeRequested) return kExitUpgrade;
  if (s.EraseRequested) return kExitErase;
  if (s.QuitRequested) return kExitQuit;
  if (s.TimeZoneChanged) return kExitTimeZone;
  return -1;
}

int32_t ColourModeFromDisplayMode(int32_t displayMode) {
  switch (displayMode) {
    case 256: return 2;
    case 768: case 769: return 254;
    case 1024: case 1025: return 253;
    case 1280: case 1281: return 252;
    case 1536: case 1537: return 251;
    case 1792: case 1793: return 250;
    default: return 4;
  }
}

// For 2 rows, 64 + 2 is 'B', which gives ".S8B".
std::string MessageExtForRows(int rows) {
  std::string ext = ".S8";
  ext += static_cast<char>(64 + rows);
  return ext;
}
