// A message image held whole in one block of memory and parsed in place:
// read straight from a plain message file, or inflated into it from a
// compressed one. The back-logo table may keep the block and leave its
// pictures where they lie, so that a load copies no picture.
#pragma once

#include <cstdint>

#include "player/foundation/streams.h"

class TMessageImage : public TStream {
 public:
  // The image never grows beyond limit bytes.
  explicit TMessageImage(int32_t limit);
  ~TMessageImage() override;

  // Reads the open file from its start, at most the limit. The CRC-32 of
  // the bytes from offset 6 on (what a version 405 image guards) is summed
  // piece by piece as the bytes arrive, while they are still in the cache.
  void ReadFile(TFileStream& file);
  // Room for n bytes ahead of writing (at most the limit); false when the
  // memory is not there.
  [[nodiscard]] bool Reserve(int32_t n);

  int32_t Read(void* buffer, int32_t n) override;
  // Appends at Position, growing the block up to the limit; takes nothing
  // once the block has been handed over.
  int32_t Write(const void* buffer, int32_t n) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;

  // The image's bytes (Size of them); null while empty.
  const uint8_t* Data() const { return bytes_; }
  // CRC-32 of bytes 6 to Size (0 for an image of 6 bytes or fewer).
  uint32_t TailCrc() const;
  // Hands the block (allocated with new uint8_t[]) to a new owner, who
  // frees it; the image reads on from it until it is destroyed.
  uint8_t* TakeBlock();
  bool OwnsBlock() const { return owned_; }

 private:
  uint8_t* bytes_ = nullptr;
  int32_t capacity_ = 0;
  int32_t limit_;
  bool owned_ = true;
  // The CRC of bytes 6 to crcEnd_, summed as the file was read.
  uint32_t crc_ = 0;
  int32_t crcEnd_ = 6;
};
