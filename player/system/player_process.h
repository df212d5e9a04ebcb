// EPlayerProcess: the player program from start-up to exit code. It loads
// the settings, starts the link thread, runs the main loop (schedule tick at
// most every 200 ms, message loading and playing), watches the exit flags
// and shuts down in order: the link thread is stopped and joined before
// anything it uses is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "player/content/brightness.h"
#include "player/render/post_processor.h"
#include "player/system/process_content.h"
#include "player/system/frame_player_host.h"
#include "player/system/link_receiver.h"
#include "player/system/link_service.h"
#include "player/system/sensor_parser.h"
#include "player/system/sign_settings.h"
#include "player/system/system_commands.h"

// What the process reads of signplayer.ini (once, at start).
struct PlayerIniValues {
  uint16_t TcpPort = 8331;  // [Internet] Port
  // Serial devices by role ([Serial] DebugPort, DataPort, SensorPort).
  std::string DebugPortDevice = DefaultSerialDevice(0);
  std::string DataPortDevice = DefaultSerialDevice(1);
  std::string SensorPortDevice = DefaultSerialDevice(2);
  // [Display] MirrorFile: every presented picture is also written there.
  std::string MirrorFile;
  // False when the file could not be read (not a regular file of text):
  // the values above are then the defaults, which the sign must not use.
  bool Readable = true;
};

// Reads the values and rewrites the file (sorted, upper-case names, CR LF).
PlayerIniValues ReadPlayerIni(const std::string& path);

class EPlayerProcess;

struct PlayerOptions {
  // Descriptor of the debug console; -1 for none.
  int ConsoleFd = 0;
  // Address the TCP listener binds to.
  std::string BindAddress = "0.0.0.0";
  // Programs of the sign's system (route) may run; only on the sign.
  bool RunSystemCommands = false;
  // Builds the receiver of link data on the link's port; a logging one
  // when empty.
  std::function<std::unique_ptr<ELinkReceiver>(EPlayerProcess&, ELinkPort&)> MakeReceiver;
  // The display's mirror file (--mirror); signplayer.ini's when empty.
  std::string MirrorFile;
};

// Reads the command line ("--mirror <path>") into the options; false (with
// a message on standard error) for an argument it does not know.
[[nodiscard]] bool ParsePlayerArguments(int argc, char** argv, PlayerOptions& options);

// The exit code of a player that finds another one running in its folder.
constexpr int kExitFolderInUse = 6;
// The exit code of a player that cannot use its settings file: it cannot
// be read (with the defaults the sign would listen on another port than
// its own), or the folder holds it under two spellings (SettingsFilePath).
// It does not start.
constexpr int kExitSettingsUnreadable = 7;
constexpr int kExitSettingsUnclear = kExitSettingsUnreadable;
// The lock file that marks a sign folder as in use by a running player.
extern const char kPlayerLockFile[];
// Takes the exclusive lock of the folder (trailing '/' expected) for the
// life of the process: the descriptor holding it (kept open, never closed
// by a program the player starts), or -1 when another process holds it or
// the lock file cannot be made (the reason is printed).
[[nodiscard]] int LockPlayerFolder(const std::string& folder);

class EPlayerProcess {
 public:
  static constexpr uint32_t kScheduleTickMs = 200;

  explicit EPlayerProcess(PlayerOptions options);
  ~EPlayerProcess();
  EPlayerProcess(const EPlayerProcess&) = delete;
  EPlayerProcess& operator=(const EPlayerProcess&) = delete;

  // The whole life of the process; returns the exit code (0 to 4).
  int Main();
  // Start-up of the settings, folders, tables and objects; returns 0.
  [[nodiscard]] int PlayerInit();
  // Frees what PlayerInit created (the link thread must have ended).
  void PlayerShutdown();

  // The pieces of one main-loop pass.
  void SingleThreadStep();
  void ScheduleStep();
  // Returns true when a play pass ran.
  bool DisplayStep();
  // Ends the main loop when an exit flag is raised: sets ExitCode and
  // LinkStopRequested and returns true.
  [[nodiscard]] bool CheckExitFlags();

  // One line of the debug console (run in the link thread).
  void ConsoleLine(const std::string& line);

  // Makes a message the pending one (the play lists' request).
  void StartMessage(const std::string& name);
  // Writes the information message and has the schedule play it once; the
  // schedule's next check starts it (without a schedule it starts at once).
  void StartInfoMessage();
  // What the player's own messages are written from.
  StartupMessageInputs StartupInputs();
  // The panel brightness, told the sign's height in pixels as it is now
  // (rows x row height; the size commands change the rows).
  EBrightness& PanelBrightness();
  // Writes the player's own default message again, in the place of one
  // that cannot be loaded (at start, and when it fails to load later);
  // false when it could not be written.
  [[nodiscard]] bool RenewDefaultMessage();

  // The display's on/off state of the schedule (true: on); on until the
  // schedule is built.
  std::function<bool()> DisplayOnState;

  // The schedule manager's tick; nothing until the schedule is built.
  std::function<void()> ScheduleTick;
  // Told when the pending message cannot be loaded (it is dropped).
  std::function<void(const std::string&)> MessageLoadFailed;
  // Has the schedule play a message of the message folder once, next
  // (by name); nothing until the schedule is built.
  std::function<void(const std::string&)> PlayOnce;

  SignSettings Settings;
  SensorReadings Sensors;
  SignInfoSummary SignInfo;
  PlayerIniValues Ini;
  EProcessContent Content;
  ESystemCommands SystemCommands;
  std::unique_ptr<EPostProcessor> PostProcessorInstance;
  std::unique_ptr<EG2DDevice> G2DDevice;
  std::unique_ptr<EFramePlayerHost> FramePlayer;
  // The link service owns the link's descriptors and is the receiver's
  // port; the receiver is made on it.
  std::unique_ptr<ELinkService> Link;
  std::unique_ptr<ELinkReceiver> Receiver;

  std::string PendingMessage;
  bool MessagePending = false;
  bool PlayFlag = false;

 private:
  void StartLinkThread();
  void StopLinkThread();
  void RouteInfo();
  // Clears the face once when nothing can be shown, so that it does not
  // keep a picture of what no longer plays.
  void BlankFace();
  bool IsDefaultMessage(const std::string& path) const;

  PlayerOptions options_;
  std::thread linkThread_;
  uint32_t lastTickMs_ = 0;
  bool tickedOnce_ = false;
  bool faceBlank_ = false;
  // The default message was written again after it failed to load; no
  // second time before it has loaded.
  bool defaultRenewed_ = false;
};
