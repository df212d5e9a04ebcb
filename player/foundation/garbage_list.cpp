/*
 * Keeps released picture buffers in a fixed table of 16000 slots that works as a stack under one
 * mutex. Park pushes a buffer, FreeOne frees the newest one, and FreeAll frees them all. The
 * process has one list, reached through GarbageList and the free functions at the end.
 */
#include "player/foundation/garbage_list.h"

EGarbageList::EGarbageList() : slots_(kSlots, nullptr) {}

EGarbageList::~EGarbageList() { FreeAll(); }

void EGarbageList::Park(uint8_t* buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ < kSlots) {
    slots_[static_cast<size_t>(count_++)] = buffer;
    return;
  }
  // When the table is full, the buffer parked last is freed at once to make room, so the count
  // stays at kSlots.
  delete[] slots_[kSlots - 1];
  slots_[kSlots - 1] = buffer;
}

void EGarbageList::FreeOne() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ <= 0) return;
  --count_;
  delete[] slots_[static_cast<size_t>(count_)];
  slots_[static_cast<size_t>(count_)] = nullptr;
}

void EGarbageList::FreeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  while (count_ > 0) {
    --count_;
    delete[] slots_[static_cast<size_t>(count_)];
    slots_[static_cast<size_t>(count_)] = nullptr;
  }
}

int EGarbageList::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

uint8_t* EGarbageList::Slot(int i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // An index outside the table gives null instead of reading past the vector.
  return i >= 0 && i < kSlots ? slots_[static_cast<size_t>(i)] : nullptr;
}

EGarbageList& GarbageList() {
  static EGarbageList list;
  return list;
}

void FreeOneGarbage() { GarbageList().FreeOne(); }
int GarbageCount() { return GarbageList().Count(); }
void DeferFree(uint8_t* block) {
  if (block) GarbageList().Park(block);
}
