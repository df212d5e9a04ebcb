/*
 * Computes the standard reflected CRC-32 (polynomial 0xEDB88320) over a buffer or over bytes read
 * from a stream. Both paths share one table built at compile time and use the initial value and
 * final inversion of all ones.
 */
#include "player/content/crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

uint32_t Update(uint32_t crc, const uint8_t* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

}  // namespace

uint32_t ComputeCrc32(const void* bytes, int32_t n) {
  // A zero or negative length gives 0, which is also the CRC of no bytes.
  if (n <= 0) return 0;
  return ~Update(0xFFFFFFFFu, static_cast<const uint8_t*>(bytes), n);
}

uint32_t ComputeStreamCrc32(TStream& stream, int32_t n) {
  uint8_t work[1024];
  uint32_t crc = 0xFFFFFFFFu;
  while (n > 0) {
    int32_t want = n < static_cast<int32_t>(sizeof work) ? n : static_cast<int32_t>(sizeof work);
    int32_t got = stream.Read(work, want);
    // A short or failing stream ends the loop early, so the CRC covers only the bytes actually
    // read.
    if (got <= 0) break;
    crc = Update(crc, work, got);
    n -= got;
  }
  return ~crc;
}
