#include "player/system/transfer_receiver.h"

#include <algorithm>
#include <cstring>

#include "player/content/clocks.h"
#include "player/content/file_utils.h"
#include "player/content/player_utils.h"
#include "player/hardware/hardware.h"

EDataTransfer::EDataTransfer(TransferReceiverConfig config, std::unique_ptr<ELinkPort> port)
    : config_(std::move(config)), port_(std::move(port)) {
  answerPath_ = config_.ProgramFolder + "SendBuffer.MEM";
  NewAnswerStream();
}

EDataTransfer::~EDataTransfer() {
  answerStream_.reset();
  DeleteFile(answerPath_);
}

uint32_t EDataTransfer::Elapsed() const { return config_.ElapsedMs ? config_.ElapsedMs() : GetElapsedMs(); }

int32_t EDataTransfer::FrameClock() const { return config_.FrameClockMs ? config_.FrameClockMs() : GetFrameClockMs(); }

void EDataTransfer::ClearWakeUp() {
  WakeUpAccepted = 0;
  awaitingPassword_ = false;
}

void EDataTransfer::ResetReceiver() {
  state_ = 0;
  counter_ = 0;
  ExpectedNumber = 0;
}

// ---- receiving -------------------------------------------------------------

void EDataTransfer::ParseBytes(const uint8_t* data, size_t n) {
  ++parseCalls_;
  uint32_t now = Elapsed();
  // On the serial line a pause inside a packet means the rest was lost.
  if (!port_->IsTcp() && haveLastByte_ && now - lastByteMs_ > kSerialGapMs) {
    state_ = 0;
    counter_ = 0;
  }
  lastByteMs_ = now;
  haveLastByte_ = true;

  for (size_t i = 0; i < n; ++i) {
    uint8_t b = data[i];
    switch (state_) {
      case 0:
        if (b == 0x06) {
          if (++counter_ >= 3) state_ = 1;
        } else {
          counter_ = 0;
        }
        break;
      case 1:
        if (b == 0x01) {
          state_ = 2;
          counter_ = 0;
        } else if (b != 0x06) {
          state_ = 0;
          counter_ = 0;
        }
        break;
      case 2:
        if (counter_ < 2) length_ = static_cast<uint16_t>(counter_ == 0 ? b : length_ | b << 8);
        else invertedLength_ = static_cast<uint16_t>(counter_ == 2 ? b : invertedLength_ | b << 8);
        if (++counter_ == 4) {
          counter_ = 0;
          if (length_ != static_cast<uint16_t>(~invertedLength_)) {
            state_ = 0;
            return;
          }
          state_ = 3;
          number_ = 0;
        }
        break;
      case 3:
        number_ = static_cast<int32_t>(static_cast<uint32_t>(number_) | uint32_t{b} << (8 * counter_));
        if (++counter_ == 4) {
          counter_ = 0;
          PacketData.Clear();
          crc_ = 0;
          state_ = length_ == 0 ? 5 : 4;
        }
        break;
      case 4:
        PacketData.Write(&b, 1);
        crc_ = UpdateCrc(crc_, b);
        if (++counter_ == length_) {
          counter_ = 0;
          state_ = 5;
        }
        break;
      case 5:
        receivedCrc_ = static_cast<uint16_t>(counter_ == 0 ? b : receivedCrc_ | b << 8);
        if (++counter_ == 2) {
          state_ = 0;
          counter_ = 0;
          if (receivedCrc_ != crc_) {
            LogPrintf("[CRC ERROR...]  ");
            return;
          }
          uint32_t calls = parseCalls_;
          if (!Dispatch()) return;
          // The handler waited for the PC and parsed further input itself;
          // what is left of this chunk no longer fits the receive state.
          if (parseCalls_ != calls) return;
        }
        break;
      default:
        state_ = 0;
        counter_ = 0;
        break;
    }
  }
}

