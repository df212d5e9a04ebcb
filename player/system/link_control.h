// The codes of the link's control messages (packets numbered -2) and the
// texts the player answers with, as the PC's engine reads them. The
// messages are handled by EDataTransfer::HandleSessionPacket
// (transfer_control.cpp).
#pragma once

#include <cstdint>

namespace link_control {

// Codes from the PC.
constexpr uint8_t kResend = 4;
constexpr uint8_t kWakeUpAnswer = 6;
constexpr uint8_t kWakeUpQuiet = 7;
constexpr uint8_t kSetClock = 8;
constexpr uint8_t kPacketCount = 15;
constexpr uint8_t kPassword = 19;
constexpr uint8_t kSignInfo = 24;
constexpr uint8_t kInternetAck = 25;
constexpr uint8_t kNeedSeqAck = 26;
constexpr uint8_t kOnOffList = 27;
constexpr uint8_t kRebootList = 31;
constexpr uint8_t kLimiter = 33;
constexpr uint8_t kPacketAck = 251;
constexpr uint8_t kOk = 254;

// Codes from the sign.
constexpr uint8_t kAskPassword = 20;
constexpr uint8_t kMessage = 21;
constexpr uint8_t kAccessLevel = 22;
constexpr uint8_t kRefused = 23;
constexpr uint8_t kSignInfoReply = 25;
constexpr uint8_t kOnOffReply = 28;
constexpr uint8_t kRebootReply = 32;
constexpr uint8_t kLimiterReply = 34;
// The data packet 0 holding this byte ends an answer.
constexpr uint8_t kEndOfAnswer = 255;

// The reply wait's result when the PC did not answer in time.
constexpr uint8_t kTimedOut = 253;

constexpr int32_t kLimiterBlockBytes = 25;

// The most packets a transfer can announce: the largest file (its size is
// an int32) in the smallest packets the PC sends (15 bytes at 1200 baud).
constexpr int32_t kMaxPacketCount = 0x7FFFFFFF / 15 + 1;

extern const char kHardIdRefused[];   // "[sign] Hard ID not accepted !!"
extern const char kWrongIdRefused[];  // "[sign] Wrong Sign ID !!"
extern const char kPasswordError[];   // "[sign] Password error..."
extern const char kErrorTitle[];      // "ERROR"

}  // namespace link_control
