// EDataTransfer: the player's end of the PC's packet protocol. It parses
// received frames (the layout of packet_writer.h), hands control messages
// (packet -2) to HandleSessionPacket (transfer_control.cpp) and data packets
// to the data stream in order, acknowledges them, asks for resends, and
// sends answer files in numbered packets, waiting for the PC's replies. It
// writes to and reads from the link's port and runs only in the link
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/foundation/clocks.h"
#include "player/foundation/date_time.h"
#include "player/content/sign_info.h"
#include "player/foundation/streams.h"
#include "player/system/data_stream.h"
#include "player/system/link_port.h"
#include "player/system/link_receiver.h"
#include "player/system/packet_writer.h"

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
  // Full- and limited-access passwords as stored salted hashes
  // (MakePasswordHash); both empty: no password is asked for.
  std::string FullPasswordHash;
  std::string LimitedPasswordHash;
  // Holds the link still for a number of milliseconds: a wake-up that
  // comes soon after a wrong password (a sleep when empty).
  std::function<void(uint32_t)> Pause;
};

// Everything one session of a client holds, from its wake-up to its end:
// what the wake-up granted, the options and counts its PC announced, where
// its packets stand and its replies. A session ends in one way
// (EDataTransfer::EndSession), which gives the whole struct its start
// value: a field added here is reset with the rest.
struct LinkSession {
  // The wake-up and what it granted: 2 full, 1 limited, 0 while no wake-up
  // is accepted; the password the sign asked for and waits for.
  bool WakeUpAccepted = false;
  bool AwaitingPassword = false;
  uint8_t AccessLevel = 0;
  // The options and counts of the PC.
  uint8_t InternetAck = 1;
  uint8_t NeedSeqAck = 0;
  int32_t PacketCount = 0;
  int32_t ExpectedNumber = 0;
  // The data stream's state after the last data packet.
  int32_t StreamState = EDataStream::kCommand;
  // The answer owed to the data packet being handled, sent once the stream
  // has handled it (or earlier, through AcknowledgePacket).
  bool AckOwed = false;
  int32_t AckOwedNumber = 0;
  // The PC's replies to an answer being sent, and its stops.
  uint8_t ResendRequested = 0;
  int32_t ResendNumber = 0;
  uint8_t ReplyCode = 0;
  int32_t AckedNumber = 0;
  uint8_t EndOfAnswer = 0;
  uint8_t AnswerAbort = 0;
  uint8_t AnswerStop = 0;
};

class EDataTransfer : public EPacketWriter, public ELinkReceiver, public EStreamPeer {
 public:
  static constexpr uint32_t kSerialGapMs = 200;
  static constexpr int32_t kReplyWaitMs = 200;
  // The pause before an answer goes on from the packet a resend asked for.
  static constexpr int32_t kResendWaitMs = 200;
  static constexpr int32_t kHardIdWindowMs = 300000;
  // How often the end packet of an answer is sent before giving up.
  static constexpr int kEndPacketTries = 3;
  // A wrong password is refused at once; the next wake-up is held until a
  // pause has passed since: a second at first, twice as long after each
  // further wrong one in a row, at most this long, so that the held
  // wake-up is still answered within one sending of the PC's wake-up (four
  // waits of 700 ms).
  static constexpr uint32_t kFirstPasswordPauseMs = 1000;
  static constexpr uint32_t kLongestPasswordPauseMs = 2500;

  // Where the receive state machine stands inside a frame.
  enum class ReceiveState : uint8_t { kSync, kStart, kLength, kNumber, kData, kCrc };

  // Data packets go to the stream once one is attached (AttachStream).
  EDataTransfer(TransferReceiverConfig config, ELinkPort& port);
  ~EDataTransfer() override;
  EDataTransfer(const EDataTransfer&) = delete;
  EDataTransfer& operator=(const EDataTransfer&) = delete;

  void AttachStream(EDataStream& stream) { stream_ = &stream; }

  // ELinkReceiver
  void Receive(const uint8_t* data, size_t n) override { ParseBytes(data, n); }
  // EndSession, and the receive state from the start: bytes still
  // buffered belong to the client that is gone.
  void StartAfresh() override;
  // Ends the session (EndSession).
  void ClearWakeUp() override;
  // The one end of every session (a client that came or went, the idle
  // time-out, a change of medium, a new wake-up, a refused password or
  // message size): every field the session set goes back to its start
  // value, and the stream ends its part (EDataStream::EndSession). The
  // count of wrong passwords stays: it spans sessions.
  void EndSession();
  bool WakeUpAccepted() const override { return session_.WakeUpAccepted; }
  uint64_t FramesReceived() const override { return framesReceived_; }
  void StopLiveView() override {
    if (stream_) stream_->StopLiveView();
  }
  int LiveViewState() const override { return stream_ ? stream_->LiveViewState() : 0; }
  uint32_t LiveViewStartMs() const override { return stream_ ? stream_->LiveViewStartMs() : 0; }
  void SendLiveViewFrame() override {
    if (stream_) stream_->SendLiveViewFrame();
  }