bool EDataTransfer::Dispatch() {
  std::vector<uint8_t> data(static_cast<size_t>(PacketData.Size));
  if (!data.empty()) {
    PacketData.Position = 0;
    PacketData.ReadBuffer(data.data(), PacketData.Size);
  }
  if (number_ == kControlPacket) {
    HandleSessionPacket(data.data(), data.size());
    return true;
  }
  if (number_ == kEndPacket) {
    if (!WakeUpAccepted) {
      LogPrintf("ID not Accepted...\n");
      return false;
    }
    if (ExpectedNumber >= PacketCount) {
      if (StreamState > 2) AckPacket(kEndPacket);
      ExpectedNumber = 0;
      return true;
    }
    LogPrintf("[wait:%d  count=%d not finish] ", ExpectedNumber, PacketCount);
    RequestResend();
    return false;
  }
  if (number_ < 0 || !WakeUpAccepted) return false;
  if (number_ == 0) {
    StreamState = 0;
    ExpectedNumber = 0;
  }
  if (number_ == ExpectedNumber) {
    if (!port_->IsTcp() || InternetAck) AckPacket(number_);
    ExpectedNumber = number_ + 1;
    if (config_.DataPacket) config_.DataPacket(*this, data.data(), data.size());
    return true;
  }
  LogPrintf("[PkgNbr error,want=%d, rec=%d]  ", ExpectedNumber, number_);
  if (number_ > ExpectedNumber) RequestResend();
  else AckPacket(number_);
  return false;
}

void EDataTransfer::AckPacket(int32_t number) {
  if (NeedSeqAck) SendSessionMessage(kPacketAck, &number, 4);
  else SendAccepted();
}

void EDataTransfer::RequestResend() {
  state_ = 0;
  counter_ = 0;
  SendResendRequest(ExpectedNumber);
}

void EDataTransfer::AbortTransfer() {
  counter_ = 0;
  state_ = 0;
  ExpectedNumber = 0;
  for (int i = 0; i < 3; ++i) SendRefused();
}

// ---- outgoing packets --------------------------------------------------------

uint16_t EDataTransfer::UpdateCrc(uint16_t crc, uint8_t byte) {
  crc = static_cast<uint16_t>(crc ^ (byte << 8));
  for (int i = 0; i < 8; ++i)
    crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  return crc;
}

void EDataTransfer::BeginPacket(uint16_t length, int32_t number) {
  out_.clear();
  out_.reserve(16u + length);
  out_.insert(out_.end(), 5, 0x06);
  out_.push_back(0x01);
  uint16_t inverted = static_cast<uint16_t>(~length);
  out_.push_back(static_cast<uint8_t>(length));
  out_.push_back(static_cast<uint8_t>(length >> 8));
  out_.push_back(static_cast<uint8_t>(inverted));
  out_.push_back(static_cast<uint8_t>(inverted >> 8));
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(number) >> (8 * i)));
  outCrc_ = 0;
  Hardware::Instance().Led().ReplyNotify();
}

void EDataTransfer::AppendData(const void* bytes, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    outCrc_ = UpdateCrc(outCrc_, p[i]);
    out_.push_back(p[i]);
  }
}

void EDataTransfer::SendPacket() {
  out_.push_back(static_cast<uint8_t>(outCrc_));
  out_.push_back(static_cast<uint8_t>(outCrc_ >> 8));
  port_->Send(out_.data(), out_.size());
}

void EDataTransfer::SendSessionReply(const void* bytes, size_t n) {
  n = std::min<size_t>(n, 0xFFFF);
  BeginPacket(static_cast<uint16_t>(n), kControlPacket);
  AppendData(bytes, n);
  SendPacket();
}

void EDataTransfer::SendSessionMessage(uint8_t code, const void* bytes, size_t n) {
  std::vector<uint8_t> message(1 + n);
  message[0] = code;
  if (n > 0) std::memcpy(message.data() + 1, bytes, n);
  SendSessionReply(message.data(), message.size());
}

void EDataTransfer::SendAccepted() { SendSessionMessage(kAccepted, nullptr, 0); }

void EDataTransfer::SendRefused() { SendSessionMessage(kRefused, nullptr, 0); }

void EDataTransfer::SendResendRequest(int32_t number) { SendSessionMessage(4, &number, 4); }

void EDataTransfer::SendErrorMessage(const std::string& text, const std::string& title) {
  std::vector<uint8_t> message;
  auto put = [&](const std::string& s) {
    int32_t length = static_cast<int32_t>(s.size());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&length);
    message.insert(message.end(), p, p + 4);
    message.insert(message.end(), s.begin(), s.end());
  };
  put(text);
  put(title);
  SendSessionMessage(21, message.data(), message.size());
}

