/*
 * Builds and wires the link objects of the running player. ProcessHooks and ProcessControlHooks
 * turn the process's sensors, brightness, frame player and settings into hook tables for the
 * schedule manager and the control processor. The constructor builds the manager first, installs
 * the received files left from before, then builds the control processor, the transfer receiver
 * and the received stream, each taking the ones before it. It ends by giving the process closures
 * that call into the manager; the destructor clears them and the live-view sink. The remaining
 * methods hand the link service's calls to the transfer receiver.
 */
#include "player/system/player_link.h"

#include <cstdint>
#include <string>
#include <vector>

#include "player/content/brightness.h"
#include "player/foundation/global_variables.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/render/present_frame.h"
#include "player/content/sign_info.h"
#include "player/foundation/system_clock.h"
#include "player/hardware/hardware.h"
#include "player/system/content_hooks.h"
#include "player/system/control_commands.h"
#include "player/system/ini_file.h"
#include "player/system/access_levels.h"
#include "player/system/pending_installs.h"
#include "player/system/player_process.h"
#include "player/system/player_state.h"
#include "player/system/received_stream.h"
#include "player/system/schedule_manager.h"
#include "player/system/transfer_receiver.h"
#include "player/render/jbitmap.h"

namespace {

// Every hook captures the process by reference, so the table must not outlive it. Each brightness
// hook copies the level the brightness object ends on into Settings.PanelBrightness, so the
// settings keep what the panel really has.
ScheduleHooks ProcessHooks(EPlayerProcess& p) {
  ScheduleHooks h;
  h.TemperatureC = [&p] { return p.Sensors.Temperature.load(); };
  h.LightLevel = [&p] { return p.Sensors.LightLevel.load(); };
  h.SetBrightness = [&p](int32_t level) {
    EBrightness& brightness = p.PanelBrightness();
    brightness.SetBrightness(level);
    p.Settings.PanelBrightness = brightness.Current;
  };
  h.SetBrightnessLimit = [](int32_t limit) { Brightness().Limit = limit; };
  // The slot and automatic levels are sent by the brightness object itself;
  // the settings keep the level the panel has, which a new sign size sends
  // again.
  h.ApplyBrightnessSchedule = [&p] {
    EBrightness& brightness = p.PanelBrightness();
    // The sensor's reading is copied in first so the schedule works on the current light level,
    // not the one from the last call.
    brightness.LightLevel = p.Sensors.LightLevel.load();
    brightness.ApplyBrightnessSchedule(p.Settings.BrightnessTable);
    p.Settings.PanelBrightness = brightness.Current;
  };
  h.UpdateAutoBrightness = [&p] {
    EBrightness& brightness = p.PanelBrightness();
    brightness.LightLevel = p.Sensors.LightLevel.load();
    brightness.UpdateAutoBrightness();
    p.Settings.PanelBrightness = brightness.Current;
  };
  // A pass counts as running while frames play, while a loaded message waits to play (PlayFlag),
  // or while a load request waits (MessagePending).
  h.PassRunning = [&p] { return (p.FramePlayer && p.FramePlayer->Running()) || p.PlayFlag || p.MessagePending; };
  h.LoadMessage = [&p](const AnsiString& path) {
    // The playing message is stopped and the new one only queued through StartMessage; the main
    // loop's DisplayStep loads it. An empty path queues an empty name.
    if (p.FramePlayer) p.FramePlayer->Stop();
    p.StartMessage(path.IsEmpty() ? std::string() : std::string(path.c_str()));
  };
  return h;
}

ControlHooks ProcessControlHooks(EPlayerProcess& p) {
  ControlHooks h;
  h.SetBrightness = [&p](int32_t level) {
    EBrightness& brightness = p.PanelBrightness();
    brightness.SetBrightness(level);
    p.Settings.PanelBrightness = brightness.Current;
    // Returns the level the settings hold after the call, which the caller gets instead of the
    // level it asked for.
    return static_cast<int32_t>(p.Settings.PanelBrightness);
  };
  h.SetGlobalVariable = [](int32_t index, const AnsiString& text, const std::array<uint8_t, 8>& colours) {
    GlobalVariables().Set(index, text, colours);
  };
  // A failed write reaches the command file's run, which reports it.
  h.SaveGlobalVariables = [] { SaveGlobalVariables(); };
  h.System = &p.SystemCommands;
  // The content hooks are added to this same table.
  AddContentHooks(h, p.Settings, p.SignInfo, PlayerFolders().ProgramFolder);
  return h;
}

}  // namespace

