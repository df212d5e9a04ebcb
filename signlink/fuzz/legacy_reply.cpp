// Fuzz program: the legacy link's reply reader and the operations that
// judge and use the replies, fed what a legacy sign (or the line) might
// answer. The first byte picks the operation; the rest are records
// {uint8 kind, uint8 length, bytes}: raw line bytes (odd kinds) or a reply
// frame built around the bytes with a good CRC (even kinds), so the
// judging of well-formed replies is reached as well. Everything is queued
// before the operation runs; every wait is zero.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/crc.h"
#include "signlink/legacy_link.h"
#include "signlink/legacy_packets.h"

namespace {

std::vector<uint8_t> Frame(const uint8_t* payload, uint8_t length) {
    std::vector<uint8_t> f = {kLegacySyn, kLegacySyn, kLegacySyn, kLegacySoh, length,
                              static_cast<uint8_t>(length ^ 0xFF)};
    f.insert(f.end(), payload, payload + length);
    const uint16_t crc = Crc16Xmodem(f.data() + 4, f.size() - 4);
    f.push_back(static_cast<uint8_t>(crc >> 8));
    f.push_back(static_cast<uint8_t>(crc & 0xFF));
    f.push_back(kLegacyEtb);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t op = data[0];
    TSend link;
    link.times.replyStartMs = 0;
    link.times.replyGapMs = 0;
    link.times.wakeCommandGapMs = 0;
    link.times.wakeDrainMs = 0;
    link.times.wakeRetryMs = 0;
    link.times.settleMs = 0;
    link.awake = true;
    for (size_t at = 1; at + 2 <= size;) {
        const uint8_t kind = data[at];
        size_t n = data[at + 1];
        at += 2;
        if (n > size - at) n = size - at;
        if (kind & 1) {
            link.PutRx(data + at, static_cast<int>(n));
        } else {
            const std::vector<uint8_t> f = Frame(data + at, static_cast<uint8_t>(n));
            link.PutRx(f.data(), static_cast<int>(f.size()));
        }
        at += n;
    }
    switch (op % 9) {
        case 0: {
            int32_t figure = 0;
            link.QueryMemory(figure);
            break;
        }
        case 1: link.DeleteSlot(1 + op % 480); break;
        case 2: {
            TLegacySignInfo info;
            link.GetSignInfo(static_cast<uint8_t>(op >> 4), info);
            break;
        }
        case 3: link.WakeUp(100, 110, 1); break;
        case 4: link.SetClock("0101011200000"); break;
        case 5: link.SendStatus(); break;
        case 6: {
            const std::vector<uint8_t> image(700, 0x41);
            int32_t blocks = 0;
            if (link.StartTransfer(1, image.data(), static_cast<int32_t>(image.size()), 1, 2, 3, blocks) == 0)
                for (int i = 0; i < 8 && link.SendNextBlock() == 0; ++i) {
                }
            break;
        }
        case 7: link.SetBrightness('x', 50); break;
        default:
            link.ReadReply();
            link.CheckReply(kLegacyCommandClass, op);
            link.ResultOf();
            break;
    }
    return 0;
}
