#include "player/system/player_process.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/foundation/clocks.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/global_variables.h"
#include "player/content/logo_file.h"
#include "player/content/message_loader.h"
#include "player/content/message_model.h"
#include "player/content/animation.h"
#include "player/content/back_logo_list.h"
#include "player/content/render_sources.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/system_clock.h"
#include "player/foundation/system_info.h"
#include "player/hardware/display_hardware.h"
#include "player/hardware/hardware.h"
#include "player/content/colour_tables.h"
#include "player/content/brightness.h"
#include "player/content/back_logo_video.h"
#include "player/render/display.h"
#include "player/render/font.h"
#include "player/render/font_list.h"
#include "player/render/jbitmap.h"
#include "player/system/content_hooks.h"
#include "player/system/garbage_list.h"
#include "player/system/ini_file.h"
#include "player/system/player_state.h"

namespace {

const char kInfoMessage[] = "___info___.S89";
// Pixel rows of a text line.
constexpr int32_t kRowHeight = 8;

// The quit flag a termination signal raises (set before the handler is put
// in place; a lock-free atomic store is safe in a handler).
std::atomic<uint8_t>* g_quitOnSignal = nullptr;
void QuitOnSignal(int) {
  if (g_quitOnSignal) g_quitOnSignal->store(1);
}

}  // namespace

PlayerIniValues ReadPlayerIni(const std::string& path) {
  PlayerIniValues v;
  EIniFile ini(path);
  v.Readable = ini.Readable();
  if (!v.Readable) return v;
  // A port outside 1-65535 would be cut to another 16-bit number, and a
  // value that is not all decimal digits ("0x5DC0", "24000abc") would be
  // read as the digits it holds: the sign says so and listens on its
  // default port.
  const std::string written = ini.ReadValue("Internet", "Port");
  if (!written.empty()) {
    const bool digits = written.size() <= 9 && written.find_first_not_of("0123456789") == std::string::npos;
    const int32_t port = digits ? ini.ReadInteger("Internet", "Port", 0) : 0;
    if (port >= 1 && port <= 65535)
      v.TcpPort = static_cast<uint16_t>(port);
    else
      LogPrintf("Port=%.40s of [Internet] in signplayer.ini is no port (1-65535): the sign listens on port %u\n",
                written.c_str(), static_cast<unsigned>(v.TcpPort));
  }
  std::string s = ini.ReadValue("Serial", "DebugPort");
  if (!s.empty()) v.DebugPortDevice = s;
  s = ini.ReadValue("Serial", "DataPort");
  if (!s.empty()) v.DataPortDevice = s;
  s = ini.ReadValue("Serial", "SensorPort");
  if (!s.empty()) v.SensorPortDevice = s;
  v.MirrorFile = ini.ReadValue("Display", "MirrorFile");
  return v;  // the destructor rewrites the file
}

EPlayerProcess::EPlayerProcess(PlayerOptions options)
    : SystemCommands(options.RunSystemCommands), options_(std::move(options)) {
  // The display's waits serve the main thread's housekeeping.
  SetSingleThreadStep([this] { SingleThreadStep(); });
}

EPlayerProcess::~EPlayerProcess() {
  StopLinkThread();
  PlayerShutdown();
  SetSingleThreadStep(nullptr);
}

void EPlayerProcess::RouteInfo() {
  // A diagnostic copy of the route table only: nothing reads it back.
  static_cast<void>(SystemCommands.Run({"route"}, Hardware::Instance().Paths().SystemFile(kRouteInfoFile)));
}

