#pragma once
// Constants and small pure helpers of the legacy sign protocol: frame bytes,
// sizes, time limits, the version check that the sign and the composer
// share, the information block and the clock text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/date_time.h"

constexpr uint8_t kLegacySyn = 0x16;
constexpr uint8_t kLegacySoh = 0x01;
constexpr uint8_t kLegacyEtb = 0x17;
constexpr uint8_t kLegacyAck = 6;
constexpr uint8_t kLegacyNak = 21;
constexpr uint8_t kLegacyCommandClass = 'C';
constexpr uint8_t kLegacyDataClass = 'M';

// Commands.
constexpr uint8_t kCmdTemperatureOffset = 225;
constexpr uint8_t kCmdDateNames = 237;
constexpr uint8_t kCmdBrightness = 239;
constexpr uint8_t kCmdClearMemory = 240;
constexpr uint8_t kCmdSetClock = 242;
constexpr uint8_t kCmdAnnounce = 244;
constexpr uint8_t kCmdDelete = 245;
constexpr uint8_t kCmdQueryMemory = 246;
constexpr uint8_t kCmdStatus = 248;
constexpr uint8_t kCmdWakeAnswer = 249;
constexpr uint8_t kCmdSignInfo = 251;
constexpr uint8_t kCmdVersion = 252;

// Wake-up addressing and modes.
constexpr int kWakeSingle = 100;
constexpr int kWakeGroup = 101;
constexpr int kWakeMode = 110;
constexpr int kWakeModeFourColour = 111;
constexpr int32_t kGroupWakeId = 60000;

// Reads of the reply to a command, an announcement or a block.
constexpr int kCommandReplyTries = 4;
constexpr int kMaxCommandData = 253;
constexpr int kMaxBlockData = 250;
constexpr int kReplyBufferSize = 1024;
constexpr int kImageHeaderSize = 43;
constexpr int kImageTrailerSize = 3;
constexpr int32_t kMaxImageData = 63680;
// An answer carrying the three memory figures: ACK, class, command,
// status and three 16-bit figures.
constexpr int kMemoryAnswerSize = 10;
constexpr int kTimeTableEntries = 20;
constexpr int kTimeTableSize = kTimeTableEntries * 8;
constexpr int32_t kMaxMessageSlot = 480;

// Fixed file ids of the data images.
constexpr uint16_t kRunSequenceFileId = 5;
constexpr uint16_t kTimeTableFileId = 10;
constexpr uint16_t kEnabledMaskFileId = 11;

// Status values of the running operation (see ResultOf for the results).
constexpr int16_t kStatusImageComplete = -90;
constexpr int16_t kStatusNothingLeft = -11;
constexpr int16_t kStatusBadAck = -101;
constexpr int16_t kStatusBadNak = -102;
constexpr int16_t kStatusSlotEmpty = -110;
constexpr int16_t kStatusCancelled = -111;
constexpr int16_t kStatusBadFrame = -114;
constexpr int16_t kStatusTimeOut = -115;
constexpr int16_t kStatusNotAwake = -117;
constexpr int16_t kStatusBadWakeAnswer = -118;

// Results that callers see.
constexpr int kResultImageComplete = -90;
constexpr int kResultCancelled = -13;

// Time limits and pauses of the protocol, in milliseconds. Tests shorten
// them; the program keeps the defaults.
struct TLegacyTimes {
    // A reply must begin within replyStartMs; after its SOH each further
    // byte must follow within replyGapMs, and the whole frame after its
    // length byte must be in within replyGapMs plus replyByteMs for each of
    // its bytes (data, CRC and end byte), so that a sign trickling bytes
    // cannot hold an operation for minutes.
    uint32_t replyStartMs = 4000;
    uint32_t replyGapMs = 3000;
    uint32_t replyByteMs = 40;
    // Wake-up: pause after the end-of-session command, time for draining
    // what the line still delivers, and the pause before another try.
    uint32_t wakeCommandGapMs = 100;
    uint32_t wakeDrainMs = 500;
    uint32_t wakeRetryMs = 500;
    // Settling time after opening a link, after closing a TCP link and
    // between the steps of the sign operations.
    uint32_t settleMs = 500;
};

// The check number in the answer to the version request: the weighted sum
// of the four two-digit numbers, reduced by the modulus. The sign computes
// it the same way.
constexpr std::array<int, 4> kVersionCheckWeights = {7, 3, 9, 1};
constexpr int kVersionCheckModulus = 97;
int VersionCheckNumber(const std::array<int, 4>& numbers);
// Whether a version answer of `length` reply bytes carries a version of 6
// or above and a correct check number.
[[nodiscard]] bool VersionAnswerValid(const uint8_t* reply, int length);

// The sign-information block of command 251: block byte 0 is reply byte 4,
// byte 1 the length n, bytes 2..n+1 the reported bytes; the rest is zero.
// Only a whole block is taken (SignInfoLengthHolds).
struct TLegacySignInfo {
    static constexpr size_t kSize = 2 + 127;
    std::array<uint8_t, kSize> bytes{};

    uint16_t Word(size_t at) const { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
    int32_t TotalMemory() const { return Word(6) * 16; }
    int32_t FreeMemory() const { return Word(12) * 16; }
    uint16_t TemperatureReading() const { return Word(20); }
    int8_t TemperatureOffset() const { return static_cast<int8_t>(bytes[26]); }
    uint8_t BrightnessMode() const { return bytes[36]; }
    uint8_t BrightnessLevel() const { return bytes[37]; }
};

// The last block byte the report reads (the brightness level).
constexpr size_t kSignInfoLastField = 37;
// Whether an information block's length n is whole: it fits the block
// (at most 127), no more than `arrived` bytes follow it, and it reaches
// every field the report reads.
[[nodiscard]] constexpr bool SignInfoLengthHolds(int n, int arrived) {
    return n >= static_cast<int>(kSignInfoLastField) - 1 && n <= static_cast<int>(TLegacySignInfo::kSize) - 2 &&
           n <= arrived;
}

// The report text of an information block.
std::string FormatSignInfoText(const TLegacySignInfo& block);

// The clock text of command 242: weekday digit (0 Sunday), then year within
// the century, month, day, hour, minute and second as two digits each.
std::string LegacyClockText(TDateTime when);

// The slots of a list ended by 0 (or by its end): their number, or 0 when
// there are none, more than maxCount, or one outside 1..480.
size_t RunListLength(const std::vector<int32_t>& slots, size_t maxCount);
// The data of a run list: 19, 20, the file id of each of the first count
// slots (16-bit little-endian), 13.
std::vector<uint8_t> RunListData(const std::vector<int32_t>& slots, size_t count);

// Two decimal digit characters as a BCD byte ('2','3' -> 0x23); -1 when
// either is not a digit.
int DigitPairBcd(char high, char low);