EPlayerLink::EPlayerLink(EPlayerProcess& process, ELinkPort& port) : process_(process) {
  EPlayerProcess& p = process;
  const AnsiString& program = PlayerFolders().ProgramFolder;
  manager_ = std::make_unique<EScheduleManager>(program, p.Settings, ProcessHooks(p));
  EScheduleManager* manager = manager_.get();
  // The name comes from the process state, which PlayerInit sets before it asks for the receiver.
  manager->SetDefaultMessageName(Player().DefaultMessageName.c_str());
  // Files received whole before a power cut are installed now; what was
  // cut off is deleted.
  {
    const PlayerFolderSet& f = PlayerFolders();
    std::vector<std::string> folders;
    // Folders with an empty name are skipped; ExtFont sits below the program folder.
    for (const AnsiString& folder : {program, f.MessageFolder, f.VideoFolder, f.AnimationFolder, program + "ExtFont/"})
      if (!folder.IsEmpty()) folders.emplace_back(folder.c_str());
    RecoverPendingInstalls(manager->FileList(), folders);
    // Renames the pairs that recovery put on the file list into place.
    manager->FileListUpkeep();
  }
  // The on/off state is known before the information screen is written.
  manager->UpdateDisplayOnOff();
  // StartupInputs reads this closure and takes the display as on when it is unset.
  p.DisplayOnState = [manager] { return manager->DisplayOn != 0; };
  control_ = std::make_unique<EControlProcessor>(*manager, p.Settings, ProcessControlHooks(p));
  EControlProcessor* control = control_.get();
  // Set only here because the manager is built before the processor it calls.
  manager->Hooks().RunControlFile = [control] { control->ProcessControlFile(); };

  TransferReceiverConfig config;
  config.ProgramFolder = program;
  {
    AccessPasswords passwords = ReadAccessPasswords(SettingsFilePath(program.c_str() ? program.c_str() : ""));
    config.FullPasswordHash = passwords.FullHash;
    config.LimitedPasswordHash = passwords.LimitedHash;
  }
  LedStatusRecord status;
  // A status that cannot be read is zeros: hardware id 0.
  static_cast<void>(ReadLedStatus(status));
  uint8_t hardwareId = status.HardwareId();
  // Read once and captured by value: a later change of the LED status is not seen by the receiver.
  config.HardwareId = [hardwareId] { return hardwareId; };
  config.SoftId = [&p] { return p.Settings.SoftId; };
  config.HardIdWindowStart = [] { return Player().HardIdWindowStart; };
  config.SignType = [&p] { return p.Settings.SignType; };
  config.SetClock = [](const SystemTimeRecord& t) { SetSystemClockQuiet(t); };
  // Fills the process's shared sign-information record from the settings, sensors, brightness and
  // schedule, then hands out a copy of it.
  config.FillSignInfo = [&p, manager](SignInfoBlock& out) {
    SignInfoInputs in = SettingsSignInfoInputs(p.Settings, p.SignInfo);
    in.SensorTemperature = p.Sensors.Temperature;
    EBrightness& brightness = Brightness();
    brightness.LightLevel = p.Sensors.LightLevel.load();
    in.LightValue = brightness.LightValue();
    in.BrightnessLimited = brightness.Limited;
    in.Brightness = brightness.Current;
    // Nothing plays before the first schedule tick: an empty name.
    AnsiString playing = manager->CurrentPlayFile();
    in.PlayingName = playing.IsEmpty() ? std::string() : std::string(playing.c_str());
    in.DisplayOn = manager->DisplayOn != 0;
    SetSignInfoSettingsCheck(ProcessSignInfo(), p.Settings.ReadFromEeprom);
    // A LED status that cannot be read is sent as zeros (ReadLedStatus).
    static_cast<void>(GetSignInfo(ProcessSignInfo(), in));
    out = ProcessSignInfo();
  };
  config.WriteOnOffSchedule = [manager](TStream& out) { manager->WriteOnOffSchedule(out); };
  config.WriteRebootSchedule = [manager](TStream& out) { manager->WriteRebootSchedule(out); };
  config.WriteBrightnessLimiter = [manager](TStream& out) { manager->WriteBrightnessLimiter(out); };
  // The receiver takes the config by move, so config is not used after this. AttachStream lets the
  // receiver pass what it gets to the stream built on it.
  transfer_ = std::make_unique<EDataTransfer>(std::move(config), port);
  stream_ = std::make_unique<EReceivedStream>(*transfer_, p.Settings, manager);
  transfer_->AttachStream(*stream_);
  // What a command file changes of what the sign keeps is stored before the
  // PC hears it arrived: storage that fails is the PC's error.
  stream_->SetCommandFileCheck([manager, &p](const std::string& path) {
    return StoreCommandFileAhead(path, manager, p.Settings, [](const SignSettings& settings) {
      return SaveSignSettings(settings, Hardware::Instance().EepromDevice());
    });
  });
  // While a PC watches the sign, every presented picture is kept for it.
  EReceivedStream* stream = stream_.get();
  SetLiveViewSink([stream, &p](const JBitmap& picture) {
    if (stream->LiveViewState() == 0) return;
    const int32_t w = picture.Width(), h = picture.Height();
    const uint32_t* bits = picture.Bits();
    // The stream takes the size as int16, so larger pictures are dropped. The byte count uses
    // size_t and 4 bytes a pixel: a 192 x 64 picture gives 192 * 64 * 4 = 49152 bytes.
    if (!bits || w <= 0 || h <= 0 || w > INT16_MAX || h > INT16_MAX) return;
    stream->StoreLiveViewFrame(bits, static_cast<size_t>(w) * static_cast<size_t>(h) * 4, static_cast<int16_t>(w),
                               static_cast<int16_t>(h), static_cast<int16_t>(p.Settings.SignType & 0xFFFF));
  });
  // The process gets these closures last, once every object they reach exists.
  p.ScheduleTick = [manager] { manager->ScheduleTick(); };
  p.MessageLoadFailed = [manager](const std::string& path) { manager->MessageLoadFailed(path.c_str()); };
  p.PlayOnce = [manager](const std::string& name) { manager->PlayOnce(name.c_str()); };
}