int EPlayerProcess::PlayerInit() {
  PlayerProcessState& state = Player();
  SetPlayerFolders(GetCurrentDir());
  std::string program = PlayerFolders().ProgramFolder.c_str();

  RouteInfo();
  // On a PC the record lives in a file below the system root; make its folder.
  // A folder that cannot be made fails the record's write, which
  // SaveSignSettings logs.
  if (auto* file = dynamic_cast<FileEeprom*>(&Hardware::Instance().EepromDevice()))
    static_cast<void>(EnsureParentFolder(file->Path()));
  LoadSignSettings(Settings, Hardware::Instance().EepromDevice(), SystemSettingsNetwork(), [this](int level) {
    Settings.PanelBrightness = static_cast<uint8_t>(level);
    if (Hardware::Instance().Led().SetBrightness(static_cast<uint8_t>(Settings.Rows * 8), static_cast<uint8_t>(level)) != 0)
      LogPrintf("brightness not set\n");
  });
  RouteInfo();

  // signplayer.ini is read and rewritten once, before the link starts.
  const std::string iniPath = SettingsFilePath(program);
  Ini = ReadPlayerIni(iniPath);
  if (!Ini.Readable) {
    LogPrintf("%s cannot be read: the sign does not start on default settings\n", iniPath.c_str());
    return kExitSettingsUnreadable;
  }

  // The sign's own information: the LED driver's status (the panel's
  // display mode, the data port's rate, the hardware ID, the FPGA) in the
  // sign-information record.
  SignInfo.KernelVersion.clear();
  SignInfo.DataPortBaud = state.DataPortBaud;
  SetSignInfoSettingsCheck(ProcessSignInfo(), Settings.ReadFromEeprom);
  if (Content.GetSignInfo(SignInfo, SettingsSignInfoInputs(Settings, SignInfo)) != 0) {
    LogPrintf("get_sign_info error!");
  } else {
    LogPrintf("kernel version: %s\n", SignInfo.KernelVersion.c_str());
    LogPrintf("Signplayer version: %s\n", SignInfo.PlayerVersion.c_str());
    state.DisplayMode = SignInfo.DisplayMode;
    state.ColourCount = SignInfo.ColourCount;
    state.DataPortBaud = SignInfo.DataPortBaud;
    LogPrintf("HardwareID=%d\n", SignInfo.HardwareId);
    LogPrintf("Data port baud rate=%d\n", SignInfo.DataPortBaud);
  }

  state.DefaultMessageName = "__DEF__" + MessageExtForRows(Settings.Rows);
  state.BackgroundMessageName = "__COPYRIGHT__" + MessageExtForRows(Settings.Rows);

  for (const char* folder : {"ExtFont", "Animations/", "Video/", "Movie/"}) mkdir((program + folder).c_str(), 0700);

  LogPrintf("FrameCols=%d   FrameRows=%d\n", Settings.Columns, Settings.Rows);
  // The mirror shows the sign's size as it is now (size commands change it).
  Display().SetSignSizeSource([this](int32_t& width, int32_t& height) {
    width = Settings.Columns;
    height = Settings.Rows * 8;
  });
  Display().SetMirrorFile(options_.MirrorFile.empty() ? Ini.MirrorFile : options_.MirrorFile);

  const HardwareSettings& devices = Hardware::Instance().Settings();
  PostProcessorInstance = std::make_unique<EPostProcessor>(
      MakePostProcessorDevice(Hardware::Instance().IsSign(), devices.postProcessorDevice, devices.pcReservedMemory));
  SetPostProcessor(PostProcessorInstance.get());
  UseVideoPlayerForBackLogos();
  G2DDevice = std::make_unique<EG2DDevice>(Hardware::Instance().IsSign() ? devices.g2dDevice : "");

  state.ColourMode = ColourModeFromDisplayMode(state.DisplayMode);
  BuildColourTables();
  // The message model: the sign's geometry and colour mode, and its font.
  SyncPlayerGeometry(Settings);
  MessageState().ColourMode = static_cast<uint8_t>(state.ColourMode);
  // Without its built-in fonts the sign draws no text: say which are gone.
  ReportMissingBuiltInFonts(PlayerFolders().ProgramFolder);
  // Logged when it fails; the sign then runs on without text, as said above.
  static_cast<void>(RebuildSignFont(PlayerFolders().ProgramFolder, Settings.ColourFlag ? 1 : 0));
  CreateSubFileList();

  FramePlayer = std::make_unique<EFramePlayerHost>();
  // The variables the PC set before the last stop, as a fresh process
  // starts: empty, then what the table's file holds.
  GlobalVariables().Clear();
  LoadGlobalVariables();

  LinkConfig link;
  link.DebugPortDevice = Ini.DebugPortDevice;
  link.DataPortDevice = Ini.DataPortDevice;
  link.SensorPortDevice = Ini.SensorPortDevice;
  link.DataPortBaud = state.DataPortBaud;
  link.TcpPort = Ini.TcpPort;
  link.BindAddress = options_.BindAddress;
  link.ConsoleFd = options_.ConsoleFd;
  // A byte the modem line refuses is lost as on the line itself; the
  // modem's answer, or its silence, tells the link.
  link.ModemSendByte = [](uint8_t b) { static_cast<void>(Hardware::Instance().Led().ModemSendByte(b)); };
  link.ConsoleLine = [this](const std::string& line) { ConsoleLine(line); };
  Link = std::make_unique<ELinkService>(std::move(link), Sensors);
  Receiver = options_.MakeReceiver ? options_.MakeReceiver(*this, *Link) : nullptr;
  if (!Receiver) Receiver = std::make_unique<ELoggingReceiver>();
  Link->SetReceiver(*Receiver);

  state.StartTimeMs = static_cast<uint32_t>(GetFrameClockMs());
  if (Settings.SoftId >= 1000) state.HardIdWindowStart = GetElapsedMs();
  return 0;
}

