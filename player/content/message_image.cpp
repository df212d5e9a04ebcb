#include "player/content/message_image.h"

#include <zlib.h>

#include <cstring>
#include <new>

#include "player/foundation/crc32.h"

namespace {

// Bytes read (and summed) at a time: small enough to stay in the cache
// between the read and the sum, large enough for few system calls.
constexpr int32_t kReadPiece = 256 * 1024;

// The CRC of a run of bytes appended to a run whose CRC is crc.
uint32_t AppendCrc(uint32_t crc, const uint8_t* bytes, int32_t n) {
  if (n <= 0) return crc;
  return static_cast<uint32_t>(crc32_combine(crc, ComputeCrc32(bytes, n), n));
}

}  // namespace

TMessageImage::TMessageImage(int32_t limit) : limit_(limit > 0 ? limit : 0) {}

TMessageImage::~TMessageImage() {
  if (owned_) delete[] bytes_;
}

bool TMessageImage::Reserve(int32_t n) {
  if (n > limit_) n = limit_;
  if (n <= capacity_) return true;
  if (!owned_) return false;
  uint8_t* grown = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
  if (!grown) return false;
  if (Size > 0) std::memcpy(grown, bytes_, static_cast<size_t>(Size));
  delete[] bytes_;
  bytes_ = grown;
  view_ = grown;
  capacity_ = n;
  return true;
}

void TMessageImage::ReadFile(TFileStream& file) {
  Size = 0;
  Position = 0;
  crc_ = 0;
  crcEnd_ = 6;
  const int32_t want = file.Size < limit_ ? file.Size : limit_;
  if (want <= 0 || !Reserve(want)) return;
  while (Size < want) {
    const int32_t piece = want - Size < kReadPiece ? want - Size : kReadPiece;
    const int32_t n = file.ReadAt(Size, bytes_ + Size, piece);
    if (n <= 0) break;
    Size += n;
    if (Size > crcEnd_) {
      crc_ = AppendCrc(crc_, bytes_ + crcEnd_, Size - crcEnd_);
      crcEnd_ = Size;
    }
  }
}

uint32_t TMessageImage::TailCrc() const {
  if (Size <= 6) return 0;
  // Bytes written since the read (an inflated image) are summed now.
  return crcEnd_ >= Size ? crc_ : AppendCrc(crc_, bytes_ + crcEnd_, Size - crcEnd_);
}

int32_t TMessageImage::Read(void* buffer, int32_t n) {
  if (n <= 0 || Position >= Size) return 0;
  if (n > Size - Position) n = Size - Position;
  const uint8_t* from = bytes_ + Position;
  Position += n;
  // The many one-, two- and four-byte values of a message are copied
  // without a call.
  switch (n) {
    case 1: std::memcpy(buffer, from, 1); break;
    case 2: std::memcpy(buffer, from, 2); break;
    case 4: std::memcpy(buffer, from, 4); break;
    default: std::memcpy(buffer, from, static_cast<size_t>(n)); break;
  }
  return n;
}

int32_t TMessageImage::Write(const void* buffer, int32_t n) {
  if (n <= 0 || !owned_ || Position > Size) return 0;
  if (n > limit_ - Position) n = limit_ - Position;
  if (n <= 0) return 0;
  const int32_t end = Position + n;
  if (end > capacity_) {
    // Doubling keeps the copies of a growing image to about its size.
    const int64_t twice = static_cast<int64_t>(capacity_) * 2;
    const int32_t want = twice > end ? (twice < limit_ ? static_cast<int32_t>(twice) : limit_) : end;
    if (!Reserve(want)) return 0;
  }
  if (Position < crcEnd_) {
    // Rewriting summed bytes: the sum starts again from there.
    crc_ = 0;
    crcEnd_ = 6;
  }
  std::memcpy(bytes_ + Position, buffer, static_cast<size_t>(n));
  Position = end;
  if (Position > Size) Size = Position;
  return n;
}

int32_t TMessageImage::Seek(int32_t offset, uint16_t origin) {
  int64_t target = Position;
  if (origin == soFromBeginning) target = offset;
  else if (origin == soFromCurrent) target = static_cast<int64_t>(Position) + offset;
  else if (origin == soFromEnd) target = static_cast<int64_t>(Size) + offset;
  Position = static_cast<int32_t>(target < 0 ? 0 : target > Size ? Size : target);
  return Position;
}

uint8_t* TMessageImage::TakeBlock() {
  owned_ = false;
  return bytes_;
}
