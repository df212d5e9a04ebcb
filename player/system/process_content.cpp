/*
 * Adapts the content layer's free functions to the process: each method forwards to the global
 * function of the same name and turns its result into the int or bool the header promises.
 */
#include "player/system/process_content.h"

#include "player/foundation/file_utils.h"
#include "player/content/message_loader.h"
#include "player/foundation/player_utils.h"

int EProcessContent::GetSignInfo(SignInfoSummary& info, const SignInfoInputs& inputs) {
  SignInfoBlock& record = ProcessSignInfo();
  const int result = ::GetSignInfo(record, inputs);
  // The version and MAC texts are read before the result is checked, so they are filled even when
  // the driver could not be read.
  info.PlayerVersion = InfoText(record, kInfoPlayerVersion, 20);
  info.MacText = InfoText(record, kInfoMac, 18);
  // On failure the remaining fields keep whatever the caller's summary held before.
  if (result != 0) return -1;
  info.KernelVersion = InfoText(record, kInfoKernelVersion, 20);
  info.DisplayMode = InfoU16(record, kInfoSignType);
  info.ColourCount = static_cast<int32_t>(InfoU32(record, kInfoColourCount));
  info.DataPortBaud = static_cast<int32_t>(InfoU32(record, kInfoBaudRate));
  info.HardwareId = record[kInfoHardwareId];
  info.FpgaText = InfoText(record, kInfoFpga, 8);
  return 0;
}

int EProcessContent::LoadMessageFile(const std::string& path) { return ::LoadMessageFile(path.c_str()); }

bool EProcessContent::WriteDefaultMessage(const std::string& path, const StartupMessageInputs& in) {
  // This writer reports success as 0, unlike the background and info writers, whose results are
  // passed on as they stand.
  return ::WriteDefaultMessage(path.c_str(), in) == 0;
}

bool EProcessContent::WriteBackgroundMessage(const std::string& path, const StartupMessageInputs& in) {
  return ::WriteBackgroundMessage(path.c_str(), in);
}

bool EProcessContent::WriteInfoMessage(const std::string& path, const StartupMessageInputs& in) {
  return ::WriteInfoMessage(path.c_str(), in);
}
