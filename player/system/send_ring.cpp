/*
 * A mutex-guarded circular byte queue. Append writes after the last waiting byte, Peek copies from
 * read_ without removing anything, and Drop advances read_. A sender can Peek, write to the port,
 * then Drop only what the port accepted. When a new block does not fit, Grow doubles the buffer up
 * to kMaxBytes and unrolls the waiting bytes so they start at index 0.
 */
#include "player/system/send_ring.h"

#include <algorithm>

ESendRing::ESendRing() : buffer_(kInitialBytes) {}

void ESendRing::Grow(size_t needed) {
  size_t size = buffer_.size();
  while (size < needed && size < kMaxBytes) size = std::min(size * 2, kMaxBytes);
  // At kMaxBytes nothing changes, and Append queues only what still fits.
  if (size == buffer_.size()) return;
  std::vector<uint8_t> bigger(size);
  // Copies in queue order, so bytes that wrapped past the end become contiguous.
  for (size_t i = 0; i < count_; ++i) bigger[i] = buffer_[(read_ + i) % buffer_.size()];
  buffer_.swap(bigger);
  read_ = 0;
}

size_t ESendRing::Append(const uint8_t* data, size_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ + n > buffer_.size()) Grow(count_ + n);
  size_t room = buffer_.size() - count_;
  size_t take = std::min(n, room);
  size_t write = (read_ + count_) % buffer_.size();
  for (size_t i = 0; i < take; ++i) {
    buffer_[write] = data[i];
    if (++write == buffer_.size()) write = 0;
  }
  count_ += take;
  return take;
}

size_t ESendRing::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

size_t ESendRing::Peek(uint8_t* out, size_t n) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t take = std::min(n, count_);
  for (size_t i = 0; i < take; ++i) out[i] = buffer_[(read_ + i) % buffer_.size()];
  return take;
}

void ESendRing::Drop(size_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t take = std::min(n, count_);
  read_ = (read_ + take) % buffer_.size();
  count_ -= take;
  // An empty queue restarts at index 0.
  if (count_ == 0) read_ = 0;
}

void ESendRing::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  read_ = 0;
  count_ = 0;
}
