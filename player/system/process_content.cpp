#include "player/system/process_content.h"

#include <sys/utsname.h>

#include "player/foundation/file_utils.h"
#include "player/content/message_loader.h"
#include "player/foundation/player_utils.h"
#include "player/system/player_state.h"
#include "player/system/sign_settings.h"

int EProcessContent::GetSignInfo(SignInfoSummary& info, const SignSettings& settings, int dataPortBaud) {
  utsname name{};
  info.KernelVersion = uname(&name) == 0 ? name.release : "";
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

int EProcessContent::LoadMessageFile(const std::string& path) { return ::LoadMessageFile(path.c_str()); }

void EProcessContent::WriteDefaultMessage(const std::string& path, const StartupMessageInputs& in) {
  ::WriteDefaultMessage(path.c_str(), in);
}

void EProcessContent::WriteBackgroundMessage(const std::string& path, const StartupMessageInputs& in) {
  ::WriteBackgroundMessage(path.c_str(), in);
}

void EProcessContent::WriteInfoMessage(const std::string& path, const StartupMessageInputs& in) {
  ::WriteInfoMessage(path.c_str(), in);
}
