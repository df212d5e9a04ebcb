/*
 * Builds the player's transfer receiver: a config is filled with the program folder, the two
 * password hashes from "signplayer.ini" and callbacks, and then moved into an EDataTransfer over a
 * link service port. The hardware id is read once here, while the other callbacks look up the
 * current player or schedule at each call.
 */
#include <memory>

#include "player/content/brightness.h"
#include "player/content/player_folders.h"
#include "player/content/player_utils.h"
#include "player/content/password_hash.h"
#include "player/content/sign_info.h"
#include "player/content/system_clock.h"
#include "player/content/clocks.h"
#include "player/system/ini_file.h"
#include "player/system/player_process.h"
#include "player/system/player_state.h"
#include "player/system/schedule_binding.h"
#include "player/system/schedule_manager.h"
#include "player/system/transfer_receiver.h"

namespace {

// Returns the [Access] value as read; only a value that is not empty and is not a hash is logged.
std::string PasswordSetting(EIniFile& ini, const char* key) {
  std::string value = ini.ReadValue("Access", key);
  if (!value.empty() && !IsPasswordHash(value)) {
    // A password in the clear is never taken; the setting must hold a hash.
    LogPrintf("[Access] %s is not a password hash; no client can log in\n", key);
  }
  return value;
}

}  // namespace

std::unique_ptr<ELinkReceiver> MakePlayerTransferReceiver() {
  TransferReceiverConfig config;
  config.ProgramFolder = PlayerFolders().ProgramFolder;
  {
    // A program folder with no buffer gives a bare "signplayer.ini"; the block limits the ini
    // object to these two reads.
    EIniFile ini(std::string(PlayerFolders().ProgramFolder.c_str() ? PlayerFolders().ProgramFolder.c_str() : "") +
                 "signplayer.ini");
    config.FullPasswordHash = PasswordSetting(ini, "FullPassword");
    config.LimitedPasswordHash = PasswordSetting(ini, "LimitedPassword");
  }
  LedStatusRecord status;
  ReadLedStatus(status);
  uint8_t hardwareId = status.HardwareId();
  // Captured by value, so a later change to the LED status is not seen; the other id callbacks
  // give 0 when no player is running.
  config.HardwareId = [hardwareId] { return hardwareId; };
  config.SoftId = [] { return CurrentPlayer() ? CurrentPlayer()->Settings.SoftId : uint16_t{0}; };
  config.HardIdWindowStart = [] { return Player().HardIdWindowStart; };
  config.SignType = [] { return CurrentPlayer() ? CurrentPlayer()->Settings.SignType : 0u; };
  config.SetClock = [](const SystemTimeRecord& t) { SetSystemClockQuiet(t); };
  // Without a player, the settings inputs keep their SignInfoInputs defaults. The result is built
  // in the process-wide sign info block and then copied to out.
  config.FillSignInfo = [](SignInfoBlock& out) {
    SignInfoInputs in;
    if (EPlayerProcess* player = CurrentPlayer()) {
      in.Columns = player->Settings.Columns;
      in.Rows = player->Settings.Rows;
      in.SoftId = player->Settings.SoftId;
      in.BrightnessMode = player->Settings.BrightnessMode;
      in.TemperatureOffset = player->Settings.TemperatureOffset;
      in.MacText = ReadMacText(player->Settings);
      in.SensorTemperature = player->Sensors.Temperature;
      Brightness().LightLevel = player->Sensors.LightLevel.load();
      SetSignInfoSettingsCheck(ProcessSignInfo(), player->Settings.ReadFromEeprom);
    }
    if (EScheduleManager* schedule = ConnectedScheduleManager()) {
      // An empty name has no buffer.
      const AnsiString playing = schedule->CurrentPlayFile();
      in.PlayingName = playing.IsEmpty() ? "" : playing.c_str();
    }
    in.DisplayOn = !Player().FpgaStopped;
    in.MediaFolder = PlayerFolders().MessageFolder.c_str() ? PlayerFolders().MessageFolder.c_str() : ".";
    GetSignInfo(ProcessSignInfo(), in);
    out = ProcessSignInfo();
  };
  // Schedule hooks must be added before the config is moved into the transfer below.
  ConnectScheduleToReceiver(config);
  return std::make_unique<EDataTransfer>(std::move(config), std::make_unique<ELinkServicePort>());
}
