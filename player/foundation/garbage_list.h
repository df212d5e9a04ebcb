// Picture buffers that the display may still use when their owner releases
// them. They are parked here and freed one per main-loop pass, and all at
// the start of every message load, so no pass stalls on a burst of frees.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class EGarbageList {
 public:
  static constexpr int kSlots = 16000;

  EGarbageList();
  ~EGarbageList();
  EGarbageList(const EGarbageList&) = delete;
  EGarbageList& operator=(const EGarbageList&) = delete;

  // Takes ownership of a buffer allocated with new uint8_t[]. With every slot
  // used, the buffer in the last slot is freed and the new one takes its
  // place.
  void Park(uint8_t* buffer);
  // Frees the most recently parked buffer, when there is one.
  void FreeOne();
  // Frees every parked buffer.
  void FreeAll();
  int Count() const;
  // The block parked in a slot (null for a free slot).
  uint8_t* Slot(int i) const;

 private:
  mutable std::mutex mutex_;
  std::vector<uint8_t*> slots_;
  int count_ = 0;
};

// The process's garbage list.
EGarbageList& GarbageList();
// Parks a released block in the garbage list (null is ignored).
void DeferFree(uint8_t* block);
void FreeOneGarbage();
int GarbageCount();
