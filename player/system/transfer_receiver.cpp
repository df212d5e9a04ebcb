#include "player/system/transfer_receiver.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <thread>

#include "player/foundation/clocks.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/system/crc16.h"
#include "player/system/link_control.h"

EDataTransfer::EDataTransfer(TransferReceiverConfig config, ELinkPort& port)
    : EPacketWriter(port), config_(std::move(config)) {
  answerPath_ = config_.ProgramFolder + "SendBuffer.MEM";
  NewAnswerStream();
}

EDataTransfer::~EDataTransfer() {
  answerStream_.reset();
  // One left behind is replaced by the next start's.
  static_cast<void>(DeleteFile(answerPath_));
}

void EDataTransfer::ResetReceiver() {
  state_ = ReceiveState::kSync;
  counter_ = 0;
  session_.ExpectedNumber = 0;
}

void EDataTransfer::StartAfresh() {
  EndSession();
  ResetReceiver();
  haveLastByte_ = false;
  // Bytes still buffered belong to the client that is gone.
  sourcePos_ = sourceSize_;
}

void EDataTransfer::EndSession() {
  // Everything the session held goes back to its start value at once.
  session_ = LinkSession{};
  // An answer still being sent to the client that is gone ends.
  if (answering_) session_.AnswerAbort = 1;
  // The stream's part: the file being received, the file opened for the
  // PC, the answer buffer and the live view.
  if (stream_) stream_->EndSession();
}

// ---- receiving -------------------------------------------------------------

void EDataTransfer::ParseBytes(const uint8_t* data, size_t n) {
  uint32_t now = Elapsed();
  // On the serial line a pause inside a packet means the rest was lost.
  if (!port_.IsTcp() && haveLastByte_ && now - lastByteMs_ > kSerialGapMs) {
    state_ = ReceiveState::kSync;
    counter_ = 0;
  }
  lastByteMs_ = now;
  haveLastByte_ = true;

  const bool outer = !parsing_;
  if (outer) {
    // The caller's bytes are parsed where they lie.
    source_ = data;
    sourceSize_ = n;
    sourcePos_ = 0;
    sourceIsInput_ = false;
  } else {
    // A packet handler that waits for the PC read further input: it goes
    // behind what is left of the chunk being parsed, and parsing goes on
    // from the one place the parser stands, so every byte is parsed once
    // and in order. Payloads handed out lie outside this buffer.
    std::vector<uint8_t> joined(source_ + sourcePos_, source_ + sourceSize_);
    joined.insert(joined.end(), data, data + n);
    input_.swap(joined);
    source_ = input_.data();
    sourceSize_ = input_.size();
    sourcePos_ = 0;
    sourceIsInput_ = true;
  }
  parsing_ = true;
  while (sourcePos_ < sourceSize_) {
    if (state_ == ReceiveState::kData) {
      TakeData();
      continue;
    }
    uint8_t b = source_[sourcePos_++];
    if (!Step(b)) sourcePos_ = sourceSize_;
  }
  if (outer) {
    parsing_ = false;
    source_ = nullptr;
    sourceSize_ = sourcePos_ = 0;
    input_.clear();
  }
}

void EDataTransfer::TakeData() {
  const uint8_t* p = source_ + sourcePos_;
  size_t available = sourceSize_ - sourcePos_;
  if (counter_ == 0 && !sourceIsInput_ && available >= size_t{length_} + 2) {
    // The whole rest of the frame is in the caller's chunk: the payload is
    // handed on from where it lies.
    payload_ = p;
    payloadInPlace_ = true;
    crc_ = UpdateCrc16(0, p, length_);
    sourcePos_ += length_;
    state_ = ReceiveState::kCrc;
    return;
  }
  size_t take = std::min(available, size_t{length_} - counter_);
  packet_.insert(packet_.end(), p, p + take);
  crc_ = UpdateCrc16(crc_, p, take);
  sourcePos_ += take;
  counter_ = static_cast<uint16_t>(counter_ + take);
  if (counter_ == length_) {
    counter_ = 0;
    state_ = ReceiveState::kCrc;
  }
}

