#include "base/crc.h"

#include <zlib.h>

namespace {
struct Crc16Table {
    uint16_t entries[256];
    Crc16Table() {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = static_cast<uint16_t>(i << 8);
            for (int b = 0; b < 8; ++b) c = (c & 0x8000) ? static_cast<uint16_t>((c << 1) ^ 0x1021) : static_cast<uint16_t>(c << 1);
            entries[i] = c;
        }
    }
};
const Crc16Table kCrc16;
}  // namespace

uint16_t Crc16Xmodem(const void* data, size_t length, uint16_t crc) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ kCrc16.entries[((crc >> 8) ^ p[i]) & 0xFF]);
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
