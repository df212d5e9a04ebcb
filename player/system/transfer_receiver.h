// EDataTransfer: the player's end of the PC's packet protocol. Frames are
// 0x06 x5 (three suffice), 0x01, uint16 length, uint16 its complement,
// int32 packet number, the data and a CRC-16/XMODEM of the data, all
// little-endian. Packet -2 carries control messages (link_control.cpp),
// -1 ends a transfer, 0, 1, ... are the data packets of one transfer. The
// receiver acknowledges data packets, asks for resends, builds every
// outgoing packet and sends answer files in numbered packets. It runs only
// in the link thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/content/ansi_string.h"
#include "player/content/date_time.h"
#include "player/content/sign_info.h"
#include "player/content/streams.h"
#include "player/system/link_port.h"
#include "player/system/link_receiver.h"

class EDataTransfer;

// What the receiver needs of the rest of the player. Empty functions fall
// back to the process's own clocks and to empty answers.
struct TransferReceiverConfig {
  // Folder of "SendBuffer.MEM" (with its trailing '/').
  AnsiString ProgramFolder;
  // Elapsed-time clock (GetElapsedMs) and display clock (GetFrameClockMs).
  std::function<uint32_t()> ElapsedMs;
  std::function<int32_t()> FrameClockMs;
  // The sign's identities and the start of the hardware-ID window.
  std::function<uint16_t()> SoftId;
  std::function<uint8_t()> HardwareId;
  std::function<uint32_t()> HardIdWindowStart;
  // Sign type of the settings (1 or 2 report 16 colours on mode 769).
  std::function<uint32_t()> SignType;
  std::function<void(SignInfoBlock&)> FillSignInfo;
  std::function<void(const SystemTimeRecord&)> SetClock;
  // The stored schedules in their wire layouts (empty lists when unset).
  std::function<void(TStream&)> WriteOnOffSchedule;
  std::function<void(TStream&)> WriteRebootSchedule;
  std::function<void(TStream&)> WriteBrightnessLimiter;
  // Each accepted data packet in sequence.
  std::function<void(EDataTransfer&, const uint8_t*, size_t)> DataPacket;
  // The live view that the data stream keeps (commands 19 and 20): its
  // state (0 off, 1 waiting, 2 picture stored), the clock when it was
  // switched on, its end, and the sending of the stored picture. Off when
  // unset.
  std::function<int()> LiveViewState;
  std::function<uint32_t()> LiveViewStartMs;
  std::function<void()> StopLiveView;
  std::function<void(EDataTransfer&)> SendLiveViewFrame;
  // Full- and limited-access passwords as stored salted hashes
  // (MakePasswordHash); both empty: no password is asked for.
  std::string FullPasswordHash;
  std::string LimitedPasswordHash;
};

class EDataTransfer : public ELinkReceiver {
 public:
  static constexpr int32_t kControlPacket = -2;
  static constexpr int32_t kEndPacket = -1;
  static constexpr uint32_t kSerialGapMs = 200;
  static constexpr int32_t kReplyWaitMs = 200;
  static constexpr int32_t kHardIdWindowMs = 300000;
  // How often the end packet of an answer is sent before giving up.
  static constexpr int kEndPacketTries = 3;
  static constexpr uint8_t kAccepted = 254;
  static constexpr uint8_t kTimedOut = 253;
  static constexpr uint8_t kPacketAck = 251;
  static constexpr uint8_t kRefused = 23;

  EDataTransfer(TransferReceiverConfig config, std::unique_ptr<ELinkPort> port);
  ~EDataTransfer() override;
  EDataTransfer(const EDataTransfer&) = delete;
  EDataTransfer& operator=(const EDataTransfer&) = delete;

  // ELinkReceiver
  void Receive(const uint8_t* data, size_t n) override { ParseBytes(data, n); }
  void ClearWakeUp() override;
  void StopLiveView() override {
    if (config_.StopLiveView) config_.StopLiveView();
  }
  int LiveViewState() const override { return config_.LiveViewState ? config_.LiveViewState() : 0; }
  uint32_t LiveViewStartMs() const override { return config_.LiveViewStartMs ? config_.LiveViewStartMs() : 0; }
  void SendLiveViewFrame() override {
    if (config_.SendLiveViewFrame) config_.SendLiveViewFrame(*this);
  }

