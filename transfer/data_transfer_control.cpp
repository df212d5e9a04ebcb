// The engine's control messages: waiting for replies, the wake-up, and
// the messages of both roles.
#include "transfer/data_transfer.h"

#include <cstring>

#include "base/text.h"
#include "base/wait.h"
#include "transfer/data_transfer_private.h"

// Reads the operands of a control message; every read is checked against
// what arrived and a short message raises EReadError.
class TWireReader {
public:
    // The reader keeps a reference to the message rather than a copy, so the vector must outlive
    // it. HandleControlMessage starts it at 1 so that the code byte is skipped.
    explicit TWireReader(const std::vector<uint8_t>& data, size_t pos = 0) : data_(data), pos_(pos) {}
    size_t Remaining() const { return data_.size() - pos_; }
    const uint8_t* Here() const { return data_.data() + pos_; }
    void Need(size_t n) const {
        if (Remaining() < n) throw EReadError("control message too short");
    }
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    uint16_t U16() {
        Need(2);
        // Two bytes, low byte first: 0x34 0x12 reads as 0x1234.
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int32_t I32() {
        Need(4);
        uint32_t v = 0;
        // Four bytes, low byte first, are gathered unsigned and then cast, so FF FF FF FF reads as
        // -1.
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(data_[pos_ + k]) << (8 * k);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    void Skip(size_t n) {
        Need(n);
        pos_ += n;
    }
    // An int32 length followed by that many bytes.
    std::string Text32() {
        // A length followed by the bytes, with no terminator. For example, 05 00 00 00 followed by
        // "ERROR" gives "ERROR" and moves the reader on by 9 bytes. A negative or overlong length
        // raises EReadError before anything is copied.
        int32_t n = I32();
        if (n < 0) throw EReadError("negative text length");
        Need(static_cast<size_t>(n));
        std::string s(reinterpret_cast<const char*>(Here()), static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return s;
    }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_;
};

namespace {

void PutText32(std::vector<uint8_t>& out, const std::string& s) {
    // The writing counterpart of Text32: an int32 length, then the raw bytes with no terminator.
    PutI32(out, static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Compares without a shortcut, so the time taken does not tell how much of
// a password was right.
bool SamePassword(const std::string& a, const std::string& b) {
    // A size mismatch starts diff at 1, but the loop still runs over all of a. Bytes past the end
    // of b are compared with 0, so "ab" against "abc" fails without ending early.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

}  // namespace

// ---- Control messages ------------------------------------------------------

uint8_t TDataTransfer::WaitForReply(uint32_t timeoutMs) {
    uint64_t start = TickCountMs();
    while (replyCode_ == 0 && !errorFlag_ && !linkLost_ && TickCountMs() - start <= timeoutMs) Pump();
    AwaitRefusalReason();
    uint8_t result = replyCode_;
    // No reply within the time means what is still queued for sending is dropped, and the result
    // is the time-out code.
    if (result == 0) {
        PurgeOutput();
        result = kCodeTimeout;
    }
    // The reply code and any leftover input are cleared, so the next wait starts fresh.
    replyCode_ = 0;
    PurgeInput();
    return result;
}

// A sign that refuses sends its reason right after the refusal, and a slow
// line or a busy PC may part the two: the reason is waited for a moment
// before the input is dropped, so that the report can give it.
void TDataTransfer::AwaitRefusalReason() {
    // This only applies when an error flag stands with no text yet: a refusal (code 23) whose
    // message (code 21) has not arrived.
    if (!errorFlag_ || !errorText_.empty()) return;
    const uint64_t refused = TickCountMs();
    while (errorText_.empty() && TickCountMs() - refused <= Timings.RefusalReasonMs) Pump();
}

bool TDataTransfer::WaitForCompletion() {
    if (Local) {
        done_ = true;
        return true;
    }
    // A Cancel left from earlier work is dropped first. done_ is set by the sign-information, list
    // and limiter replies handled below.
    CommandCancel = false;
    uint64_t start = TickCountMs();
    while (!done_ && !CommandCancel && !errorFlag_ && !linkLost_ && TickCountMs() - start <= WaitTime) Pump();
    return done_;
}

void TDataTransfer::SendClockMessage() {
    // The clock message is code 8 followed by the 16-byte system-time record of this PC's local
    // time.
    std::vector<uint8_t> msg{kCtlSetClock};
    WriteSystemTime(msg, LocalSystemTime());
    SendControlMessage(msg);
}

bool TDataTransfer::WakeUp() {
    try {
        CommandCancel = false;
        accessLevel_ = 2;
        ui_->ShowConnectInfo(" Waiting for Wakeup... ", this);
        PurgeInput();
        // The wake-up is code 6 or 7 followed by the sign ID, low byte first. With WakeupResponse
        // false and ID 0x0102, it is {7, 0x02, 0x01}.
        const uint8_t msg[3] = {static_cast<uint8_t>(WakeupResponse ? kCtlWakeup : kCtlWakeupQuiet),
                                static_cast<uint8_t>(TargetSignID), static_cast<uint8_t>(TargetSignID >> 8)};
        uint8_t result = 0;
        // With the default timings, that is 2 sendings with 4 waits of 700 ms each, so about 5.6 s
        // pass before giving up without an OK. A refusal or an ERROR message stops both loops
        // early.
        for (int s = 0; s < Timings.WakeupSendings && result != kCodeOk && !errorFlag_; ++s) {
            SendControlMessage(msg, sizeof msg);
            for (int w = 0; w < Timings.WakeupWaitsPerSending; ++w) {
                result = WaitForReply(Timings.WakeupReplyMs);
                if (result == kCodeOk || errorFlag_) break;
            }
        }
        if (result == kCodeOk && !errorFlag_) {
            if (ClockFlag == 1) SendClockMessage();
            // The pause comes even when ClockFlag leaves out the clock message.
            Delay(Timings.ClockPauseMs);
            ui_->CloseConnectInfo();
            CommandCancel = false;
            return true;
        }
        if (!errorFlag_) ui_->CloseConnectInfo();
        // A refusal (code 23) may come without a message: the failure
        // still gets a text for the caller to show.
        if (!errorFlag_ || errorText_.empty()) SetError(kWakeupError);
        return false;
    } catch (const std::exception&) {
        // An exception during the wake-up is shown at once, and marked as shown so that the end of
        // the work does not show it again.
        SetError(kWakeupError);
        ui_->CloseConnectInfo();
        CommandCancel = false;
        ui_->Execute(kWakeupError, "ERROR", 0);
        errorTextShown_ = true;
        return false;
    }
}

void TDataTransfer::RequestSignInfo() {
    // done_ is cleared so that WaitForCompletion waits for the kCtlSignInfo reply to this request.
    done_ = false;
    signInfo_.fill(0);  // an old record never stands in for a lost answer
    uint8_t code = kCtlRequestSignInfo;
    SendControlMessage(&code, 1);
}

void TDataTransfer::HandleSignRoleCode(uint8_t code, TWireReader& in) {
    switch (code) {
        case kCtlWakeup:
            // When a password is configured, the wake-up is answered by asking for the key (code
            // 20), and the peer stays unauthorised until its code 19 matches. Without passwords,
            // OK is sent at once.
            if (!FullPassword.empty() || !LimitedPassword.empty()) {
                peerAuthorised_ = false;
                uint8_t ask = kCtlAskAccessKey;
                SendControlMessage(&ask, 1);
            } else {
                peerAuthorised_ = true;
                SendOk();
            }
            break;
        case kCtlSetClock: {
            // The 16 bytes are consumed before the authorisation check, so a short clock message
            // is a read error whether or not the peer is authorised.
            in.Need(16);
            TSystemTimeRecord t = SystemTimeFromBytes(in.Here());
            in.Skip(16);
            if (!peerAuthorised_) break;
            if (OnSetSystemClock)
                OnSetSystemClock(t);
            else
                // The clock is set only where the system lets this program; the peer is not answered either way.
                static_cast<void>(SetSystemClock(t));
            break;
        }
        case kCtlAccessKey: {
            std::string key = in.Text32();
            uint8_t level = 0;
            // The full password gives level 2 and the limited one gives level 1. An unset password
            // is never compared, so an empty key cannot match it.
            if (!FullPassword.empty() && SamePassword(key, FullPassword))
                level = 2;
            else if (!LimitedPassword.empty() && SamePassword(key, LimitedPassword))
                level = 1;
            // The answer leaves in one write, so that the PC reads the
            // refusal and its message together.
            std::vector<uint8_t> answer = EncodeTransferPacket(kPacketControl, std::vector<uint8_t>{kCtlAccessLevel, level});
            auto add = [&answer](const std::vector<uint8_t>& msg) {
                std::vector<uint8_t> frame = EncodeTransferPacket(kPacketControl, msg);
                answer.insert(answer.end(), frame.begin(), frame.end());
            };
            peerAuthorised_ = level > 0;
            // On success, the reply is the level and then OK. On failure, it is level 0, refusal
            // 23, and a message captioned ERROR, which the PC's handler below turns into its error
            // flag and text.
            if (level > 0) {
                add({kCodeOk});
            } else {
                std::vector<uint8_t> box{kCtlMessage};
                PutText32(box, "Password error...");
                PutText32(box, "ERROR");
                add({kCtlRefused});
                add(box);
            }
            currentPacket_ = kPacketControl;
            SendRaw(answer.data(), answer.size());
            break;
        }
        default:
            break;
    }
}

void TDataTransfer::HandleControlMessage(const std::vector<uint8_t>& data) {
    // Every control message clears the reply code. Only OK and the packet acknowledgement set it
    // again for WaitForReply.
    replyCode_ = 0;
    if (data.empty()) return;
    try {
        TWireReader in(data, 1);
        uint8_t code = data[0];
        // In the sign's role, these three codes go to HandleSignRoleCode. Other codes, such as a
        // resend request or OK, still reach the switch below.
        if (signRole_ && (code == kCtlWakeup || code == kCtlSetClock || code == kCtlAccessKey)) {
            HandleSignRoleCode(code, in);
            return;
        }
        if (signRole_ && (code == kCtlRequestSignInfo || code == kCtlRequestOnOff || code == kCtlRequestReboot ||
                          code == kCtlRequestLimiter)) {
            // A request from an unauthorised peer, or one that arrives with no handler set, gets
            // no reply at all.
            if (!OnSignRoleRequest || !peerAuthorised_) return;
            std::vector<uint8_t> reply = OnSignRoleRequest(code);
            if (!reply.empty()) SendControlMessage(reply);
            return;
        }
        switch (code) {
            case kCodeResend:
                // The packet number the sign wants again, left with the flag for the send loop to
                // follow.
                resendNumber_ = in.I32();
                resendFlag_ = true;
                break;
            case kCtlAskAccessKey: {
                std::vector<uint8_t> msg{kCtlAccessKey};
                PutText32(msg, AccessKey);
                SendControlMessage(msg);
                break;
            }
            case kCtlMessage: {
                // The text comes before the caption. A caption of ERROR in any letter case sets
                // the error flag. Only the first error text is kept, and it is marked shown
                // because ShowMessage has already shown it.
                std::string text = in.Text32();
                std::string caption = in.Text32();
                ui_->CloseConnectInfo();
                if (OnSendLog) OnSendLog(text);
                ui_->ShowMessage(text, caption);
                if (UpperCase(caption) == "ERROR") {
                    errorFlag_ = true;
                    if (errorText_.empty()) {
                        errorText_ = text;
                        errorTextShown_ = true;
                    }
                }
                break;
            }
            case kCtlAccessLevel:
                accessLevel_ = in.U8();
                break;
            case kCtlRefused:
                errorFlag_ = true;
                break;
            case kCtlSignInfo:
                // In the sign's role this is the PC's one-byte acknowledgement
                // setting; this engine acknowledges every packet anyway.
                if (signRole_ || !Awaited(code)) break;
                // Only a full sign-information record is accepted; a shorter one raises
                // EReadError.
                in.Need(kSignInfoSize);
                std::copy(in.Here(), in.Here() + kSignInfoSize, signInfo_.begin());
                done_ = true;
                break;
            case kCtlOnOffList:
            case kCtlRebootList: {
                if (!Awaited(code)) break;
                // A record count is followed by that many records of 7 bytes (on/off) or 4 bytes
                // (reboot). For example, 3 on/off records need 21 bytes after the count. The size
                // check is done in 64 bits, so a huge count cannot wrap around.
                size_t recordSize = code == kCtlOnOffList ? 7 : 4;
                int32_t n = in.I32();
                if (n < 0 || static_cast<uint64_t>(n) * recordSize > in.Remaining()) throw EReadError("bad record count");
                size_t bytes = static_cast<size_t>(n) * recordSize;
                // The reply buffer holds the count and then the records, and is rewound so that
                // the caller reads it from the start.
                replyBuffer_.Clear();
                replyBuffer_.WriteI32(n);
                replyBuffer_.WriteBuffer(in.Here(), static_cast<int64_t>(bytes));
                replyBuffer_.SetPosition(0);
                done_ = true;
                break;
            }
            case kCtlLimiter:
                if (!Awaited(code)) break;
                // The limiter reply is a fixed 25-byte record, copied as it stands.
                in.Need(25);
                replyBuffer_.Clear();
                replyBuffer_.WriteBuffer(in.Here(), 25);
                replyBuffer_.SetPosition(0);
                done_ = true;
                break;
            case kCtlLiveHeader: {
                // The header gives width, height and depth as 16-bit values and the byte size as
                // 32 bits. The pixels are sized to size/4 words, so size 1000 gives 250 pixels.
                uint16_t w = in.U16(), h = in.U16(), d = in.U16();
                int32_t size = in.I32();
                // A header too large for the picture leaves the whole image
                // as it was, so its size still matches its pixels.
                if (size >= 0 && size < kMaxLiveImageSize) {
                    liveImage_.Width = w;
                    liveImage_.Height = h;
                    liveImage_.Depth = d;
                    liveImage_.Size = size;
                    liveImage_.Pixels.assign(static_cast<size_t>(size) / 4, 0);
                    liveImage_.Received = 0;
                }
                break;
            }
            case kCtlLiveData: {
                size_t count = in.Remaining();
                size_t capacity = liveImage_.Pixels.size() * 4;
                // A data chunk that would run past the allocated pixels is dropped whole, and the
                // count is not advanced.
                if (static_cast<uint64_t>(liveImage_.Received) + count > capacity) break;
                size_t at = static_cast<size_t>(liveImage_.Received) / 4 * 4;
                std::memcpy(reinterpret_cast<uint8_t*>(liveImage_.Pixels.data()) + at, in.Here(), count);
                liveImage_.Received += static_cast<int64_t>(count);
                // The image is handed on once the received bytes reach the size the header
                // announced.
                if (liveImage_.Received >= liveImage_.Size && OnLiveViewImage) OnLiveViewImage(liveImage_);
                break;
            }
            case kCodeAck:
                // The acknowledgement carries the number of the packet accepted, which the send
                // side compares with the one it sent.
                ackNumber_ = in.I32();
                replyCode_ = kCodeAck;
                break;
            case kCodeOk:
                replyCode_ = kCodeOk;
                break;
            default:
                break;
        }
    } catch (const std::exception&) {
        // A short or malformed message, for example one where a read runs past its end, becomes a
        // transmission error instead of leaving a half-applied state unreported.
        SetError(kTransmitionError);
    }
}
