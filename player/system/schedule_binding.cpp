/*
 * Builds the schedule manager, the control processor and the received stream for the current
 * player, and connects them to the transfer receiver and the player's tick. They are made in that
 * order because each later object takes a reference to an earlier one. The receiver's hooks reach
 * them through one raw pointer to the set. TransferPeer lets the stream answer through whichever
 * EDataTransfer delivered the current packet, and it is rebound before each packet and each
 * live-view frame. The set lives in g_set until the next connection replaces it.
 */
#include "player/system/schedule_binding.h"

#include <memory>
#include <vector>

#include "player/content/brightness.h"
#include "player/content/global_variables.h"
#include "player/content/player_folders.h"
#include "player/system/content_hooks.h"
#include "player/system/control_commands.h"
#include "player/system/player_process.h"
#include "player/system/player_state.h"
#include "player/system/received_stream.h"
#include "player/system/schedule_manager.h"
#include "player/system/transfer_receiver.h"

namespace {

// The received stream's view of the transfer receiver.
class TransferPeer : public EStreamPeer {
 public:
  // Every method dereferences transfer_ without a check, so Bind must run before any call;
  // DataPacket and SendLiveViewFrame bind it before they reach the stream.
  explicit TransferPeer(EDataTransfer* transfer = nullptr) : transfer_(transfer) {}
  void Bind(EDataTransfer* transfer) { transfer_ = transfer; }

  void AbortTransfer() override { transfer_->AbortTransfer(); }
  void SendErrorMessage(const std::string& text, const std::string& title) override {
    transfer_->SendErrorMessage(text, title);
  }
  void ClearWakeUp() override { transfer_->ClearWakeUp(); }
  void SendAnswer(const std::vector<uint8_t>& bytes) override {
    // The whole answer goes out as one packet followed by the end packet; its length reaches
    // BeginPacket as a 16-bit value.
    transfer_->BeginPacket(static_cast<uint16_t>(bytes.size()), 0);
    transfer_->AppendData(bytes.data(), bytes.size());
    transfer_->SendPacket();
    transfer_->SendEndPacket();
  }
  void SendEndOfAnswer() override { transfer_->SendEndOfAnswer(); }
  void SendAnswerFile(const std::vector<uint8_t>& records) override {
    // The end flag is cleared before the answer starts. When there is no answer stream, or the
    // write fails, the method returns before SendFileToPc, so nothing is sent.
    transfer_->EndOfAnswer = 0;
    transfer_->StartAnswer();
    TFileStream* answer = transfer_->AnswerStream();
    if (!answer) return;
    try {
      answer->WriteBuffer(records.data(), static_cast<int32_t>(records.size()));
      answer->Flush();
    } catch (const EWriteError&) {
      return;
    }
    transfer_->SendFileToPc();
    transfer_->WaitAnswerDone();
  }
  // Every answer packet is built with its own number.
  void SetOutgoingNumber(int32_t) override {}
  // This flag is the one that SendAnswerFile clears before each file answer.
  void SetEndOfAnswer() override { transfer_->EndOfAnswer = 1; }
  void SendControl(const std::vector<uint8_t>& bytes) override {
    transfer_->SendSessionReply(bytes.data(), bytes.size());
  }
  // The answer comes from the port of the transfer that was bound last.
  bool TcpSession() const override { return transfer_->Port().IsTcp(); }