void EPlayerProcess::PlayerShutdown() {
  // The link thread has ended: the receiver goes first, then the port it
  // wrote to.
  Receiver.reset();
  Link.reset();
  FramePlayer.reset();
  FrameList().Clear();
  FreeSubFileList();
  AnimList().Clear();
  BackLogoList().Clear();
  LogoManager().Clear();
  ReleaseSignFont();
  ForgetLoadedMessage();
  GarbageList().FreeAll();
  Display().SetSignSizeSource(nullptr);
  StopVideoPlayerForBackLogos();
  SetPostProcessor(nullptr);
  PostProcessorInstance.reset();
  G2DDevice.reset();
}

void EPlayerProcess::StartLinkThread() {
  Player().LinkStopRequested = 0;
  LogPrintf("CommunicationRun start...\n");
  linkThread_ = std::thread([this] { Link->Run(Player().LinkStopRequested); });
}

void EPlayerProcess::StopLinkThread() {
  Player().LinkStopRequested = 1;
  if (linkThread_.joinable()) linkThread_.join();
}

void EPlayerProcess::StartMessage(const std::string& name) {
  PendingMessage = name;
  MessagePending = true;
}

StartupMessageInputs EPlayerProcess::StartupInputs() {
  StartupMessageInputs in;
  in.ColourMode = static_cast<uint8_t>(Player().ColourMode);
  in.Columns = Settings.Columns;
  in.Rows = Settings.Rows;
  in.RowHeight = 8;
  in.BrightnessMode = Settings.BrightnessMode;
  in.ApplyBrightness = [this] {
    EBrightness& brightness = PanelBrightness();
    brightness.ApplyBrightnessSchedule(Settings.BrightnessTable);
    Settings.PanelBrightness = brightness.Current;
  };
  in.DisplayOn = DisplayOnState ? DisplayOnState() : true;
  in.PlayerVersion = SignInfo.PlayerVersion;
  in.KernelVersion = SignInfo.KernelVersion;
  in.HardwareId = SignInfo.HardwareId;
  in.DataPortBaud = SignInfo.DataPortBaud;
  const auto text = [](uint32_t address) {
    char buffer[INET_ADDRSTRLEN] = "";
    in_addr a{};
    a.s_addr = address;
    return std::string(inet_ntop(AF_INET, &a, buffer, sizeof buffer) ? buffer : "");
  };
  in.Ip = text(Settings.Ip);
  in.Mask = text(Settings.Netmask);
  in.Gateway = text(Settings.Gateway);
  in.Mac = SignInfo.MacText;
  return in;
}

EBrightness& EPlayerProcess::PanelBrightness() {
  EBrightness& brightness = Brightness();
  brightness.PixelHeight = static_cast<int32_t>(Settings.Rows) * kRowHeight;
  return brightness;
}

void EPlayerProcess::StartInfoMessage() {
  std::string path = std::string(PlayerFolders().MessageFolder.c_str()) + kInfoMessage;
  // One that cannot be written is not shown: the file there may hold
  // another start's settings.
  if (!Content.WriteInfoMessage(path, StartupInputs())) {
    LogPrintf("%s not written: not shown\n", kInfoMessage);
    return;
  }
  if (PlayOnce)
    PlayOnce(kInfoMessage);
  else
    StartMessage(path);
}

void EPlayerProcess::ScheduleStep() {
  uint32_t now = GetElapsedMs();
  if (tickedOnce_ && now - lastTickMs_ < kScheduleTickMs) return;
  tickedOnce_ = true;
  if (ScheduleTick) ScheduleTick();
  lastTickMs_ = now;
  Hardware::Instance().Led().WatchdogFeed();
}