bool EDataTransfer::Step(uint8_t b) {
  switch (state_) {
    case ReceiveState::kSync:
      if (b == 0x06) {
        if (++counter_ >= 3) state_ = ReceiveState::kStart;
      } else {
        counter_ = 0;
      }
      return true;
    case ReceiveState::kStart:
      if (b == 0x01) {
        state_ = ReceiveState::kLength;
        counter_ = 0;
      } else if (b != 0x06) {
        state_ = ReceiveState::kSync;
        counter_ = 0;
      }
      return true;
    case ReceiveState::kLength:
      if (counter_ < 2) length_ = static_cast<uint16_t>(counter_ == 0 ? b : length_ | b << 8);
      else invertedLength_ = static_cast<uint16_t>(counter_ == 2 ? b : invertedLength_ | b << 8);
      if (++counter_ == 4) {
        counter_ = 0;
        if (length_ != static_cast<uint16_t>(~invertedLength_)) {
          state_ = ReceiveState::kSync;
          return false;
        }
        state_ = ReceiveState::kNumber;
        number_ = 0;
      }
      return true;
    case ReceiveState::kNumber:
      number_ = static_cast<int32_t>(static_cast<uint32_t>(number_) | uint32_t{b} << (8 * counter_));
      if (++counter_ == 4) {
        counter_ = 0;
        packet_.clear();
        payloadInPlace_ = false;
        crc_ = 0;
        state_ = length_ == 0 ? ReceiveState::kCrc : ReceiveState::kData;
      }
      return true;
    case ReceiveState::kData:
      // Taken in runs by TakeData.
      return true;
    case ReceiveState::kCrc: {
      receivedCrc_ = static_cast<uint16_t>(counter_ == 0 ? b : receivedCrc_ | b << 8);
      if (++counter_ < 2) return true;
      state_ = ReceiveState::kSync;
      counter_ = 0;
      if (receivedCrc_ != crc_) {
        LogPrintf("[CRC ERROR...]  ");
        return false;
      }
      ++framesReceived_;
      if (payloadInPlace_) return Dispatch(payload_, length_);
      // A handler may wait for the PC and receive the next packets meanwhile:
      // this packet's bytes are its own until it returns.
      std::vector<uint8_t> data;
      data.swap(packet_);
      bool go_on = Dispatch(data.data(), data.size());
      if (packet_.capacity() < data.capacity()) {
        data.clear();
        packet_.swap(data);
      }
      return go_on;
    }
  }
  return true;
}

bool EDataTransfer::Dispatch(const uint8_t* data, size_t size) {
  const int32_t number = number_;
  if (number == kControlPacket) {
    HandleSessionPacket(data, size);
    return true;
  }
  if (number == kEndPacket) {
    if (!session_.WakeUpAccepted) {
      LogPrintf("ID not Accepted...\n");
      return false;
    }
    if (session_.ExpectedNumber >= session_.PacketCount) {
      if (session_.StreamState >= EDataStream::kCommand) AckPacket(kEndPacket);
      session_.ExpectedNumber = 0;
      return true;
    }
    LogPrintf("[wait:%d  count=%d not finish] ", session_.ExpectedNumber, session_.PacketCount);
    RequestResend();
    return false;
  }
  if (number < 0 || !session_.WakeUpAccepted) return false;
  if (number == 0) {
    session_.StreamState = EDataStream::kHeader;
    session_.ExpectedNumber = 0;
  }
  if (number == session_.ExpectedNumber) {
    const bool answered = !port_.IsTcp() || session_.InternetAck;
    session_.ExpectedNumber = number + 1;
    if (!stream_ || answering_) {
      if (answered) AckPacket(number);
      if (!stream_) LogPrintf("data packet %d dropped: no data stream\n", number);
      else session_.StreamState = stream_->HandleReplyPacket(data, size);
      return true;
    }
    // The packet is answered once the stream has handled it: the answer to
    // the packet that ends a file comes only when the file and its install
    // record are durable, so a file the PC counts as sent survives a power
    // cut right after the answer. A command asks for the answer first.
    session_.AckOwed = answered;
    session_.AckOwedNumber = number;
    if (number == 0) stream_->BeginTransfer();
    const int32_t state = stream_->HandleDataPacket(data, size);
    // A session the packet ended keeps its start value.
    if (session_.WakeUpAccepted) session_.StreamState = state;
    AcknowledgePacket();
    return true;
  }
  LogPrintf("[PkgNbr error,want=%d, rec=%d]  ", session_.ExpectedNumber, number);
  if (number > session_.ExpectedNumber) RequestResend();
  else AckPacket(number);
  return false;
}

void EDataTransfer::AckPacket(int32_t number) {
  if (session_.NeedSeqAck) SendSessionMessage(link_control::kPacketAck, &number, 4);
  else SendAccepted();
}

void EDataTransfer::RequestResend() {
  state_ = ReceiveState::kSync;
  counter_ = 0;
  SendResendRequest(session_.ExpectedNumber);
}

void EDataTransfer::AcknowledgePacket() {
  if (!session_.AckOwed) return;
  session_.AckOwed = false;
  AckPacket(session_.AckOwedNumber);
}

void EDataTransfer::AbortTransfer() {
  // The packet's answer goes first, as ever: the refusals follow it.
  AcknowledgePacket();
  counter_ = 0;
  state_ = ReceiveState::kSync;
  session_.ExpectedNumber = 0;
  for (int i = 0; i < 3; ++i) SendRefused();
}

// ---- answers ---------------------------------------------------------------

void EDataTransfer::NewAnswerStream() {
  answerStream_.reset();
  // What cannot be removed is refused by the create below, which logs.
  static_cast<void>(DeleteFile(answerPath_));
  try {
    answerStream_ = std::make_unique<TFileStream>(answerPath_, fmCreate);
  } catch (const Exception& e) {
    LogPrintf("%s\n", e.Message());
  }
}

void EDataTransfer::StartAnswer() { NewAnswerStream(); }