void EDataTransfer::SendEndPacket() {
  BeginPacket(0, kEndPacket);
  SendPacket();
}

void EDataTransfer::SendEndOfAnswer() {
  uint8_t end = 255;
  BeginPacket(1, 0);
  AppendData(&end, 1);
  SendPacket();
  SendEndPacket();
}

// ---- answers ---------------------------------------------------------------

void EDataTransfer::NewAnswerStream() {
  answerStream_.reset();
  DeleteFile(answerPath_);
  try {
    answerStream_ = std::make_unique<TFileStream>(answerPath_, fmCreate);
  } catch (const Exception& e) {
    LogPrintf("%s\n", e.Message());
  }
}

void EDataTransfer::StartAnswer() { NewAnswerStream(); }

int EDataTransfer::SendAnswerPacket(int32_t n) {
  if (n == kEndPacket) {
    SendEndPacket();
  } else {
    if (!answerStream_) return kTimedOut;
    int64_t offset = static_cast<int64_t>(n) * PacketSize;
    int32_t size = answerStream_->Size;
    int32_t count = static_cast<int32_t>(std::min<int64_t>(PacketSize, size - offset));
    if (count < 0) count = 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    answerStream_->Seek(static_cast<int32_t>(offset), soFromBeginning);
    if (count > 0) answerStream_->ReadBuffer(bytes.data(), count);
    BeginPacket(static_cast<uint16_t>(count), n);
    AppendData(bytes.data(), bytes.size());
    SendPacket();
  }
  int reply = WaitReply();
  // The PC acknowledges a data packet with 251 and its number, an end
  // packet with 254.
  if (reply == kAccepted || (reply == kPacketAck && AckedNumber == n)) return 0;
  return reply;
}

void EDataTransfer::SendFileToPc() {
  if (!answerStream_) return;
  answerStream_->UpdateSize();
  int32_t size = answerStream_->Size;
  if (size <= 0) return;
  int32_t count = size / PacketSize + (size % PacketSize ? 1 : 0);
  EndOfAnswer = 0;
  AnswerAbort = 0;
  AnswerStop = 0;
  ResendRequested = 0;
  int32_t i = 0;
  for (int endTries = 0; endTries < kEndPacketTries;) {
    while (i < count && !AnswerAbort) {
      if (ResendRequested) {
        // The PC asked to go on from an earlier packet.
        ResendRequested = 0;
        i = std::clamp(ResendNumber, 0, count - 1);
      }
      SendAnswerPacket(i);
      if (AnswerStop) return;
      ++i;
    }
    if (AnswerAbort) return;
    if (ResendRequested) {
      ResendRequested = 0;
      i = std::clamp(ResendNumber, 0, count - 1);
      continue;
    }
    // The PC answers the end packet with 254; a few tries, then give up.
    if (SendAnswerPacket(kEndPacket) == 0 && !ResendRequested) return;
    ++endTries;
  }
  LogPrintf("answer end not acknowledged\n");
}

int EDataTransfer::WaitReply() {
  // Queued serial bytes go out first, so the wait starts after the packet
  // has left and a time-out cannot discard unsent bytes.
  port_->Flush();
  int32_t start = FrameClock();
  uint8_t buffer[4096];
  while (ReplyCode == 0 && !AnswerAbort && static_cast<uint32_t>(FrameClock() - start) <= kReplyWaitMs) {
    long got = port_->ReadInput(buffer, sizeof buffer, 10);
    if (got < 0) break;
    if (got > 0) ParseBytes(buffer, static_cast<size_t>(got));
  }
  int reply = ReplyCode;
  if (reply == 0) {
    port_->DropQueued();
    reply = kTimedOut;
  }
  ReplyCode = 0;
  return reply;
}

bool EDataTransfer::WaitAnswerDone() {
  AnswerAbort = 0;
  int32_t start = FrameClock();
  uint8_t buffer[4096];
  while (!EndOfAnswer && !AnswerAbort && static_cast<uint32_t>(FrameClock() - start) <= static_cast<uint32_t>(AnswerDoneWaitMs)) {
    long got = port_->ReadInput(buffer, sizeof buffer, 10);
    if (got < 0) break;
    if (got > 0) ParseBytes(buffer, static_cast<size_t>(got));
  }
  return EndOfAnswer != 0;
}