void EPlayerProcess::SingleThreadStep() {
  FreeOneGarbage();
  Display().MirrorStep();
  // The special fields show the sensor's temperature with the PC's offset.
  SetFieldTemperature(Sensors.Temperature, Settings.TemperatureOffset);
  ScheduleStep();
  if (PendingExitCode(Player()) >= 0 && FramePlayer) FramePlayer->Stop();
  ++Player().IdleCounter;
}

bool EPlayerProcess::IsDefaultMessage(const std::string& path) const {
  const AnsiString name = ExtractFileName(path.c_str());
  return !name.IsEmpty() && name.UpperCase() == AnsiString(Player().DefaultMessageName.c_str()).UpperCase();
}

bool EPlayerProcess::RenewDefaultMessage() {
  LogPrintf("%s cannot be loaded: written again\n", Player().DefaultMessageName.c_str());
  return Content.WriteDefaultMessage(std::string(PlayerFolders().MessageFolder.c_str()) + Player().DefaultMessageName,
                                     StartupInputs());
}

void EPlayerProcess::BlankFace() {
  if (faceBlank_) return;
  faceBlank_ = true;
  JBitmap blank;
  blank.SetSize(Settings.Columns, static_cast<int32_t>(Settings.Rows) * kRowHeight);
  if (!blank.Bits()) return;
  blank.Fill(0);
  blank.PresentFrame();
}

bool EPlayerProcess::DisplayStep() {
  PlayerProcessState& state = Player();
  if (MessagePending && !state.FpgaStopped) {
    SyncPlayerGeometry(Settings);
    const std::string pending = PendingMessage;
    int loaded = Content.LoadMessageFile(pending);
    // The player's own default message is written again when it cannot be
    // loaded (once until it loads again), and tried at once.
    if (loaded != 0 && IsDefaultMessage(pending) && !defaultRenewed_) {
      defaultRenewed_ = true;
      if (RenewDefaultMessage()) loaded = Content.LoadMessageFile(pending);
    }
    if (loaded != 0) {
      // A message that cannot be loaded is not tried again at once: the
      // schedule logs it and moves on to the next entry. When even the
      // default message cannot be shown, the face is cleared rather than
      // left on the last picture.
      MessagePending = false;
      if (MessageLoadFailed) MessageLoadFailed(pending);
      if (IsDefaultMessage(pending)) BlankFace();
    } else {
      LogPrintf("Open %s    ", ExtractFileName(pending.c_str()).c_str());
      MessagePending = false;
      GarbageList().FreeAll();
      PlayFlag = true;
      faceBlank_ = false;
      if (IsDefaultMessage(pending)) defaultRenewed_ = false;
    }
  }
  if (!PlayFlag || state.FpgaStopped || !FramePlayer) return false;
  FramePlayer->PlayFrames([this] { SingleThreadStep(); });
  PlayFlag = false;
  if (SignInfo.FpgaText.compare(0, 6, "PLAVO1") == 0) {
    state.FpgaStopped = 1;
    LogPrintf(" [Wrong Fpga version, Stop sign] ");
  }
  return true;
}

bool EPlayerProcess::CheckExitFlags() {
  int32_t code = PendingExitCode(Player());
  if (code < 0) return false;
  Player().ExitCode = code;
  Player().LinkStopRequested = 1;
  return true;
}

void EPlayerProcess::ConsoleLine(const std::string& line) {
  PlayerProcessState& state = Player();
  if (line.find("quit") != std::string::npos) state.QuitRequested = 1;
  for (char c : line) {
    switch (c) {
      case 'd':
        Hardware::Instance().Led().DebugMode();
        state.ConsoleDebugMode = 1;
        if (Link) Link->SetConsoleDebugMode();
        Sensors.LightLevel = 31;
        break;
      case 'e': {
        // The panel's brightness as last sent, the light level, and whether
        // the limiter holds the brightness down (the sign report's
        // "B.L. Override").
        const EBrightness& brightness = PanelBrightness();
        LogPrintf("  T=%2.1fC CBR=%d BR=%d  brover=%d", static_cast<double>(Sensors.Temperature.load()),
                  brightness.Current.load(), Sensors.LightLevel.load(), brightness.Limited.load());
        break;
      }
      case 'i':
        LogPrintf("  Idle=%d  ", state.IdleCounter.exchange(0));
        break;
      case 'm': {
        std::ifstream in(Hardware::Instance().Paths().ProcFile(kMemInfoFile));
        std::string text;
        while (std::getline(in, text)) LogPrintf("%s", (text + "\n").c_str());
        break;
      }
      case 'p': {
        char ip[16] = {0}, mask[16] = {0};
        // No address on eth0: the text stays empty.
        static_cast<void>(GetEth0Address(ip, mask));
        LogPrintf("ip=%s  MAC=%s", ip, SignInfo.MacText.c_str());
        break;
      }
      default:
        if (Link && (c == 'T' || c == 'B' || (c >= '0' && c <= '9') || c == '.' || c == '-'))
          Link->SensorParser().Feed(static_cast<uint8_t>(c));
        break;
    }
  }
  // The line end also ends a sensor field typed on the console.
  if (Link) Link->SensorParser().Feed('\n');
}