void EDataTransfer::SendAnswerFile(const std::vector<uint8_t>& records) {
  // Only the stream's own commands start an answer file, and while one is
  // sent the stream takes nothing but the end of answer (Dispatch).
  if (answering_) {
    LogPrintf("answer refused: another answer is being sent\n");
    return;
  }
  session_.EndOfAnswer = 0;
  StartAnswer();
  if (!answerStream_) return;
  try {
    answerStream_->WriteBuffer(records.data(), static_cast<int32_t>(records.size()));
    answerStream_->Flush();
  } catch (const EWriteError&) {
    return;
  }
  answering_ = true;
  SendFileToPc();
  if (!WaitAnswerDone()) LogPrintf("answer end not confirmed\n");
  answering_ = false;
}

int EDataTransfer::SendAnswerPacket(int32_t n) {
  if (n == kEndPacket) {
    SendEndPacket();
  } else {
    if (!answerStream_) return link_control::kTimedOut;
    int64_t offset = static_cast<int64_t>(n) * PacketSize;
    int32_t size = answerStream_->Size;
    int32_t count = static_cast<int32_t>(std::min<int64_t>(PacketSize, size - offset));
    if (count < 0) count = 0;
    // One block buffer for all packets of the answer.
    if (answerBlock_.size() < static_cast<size_t>(count)) answerBlock_.resize(static_cast<size_t>(count));
    answerStream_->Seek(static_cast<int32_t>(offset), soFromBeginning);
    if (count > 0) answerStream_->ReadBuffer(answerBlock_.data(), count);
    BeginPacket(static_cast<uint16_t>(count), n);
    AppendData(answerBlock_.data(), static_cast<size_t>(count));
    SendPacket();
  }
  int reply = WaitReply();
  // The PC acknowledges a data packet with 251 and its number, an end
  // packet with 254.
  if (reply == link_control::kOk || (reply == link_control::kPacketAck && session_.AckedNumber == n)) return 0;
  return reply;
}

void EDataTransfer::SendFileToPc() {
  if (!answerStream_) return;
  answerStream_->UpdateSize();
  int32_t size = answerStream_->Size;
  if (size <= 0) return;
  int32_t count = size / PacketSize + (size % PacketSize ? 1 : 0);
  session_.EndOfAnswer = 0;
  session_.AnswerAbort = 0;
  session_.AnswerStop = 0;
  session_.ResendRequested = 0;
  int32_t i = 0;
  // The PC asked to go on from an earlier packet: its packets still on the
  // way are let pass first.
  const auto resend = [&] {
    session_.ResendRequested = 0;
    WaitFrameClock(kResendWaitMs);
    i = std::clamp(session_.ResendNumber, 0, count - 1);
  };
  for (int endTries = 0; endTries < kEndPacketTries;) {
    while (i < count && !session_.AnswerAbort) {
      if (session_.ResendRequested) resend();
      // A packet without its acknowledgement is sent again when the PC asks
      // for it (ResendRequested); the session's flags steer this loop.
      static_cast<void>(SendAnswerPacket(i));
      if (session_.AnswerStop) return;
      ++i;
    }
    if (session_.AnswerAbort) return;
    if (session_.ResendRequested) {
      resend();
      continue;
    }
    // The PC answers the end packet with 254; a few tries, then give up.
    if (SendAnswerPacket(kEndPacket) == 0 && !session_.ResendRequested) return;
    ++endTries;
  }
  LogPrintf("answer end not acknowledged\n");
}

void EDataTransfer::WaitFrameClock(int32_t ms) const {
  const int32_t start = FrameClock();
  while (static_cast<uint32_t>(FrameClock() - start) < static_cast<uint32_t>(ms))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int EDataTransfer::WaitReply() {
  // Queued serial bytes go out first, so the wait starts after the packet
  // has left and a time-out cannot discard unsent bytes.
  port_.Flush();
  int32_t start = FrameClock();
  uint8_t buffer[4096];
  while (session_.ReplyCode == 0 && !session_.AnswerAbort && static_cast<uint32_t>(FrameClock() - start) <= kReplyWaitMs) {
    long got = port_.ReadInput(buffer, sizeof buffer, 10);
    if (got < 0) break;
    if (got > 0) ParseBytes(buffer, static_cast<size_t>(got));
  }
  int reply = session_.ReplyCode;
  if (reply == 0) {
    port_.DropQueued();
    reply = link_control::kTimedOut;
  }
  session_.ReplyCode = 0;
  return reply;
}

bool EDataTransfer::WaitAnswerDone() {
  session_.AnswerAbort = 0;
  int32_t start = FrameClock();
  uint8_t buffer[4096];
  while (!session_.EndOfAnswer && !session_.AnswerAbort &&
         static_cast<uint32_t>(FrameClock() - start) <= static_cast<uint32_t>(AnswerDoneWaitMs)) {
    long got = port_.ReadInput(buffer, sizeof buffer, 10);
    if (got < 0) break;
    if (got > 0) ParseBytes(buffer, static_cast<size_t>(got));
  }
  return session_.EndOfAnswer != 0;
}
