// What the process needs of the player's content layer: the sign-
// information fields read at start, the message loader and the player's
// own messages.
#pragma once

#include <cstdint>
#include <string>

#include "player/content/sign_info.h"
#include "player/content/startup_messages.h"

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
  // Fills the process's sign-information record (the LED driver's status
  // among it) and takes the summary from it. Returns 0; -1 when the driver
  // could not be read, when only the texts that do not come from the
  // driver (the player's version, the MAC) are taken.
  [[nodiscard]] int GetSignInfo(SignInfoSummary& info, const SignInfoInputs& inputs);
  // The message loader: 0 when the message is loaded (or was, unchanged),
  // else -1.
  [[nodiscard]] int LoadMessageFile(const std::string& path);
  // The player's own messages (see player/content/startup_messages.h).
  // False when a message could not be written (logged).
  [[nodiscard]] bool WriteDefaultMessage(const std::string& path, const StartupMessageInputs& in);
  [[nodiscard]] bool WriteBackgroundMessage(const std::string& path, const StartupMessageInputs& in);
  [[nodiscard]] bool WriteInfoMessage(const std::string& path, const StartupMessageInputs& in);
};