int EPlayerProcess::Main() {
  PlayerProcessState& state = Player();
  // A write beyond the file-size limit fails and is reported like any
  // failed write; it does not end the player.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGTERM (a shut-down, a service stop) ends the player as the quit
  // command does: the watchdog is disarmed and the link closed.
  g_quitOnSignal = &state.QuitRequested;
  std::signal(SIGTERM, QuitOnSignal);
  InstallRenderSources();
  // Without a readable RTC the system clock stands as the machine keeps it.
  static_cast<void>(LoadSystemClockFromRtc());
  // Without a screen the link still serves the PC; nothing is shown.
  if (ScreenOpen() != 0) LogPrintf("screen not opened: nothing is shown\n");
  // The picture is optional: most signs have none.
  static_cast<void>(Display().LoadBackgroundImage(std::string(GetCurrentDir().c_str()) + "background640x480.bin"));
  if (const int refused = PlayerInit(); refused != 0) {
    ScreenClose();
    LogPrintf("TerminateValue=%d\n", refused);
    return refused;
  }
  // The mirror starts with the picture the sign shows at start.
  Display().MirrorScreen();
  CleanMessageFolder();
  std::signal(SIGPIPE, SIG_IGN);
  StartLinkThread();

  std::string messages = PlayerFolders().MessageFolder.c_str();
  // The default message is written when missing, and written again when
  // the one there cannot be loaded (cut short, emptied).
  const std::string defaultMessage = messages + state.DefaultMessageName;
  // A write that fails is logged by the writer; a default message that then
  // cannot be loaded clears the face when its turn comes.
  if (!FileExists(defaultMessage.c_str()))
    static_cast<void>(Content.WriteDefaultMessage(defaultMessage, StartupInputs()));
  else if (Content.LoadMessageFile(defaultMessage) != 0)
    static_cast<void>(RenewDefaultMessage());
  static_cast<void>(Content.WriteBackgroundMessage(messages + state.BackgroundMessageName, StartupInputs()));
  StartInfoMessage();

  if (Hardware::Instance().Led().WatchdogEnable() == 0)
    LogPrintf("Watchdog enabled...\n");
  else
    LogPrintf("Watchdog not enabled\n");

  for (;;) {
    SingleThreadStep();
    bool played = DisplayStep();
    if (CheckExitFlags()) break;
    // Nothing to play yet: give the processor back for a moment.
    if (!played) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  PlayFlag = false;
  if (FramePlayer) FramePlayer->Stop();
  if (Hardware::Instance().Led().WatchdogDisable() == 0)
    LogPrintf("Watchdog disabled...");
  else
    LogPrintf("Watchdog not disabled: the sign restarts when it fires ");
  // The link thread leaves its pass and ends before its objects are freed.
  StopLinkThread();
  PlayerShutdown();
  ScreenClose();
  LogPrintf("TerminateValue=%d\n", state.ExitCode);
  return state.ExitCode;
}

const char kPlayerLockFile[] = "signplayer.lock";

int LockPlayerFolder(const std::string& folder) {
  const std::string path = folder + kPlayerLockFile;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    std::printf("signplayer: cannot make the lock file %s; the player ends\n", path.c_str());
    std::fflush(stdout);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    std::printf("signplayer: another player is running in %s; this one ends\n", folder.c_str());
    std::fflush(stdout);
    return -1;
  }
  return fd;
}

bool ParsePlayerArguments(int argc, char** argv, PlayerOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--mirror" && i + 1 < argc) {
      options.MirrorFile = argv[++i];
    } else {
      std::fprintf(stderr, "signplayer: unknown argument %s\nusage: signplayer [--mirror <file>]\n", argv[i]);
      return false;
    }
  }
  return true;
}
