#include "player/system/crc16.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

uint16_t UpdateCrc16Tables(uint16_t crc, const void* data, size_t n) {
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

#if defined(__x86_64__)
namespace {

// x^n mod P(x), P = x^16 + 0x1021.
constexpr int64_t PowerOfXModP(unsigned n) {
  uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x11021;
  }
  return r;
}

#define PLAYER_CLMUL __attribute__((target("pclmul,ssse3")))

// The 16 bytes as one 128-bit polynomial, the first byte highest.
PLAYER_CLMUL inline __m128i Reversed(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

PLAYER_CLMUL inline __m128i Block(const uint8_t* q) {
  return Reversed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
}

// acc.x^d + next modulo P; k holds x^(d+64) mod P high and x^d mod P low.
PLAYER_CLMUL inline __m128i FoldInto(__m128i acc, __m128i next, __m128i k) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(acc, k, 0x11), _mm_clmulepi64_si128(acc, k, 0x00)), next);
}

// Folds the bytes 16 at a time by carry-less multiplication (four lanes over
// 64-byte strides, then one) down to one 128-bit block that stands for all
// of them modulo P; the tables take that block and the tail.
PLAYER_CLMUL uint16_t UpdateCrc16Folded(uint16_t crc, const uint8_t* p, size_t n) {
  const __m128i k128 = _mm_set_epi64x(PowerOfXModP(192), PowerOfXModP(128));
  const __m128i k512 = _mm_set_epi64x(PowerOfXModP(576), PowerOfXModP(512));
  // The register carried in adds to the first two bytes.
  const __m128i carried = _mm_set_epi64x(static_cast<int64_t>(uint64_t{crc} << 48), 0);
  __m128i acc;
  if (n >= 128) {
    __m128i l0 = _mm_xor_si128(Block(p), carried), l1 = Block(p + 16), l2 = Block(p + 32), l3 = Block(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
      l0 = FoldInto(l0, Block(p), k512);
      l1 = FoldInto(l1, Block(p + 16), k512);
      l2 = FoldInto(l2, Block(p + 32), k512);
      l3 = FoldInto(l3, Block(p + 48), k512);
    }
    acc = FoldInto(FoldInto(FoldInto(l0, l1, k128), l2, k128), l3, k128);
  } else {
    acc = _mm_xor_si128(Block(p), carried);
    p += 16;
    n -= 16;
  }
  for (; n >= 16; p += 16, n -= 16) acc = FoldInto(acc, Block(p), k128);
  uint8_t last[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), Reversed(acc));
  return UpdateCrc16Tables(UpdateCrc16Tables(0, last, sizeof last), p, n);
}

bool CarrylessMultiply() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  }();
  return have;
}

}  // namespace
#endif

uint16_t UpdateCrc16(uint16_t crc, const void* data, size_t n) {
#if defined(__x86_64__)
  if (n >= 16 && CarrylessMultiply()) return UpdateCrc16Folded(crc, static_cast<const uint8_t*>(data), n);
#endif
  return UpdateCrc16Tables(crc, data, n);
}
