#include "base/crc.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
// Slicing tables: row k holds the CRC of byte i followed by k zero bytes, so
// that 16 bytes fold into the register in one step of independent look-ups.
constexpr int kCrc16Slices = 16;
struct Crc16Tables {
    uint16_t rows[kCrc16Slices][256];
};

constexpr Crc16Tables MakeCrc16Tables() {
    Crc16Tables t{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int b = 0; b < 8; ++b) c = (c & 0x8000) ? static_cast<uint16_t>((c << 1) ^ 0x1021) : static_cast<uint16_t>(c << 1);
        t.rows[0][i] = c;
    }
    for (int k = 1; k < kCrc16Slices; ++k)
        for (int i = 0; i < 256; ++i) {
            uint16_t prev = t.rows[k - 1][i];
            t.rows[k][i] = static_cast<uint16_t>((prev << 8) ^ t.rows[0][prev >> 8]);
        }
    return t;
}

constexpr Crc16Tables kCrc16 = MakeCrc16Tables();
}  // namespace

uint16_t Crc16XmodemTables(const void* data, size_t length, uint16_t crc) {
    const auto* p = static_cast<const uint8_t*>(data);
    const auto& t = kCrc16.rows;
    // The register stands for the first two of the 16 bytes: fold it into
    // them, then each byte's table gives its share of the new register.
    while (length >= kCrc16Slices) {
        crc = static_cast<uint16_t>(
            t[15][p[0] ^ (crc >> 8)] ^ t[14][p[1] ^ (crc & 0xFF)] ^ t[13][p[2]] ^ t[12][p[3]] ^ t[11][p[4]] ^
            t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]] ^
            t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]]);
        p += kCrc16Slices;
        length -= kCrc16Slices;
    }
    for (size_t i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc << 8) ^ t[0][((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

#if defined(__x86_64__)
namespace {

// x^n mod P(x) for the CRC's polynomial P = x^16 + 0x1021.
constexpr int64_t XPowerModP(unsigned n) {
    uint32_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x11021;
    }
    return r;
}

// Carry-less multiplication folds the message 16 bytes at a time: a 128-bit
// block A followed by 128 further bits is worth A.x^128 modulo P, and with A
// split into halves H.x^64 + L that is H.(x^192 mod P) + L.(x^128 mod P),
// which fits in 128 bits again. Four blocks fold side by side over 64-byte
// strides; what remains is one block whose CRC the tables finish.
#define SIGN_CLMUL __attribute__((target("pclmul,ssse3")))

// Reverses the 16 bytes: bytes in message order become one 128-bit
// polynomial, the first byte highest.
SIGN_CLMUL inline __m128i Reverse(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

SIGN_CLMUL inline __m128i Load(const uint8_t* q) { return Reverse(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))); }

// a.x^distance + next, modulo P, with k the constants of that distance.
SIGN_CLMUL inline __m128i Fold(__m128i a, __m128i next, __m128i k) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00)), next);
}

SIGN_CLMUL uint16_t Crc16XmodemFolded(const uint8_t* p, size_t length, uint16_t crc) {
    const __m128i by128 = _mm_set_epi64x(XPowerModP(192), XPowerModP(128));
    const __m128i by512 = _mm_set_epi64x(XPowerModP(576), XPowerModP(512));
    // The register continues from the bytes before: it adds to the first two.
    const __m128i start = _mm_set_epi64x(static_cast<int64_t>(uint64_t{crc} << 48), 0);

    __m128i a;
    if (length >= 128) {
        __m128i a0 = _mm_xor_si128(Load(p), start), a1 = Load(p + 16), a2 = Load(p + 32), a3 = Load(p + 48);
        p += 64;
        length -= 64;
        while (length >= 64) {
            a0 = Fold(a0, Load(p), by512);
            a1 = Fold(a1, Load(p + 16), by512);
            a2 = Fold(a2, Load(p + 32), by512);
            a3 = Fold(a3, Load(p + 48), by512);
            p += 64;
            length -= 64;
        }
        a = Fold(Fold(Fold(a0, a1, by128), a2, by128), a3, by128);
    } else {
        a = _mm_xor_si128(Load(p), start);
        p += 16;
        length -= 16;
    }
    while (length >= 16) {
        a = Fold(a, Load(p), by128);
        p += 16;
        length -= 16;
    }
    uint8_t block[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), Reverse(a));
    return Crc16XmodemTables(p, length, Crc16XmodemTables(block, sizeof block, 0));
}

bool HaveCarrylessMultiply() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    }();
    return have;
}

}  // namespace
#endif

uint16_t Crc16Xmodem(const void* data, size_t length, uint16_t crc) {
#if defined(__x86_64__)
    if (length >= 16 && HaveCarrylessMultiply()) return Crc16XmodemFolded(static_cast<const uint8_t*>(data), length, crc);
#endif
    return Crc16XmodemTables(data, length, crc);
}

namespace {
// A zlib checksum over any length, in pieces its uInt length takes.
template <typename Sum>
uint32_t ZlibSum(Sum sum, uLong c, const Bytef* p, size_t length) {
    while (length > 0) {
        uInt n = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        c = sum(c, p, n);
        p += n;
        length -= n;
    }
    return static_cast<uint32_t>(c);
}
}  // namespace

uint32_t Crc32(const void* data, size_t length, uint32_t crc) {
    return ZlibSum(crc32, crc, static_cast<const Bytef*>(data), length);
}
