/*
 * Assembles each outgoing frame in one buffer and hands it to the port whole. BeginPacket clears
 * the buffer, writes the header and resets the running CRC. AppendData adds data and folds it into
 * that CRC, and SendPacket appends the CRC and writes the frame. The Send* helpers repeat those
 * three steps for the control, end and answer packets, so each packet must be begun before data is
 * added.
 */
#include "player/system/packet_writer.h"

#include <algorithm>
#include <cstring>

#include "player/foundation/player_utils.h"
#include "player/hardware/hardware.h"
#include "player/system/crc16.h"
#include "player/system/link_control.h"

uint16_t EPacketWriter::UpdateCrc(uint16_t crc, uint8_t byte) {
  // Worked case: crc 0 and byte 0x01 give 0x0100; seven shifts reach 0x8000 and the eighth gives
  // (0x10000 ^ 0x1021) cut to 16 bits, 0x1021.
  crc = static_cast<uint16_t>(crc ^ (byte << 8));
  for (int i = 0; i < 8; ++i)
    crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  return crc;
}

void EPacketWriter::BeginPacket(uint16_t length, int32_t number) {
  out_.clear();
  // The header is 14 bytes and the CRC 2 more, so the whole frame fits without the buffer growing
  // again.
  out_.reserve(16u + length);
  out_.insert(out_.end(), 5, 0x06);
  out_.push_back(0x01);
  // A length of 3 is written 03 00 FC FF; the complement lets the reader check the length field.
  uint16_t inverted = static_cast<uint16_t>(~length);
  out_.push_back(static_cast<uint8_t>(length));
  out_.push_back(static_cast<uint8_t>(length >> 8));
  out_.push_back(static_cast<uint8_t>(inverted));
  out_.push_back(static_cast<uint8_t>(inverted >> 8));
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(number) >> (8 * i)));
  // The CRC covers only the data, because no header byte passes through AppendData.
  outCrc_ = 0;
  Hardware::Instance().Led().ReplyNotify();
}

void EPacketWriter::AppendData(const void* bytes, size_t n) {
  if (n == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  outCrc_ = UpdateCrc16(outCrc_, p, n);
  out_.insert(out_.end(), p, p + n);
}

void EPacketWriter::SendPacket() {
  out_.push_back(static_cast<uint8_t>(outCrc_));
  out_.push_back(static_cast<uint8_t>(outCrc_ >> 8));
  port_.Send(out_.data(), out_.size());
}

void EPacketWriter::SendSessionReply(const void* bytes, size_t n) {
  // Clamping keeps the uint16 cast from wrapping; any bytes past 0xFFFF are not sent.
  n = std::min(n, kMaxPacketData);
  BeginPacket(static_cast<uint16_t>(n), kControlPacket);
  AppendData(bytes, n);
  SendPacket();
}

void EPacketWriter::SendSessionMessage(uint8_t code, const void* bytes, size_t n) {
  std::vector<uint8_t> message(1 + n);
  message[0] = code;
  if (n > 0) std::memcpy(message.data() + 1, bytes, n);
  SendSessionReply(message.data(), message.size());
}

void EPacketWriter::SendAccepted() { SendSessionMessage(link_control::kOk, nullptr, 0); }

void EPacketWriter::SendRefused() { SendSessionMessage(link_control::kRefused, nullptr, 0); }

// The number's four bytes go in the order they lie in memory.
void EPacketWriter::SendResendRequest(int32_t number) { SendSessionMessage(link_control::kResend, &number, 4); }

void EPacketWriter::SendErrorMessage(const std::string& text, const std::string& title) {
  std::vector<uint8_t> message;
  auto put = [&](const std::string& s) {
    int32_t length = static_cast<int32_t>(s.size());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&length);
    message.insert(message.end(), p, p + 4);
    message.insert(message.end(), s.begin(), s.end());
  };
  put(text);
  put(title);
  SendSessionMessage(link_control::kMessage, message.data(), message.size());
}

void EPacketWriter::SendEndPacket() {
  BeginPacket(0, kEndPacket);
  SendPacket();
}

void EPacketWriter::SendEndOfAnswer() {
  uint8_t end = link_control::kEndOfAnswer;
  BeginPacket(1, 0);
  AppendData(&end, 1);
  SendPacket();
  SendEndPacket();
}

bool EPacketWriter::SendSingleAnswer(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > kMaxPacketData) {
    // Its length would wrap: the PC would read a bad frame and the rest as
    // garbage.
    LogPrintf("answer of %zu bytes does not fit one packet, not sent\n", bytes.size());
    return false;
  }
  // The size was checked above, so this cast keeps the full length.
  BeginPacket(static_cast<uint16_t>(bytes.size()), 0);
  AppendData(bytes.data(), bytes.size());
  SendPacket();
  SendEndPacket();
  return true;
}
