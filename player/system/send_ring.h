// ESendRing: the queue of reply bytes waiting for the serial data port. It
// starts at 10240 bytes and grows when a reply does not fit, so queued bytes
// are never overwritten; beyond kMaxBytes further bytes are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class ESendRing {
 public:
  static constexpr size_t kInitialBytes = 10240;
  static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

  ESendRing();
  // Appends the bytes; returns how many were queued (fewer only at kMaxBytes).
  [[nodiscard]] size_t Append(const uint8_t* data, size_t n);
  // Bytes waiting.
  size_t Count() const;
  // Copies up to n waiting bytes out without removing them.
  size_t Peek(uint8_t* buffer, size_t n) const;
  // Removes up to n waiting bytes.
  void Drop(size_t n);
  // Empties the queue.
  void Reset();

 private:
  void Grow(size_t needed);

  mutable std::mutex mutex_;
  std::vector<uint8_t> buffer_;
  size_t read_ = 0;   // index of the oldest byte
  size_t count_ = 0;  // bytes waiting
};
