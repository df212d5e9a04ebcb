// What the process needs of the player's content layer: the sign-
// information fields read at start, the message loader and the player's
// own messages.
#pragma once

#include <cstdint>
#include <string>

#include "player/content/startup_messages.h"

struct SignSettings;

// The fields of the sign-information record that start-up uses.
struct SignInfoSummary {
  std::string KernelVersion;
  std::string PlayerVersion;
  int32_t DisplayMode = 256;
  int32_t ColourCount = 0;
  int32_t DataPortBaud = 9600;
  uint8_t HardwareId = 0;
  std::string FpgaText;
  std::string MacText;
};

class EProcessContent {
 public:
  // Fills the summary from the settings and this machine; returns 0.
  int GetSignInfo(SignInfoSummary& info, const SignSettings& settings, int dataPortBaud);
  // The message loader: 0 when the message is loaded (or was, unchanged),
  // else -1.
  int LoadMessageFile(const std::string& path);
  // The player's own messages (see player/content/startup_messages.h).
  void WriteDefaultMessage(const std::string& path, const StartupMessageInputs& in);
  void WriteBackgroundMessage(const std::string& path, const StartupMessageInputs& in);
  void WriteInfoMessage(const std::string& path, const StartupMessageInputs& in);
};
