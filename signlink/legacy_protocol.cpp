// The packet layer of the legacy link: command and data packets, reply
// frames, the status of the running operation and its result code, the
// wake-up and the transfer of data images in blocks.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/crc.h"
#include "base/text.h"
#include "base/wait.h"
#include "signlink/legacy_link.h"
#include "signlink/link_progress.h"

namespace {

// WakeUp makes up to this many attempts, SendNextBlock sends one block up to kBlockSends times,
// and each wake attempt pushes kWakeZeroBytes zero bytes onto the line before draining it.
constexpr int kWakeTries = 4;
constexpr int kBlockSends = 4;
constexpr int kWakeZeroBytes = 20;

// Sends one protocol byte unless the operation is cancelled; a cancel is
// recorded as the operation's failure.
bool Out(TSend& link, uint8_t b) {
    // The cancel check comes before every byte, so a cancel can stop a packet midway. SetStatus
    // keeps an earlier failure, so the cancel is recorded only when nothing failed before.
    if (link.Cancelled()) {
        link.SetStatus(kStatusCancelled);
        return false;
    }
    link.SendByte(b);
    return true;
}

// Waits ms milliseconds pumping messages; false when cancelled meanwhile.
bool ProtocolWait(TSend& link, uint32_t ms) {
    // These pauses run on TickCountMs rather than Now(), so a test clock set in `clock` does not
    // shorten them.
    const uint64_t deadline = TickCountMs() + ms;
    while (TickCountMs() < deadline) {
        if (link.Cancelled()) return false;
        PumpMessages();
        SleepMs(1);
    }
    return !link.Cancelled();
}

// High byte first: bytes 0x01, 0x02 give 0x0102 = 258.
uint16_t BigEndianWord(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

bool TSend::Cancelled() const { return LinkProgress().Cancelled(); }

// --- packets ---

void TSend::PutByte(uint8_t b) {
    // The CRC takes in only bytes that went out. After a cancel the status is set, so the rest of
    // the packet, EndPacket included, sends nothing.
    if (!Out(*this, b)) return;
    crc = Crc16Xmodem(&b, 1, crc);
}

void TSend::BeginPacket(uint8_t command, int n) {
    // The length byte carries n + 2 (class and command), so n = 253 gives 255, the most a byte
    // holds. Any other n records -1 and sends nothing.
    if (n < 0 || n > kMaxCommandData) {
        SetStatus(-1);
        return;
    }
    // SYN and SOH lie outside the CRC; it covers the length, its complement, the class, the
    // command and the data.
    crc = 0;
    for (int i = 0; i < 5; ++i)
        if (!Out(*this, kLegacySyn)) return;
    if (!Out(*this, kLegacySoh)) return;
    // For example, a delete (n = 2) has length 4 and complement 0xFB.
    const uint8_t length = static_cast<uint8_t>(n + 2);
    PutByte(length);
    PutByte(static_cast<uint8_t>(length ^ 0xFF));
    PutByte(kLegacyCommandClass);
    PutByte(command);
}

void TSend::EndPacket() {
    // The CRC is sent high byte first. On a cancel each Out returns false, so the tail is dropped
    // too.
    const uint16_t sum = crc;
    Out(*this, static_cast<uint8_t>(sum >> 8));
    Out(*this, static_cast<uint8_t>(sum & 0xFF));
    for (int i = 0; i < 3; ++i) Out(*this, kLegacyEtb);
}

void TSend::SendCommand(uint8_t command) {
    BeginPacket(command, 0);
    EndPacket();
}

// --- replies ---

uint64_t TSend::Now() const { return clock ? clock() : TickCountMs(); }

// The frame states are: 0..2 count SYN bytes, 3 waits for SOH (extra SYN bytes keep it there), 4
// length, 5 complement, 6 data, 7 and 8 the CRC, and 9 the end byte.
int TSend::ReadReply() {
    crc = 0;
    replyLength = 0;
    // Clearing the buffer means bytes beyond a short reply read as zeros, not as leftovers of an
    // earlier reply.
    std::memset(reply, 0, sizeof reply);
    int state = 0;
    int length = 0;
    int stored = 0;
    uint64_t deadline = Now() + times.replyStartMs;
    // Set once the length byte is in: the end of the whole frame.
    uint64_t frameDeadline = UINT64_MAX;
    // Once the time is up, the bytes that had arrived by then are still
    // read: an answer that came in time is not lost because it is read
    // late. -1 while the time is not up.
    int lateBytes = -1;
    for (;;) {
        if (Cancelled()) return kStatusCancelled;
        PumpMessages();
        // Before SOH the limit is replyStartMs from the start. Once the time is up, one last poll
        // fixes how many ring bytes may still be read (lateBytes). If that number is 0, or those
        // bytes run out, the read times out.
        if (lateBytes < 0 && Now() > std::min(deadline, frameDeadline)) {
            PollReceive();
            lateBytes = rxCount;
        }
        if (lateBytes == 0) return kStatusTimeOut;
        const int next = GetRx();
        if (next < 0) {
            if (lateBytes >= 0) return kStatusTimeOut;
            SleepMs(1);
            continue;
        }
        if (lateBytes > 0) --lateBytes;
        const uint8_t b = static_cast<uint8_t>(next);
        // From the length byte on, each byte pushes the gap deadline forward. frameDeadline still
        // caps the whole frame.
        if (state >= 4) deadline = Now() + times.replyGapMs;
        switch (state) {
            case 0:
            case 1:
            case 2:
                state = b == kLegacySyn ? state + 1 : 0;
                break;
            case 3:
                if (b == kLegacySoh)
                    state = 4;
                else if (b != kLegacySyn)
                    state = 0;
                break;
            case 4:
                length = b;
                crc = Crc16Xmodem(&b, 1, crc);
                // Complement, data, CRC and end byte still to come.
                frameDeadline = Now() + times.replyGapMs + static_cast<uint64_t>(length + 4) * times.replyByteMs;
                state = 5;
                break;
            case 5:
                crc = Crc16Xmodem(&b, 1, crc);
                // Length 4 expects 0xFB. A mismatch is a malformed frame, which ReadReplyRetry
                // tries again.
                if (b != (length ^ 0xFF)) return kStatusBadFrame;
                stored = 0;
                // An empty frame goes straight to the CRC and returns length 0, which CheckReply
                // rejects as too short.
                state = length == 0 ? 7 : 6;
                break;
            case 6:
                crc = Crc16Xmodem(&b, 1, crc);
                // stored stays below length, and length is at most 255, so this stays within the
                // 1024-byte buffer.
                reply[stored++] = b;
                if (stored == length) state = 7;
                break;
            case 7:
                // crc now covers the length, the complement and the data, matching what the
                // sender's PutByte calls cover.
                if (b != (crc >> 8)) return kStatusBadFrame;
                state = 8;
                break;
            case 8:
                if (b != (crc & 0xFF)) return kStatusBadFrame;
                state = 9;
                break;
            default:
                // One end byte completes the frame. Any further bytes stay in the ring, and state
                // 0 of the next read passes over them because they are not SYN.
                if (b != kLegacyEtb) return kStatusBadFrame;
                replyLength = length;
                return length;
        }
    }
}

// A set status means an earlier step failed, so nothing is read.
int TSend::ReadReplyRetry(int tries) {
    if (status != 0) return -1;
    int result = kStatusTimeOut;
    for (int i = 0; i < tries; ++i) {
        result = ReadReply();
        // Only malformed frames and time-outs are tried again; a cancel (-111) ends the loop at
        // once. For example, with 4 tries and four time-outs, -115 is recorded and -1 returned.
        if (result != kStatusBadFrame && result != kStatusTimeOut) break;
    }
    if (result < 0) {
        SetStatus(static_cast<int16_t>(result));
        return -1;
    }
    return result;
}

// A well-framed reply is judged here; ReadReplyRetry judged only its framing.
void TSend::CheckReply(uint8_t packetClass, uint8_t command) {
    if (status != 0) return;
    // A reply too short to carry what is judged is not taken as an answer.
    if (replyLength < 1) {
        SetStatus(kStatusBadAck);
        return;
    }
    if (reply[0] == kLegacyAck) {
        // An ACK needs at least class and command. A version answer must also pass
        // VersionAnswerValid.
        if (replyLength < 3 || reply[1] != packetClass || reply[2] != command) {
            SetStatus(kStatusBadAck);
        } else if (packetClass == kLegacyCommandClass && command == kCmdVersion &&
                   !VersionAnswerValid(reply, replyLength)) {
            SetStatus(kStatusBadAck);
        }
    } else if (reply[0] == kLegacyNak) {
        if (replyLength < 4 || reply[1] != packetClass || reply[2] != command) {
            SetStatus(kStatusBadNak);
            return;
        }
        // The NAK's reason byte becomes a status. The positive statuses 2, 4 and 14 are failures
        // too, since any nonzero status stops later steps. Callers may clear 4 themselves, as
        // DeleteSlot and SendFileImage do.
        switch (reply[3]) {
            case 0: SetStatus(-103); break;
            case 1: SetStatus(-119); break;
            case 2: SetStatus(2); break;
            case 4: SetStatus(4); break;
            case 5:
            case 10: SetStatus(-105); break;
            case 6: SetStatus(-106); break;
            case 8: SetStatus(-107); break;
            case 12: SetStatus(-108); break;
            case 13: SetStatus(-109); break;
            default: SetStatus(14); break;
        }
    } else {
        // Neither an acknowledgement nor a refusal: not an answer to the
        // packet, however well framed.
        SetStatus(kStatusBadAck);
    }
}

// The first failure wins. Operations clear the status by plain assignment at their start.
void TSend::SetStatus(int16_t value) {
    if (status == 0) status = value;
}

// Link and framing failures and cancels end the session, so later operations get -5 from
// RequireAwake until the next WakeUp. For example, status -115 gives -4 and awake = false.
int TSend::ResultOf() {
    int result;
    bool endSession = false;
    switch (status) {
        case 0: result = 0; break;
        case kStatusImageComplete: result = kResultImageComplete; break;
        case 2: result = -9; break;
        case 4: result = -7; break;
        case 14:
        case -108: result = -14; break;
        case -101:
        case -102:
        case -103:
        case -105:
        case -106:
        case -114:
        case -115:
        case -118:
        case -119:
            result = -4;
            endSession = true;
            break;
        case kStatusNotAwake: result = -5; break;
        case kStatusCancelled:
            result = kResultCancelled;
            endSession = true;
            break;
        case kStatusSlotEmpty: result = -6; break;
        case -107:
        case -109: result = -8; break;
        case -1:
        case kStatusNothingLeft: result = status; break;
        default: result = -99; break;
    }
    if (endSession) awake = false;
    // Any failure other than a finished image drops the rest of the transfer, so a later
    // SendNextBlock gives -11.
    if (status != 0 && status != kStatusImageComplete) remaining = 0;
    return result;
}

bool TSend::RequireAwake() {
    // The figures are cleared at the start of every operation, so LargestFreeMemory shows only
    // figures that this operation read.
    memory[0] = memory[1] = memory[2] = -1;
    if (!awake) {
        SetStatus(kStatusNotAwake);
        return false;
    }
    return true;
}

// Gives -1 when all three are unknown, since they are all -1 then.
int32_t TSend::LargestFreeMemory() const { return std::max({memory[0], memory[1], memory[2]}); }

// --- session ---

int TSend::WakeUp(int addressing, int mode, int32_t id) {
    // A wake that fails or returns early leaves no sign awake. Bad arguments return -1 without
    // going through ResultOf.
    status = 0;
    awake = false;
    memory[0] = memory[1] = memory[2] = -1;
    if ((addressing != kWakeSingle && addressing != kWakeGroup) ||
        (mode != kWakeMode && mode != kWakeModeFourColour) || id < 0 || id > kGroupWakeId)
        return -1;
    const uint8_t letter = addressing == kWakeSingle ? 'A' : 'G';
    // A group wake always sends 60000, whatever id was passed.
    const uint16_t sentId = static_cast<uint16_t>(addressing == kWakeGroup ? kGroupWakeId : id);

    for (int attempt = 0; attempt < kWakeTries; ++attempt) {
        SendCommand(kCmdStatus);
        if (status == kStatusCancelled || !ProtocolWait(*this, times.wakeCommandGapMs)) break;
        for (int i = 0; i < kWakeZeroBytes; ++i) Out(*this, 0x00);
        // Whatever the line still delivers is dropped (timed on the clock
        // of the reply waits, as it waits for the line's answers too).
        const uint64_t drainEnd = Now() + times.wakeDrainMs;
        while (Now() < drainEnd && !Cancelled()) {
            PumpMessages();
            if (GetRx() < 0) SleepMs(1);
        }
        if (Cancelled()) break;
        // A failure left by the previous attempt must not block ReadReplyRetry, which returns at
        // once on a set status.
        status = 0;
        // Each byte after the escape pair is followed by its complement. For example, id 300 =
        // 0x012C sends 0x01, 0xFE, 0x2C, 0xD3, and 'A' is followed by 0xBE.
        const uint8_t sequence[8] = {0x1B,
                                     0x90,
                                     letter,
                                     static_cast<uint8_t>(letter ^ 0xFF),
                                     static_cast<uint8_t>(sentId >> 8),
                                     static_cast<uint8_t>((sentId >> 8) ^ 0xFF),
                                     static_cast<uint8_t>(sentId & 0xFF),
                                     static_cast<uint8_t>((sentId & 0xFF) ^ 0xFF)};
        for (uint8_t b : sequence) Out(*this, b);
        // A group wake reads no answer, so it counts as awake once the sequence goes out without a
        // cancel.
        if (addressing == kWakeSingle) {
            ReadReplyRetry(1);
            static const uint8_t kExpected[4] = {kLegacyAck, kLegacyCommandClass, kCmdWakeAnswer, 0};
            if (status == 0 && (replyLength < 4 || std::memcmp(reply, kExpected, 4) != 0))
                SetStatus(kStatusBadWakeAnswer);
        }
        if (status == 0) {
            awake = true;
            break;
        }
        if (Cancelled() || !ProtocolWait(*this, times.wakeRetryMs)) break;
    }
    // Plain assignment makes a late cancel override any other failure of the last attempt.
    if (Cancelled() && !awake) status = kStatusCancelled;

    int result = ResultOf();
    // A single sign must also give a valid version answer. If it does not, ResultOf gives -4 and
    // clears awake.
    if (addressing == kWakeSingle && result == 0) {
        SendCommand(kCmdVersion);
        ReadReplyRetry(1);
        CheckReply(kLegacyCommandClass, kCmdVersion);
        result = ResultOf();
    }
    return result;
}

int TSend::QueryMemory(int32_t& firstFigure) {
    status = 0;
    firstFigure = -1;
    if (RequireAwake()) {
        SendCommand(kCmdQueryMemory);
        ReadReplyRetry(kCommandReplyTries);
        CheckReply(kLegacyCommandClass, kCmdQueryMemory);
        TakeMemoryFigures();
    }
    const int result = ResultOf();
    // The out value is set only on success, so callers never see a stale or half-read figure.
    if (result == 0) firstFigure = memory[0];
    return result;
}

void TSend::TakeMemoryFigures() {
    // The figures must all be in the answer, not left over from another or
    // read as zeros past its end.
    if (status == 0 && replyLength < kMemoryAnswerSize) SetStatus(kStatusBadAck);
    // The figures are big-endian words at reply bytes 4..9, in units of 16. For example, 0x00,
    // 0x40 gives 64 × 16 = 1024.
    if (status == 0)
        for (int i = 0; i < 3; ++i) memory[i] = BigEndianWord(reply + 4 + 2 * i) * 16;
}

uint16_t TSend::SlotToFileId(int32_t slot) {
    if (slot < 1 || slot > kMaxMessageSlot) {
        SetStatus(-1);
        return 0;
    }
    // Slot 1 gives 32 and slot 480 gives 511. Since valid ids are never 0, a 0 return marks the
    // error.
    return static_cast<uint16_t>(slot + 31);
}

void TSend::SendDelete(uint16_t fileId) {
    BeginPacket(kCmdDelete, 2);
    // The file id goes low byte first here, unlike the big-endian memory figures.
    PutByte(static_cast<uint8_t>(fileId & 0xFF));
    PutByte(static_cast<uint8_t>(fileId >> 8));
    EndPacket();
}

int TSend::DeleteSlot(int32_t slot) {
    status = 0;
    if (RequireAwake()) {
        const uint16_t id = SlotToFileId(slot);
        if (id != 0) {
            SendDelete(id);
            ReadReplyRetry(kCommandReplyTries);
            CheckReply(kLegacyCommandClass, kCmdDelete);
            TakeMemoryFigures();
            // NAK reason 4 on a delete means the slot held nothing, which the caller sees as -6.
            // No memory figures are taken then.
            if (status == 4) status = kStatusSlotEmpty;
        }
    }
    return ResultOf();
}

void TSend::PrepareImage(uint16_t fileId, const uint8_t* data, int32_t length, uint8_t param1, uint8_t param2,
                         uint8_t param3, char kind) {
    if (status != 0) return;
    // Even at the largest size, 63680 + 46 = 63726 bytes need (63726 + 249) / 250 = 255 blocks, so
    // the block count fits the one byte the announcement gives it.
    if (length < 0 || length > kMaxImageData || (length > 0 && !data)) {
        SetStatus(-1);
        return;
    }
    dataLength = length;
    imageData = data;
    // For example, 1000 data bytes give 1046, which is 5 blocks with a last block of 1046 % 250 =
    // 46 bytes.
    imageLength = remaining = length + kImageHeaderSize + kImageTrailerSize;
    blocks = static_cast<uint16_t>((imageLength + kMaxBlockData - 1) / kMaxBlockData);
    seq = 1;
    position = 0;

    // The header holds 0x11, the id little-endian, the three params, the kind at 39, 0x01, and the
    // length at 41..42. Slots 43..45 hold the trailer: the CRC high and low bytes, then 0x12.
    std::memset(imageHeader, 0, sizeof imageHeader);
    imageHeader[0] = 0x11;
    imageHeader[1] = static_cast<uint8_t>(fileId & 0xFF);
    imageHeader[2] = static_cast<uint8_t>(fileId >> 8);
    imageHeader[3] = param1;
    imageHeader[4] = param2;
    imageHeader[5] = param3;
    imageHeader[39] = static_cast<uint8_t>(kind);
    imageHeader[40] = 0x01;
    imageHeader[41] = static_cast<uint8_t>(length & 0xFF);
    imageHeader[42] = static_cast<uint8_t>(length >> 8);
    // The image CRC covers header bytes 1..42 and then the data; the leading 0x11 is left out.
    uint16_t imageCrc = Crc16Xmodem(imageHeader + 1, kImageHeaderSize - 1);
    if (length > 0) imageCrc = Crc16Xmodem(data, static_cast<size_t>(length), imageCrc);
    imageHeader[43] = static_cast<uint8_t>(imageCrc >> 8);
    imageHeader[44] = static_cast<uint8_t>(imageCrc & 0xFF);
    imageHeader[45] = 0x12;

    // An exact multiple of 250 gives a full last block rather than 0.
    const int lastSize = imageLength % kMaxBlockData == 0 ? kMaxBlockData : imageLength % kMaxBlockData;
    BeginPacket(kCmdAnnounce, 8);
    PutByte(1);
    PutByte(static_cast<uint8_t>(fileId & 0xFF));
    PutByte(static_cast<uint8_t>(fileId >> 8));
    PutByte(static_cast<uint8_t>(blocks));
    PutByte(static_cast<uint8_t>(lastSize));
    PutByte(param1);
    PutByte(param2);
    PutByte(param3);
    EndPacket();
    ReadReplyRetry(kCommandReplyTries);
    CheckReply(kLegacyCommandClass, kCmdAnnounce);
}

void TSend::SendFileImage(uint16_t fileId, const uint8_t* data, int32_t length, char kind) {
    if (status != 0) return;
    SendDelete(fileId);
    ReadReplyRetry(kCommandReplyTries);
    CheckReply(kLegacyCommandClass, kCmdDelete);
    // A delete of an id that holds nothing is accepted, so the first write of a fixed file still
    // proceeds.
    if (status == 4) status = 0;  // nothing to delete
    PrepareImage(fileId, data, length, 0, 0, 0, kind);
    // If the announcement failed, ResultOf is nonzero and no block is sent. On -90 the status is
    // cleared; any other end leaves its failure in the status for the caller.
    int result = ResultOf();
    while (result == 0) result = SendNextBlock();
    if (result == kResultImageComplete) status = 0;
}

int TSend::StartTransfer(int32_t slot, const uint8_t* data, int32_t length, int param1, int param2, int param3,
                         int32_t& blockCount) {
    status = 0;
    blockCount = 0;
    if (!RequireAwake()) return ResultOf();
    // These checks return -1 without touching the status, so the session stays awake.
    if (!data || length < 1 || length > kMaxImageData || param1 < 0 || param1 > 20 || param2 < 0 || param2 > 255 ||
        param3 < 0 || param3 > 255)
        return -1;
    const uint16_t id = SlotToFileId(slot);
    if (id != 0)
        PrepareImage(id, data, length, static_cast<uint8_t>(param1), static_cast<uint8_t>(param2),
                     static_cast<uint8_t>(param3), 'M');
    // The block count is reported only when the announcement was accepted.
    if (status == 0) blockCount = blocks;
    return ResultOf();
}

int TSend::SendNextBlock() {
    status = 0;
    if (!RequireAwake()) return ResultOf();
    if (remaining <= 0) {
        SetStatus(kStatusNothingLeft);
        return ResultOf();
    }
    // Indices 0..42 are the header, then the data, then the trailer from imageHeader[43..45]. For
    // example, with 1000 data bytes, index 1043 maps to imageHeader[43].
    auto imageByte = [this](int32_t i) -> uint8_t {
        if (i < kImageHeaderSize) return imageHeader[i];
        if (i < kImageHeaderSize + dataLength) return imageData[i - kImageHeaderSize];
        return imageHeader[i - dataLength];
    };
    // The same block is resent with the same low sequence byte, which the reply must echo as its
    // command.
    for (int send = 1; send <= kBlockSends; ++send) {
        const int k = std::min<int32_t>(remaining, kMaxBlockData);
        crc = 0;
        for (int i = 0; i < 5; ++i) Out(*this, kLegacySyn);
        Out(*this, kLegacySoh);
        PutByte(static_cast<uint8_t>(k + 2));
        PutByte(static_cast<uint8_t>((k + 2) ^ 0xFF));
        PutByte(kLegacyDataClass);
        PutByte(static_cast<uint8_t>(seq & 0xFF));
        // Messages are pumped between bytes so the window stays responsive during a 250-byte
        // block. A cancel stops the loop through the status.
        for (int i = 0; i < k && status == 0; ++i) {
            PumpMessages();
            PutByte(imageByte(position + i));
        }
        if (status != 0) break;  // cancelled
        EndPacket();
        // ReadReplyRetry has already spent its tries, so a read failure is not answered with a
        // resend.
        if (ReadReplyRetry(kCommandReplyTries) < 0) break;
        CheckReply(kLegacyDataClass, static_cast<uint8_t>(seq & 0xFF));
        if (status == 0) {
            ++seq;
            position += k;
            remaining -= k;
            // The last accepted block records -90, which the caller sees as kResultImageComplete.
            if (remaining == 0) SetStatus(kStatusImageComplete);
            break;
        }
        // A NAK or a wrong answer leads to a resend unless this was the fourth send or the
        // operator cancelled.
        if (Cancelled() || send == kBlockSends) break;
        status = 0;
    }
    return ResultOf();
}

int TSend::SendStatus() {
    status = 0;
    if (RequireAwake()) {
        SendCommand(kCmdStatus);
        ReadReplyRetry(1);
        CheckReply(kLegacyCommandClass, kCmdStatus);
    }
    // The session ends whatever the sign answered.
    awake = false;
    return ResultOf();
}

// --- shared helpers ---

int VersionCheckNumber(const std::array<int, 4>& numbers) {
    // For example, the numbers 1, 2, 3, 4 give 7 + 6 + 27 + 4 = 44, and 44 % 97 = 44.
    int sum = 0;
    for (size_t i = 0; i < numbers.size(); ++i) sum += kVersionCheckWeights[i] * numbers[i];
    return sum % kVersionCheckModulus;
}

namespace {
int TwoDigits(const uint8_t* p) {
    // "07" gives 7; any non-digit gives -1.
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}
}  // namespace

bool VersionAnswerValid(const uint8_t* answer, int length) {
    // The answer needs bytes up to 21: a digit at 8 that must be 6..9, four two-digit numbers at
    // 12..19, and the check number at 20..21.
    if (length < 22) return false;
    if (answer[8] < '6' || answer[8] > '9') return false;
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        numbers[i] = TwoDigits(answer + 12 + 2 * i);
        if (numbers[i] < 0) return false;
    }
    // A non-digit check gives -1, which never equals the check number (0..96), so the answer
    // fails.
    return TwoDigits(answer + 20) == VersionCheckNumber(numbers);
}

std::string LegacyClockText(TDateTime when) {
    const DateParts d = DecodeDate(when);
    const TimeParts t = DecodeTime(when);
    // One digit and six pairs make the 13 characters; the year is reduced modulo 100.
    return Format("%1d%02d%02d%02d%02d%02d%02d", DayOfWeek(when) - 1, d.year % 100, d.month, d.day, t.hour, t.minute,
                  t.second);
}

int DigitPairBcd(char high, char low) {
    if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
    // The high digit moves up four bits: '5', '9' gives 0x59 = 89.
    return ((high - '0') << 4) | (low - '0');
}

size_t RunListLength(const std::vector<int32_t>& slots, size_t maxCount) {
    size_t count = 0;
    // Scanning stops at the first 0. Slots after it go unchecked: {3, 7, 0, 999} gives 2.
    while (count < slots.size() && slots[count] != 0) {
        if (slots[count] < 1 || slots[count] > kMaxMessageSlot) return 0;
        ++count;
    }
    return count > maxCount ? 0 : count;
}

// There is no range check here; the count and the slots are expected to come from RunListLength.
// For example, slot 3 becomes id 34, written as 34, 0. The data is 2 + 2 × count + 1 bytes long.
std::vector<uint8_t> RunListData(const std::vector<int32_t>& slots, size_t count) {
    std::vector<uint8_t> data = {19, 20};
    for (size_t i = 0; i < count; ++i) {
        const uint16_t id = static_cast<uint16_t>(slots[i] + 31);
        data.push_back(static_cast<uint8_t>(id & 0xFF));
        data.push_back(static_cast<uint8_t>(id >> 8));
    }
    data.push_back(13);
    return data;
}
