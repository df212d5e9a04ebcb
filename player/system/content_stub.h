// What the process needs of the player's content layer: the sign-
// information fields read at start, the message loader and (stand-ins
// until they are written) the fixed messages. The stand-ins write no message files, so
// that no placeholder ever takes the place of a real default message.
#pragma once

#include <cstdint>
#include <string>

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

class EContentStub {
 public:
  // Fills the summary from the settings and this machine; returns 0.
  int GetSignInfo(SignInfoSummary& info, const SignSettings& settings, int dataPortBaud);
  // The message loader: 0 when the message is loaded (or was, unchanged),
  // else -1.
  int LoadMessageFile(const std::string& path);
  void WriteDefaultMessage(const std::string& path);
  void WriteBackgroundMessage(const std::string& path);
  void WriteInfoMessage(const std::string& path);
  void LoadGlobalVariables() {}
};