EPlayerLink::~EPlayerLink() {
  // The sink captures the raw stream pointer; it is removed before the members, the stream among
  // them, are freed after this body.
  SetLiveViewSink(nullptr);
  process_.ScheduleTick = nullptr;
  process_.DisplayOnState = nullptr;
  process_.MessageLoadFailed = nullptr;
  process_.PlayOnce = nullptr;
}

// Each call is handed on unchanged to the transfer receiver.
void EPlayerLink::Receive(const uint8_t* data, size_t n) { transfer_->Receive(data, n); }
void EPlayerLink::StartAfresh() { transfer_->StartAfresh(); }
void EPlayerLink::StopLiveView() { transfer_->StopLiveView(); }
void EPlayerLink::ClearWakeUp() { transfer_->ClearWakeUp(); }
bool EPlayerLink::WakeUpAccepted() const { return transfer_->WakeUpAccepted(); }
uint64_t EPlayerLink::FramesReceived() const { return transfer_->FramesReceived(); }
int EPlayerLink::LiveViewState() const { return transfer_->LiveViewState(); }
uint32_t EPlayerLink::LiveViewStartMs() const { return transfer_->LiveViewStartMs(); }
void EPlayerLink::SendLiveViewFrame() { transfer_->SendLiveViewFrame(); }

std::unique_ptr<ELinkReceiver> MakePlayerLink(EPlayerProcess& process, ELinkPort& port) {
  return std::make_unique<EPlayerLink>(process, port);
}
