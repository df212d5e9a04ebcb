// Packets as the PC builds them, for the tests of the transfer receiver and
// its control messages.
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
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

// Takes whole frames off the front of `got` up to the first packet numbered
// `number` whose data begins with `code`, and gives its data; false, with
// the whole frames before an incomplete one taken, when none has come.
inline bool TakePacket(Bytes& got, int32_t number, uint8_t code, Bytes& data) {
  size_t i = 0;
  while (i + 16 <= got.size()) {
    const size_t length = static_cast<size_t>(got[i + 6] | got[i + 7] << 8);
    if (i + 16 + length > got.size()) break;
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(got[i + 10]) | uint32_t{got[i + 11]} << 8 |
                                           uint32_t{got[i + 12]} << 16 | uint32_t{got[i + 13]} << 24);
    const auto begin = got.begin() + static_cast<long>(i) + 14;
    i += 16 + length;
    if (n == number && length > 0 && *begin == code) {
      data.assign(begin, begin + static_cast<long>(length));
      got.erase(got.begin(), got.begin() + static_cast<long>(i));
      return true;
    }
  }
  got.erase(got.begin(), got.begin() + static_cast<long>(i));
  return false;
}

// The same for a control message (packet -2).
inline bool TakeControl(Bytes& got, uint8_t code, Bytes& data) { return TakePacket(got, -2, code, data); }

// Reads the socket until a packet numbered `number` with `code` has come
// (see TakePacket) or `patience` has passed; `pending` keeps what came
// after it for the next call.
inline bool AwaitPacket(int s, Bytes& pending, int32_t number, uint8_t code, Bytes& data,
                        std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < end) {
    if (TakePacket(pending, number, code, data)) return true;
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    uint8_t buffer[4096];
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending.insert(pending.end(), buffer, buffer + n);
  }
  return false;
}

// The same for a control message (packet -2).
inline bool AwaitControl(int s, Bytes& pending, uint8_t code, Bytes& data, std::chrono::milliseconds patience) {
  return AwaitPacket(s, pending, -2, code, data, patience);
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