  // EStreamPeer
  void AbortTransfer() override;
  void AcknowledgePacket() override;
  void SendErrorMessage(const std::string& text, const std::string& title) override {
    EPacketWriter::SendErrorMessage(text, title);
  }
  // An answer too long for one packet is logged and not sent; the PC's wait
  // for it ends as for a lost one.
  void SendAnswer(const std::vector<uint8_t>& bytes) override { static_cast<void>(SendSingleAnswer(bytes)); }
  void SendEndOfAnswer() override { EPacketWriter::SendEndOfAnswer(); }
  void SendAnswerFile(const std::vector<uint8_t>& records) override;
  // Every answer packet is built with its own number.
  void SetOutgoingNumber(int32_t) override {}
  void SetEndOfAnswer() override { session_.EndOfAnswer = 1; }
  void SendControl(const std::vector<uint8_t>& bytes) override { SendSessionReply(bytes.data(), bytes.size()); }
  bool TcpSession() const override { return port_.IsTcp(); }
  uint8_t GrantedLevel() const override { return session_.AccessLevel; }

  // Receiving. Bytes read while a handler waits for the PC go through
  // ParseBytes as well and are parsed on from the same place.
  void ParseBytes(const uint8_t* data, size_t n);
  void ResetReceiver();
  void AckPacket(int32_t number);
  void RequestResend();
  ReceiveState State() const { return state_; }
  // The data stream's state after the last data packet.
  int32_t StreamState() const { return session_.StreamState; }

  // Answers in numbered packets.
  void NewAnswerStream();
  void StartAnswer();
  TFileStream* AnswerStream() { return answerStream_.get(); }
  // Sends packet n of the answer stream (n = -1: the end packet) and waits
  // for the PC: 0 when it answered 254 or 251 with n, else the reply code.
  [[nodiscard]] int SendAnswerPacket(int32_t n);
  void SendFileToPc();
  // Waits up to 200 ms of display clock for the PC's reply, reading input
  // meanwhile; returns the reply code, or 253 on time-out.
  [[nodiscard]] int WaitReply();
  // Waits for the end-of-answer command; returns its flag.
  [[nodiscard]] bool WaitAnswerDone();

  // Control messages (transfer_control.cpp).
  void HandleSessionPacket(const uint8_t* data, size_t n);
  bool PasswordRequired() const;
  bool AwaitingPassword() const { return session_.AwaitingPassword; }

  // Answers in numbered packets: the size of each, and how long the end of
  // an answer is waited for.
  int32_t PacketSize = 2048;
  int32_t AnswerDoneWaitMs = 10000;

  // What the session holds now.
  const LinkSession& Session() const { return session_; }
  LinkSession& Session() { return session_; }

  const TransferReceiverConfig& Config() const { return config_; }

 private:
  uint32_t Elapsed() const { return config_.ElapsedMs ? config_.ElapsedMs() : GetElapsedMs(); }
  int32_t FrameClock() const { return config_.FrameClockMs ? config_.FrameClockMs() : GetFrameClockMs(); }
  // Busy wait until the display clock has moved on by at least ms.
  void WaitFrameClock(int32_t ms) const;
  // One received byte outside the data; false drops what is left of the
  // buffered input.
  bool Step(uint8_t b);
  // The data of the frame, as much of it as the input holds, in one run.
  void TakeData();
  // Runs a complete packet; false drops the rest of the input.
  bool Dispatch(const uint8_t* data, size_t size);
  void HandleWakeUp(uint8_t code, const uint8_t* payload, size_t n);
  void HandlePassword(const uint8_t* payload, size_t n);
  void HandleSignInfoRequest();
  void SendScheduleReply(uint8_t code, const std::function<void(TStream&)>& writer);
  void Grant(uint8_t level);

  TransferReceiverConfig config_;
  EDataStream* stream_ = nullptr;
  AnsiString answerPath_;
  std::unique_ptr<TFileStream> answerStream_;
  std::vector<uint8_t> answerBlock_;
  LinkSession session_;
  // True while an answer file is being sent: data packets then only end
  // the answer, so no command starts a second answer inside the first.
  bool answering_ = false;

  ReceiveState state_ = ReceiveState::kSync;
  uint16_t counter_ = 0;
  uint16_t length_ = 0;
  uint16_t invertedLength_ = 0;
  int32_t number_ = 0;
  uint16_t receivedCrc_ = 0;
  uint16_t crc_ = 0;
  uint32_t lastByteMs_ = 0;
  bool haveLastByte_ = false;
  uint64_t framesReceived_ = 0;
  // The bytes being parsed and the place the parser stands in them: the
  // caller's chunk, or input_ once a waiting handler has read more.
  const uint8_t* source_ = nullptr;
  size_t sourceSize_ = 0;
  size_t sourcePos_ = 0;
  bool sourceIsInput_ = false;
  bool parsing_ = false;
  std::vector<uint8_t> input_;
  // The frame's data: where it lies in the caller's chunk when the whole
  // frame came in one, else gathered in packet_.
  const uint8_t* payload_ = nullptr;
  bool payloadInPlace_ = false;
  std::vector<uint8_t> packet_;

  // Wrong passwords since the last right one, whoever sent them, and the
  // pause the next wake-up waits out from the last refusal (both span
  // sessions).
  uint32_t wrongPasswords_ = 0;
  uint32_t passwordPauseMs_ = 0;
  uint32_t passwordRefusedMs_ = 0;
};