 private:
  EDataTransfer* transfer_;
};

// The stream is given a reference to Peer, so the set must stay at one address; it is only ever
// held through a unique_ptr. Members are destroyed in reverse order: Stream, then Control, then
// Manager, then Peer.
struct ScheduleSet {
  TransferPeer Peer;
  std::unique_ptr<EScheduleManager> Manager;
  std::unique_ptr<EControlProcessor> Control;
  std::unique_ptr<EReceivedStream> Stream;
};

// This set is the one the receiver's lambdas and the player's ScheduleTick point into.
std::unique_ptr<ScheduleSet> g_set;

// Each hook captures the player by reference, so the hooks are valid only while that player lives.
// SetBrightness copies Brightness().Current back into the settings, not the level it was asked
// for.
ScheduleHooks ProcessHooks(EPlayerProcess& p) {
  ScheduleHooks h;
  h.TemperatureC = [&p] { return p.Sensors.Temperature.load(); };
  h.LightLevel = [&p] { return p.Sensors.LightLevel.load(); };
  h.SetBrightness = [&p](int32_t level) {
    Brightness().SetBrightness(level);
    p.Settings.PanelBrightness = Brightness().Current;
  };
  h.SetBrightnessLimit = [](int32_t limit) { Brightness().Limit = limit; };
  h.ApplyBrightnessSchedule = [&p] { Brightness().ApplyBrightnessSchedule(p.Settings.BrightnessTable); };
  h.UpdateAutoBrightness = [] { Brightness().UpdateAutoBrightness(); };
  // A pass counts as running while the frame player runs, while the play flag is set, or while a
  // message is pending.
  h.PassRunning = [&p] { return (p.FramePlayer && p.FramePlayer->Running()) || p.PlayFlag || p.MessagePending; };
  h.LoadMessage = [&p](const AnsiString& path) {
    if (p.FramePlayer) p.FramePlayer->Stop();
    p.StartMessage(path.IsEmpty() ? std::string() : std::string(path.c_str()));
  };
  return h;
}

// The same brightness hook as the schedule's, but it also returns the level stored in the
// settings. Errors from saving the global variables are swallowed.
ControlHooks ProcessControlHooks(EPlayerProcess& p) {
  ControlHooks h;
  h.SetBrightness = [&p](int32_t level) {
    Brightness().SetBrightness(level);
    p.Settings.PanelBrightness = Brightness().Current;
    return static_cast<int32_t>(p.Settings.PanelBrightness);
  };
  h.SetGlobalVariable = [](int32_t index, const AnsiString& text, const std::array<uint8_t, 8>& colours) {
    GlobalVariables().Set(index, text, colours);
  };
  h.SaveGlobalVariables = [] {
    try {
      SaveGlobalVariables();
    } catch (...) {
    }
  };
  h.System = &p.SystemCommands;
  AddContentHooks(h, p.Settings, PlayerFolders().ProgramFolder);
  return h;
}

}  // namespace

void ConnectScheduleToReceiver(TransferReceiverConfig& config) {
  EPlayerProcess* player = CurrentPlayer();
  // With no player the previous set and its hooks stay as they were.
  if (!player) return;
  // The active manager is unset before the old set is destroyed, so it never points at a deleted
  // manager.
  if (g_set && g_set->Manager) SetActiveScheduleManager(nullptr);
  g_set.reset();
  auto set = std::make_unique<ScheduleSet>();
  set->Manager = std::make_unique<EScheduleManager>(PlayerFolders().ProgramFolder, player->Settings, ProcessHooks(*player));
  EScheduleManager* manager = set->Manager.get();
  manager->SetDefaultMessageName(Player().DefaultMessageName.c_str());
  // On each connection the info message is queued to play once, ahead of the lists.
  manager->PlayMessageTimes(EScheduleManager::kInfoMessageName, 1);
  set->Control = std::make_unique<EControlProcessor>(*manager, player->Settings, ProcessControlHooks(*player));
  EControlProcessor* control = set->Control.get();
  // This hook can only be filled here because the control processor needs the manager first.
  manager->Hooks().RunControlFile = [control] { control->ProcessControlFile(); };
  set->Stream = std::make_unique<EReceivedStream>(set->Peer, player->Settings, manager);
  SetActiveScheduleManager(manager);

  // The pointer stays valid after the move into g_set, because moving a unique_ptr keeps the
  // object in place. It is valid until the next call resets g_set.
  ScheduleSet* s = set.get();
  config.DataPacket = [s](EDataTransfer& transfer, const uint8_t* data, size_t n) {
    s->Peer.Bind(&transfer);
    // Packet 0 sets the receiver's stream state to 0: a new transfer.
    if (transfer.StreamState == 0) s->Stream->BeginTransfer();
    s->Stream->HandleDataPacket(data, n);
    // The receiver acknowledges the end packet once a file was completed or
    // a command read; -1 marks a transfer still in progress.
    transfer.StreamState = s->Stream->StreamState() >= EReceivedStream::kCommand ? 3 : -1;
  };
  // The link service ends the live view with the connection and after its
  // time limit, and paces the pictures; the stream keeps its state.
  config.LiveViewState = [s] { return s->Stream->LiveViewState.load(); };
  config.LiveViewStartMs = [s] { return s->Stream->LiveViewStartMs.load(); };
  config.StopLiveView = [s] { s->Stream->StopLiveView(); };
  config.SendLiveViewFrame = [s](EDataTransfer& transfer) {
    s->Peer.Bind(&transfer);
    s->Stream->SendLiveViewFrame();
  };
  config.WriteOnOffSchedule = [manager](TStream& out) { manager->WriteOnOffSchedule(out); };
  config.WriteRebootSchedule = [manager](TStream& out) { manager->WriteRebootSchedule(out); };
  config.WriteBrightnessLimiter = [manager](TStream& out) { manager->WriteBrightnessLimiter(out); };
  player->ScheduleTick = [manager] { manager->ScheduleTick(); };
  g_set = std::move(set);
}

// Both return nullptr before the first successful connection.
EScheduleManager* ConnectedScheduleManager() { return g_set ? g_set->Manager.get() : nullptr; }
EReceivedStream* ConnectedReceivedStream() { return g_set ? g_set->Stream.get() : nullptr; }
