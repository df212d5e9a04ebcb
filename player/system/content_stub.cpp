/*
 * Fills the start-up summary from uname and the settings and forwards message loading to the
 * global loader. The default, background and information messages are only logged, never written.
 * Display mode and hardware id are fixed values, and the FPGA text is left empty.
 */
#include "player/system/content_stub.h"

#include <sys/utsname.h>

#include "player/content/file_utils.h"
#include "player/content/message_loader.h"
#include "player/content/player_utils.h"
#include "player/system/player_state.h"
#include "player/system/sign_settings.h"

int EContentStub::GetSignInfo(SignInfoSummary& info, const SignSettings& settings, int dataPortBaud) {
  utsname name{};
  // When uname fails, the kernel version is left empty.
  info.KernelVersion = uname(&name) == 0 ? name.release : "";
  // Longer releases keep their first 19 characters; a 25-character release loses its last 6.
  if (info.KernelVersion.size() > 19) info.KernelVersion.resize(19);
  info.PlayerVersion = kPlayerVersionText;
  info.DisplayMode = 256;
  info.ColourCount = static_cast<int32_t>(settings.SignType);
  info.DataPortBaud = dataPortBaud;
  info.HardwareId = 0;
  info.FpgaText.clear();
  info.MacText = settings.MacText;
  return 0;
}

// The leading scope operator calls the free loader, not this method of the same name.
int EContentStub::LoadMessageFile(const std::string& path) { return ::LoadMessageFile(path.c_str()); }

void EContentStub::WriteDefaultMessage(const std::string& path) {
  LogPrintf("default message %s not written (no message writer)\n", path.c_str());
}

void EContentStub::WriteBackgroundMessage(const std::string& path) {
  LogPrintf("background message %s not written (no message writer)\n", path.c_str());
}

void EContentStub::WriteInfoMessage(const std::string& path) {
  LogPrintf("information message %s not written (no message writer)\n", path.c_str());
}
