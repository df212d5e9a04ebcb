/*
 * Sets the control hooks that touch the message model. RebuildFont rebuilds the sign font from the
 * program folder for the colour flag. RefreshSignInfo sets the player's geometry and refills the
 * sign-information record. The settings and summary are captured by reference, and the folder by
 * copy.
 */
#include "player/system/content_hooks.h"

#include "player/content/message_model.h"
#include "player/foundation/player_folders.h"
#include "player/content/sign_info.h"
#include "player/system/control_commands.h"
#include "player/system/frame_player_host.h"
#include "player/system/process_content.h"
#include "player/system/sign_settings.h"

// The 8 is the pixel height of one row.
void SyncPlayerGeometry(const SignSettings& settings) { SetPlayerGeometry(settings.Columns, settings.Rows, 8); }

SignInfoInputs SettingsSignInfoInputs(const SignSettings& settings, const SignInfoSummary& known) {
  SignInfoInputs in;
  in.Columns = settings.Columns;
  in.Rows = settings.Rows;
  in.SoftId = settings.SoftId;
  in.BrightnessMode = settings.BrightnessMode;
  in.TemperatureOffset = settings.TemperatureOffset;
  in.MacText = ReadMacText(settings);
  const AnsiString& media = PlayerFolders().MessageFolder;
  // An empty message folder is reported as the current folder.
  in.MediaFolder = media.IsEmpty() ? "." : media.c_str();
  // The settings do not hold the kernel version or the data port rate, so both come from the
  // start-up summary.
  in.KernelVersion = known.KernelVersion;
  in.DataPortBaud = known.DataPortBaud;
  return in;
}

void AddContentHooks(ControlHooks& hooks, const SignSettings& settings, const SignInfoSummary& known,
                     const AnsiString& programFolder) {
  hooks.RebuildFont = [&settings, programFolder] {
    // ColourFlag is read when the hook runs, so a sign type stored after the hooks were set still
    // counts.
    RebuildSignFontBetweenPasses(programFolder, settings.ColourFlag ? 1 : 0);
  };
  hooks.RefreshSignInfo = [&settings, &known] {
    SyncPlayerGeometry(settings);
    // A LED status that cannot be read is kept as zeros (ReadLedStatus).
    static_cast<void>(GetSignInfo(ProcessSignInfo(), SettingsSignInfoInputs(settings, known)));
  };
}
