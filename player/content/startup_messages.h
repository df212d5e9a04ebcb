// The player's own messages, written at start-up in the message-file form
// it loads (version 401): the default message (blank lines), the background
// message (a background frame tiling a built-in picture) and the
// information screen (versions, size and network settings).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "player/foundation/ansi_string.h"

struct StartupMessageInputs {
  uint8_t ColourMode = 255;
  int32_t Columns = 0;
  int32_t Rows = 1;
  int32_t RowHeight = 8;
  // 1 = brightness by schedule: ApplyBrightness runs before the background
  // message and the information screen are written.
  uint8_t BrightnessMode = 0;
  std::function<void()> ApplyBrightness;
  // The information screen's values.
  std::string PlayerVersion;
  std::string KernelVersion;
  int32_t HardwareId = 0;
  int32_t DataPortBaud = 9600;
  std::string Ip;
  std::string Mask;
  std::string Gateway;
  std::string Mac;
  bool DisplayOn = true;
};

// Each writer replaces the file whole (see WriteOwnFile): a write that
// fails, or a file of another kind in its place, is logged and leaves what
// was there. WriteDefaultMessage returns 0, or -1 on failure; the others
// true when the file was written.
[[nodiscard]] int32_t WriteDefaultMessage(const AnsiString& name, const StartupMessageInputs& in);
[[nodiscard]] bool WriteBackgroundMessage(const AnsiString& name, const StartupMessageInputs& in);
[[nodiscard]] bool WriteInfoMessage(const AnsiString& name, const StartupMessageInputs& in);
// Fills columns x (rows x row height) pixels with the built-in 52 x 16
// picture, repeated.
void TileBackgroundPicture(uint32_t pixels[], const StartupMessageInputs& in);
