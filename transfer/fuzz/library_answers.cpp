// Fuzz program: the engine taking the answers to the transfer library's
// queries (sign information, on/off schedule, reboot list, brightness
// limiter) as a sign, or anyone on the line, might give them. The first
// byte picks the query that is pending; the rest are records {uint8 kind,
// uint16 length, bytes} that are framed as packets: control messages (the
// answers), data and end packets. When the engine takes an answer, the
// query's result is handed on as the library hands it to its caller.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "transfer/data_transfer.h"
#include "transfer/transfer_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const uint8_t kQueries[] = {kCtlRequestSignInfo, kCtlRequestOnOff,
                                       kCtlRequestReboot, kCtlRequestLimiter};
    const uint8_t query = kQueries[data[0] % 4];
    ++data;
    --size;
    TDataTransfer t;
    t.ProgramFolder.clear();
    t.SetRawOutput([](const uint8_t*, size_t) {});
    if (query == kCtlRequestSignInfo) {
        t.RequestSignInfo();
    } else {
        t.SetDone(false);
        t.SendControlMessage(&query, 1);
    }
    int32_t next = 0;
    for (size_t at = 0; at + 3 <= size && !t.Done();) {
        const uint8_t kind = data[at];
        size_t n = static_cast<size_t>(data[at + 1] | data[at + 2] << 8);
        at += 3;
        if (n > size - at) n = size - at;
        const int32_t number = kind % 3 == 0 ? kPacketControl : kind % 3 == 1 ? kPacketEnd : next++;
        const std::vector<uint8_t> frame =
            EncodeTransferPacket(number, data + at, static_cast<uint16_t>(number == kPacketEnd ? 0 : n));
        t.ReceiveBytes(frame.data(), frame.size());
        at += n;
    }
    if (t.Done()) {
        if (query == kCtlRequestSignInfo) {
            uint8_t buffer[kSignInfoSize];
            std::memcpy(buffer, t.SignInfo().data(), kSignInfoSize);
        } else {
            const std::vector<uint8_t>& answer = t.ReplyBuffer().Bytes();
            std::vector<uint8_t> sink(answer.begin(), answer.end());
        }
    }
    return 0;
}
