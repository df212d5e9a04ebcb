// Packets as the PC builds them, for the tests of the transfer receiver and
// its control messages.
#pragma once

#include <cstdint>
#include <vector>

#include "player/system/transfer_receiver.h"

namespace packet_helpers {

using Bytes = std::vector<uint8_t>;

inline uint16_t Crc(const Bytes& data) {
  uint16_t crc = 0;
  for (uint8_t b : data) crc = EDataTransfer::UpdateCrc(crc, b);
  return crc;
}

// A frame with `sync` leading 0x06 bytes.
inline Bytes Frame(int32_t number, const Bytes& data, int sync = 5) {
  Bytes f(static_cast<size_t>(sync), 0x06);
  f.push_back(0x01);
  uint16_t n = static_cast<uint16_t>(data.size()), inv = static_cast<uint16_t>(~n);
  for (uint16_t v : {n, inv}) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  }
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(static_cast<uint32_t>(number) >> (8 * i)));
  f.insert(f.end(), data.begin(), data.end());
  uint16_t crc = Crc(data);
  f.push_back(static_cast<uint8_t>(crc));
  f.push_back(static_cast<uint8_t>(crc >> 8));
  return f;
}

inline Bytes Le32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A data stream that keeps the data packets it is handed and counts the
// transfers begun; its state is what the test sets.
class RecordingStream : public EDataStream {
 public:
  void BeginTransfer() override { ++begins; }
  State HandleDataPacket(const uint8_t* d, size_t n) override {
    packets.push_back(Bytes(d, d + n));
    return state;
  }
  State HandleReplyPacket(const uint8_t* d, size_t n) override { return HandleDataPacket(d, n); }
  int LiveViewState() const override { return 0; }
  uint32_t LiveViewStartMs() const override { return 0; }
  void StopLiveView() override {}
  void SendLiveViewFrame() override {}
  std::vector<Bytes> packets;
  int begins = 0;
  State state = kHeader;
};

// A TCP port that keeps what the player sent and never has input.
class SilentPort : public ELinkPort {
 public:
  void Send(const uint8_t* data, size_t n) override { sent.insert(sent.end(), data, data + n); }
  bool IsTcp() const override { return true; }
  long ReadInput(uint8_t*, size_t, int) override { return 0; }
  Bytes sent;
};

}  // namespace packet_helpers
