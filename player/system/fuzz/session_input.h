// Turns a fuzz input into what a client sends the player. The first byte
// picks the form: odd, the rest are raw bytes in chunks of 1 to 64 (the
// chunk size taken from the byte at its start); even, the rest are records
// {uint8 kind, uint16 length, bytes}, each framed as a well-formed packet
// (a control message, the next data packet, packet 0, an end packet), so
// that the handlers behind the framing are reached as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "player/system/packet_writer.h"

namespace session_input {

using Bytes = std::vector<uint8_t>;

inline Bytes Frame(int32_t number, const uint8_t* data, size_t n) {
  Bytes f(5, 0x06);
  f.push_back(0x01);
  uint16_t length = static_cast<uint16_t>(n), inverted = static_cast<uint16_t>(~length);
  for (uint16_t v : {length, inverted}) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  }
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(static_cast<uint32_t>(number) >> (8 * i)));
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    f.push_back(data[i]);
    crc = EPacketWriter::UpdateCrc(crc, data[i]);
  }
  f.push_back(static_cast<uint8_t>(crc));
  f.push_back(static_cast<uint8_t>(crc >> 8));
  return f;
}

// The chunks the client sends, in order.
inline std::deque<Bytes> Chunks(const uint8_t* data, size_t size) {
  std::deque<Bytes> out;
  if (size == 0) return out;
  const bool raw = data[0] & 1;
  ++data;
  --size;
  if (raw) {
    for (size_t at = 0; at < size;) {
      size_t n = 1 + (data[at] & 63);
      if (n > size - at) n = size - at;
      out.emplace_back(data + at, data + at + n);
      at += n;
    }
    return out;
  }
  int32_t next = 0;
  for (size_t at = 0; at + 3 <= size;) {
    uint8_t kind = data[at];
    size_t n = static_cast<size_t>(data[at + 1] | data[at + 2] << 8);
    at += 3;
    if (n > size - at) n = size - at;
    int32_t number;
    switch (kind % 4) {
      case 0: number = EPacketWriter::kControlPacket; break;
      case 1: number = EPacketWriter::kEndPacket; n = 0; break;
      case 2: number = next++; break;
      default: number = 0; next = 1; break;
    }
    out.push_back(Frame(number, data + at, n));
    at += n;
  }
  return out;
}

}  // namespace session_input
