#include "player/foundation/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
__m128i Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// The 128 bits of x moved on by the distance of k, added to the next piece.
__attribute__((target("sse4.1,pclmul"))) __m128i Fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// The four lanes of the last 64 bytes folded into one, then the 16-byte
// pieces left (n is a multiple of 16), then the 32-bit register.
__attribute__((target("sse4.1,pclmul"))) uint32_t Finish(__m128i x1, __m128i x2, __m128i x3, __m128i x4,
                                                         const uint8_t* p, size_t n) {
  // x^(128+32), x^(128-32); x^64 mod P; P and its Barrett constant
  // (bit-reflected).
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  for (; n >= 16; p += 16, n -= 16) x1 = Fold(x1, k3k4, Load(p));
  // 128 bits to 64, then to 32 by Barrett reduction.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00), _mm_srli_si128(x, 4));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

// Folding with carry-less multiplication (PCLMULQDQ) over whole 16-byte
// pieces, four lanes at a time: n is at least 64 and a multiple of 16; reg
// is the inverted CRC register.
__attribute__((target("sse4.1,pclmul"))) uint32_t FoldCrc(uint32_t reg, const uint8_t* p, size_t n) {
  // x^(4*128+32), x^(4*128-32) mod P (bit-reflected).
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
  p += 64;
  n -= 64;
  for (; n >= 64; p += 64, n -= 64) {
    x1 = Fold(x1, k1k2, Load(p));
    x2 = Fold(x2, k1k2, Load(p + 16));
    x3 = Fold(x3, k1k2, Load(p + 32));
    x4 = Fold(x4, k1k2, Load(p + 48));
  }
  return Finish(x1, x2, x3, x4, p, n);
}

// 512 bits of z moved on by the distance of k (per 128-bit lane), added to
// the next piece.
__attribute__((target("avx512f,vpclmulqdq"))) __m512i FoldWide(__m512i z, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(z, k, 0x00), _mm512_clmulepi64_epi128(z, k, 0x11), next,
                                   0x96);
}

// The same folding with 512-bit carry-less multiplication (VPCLMULQDQ),
// 256 bytes at a time in four registers: n is at least 256 and a multiple
// of 16.
__attribute__((target("avx512f,vpclmulqdq,sse4.1,pclmul"))) uint32_t FoldCrcWide(uint32_t reg, const uint8_t* p,
                                                                                  size_t n) {
  // x^(4*512+32), x^(4*512-32); x^(512+32), x^(512-32) mod P (bit-reflected),
  // for each 128-bit lane.
  const __m512i k2048 = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a, 0x01322d1430,
                                         0x011542778a, 0x01322d1430, 0x011542778a);
  const __m512i k512 = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4, 0x01c6e41596,
                                        0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
  __m512i z0 = _mm512_xor_si512(_mm512_loadu_si512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(reg))));
  __m512i z1 = _mm512_loadu_si512(p + 64), z2 = _mm512_loadu_si512(p + 128), z3 = _mm512_loadu_si512(p + 192);
  p += 256;
  n -= 256;
  for (; n >= 256; p += 256, n -= 256) {
    z0 = FoldWide(z0, k2048, _mm512_loadu_si512(p));
    z1 = FoldWide(z1, k2048, _mm512_loadu_si512(p + 64));
    z2 = FoldWide(z2, k2048, _mm512_loadu_si512(p + 128));
    z3 = FoldWide(z3, k2048, _mm512_loadu_si512(p + 192));
  }
  z0 = FoldWide(z0, k512, z1);
  z0 = FoldWide(z0, k512, z2);
  z0 = FoldWide(z0, k512, z3);
  for (; n >= 64; p += 64, n -= 64) z0 = FoldWide(z0, k512, _mm512_loadu_si512(p));
  alignas(64) uint8_t lanes[64];
  _mm512_store_si512(lanes, z0);
  return Finish(Load(lanes), Load(lanes + 16), Load(lanes + 32), Load(lanes + 48), p, n);
}

bool HasWideCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
  return has;
}

bool HasCarrylessMultiply() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

// CRC-32 of any length: zlib's crc32, with the foldings above for long runs
// where the processor has them.
uint32_t Update(uint32_t crc, const uint8_t* p, size_t n) {
#if defined(__x86_64__)
  if (n >= 64 && HasCarrylessMultiply()) {
    const size_t whole = n & ~static_cast<size_t>(15);
    crc = n >= 256 && HasWideCarrylessMultiply() ? ~FoldCrcWide(~crc, p, whole) : ~FoldCrc(~crc, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  while (n > 0) {
    const uInt piece = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, p, piece));
    p += piece;
    n -= piece;
  }
  return crc;
}

}  // namespace

uint32_t ComputeCrc32(const void* bytes, int32_t n) {
  if (n <= 0) return 0;
  return Update(0, static_cast<const uint8_t*>(bytes), static_cast<size_t>(n));
}

uint32_t ComputeStreamCrc32(TStream& stream, int32_t n) {
  uint32_t crc = 0;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    // A memory image is summed where it lies, block by block.
    while (n > 0 && memory->Position < memory->Size) {
      const int32_t at = memory->Position;
      const int32_t inBlock = TMemoryStream::kBlockSize - at % TMemoryStream::kBlockSize;
      const int32_t piece = std::min({n, inBlock, memory->Size - at});
      const uint8_t* bytes = memory->BlockAt(at);
      if (!bytes) break;
      crc = Update(crc, bytes, static_cast<size_t>(piece));
      memory->Position += piece;
      n -= piece;
    }
    return crc;
  }
  std::vector<uint8_t> work(static_cast<size_t>(std::min(n > 0 ? n : 0, 1 << 16)));
  while (n > 0) {
    const int32_t want = std::min(n, static_cast<int32_t>(work.size()));
    const int32_t got = stream.Read(work.data(), want);
    if (got <= 0) break;
    crc = Update(crc, work.data(), static_cast<size_t>(got));
    n -= got;
  }
  return crc;
}
