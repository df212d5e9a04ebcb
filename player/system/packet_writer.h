// EPacketWriter: builds every packet the player sends. Frames are 0x06 x5,
// 0x01, uint16 length, uint16 its complement, int32 packet number, the data
// and a CRC-16/XMODEM of the data, all little-endian. Packet -2 carries
// control messages, -1 ends a transfer, 0, 1, ... are data packets. Each
// packet leaves in one write to the port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/system/link_port.h"

class EPacketWriter {
 public:
  static constexpr int32_t kControlPacket = -2;
  static constexpr int32_t kEndPacket = -1;
  // The largest data part of one packet (its length is a uint16).
  static constexpr size_t kMaxPacketData = 0xFFFF;

  explicit EPacketWriter(ELinkPort& port) : port_(port) {}

  // CRC-16 with polynomial 0x1021, most significant bit first, start 0, one
  // byte a bit at a time (the definition; frames use UpdateCrc16).
  static uint16_t UpdateCrc(uint16_t crc, uint8_t byte);
  void BeginPacket(uint16_t length, int32_t number);
  void AppendData(const void* bytes, size_t n);
  void SendPacket();

  // Control packets: the bytes as they are, or a code byte first.
  void SendSessionReply(const void* bytes, size_t n);
  void SendSessionMessage(uint8_t code, const void* bytes, size_t n);
  void SendAccepted();
  void SendRefused();
  // [21, int32 length, text, int32 length, title].
  void SendErrorMessage(const std::string& text, const std::string& title);
  void SendResendRequest(int32_t number);
  void SendEndPacket();
  // Packet 0 holding 255, then the end packet.
  void SendEndOfAnswer();
  // Packet 0 holding the bytes, then the end packet. An answer longer than
  // one packet can hold is not sent (logged); false then.
  [[nodiscard]] bool SendSingleAnswer(const std::vector<uint8_t>& bytes);

  ELinkPort& Port() { return port_; }

 protected:
  ELinkPort& port_;

 private:
  std::vector<uint8_t> out_;
  uint16_t outCrc_ = 0;
};
