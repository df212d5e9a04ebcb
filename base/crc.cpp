#include "base/crc.h"

#include <zlib.h>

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

uint16_t Crc16Xmodem(const void* data, size_t length, uint16_t crc) {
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

uint32_t Crc32(const void* data, size_t length, uint32_t crc) {
    const auto* p = static_cast<const Bytef*>(data);
    uLong c = crc;
    while (length > 0) {
        uInt n = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        c = crc32(c, p, n);
        p += n;
        length -= n;
    }
    return static_cast<uint32_t>(c);
}
