// The control messages of the link (packets numbered -2) as the player
// handles them: EDataTransfer::HandleSessionPacket in link_control.cpp. The
// codes and texts here are the ones the PC's engine reads.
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
constexpr uint8_t kSignInfoReply = 25;
constexpr uint8_t kOnOffReply = 28;
constexpr uint8_t kRebootReply = 32;
constexpr uint8_t kLimiterReply = 34;

constexpr int32_t kLimiterBlockBytes = 25;

extern const char kHardIdRefused[];   // "[sign] Hard ID not accepted !!"
extern const char kWrongIdRefused[];  // "[sign] Wrong Sign ID !!"
extern const char kPasswordError[];   // "[sign] Password error..."
extern const char kErrorTitle[];      // "ERROR"

}  // namespace link_control
