// EPlayerLink: the link objects of the running player and their wiring.
// It builds the schedule manager and the control-command processor, the
// transfer receiver on the link's port and the received data stream, hooks
// the manager into the main loop's schedule tick, and hands the link
// service's calls on to the receiver. Everything here knows the process;
// nothing below knows this.
#pragma once

#include <memory>

#include "player/system/link_port.h"
#include "player/system/link_receiver.h"

class EControlProcessor;
class EDataTransfer;
class EPlayerProcess;
class EReceivedStream;
class EScheduleManager;

class EPlayerLink : public ELinkReceiver {
 public:
  // The process's settings and folders must be set. The password hashes
  // come from signplayer.ini ([Access] FullPassword, LimitedPassword).
  EPlayerLink(EPlayerProcess& process, ELinkPort& port);
  // Takes the schedule tick back from the process.
  ~EPlayerLink() override;
  EPlayerLink(const EPlayerLink&) = delete;
  EPlayerLink& operator=(const EPlayerLink&) = delete;

  // ELinkReceiver: the transfer receiver's.
  void Receive(const uint8_t* data, size_t n) override;
  void StartAfresh() override;
  void StopLiveView() override;
  void ClearWakeUp() override;
  bool WakeUpAccepted() const override;
  uint64_t FramesReceived() const override;
  int LiveViewState() const override;
  uint32_t LiveViewStartMs() const override;
  void SendLiveViewFrame() override;

  EScheduleManager& Manager() { return *manager_; }
  EControlProcessor& Control() { return *control_; }
  EDataTransfer& Transfer() { return *transfer_; }
  EReceivedStream& Stream() { return *stream_; }

 private:
  EPlayerProcess& process_;
  std::unique_ptr<EScheduleManager> manager_;
  std::unique_ptr<EControlProcessor> control_;
  std::unique_ptr<EDataTransfer> transfer_;
  std::unique_ptr<EReceivedStream> stream_;
};

// The receiver maker of the running player (PlayerOptions::MakeReceiver).
std::unique_ptr<ELinkReceiver> MakePlayerLink(EPlayerProcess& process, ELinkPort& port);
