// The port of the player's fuzz programs: what the player sends is dropped,
// and what it reads while it waits for the PC comes from the rest of the
// session.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "player/system/link_port.h"
#include "player/system/transfer_receiver.h"

class FuzzPort : public ELinkPort {
 public:
  explicit FuzzPort(bool tcp) : tcp_(tcp) {}
  void Send(const uint8_t*, size_t n) override { sent += n; }
  bool IsTcp() const override { return tcp_; }
  [[nodiscard]] long ReadInput(uint8_t* buffer, size_t n, int) override {
    if (pending.empty()) return 0;
    std::vector<uint8_t>& chunk = pending.front();
    size_t take = std::min(n, chunk.size());
    std::memcpy(buffer, chunk.data(), take);
    chunk.erase(chunk.begin(), chunk.begin() + static_cast<long>(take));
    if (chunk.empty()) pending.pop_front();
    return static_cast<long>(take);
  }
  // Hands the session to the receiver chunk by chunk; the receiver's
  // reply waits take chunks from the same queue.
  void Play(ELinkReceiver& receiver) {
    while (!pending.empty()) {
      std::vector<uint8_t> chunk = std::move(pending.front());
      pending.pop_front();
      receiver.Receive(chunk.data(), chunk.size());
    }
  }
  std::deque<std::vector<uint8_t>> pending;
  size_t sent = 0;

 private:
  bool tcp_;
};

// A receiver set-up for sign 257 (hardware ID 5) on clocks that move on at
// every look, so that every wait ends after a bounded number of reads.
inline TransferReceiverConfig FuzzReceiverConfig(const char* programFolder, uint32_t& elapsed, int32_t& frame) {
  TransferReceiverConfig config;
  config.ProgramFolder = programFolder;
  config.ElapsedMs = [&elapsed] { return elapsed += 7; };
  config.FrameClockMs = [&frame] { return frame += 5; };
  config.SoftId = [] { return uint16_t{257}; };
  config.HardwareId = [] { return uint8_t{5}; };
  config.HardIdWindowStart = [] { return 0u; };
  config.SetClock = [](const SystemTimeRecord&) {};
  config.Pause = [&elapsed](uint32_t ms) { elapsed += ms; };
  return config;
}
