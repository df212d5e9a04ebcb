#include "player/system/crc16.h"

namespace {

// Row k of the tables holds the CRC of byte i followed by k zero bytes, so
// that sixteen bytes fold into the register in one step of independent
// look-ups.
constexpr int kSlices = 16;
struct SliceTables {
  uint16_t rows[kSlices][256];
};

constexpr SliceTables MakeSliceTables() {
  SliceTables t{};
  for (int i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i << 8);
    for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
    t.rows[0][i] = c;
  }
  for (int k = 1; k < kSlices; ++k) {
    for (int i = 0; i < 256; ++i) {
      uint16_t prev = t.rows[k - 1][i];
      t.rows[k][i] = static_cast<uint16_t>((prev << 8) ^ t.rows[0][prev >> 8]);
    }
  }
  return t;
}

constexpr SliceTables kTables = MakeSliceTables();

}  // namespace

uint16_t UpdateCrc16(uint16_t crc, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  const auto& t = kTables.rows;
  // The register stands for the first two of the sixteen bytes.
  while (n >= kSlices) {
    crc = static_cast<uint16_t>(t[15][p[0] ^ (crc >> 8)] ^ t[14][p[1] ^ (crc & 0xFF)] ^ t[13][p[2]] ^ t[12][p[3]] ^
                                t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^
                                t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]]);
    p += kSlices;
    n -= kSlices;
  }
  for (size_t i = 0; i < n; ++i) crc = static_cast<uint16_t>((crc << 8) ^ t[0][((crc >> 8) ^ p[i]) & 0xFF]);
  return crc;
}
