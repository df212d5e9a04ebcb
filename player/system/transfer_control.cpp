// The control messages of the link (packets numbered -2) as the transfer
// receiver handles them.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "player/content/password_hash.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/system_clock.h"
#include "player/content/sign_info.h"
#include "player/system/access_levels.h"
#include "player/system/link_control.h"
#include "player/system/transfer_receiver.h"

using namespace link_control;

namespace {

// Reads little-endian fields from a payload; a field past its end is not
// read and leaves the caller's value as it was.
class PayloadReader {
 public:
  PayloadReader(const uint8_t* data, size_t n) : data_(data), n_(n) {}
  template <typename T>
  bool Read(T& value) {
    if (n_ - pos_ < sizeof(T) || pos_ > n_) return false;
    std::memcpy(&value, data_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  size_t Left() const { return n_ - pos_; }
  const uint8_t* Here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t n_;
  size_t pos_ = 0;
};

}  // namespace

void EDataTransfer::ClearWakeUp() { EndSession(); }

bool EDataTransfer::PasswordRequired() const {
  return !config_.FullPasswordHash.empty() || !config_.LimitedPasswordHash.empty();
}

void EDataTransfer::HandleSessionPacket(const uint8_t* data, size_t n) {
  session_.ReplyCode = 0;
  if (n == 0) return;
  uint8_t code = data[0];
  PayloadReader in(data + 1, n - 1);
  if (code == kWakeUpAnswer || code == kWakeUpQuiet) {
    HandleWakeUp(code, data + 1, n - 1);
    return;
  }
  if (!session_.WakeUpAccepted) {
    // A woken sign that asked for its password takes nothing else first.
    if (session_.AwaitingPassword && code == kPassword) HandlePassword(data + 1, n - 1);
    return;
  }
  const uint8_t needed = SessionMessageAccessLevel(code);
  if (needed > session_.AccessLevel) {
    // The clock a PC sends with its wake-up is not an operator's command:
    // the session goes on, and the sign says why the clock stays.
    if (needed <= kFullAccess) LogPrintf("control message %d ignored: it needs full access\n", code);
    else LogPrintf("control message %d ignored\n", code);
    return;
  }
  switch (code) {
    case kResend:
      if (in.Read(session_.ResendNumber)) session_.ResendRequested = 1;
      break;
    case kSetClock: {
      SystemTimeRecord t{};
      // Only a whole record sets the clock.
      if (!in.Read(t)) break;
      LogPrintf("%d/%d/%d    %d:%d:%d  \n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
      // Figures no calendar has would be moved into other dates, or give
      // the sign a clock its fields cannot show.
      if (!IsCalendarRecord(t)) {
        LogPrintf("Wrong date or time!!\n");
        break;
      }
      if (config_.SetClock) config_.SetClock(t);
      break;
    }
    case kPacketCount: {
      int32_t count = 0;
      if (!in.Read(count)) break;
      // A count no file can need would make every end packet ask for
      // resends.
      if (count < 0 || count > kMaxPacketCount) LogPrintf("packet count %d refused\n", count);
      else session_.PacketCount = count;
      break;
    }
    case kPassword:
      HandlePassword(data + 1, n - 1);
      break;
    case kSignInfo:
      HandleSignInfoRequest();
      break;
    case kInternetAck:
      in.Read(session_.InternetAck);
      LogPrintf("\nInternetAck=%d\n", session_.InternetAck);
      break;
    case kNeedSeqAck:
      in.Read(session_.NeedSeqAck);
      LogPrintf("NeedSeqAck=%d\n", session_.NeedSeqAck);
      break;
    case kOnOffList:
      SendScheduleReply(kOnOffReply, config_.WriteOnOffSchedule);
      break;
    case kRebootList:
      SendScheduleReply(kRebootReply, config_.WriteRebootSchedule);
      break;
    case kLimiter:
      SendScheduleReply(kLimiterReply, config_.WriteBrightnessLimiter);
      break;
    case kPacketAck:
      if (in.Read(session_.AckedNumber)) session_.ReplyCode = kPacketAck;
      break;
    case kOk:
      session_.ReplyCode = kOk;
      break;
    default:
      break;
  }
}

void EDataTransfer::HandleWakeUp(uint8_t code, const uint8_t* payload, size_t n) {
  LogPrintf("wakup...");
  // A wake-up that comes before the pause after a wrong password has
  // passed is held for the rest of it.
  const uint32_t since = Elapsed() - passwordRefusedMs_;
  if (passwordPauseMs_ > since) {
    const uint32_t rest = passwordPauseMs_ - since;
    if (config_.Pause) config_.Pause(rest);
    else std::this_thread::sleep_for(std::chrono::milliseconds(rest));
  }
  passwordPauseMs_ = 0;
  // Every wake-up starts a session of its own: nothing an earlier client
  // was granted, opened or announced carries over.
  EndSession();
  uint16_t id = 0;
  PayloadReader in(payload, n);
  if (!in.Read(id)) {
    LogPrintf("Old version wakeup, rejected\n");
    return;
  }
  uint16_t softId = config_.SoftId ? config_.SoftId() : 0;
  uint8_t hardId = config_.HardwareId ? config_.HardwareId() : 0;
  uint32_t windowStart = config_.HardIdWindowStart ? config_.HardIdWindowStart() : 0;
  // A sign with a soft ID of 1000 or more answers to its small hardware ID
  // only during the first five minutes after start. ID 0 is the broadcast
  // every sign answers.
  if (softId > 999 && id != 0 && id <= 255 && Elapsed() - windowStart > static_cast<uint32_t>(kHardIdWindowMs)) {
    LogPrintf("HardID not accepted, reject\n");
    if (code == kWakeUpAnswer) SendErrorMessage(kHardIdRefused, kErrorTitle);
    return;
  }
  if (id != softId && id != 0 && id != hardId) {
    LogPrintf("Reject , wakeupID:%d  , SoftID:%d  HardID=%d\n", id, softId, hardId);
    if (code == kWakeUpAnswer) SendErrorMessage(kWrongIdRefused, kErrorTitle);
    return;
  }
  LogPrintf("Accepted\n");
  if (PasswordRequired()) {
    // Nothing but the password is taken until it was given.
    session_.AwaitingPassword = true;
    SendSessionMessage(kAskPassword, nullptr, 0);
    return;
  }
  Grant(2);
  SendAccepted();
}

void EDataTransfer::Grant(uint8_t level) {
  session_.AccessLevel = level;
  session_.WakeUpAccepted = true;
  session_.AwaitingPassword = false;
}

void EDataTransfer::HandlePassword(const uint8_t* payload, size_t n) {
  PayloadReader in(payload, n);
  int32_t length = 0;
  in.Read(length);
  size_t take = length > 0 ? std::min(static_cast<size_t>(length), in.Left()) : 0;
  std::string text(reinterpret_cast<const char*>(in.Here()), take);

  uint8_t level = 0;
  if (!PasswordRequired()) {
    level = text.empty() ? 2 : 0;
  } else if (text.empty() || static_cast<size_t>(length) > kLongestAccessKey) {
    // No stored password is empty, and no PC sends a longer key: refused
    // without hashing it (every round of the hash would go over the whole
    // key).
    LogPrintf("A key of %d characters matches no password\n", length);
  } else {
    // A password that is not set matches nothing while the other one is.
    if (!config_.FullPasswordHash.empty() && CheckPasswordHash(config_.FullPasswordHash, text)) level = 2;
    else if (!config_.LimitedPasswordHash.empty() && CheckPasswordHash(config_.LimitedPasswordHash, text)) level = 1;
  }
  if (level == 0) {
    // Each refusal is logged (never the text that was tried) and answered
    // at once, so that the PC reads it within its wake-up; guesses are
    // slowed down by holding the next wake-up (HandleWakeUp).
    ++wrongPasswords_;
    const uint32_t doublings = std::min<uint32_t>(wrongPasswords_ - 1, 3);
    passwordPauseMs_ = std::min(kFirstPasswordPauseMs << doublings, kLongestPasswordPauseMs);
    passwordRefusedMs_ = Elapsed();
    LogPrintf("Password refused (%u wrong in a row), the next wake-up waits %u ms\n", wrongPasswords_,
              passwordPauseMs_);
    SendSessionMessage(kAccessLevel, &level, 1);
    SendRefused();
    SendErrorMessage(kPasswordError, kErrorTitle);
    if (PasswordRequired()) ClearWakeUp();
    return;
  }
  wrongPasswords_ = 0;
  passwordPauseMs_ = 0;
  Grant(level);
  SendSessionMessage(kAccessLevel, &level, 1);
  SendAccepted();
}

void EDataTransfer::HandleSignInfoRequest() {
  SignInfoBlock record{};
  if (config_.FillSignInfo) config_.FillSignInfo(record);
  uint32_t signType = config_.SignType ? config_.SignType() : 0;
  if (InfoU16(record, kInfoSignType) == 769 && (signType == 1 || signType == 2))
    PutInfoU32(record, kInfoColourCount, 16);
  SendSessionMessage(kSignInfoReply, record.data(), record.size());
}

void EDataTransfer::SendScheduleReply(uint8_t code, const std::function<void(TStream&)>& writer) {
  TMemoryStream stream;
  if (writer) {
    writer(stream);
  } else if (code == kLimiterReply) {
    uint8_t block[kLimiterBlockBytes] = {};
    stream.WriteBuffer(block, sizeof block);
  } else {
    int32_t count = 0;
    stream.WriteBuffer(&count, 4);
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size));
  stream.Position = 0;
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), stream.Size);
  SendSessionMessage(code, bytes.data(), bytes.size());
}
