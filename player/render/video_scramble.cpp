#include "player/render/video_scramble.h"

namespace {

const uint8_t kKey[8] = {0x6B, 0xD2, 0x3E, 0x91, 0xA7, 0x05, 0xC8, 0x5F};

// Never equal to the key byte of the same offset, so every scrambled byte
// differs from the plain one.
uint8_t OffsetByte(uint32_t p) {
  const uint32_t m = p & 7u;
  const uint32_t q = (p * 73u + m * 29u + (p >> 8) * 31u + 0x35u) % 255u;
  return static_cast<uint8_t>(q < kKey[m] ? q : q + 1u);
}

}  // namespace

void DescrambleVideoBytes(uint8_t* data, int32_t count, int64_t fileOffset) {
  if (fileOffset < 0 || fileOffset >= kScrambledVideoBytes || count <= 0) return;
  const int64_t n = count < kScrambledVideoBytes - fileOffset ? count : kScrambledVideoBytes - fileOffset;
  for (int64_t i = 0; i < n; ++i) {
    const uint32_t p = static_cast<uint32_t>(fileOffset + i);
    data[i] ^= static_cast<uint8_t>(kKey[p & 7u] ^ OffsetByte(p));
  }
}
