// Process-wide state of the player: the exit flags and their exit codes, the
// program folders and the counters of the main loop. The main thread and the
// link thread share it; flags are atomic bytes written by one side and polled
// by the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

enum PlayerExitCode : int32_t {
  kExitQuit = 0,
  kExitTimeZone = 1,
  kExitReboot = 2,
  kExitUpgrade = 3,
  kExitErase = 4,
};

// The version text of this player (four blanks between number and date).
extern const char* const kPlayerVersionText;

struct PlayerProcessState {
  std::string DefaultMessageName;
  std::string BackgroundMessageName;

  std::atomic<uint8_t> LinkStopRequested{0};
  std::atomic<uint8_t> RebootRequested{0};
  std::atomic<uint8_t> UpgradeRequested{0};
  std::atomic<uint8_t> EraseRequested{0};
  std::atomic<uint8_t> QuitRequested{0};
  std::atomic<uint8_t> TimeZoneChanged{0};
  int32_t ExitCode = 0;

  std::atomic<uint8_t> FpgaStopped{0};
  std::atomic<int32_t> IdleCounter{0};
  uint32_t StartTimeMs = 0;
  uint32_t HardIdWindowStart = 0;
  std::atomic<uint8_t> ConsoleDebugMode{0};

  int32_t DisplayMode = 256;  // from the sign-information record
  int32_t ColourCount = 0;
  int32_t ColourMode = 4;     // derived from DisplayMode
  int32_t DataPortBaud = 9600;

  // Back to the values at process start.
  void Reset();
};

// The one process state.
PlayerProcessState& Player();

// The exit code of the first raised flag in the order reboot (2), upgrade
// (3), erase (4), quit (0), time-zone change (1); -1 when none is raised.
int32_t PendingExitCode(const PlayerProcessState& state);

// Colour mode of the sign from the display mode of the sign information:
// 256 gives 2; 768/769 254; 1024/1025 253; 1280/1281 252; 1536/1537 251;
// 1792/1793 250; any other value keeps the initial mode 4.
int32_t ColourModeFromDisplayMode(int32_t displayMode);

// Message file extension for a number of text rows: ".S8" + chr(64 + rows).
std::string MessageExtForRows(int rows);