  // Receiving.
  void ParseBytes(const uint8_t* data, size_t n);
  void ResetReceiver();
  void AckPacket(int32_t number);
  void RequestResend();
  void AbortTransfer();

  // Outgoing packets.
  static uint16_t UpdateCrc(uint16_t crc, uint8_t byte);
  void BeginPacket(uint16_t length, int32_t number);
  void AppendData(const void* bytes, size_t n);
  void SendPacket();
  void SendSessionReply(const void* bytes, size_t n);
  void SendSessionMessage(uint8_t code, const void* bytes, size_t n);
  void SendAccepted();
  void SendRefused();
  void SendErrorMessage(const std::string& text, const std::string& title);
  void SendResendRequest(int32_t number);
  void SendEndPacket();
  void SendEndOfAnswer();

  // Answers in numbered packets.
  void NewAnswerStream();
  void StartAnswer();
  TFileStream* AnswerStream() { return answerStream_.get(); }
  // Sends packet n of the answer stream (n = -1: the end packet) and waits
  // for the PC: 0 when it answered 254 or 251 with n, else the reply code.
  int SendAnswerPacket(int32_t n);
  void SendFileToPc();
  // Waits up to 200 ms of display clock for the PC's reply, reading input
  // meanwhile; returns the reply code, or 253 on time-out.
  int WaitReply();
  // Waits for the end-of-answer command; returns its flag.
  bool WaitAnswerDone();

  // Control messages (link_control.cpp).
  void HandleSessionPacket(const uint8_t* data, size_t n);

  // Protocol state shared with the data-stream handler.
  std::atomic<uint8_t> WakeUpAccepted{0};
  uint8_t InternetAck = 1;
  uint8_t NeedSeqAck = 0;
  int32_t PacketCount = 0;
  int32_t StreamState = 0;
  int32_t ExpectedNumber = 0;
  int32_t PacketSize = 2048;
  int32_t AnswerDoneWaitMs = 10000;
  uint8_t ResendRequested = 0;
  int32_t ResendNumber = 0;
  uint8_t ReplyCode = 0;
  int32_t AckedNumber = 0;
  uint8_t EndOfAnswer = 0;
  uint8_t AnswerAbort = 0;
  uint8_t AnswerStop = 0;
  // Granted by the password exchange: 2 full, 1 limited.
  uint8_t AccessLevel = 2;
  TMemoryStream PacketData;
  TMemoryStream AnswerBuffer;

  const TransferReceiverConfig& Config() const { return config_; }
  ELinkPort& Port() { return *port_; }
  bool PasswordRequired() const;
  bool AwaitingPassword() const { return awaitingPassword_; }

 private:
  uint32_t Elapsed() const;
  int32_t FrameClock() const;
  // Runs a complete packet; false drops the rest of the chunk.
  bool Dispatch();
  void HandleWakeUp(uint8_t code, const uint8_t* payload, size_t n);
  void HandlePassword(const uint8_t* payload, size_t n);
  void HandleSignInfoRequest();
  void SendScheduleReply(uint8_t code, const std::function<void(TStream&)>& writer);
  void Grant(uint8_t level);

  TransferReceiverConfig config_;
  std::unique_ptr<ELinkPort> port_;
  AnsiString answerPath_;
  std::unique_ptr<TFileStream> answerStream_;

  // Receive state: 0 sync, 1 start, 2 lengths, 3 number, 4 data, 5 CRC.
  uint16_t state_ = 0;
  uint16_t counter_ = 0;
  uint16_t length_ = 0;
  uint16_t invertedLength_ = 0;
  int32_t number_ = 0;
  uint16_t receivedCrc_ = 0;
  uint16_t crc_ = 0;
  uint32_t lastByteMs_ = 0;
  bool haveLastByte_ = false;
  // Counts ParseBytes calls, so a chunk whose handler read further input
  // (the reply wait) is not parsed on from a stale position.
  uint32_t parseCalls_ = 0;

  std::vector<uint8_t> out_;
  uint16_t outCrc_ = 0;
  bool awaitingPassword_ = false;
};

// The receiver of the running player: settings, sign identities, clock and
// sign information of the process, the link service's port, and the
// password hashes of signplayer.ini ([Access] FullPassword,
// LimitedPassword).
std::unique_ptr<ELinkReceiver> MakePlayerTransferReceiver();
