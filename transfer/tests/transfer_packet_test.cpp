/*
 * Checks the frame encoder and the receiving state machine: fixed byte images of three frames, the
 * builder's length checks, round trips fed whole or byte by byte, sync hunting, dropping of
 * damaged frames, the 300 ms gap reset, a handler that stops a chunk, and frames cut at every
 * position. Recorder collects each packet the receiver hands out, copying its data because the
 * pointer may lie in the fed chunk and is valid only during the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "transfer/transfer_packet.h"

namespace {
using Bytes = std::vector<uint8_t>;

struct Received {
    int32_t number;
    Bytes data;
};

// A receiver that records every packet it hands out.
struct Recorder {
    std::vector<Received> packets;
    // The data is copied at once because it may point into the chunk given to Feed; returning true
    // lets the rest of the chunk be parsed.
    TPacketReceiver receiver{[this](int32_t n, const uint8_t* d, size_t size) {
        packets.push_back({n, Bytes(d, d + size)});
        return true;
    }};
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
}  // namespace

TEST(TransferPacket, GoldenFrames) {
    // Data packet 7 carrying "123456789": CRC-16/XMODEM check value 0x31C3.
    const Bytes data{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The bytes follow the header layout: five 0x06, start 0x01, length 9 as 09 00, its complement
    // 0xFFF6 as F6 FF, number 7 as 07 00 00 00, the data, then the CRC low byte first.
    const Bytes golden{0x06, 0x06, 0x06, 0x06, 0x06, 0x01, 0x09, 0x00, 0xF6, 0xFF, 0x07, 0x00, 0x00, 0x00,
                       '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  0xC3, 0x31};
    EXPECT_EQ(EncodeTransferPacket(7, data), golden);
    EXPECT_EQ(golden.size(), data.size() + kTransferFrameOverhead);

    // End packet: number -1, no data, CRC 0.
    const Bytes end{0x06, 0x06, 0x06, 0x06, 0x06, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    // An empty data part leaves the CRC register at its start value 0, and the number -1 is
    // written as four 0xFF bytes.
    EXPECT_EQ(EncodeTransferPacket(kPacketEnd, nullptr, 0), end);

    // Control OK: number -2, the single byte 254.
    const Bytes ok{0x06, 0x06, 0x06, 0x06, 0x06, 0x01, 0x01, 0x00, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xD1, 0x0E};
    // Number -2 is written FE FF FF FF, and the length 1 gives the complement bytes FE FF.
    EXPECT_EQ(EncodeTransferPacket(kPacketControl, Bytes{kCodeOk}), ok);
}

TEST(TransferPacket, FrameBuilderRejectsWrongLengths) {
    TPacketFrame frame;
    frame.Begin(0, 2);
    const uint8_t three[3] = {1, 2, 3};
    // The check runs before anything is written or counted, so the one-byte Append after it still
    // fits.
    EXPECT_THROW(frame.Append(three, 3), std::length_error);
    frame.Append(three, 1);
    // Only 1 of the 2 announced data bytes was appended.
    EXPECT_THROW(frame.Finish(), std::logic_error);

    // Pieces of any size add up to the same frame.
    frame.Begin(3, 3);
    frame.Append(three, 1);
    // A zero count returns at once without touching the CRC.
    frame.Append(three + 1, 0);
    frame.Append(three + 1, 2);
    frame.Finish();
    EXPECT_EQ(Bytes(frame.Data(), frame.Data() + frame.Size()), EncodeTransferPacket(3, three, 3));
}

TEST(TransferPacket, RoundTripOfEverySizeClass) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{512}, size_t{65500}}) {
        Bytes data(length);
        for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
        Recorder r;
        // The number comes from length % 5: 0 gives -2, 1 gives -1, 512 gives 0 and 65500 gives
        // -2. Byte-by-byte feeding never holds data plus CRC in one chunk, so it takes the
        // gathering path; the large frame fed whole is handed on in place.
        Bytes frame = EncodeTransferPacket(-2 + static_cast<int32_t>(length % 5), data);
        // Byte by byte for the small ones, whole for the large one.
        if (length < 1000)
            for (uint8_t b : frame) r.receiver.Feed(&b, 1, 0);
        else
            r.receiver.Feed(frame.data(), frame.size(), 0);
        ASSERT_EQ(r.packets.size(), 1u) << length;
        EXPECT_EQ(r.packets[0].data, data);
        EXPECT_EQ(r.packets[0].number, -2 + static_cast<int32_t>(length % 5));
    }
}

TEST(TransferPacket, SyncRunsAndNoise) {
    Bytes frame = EncodeTransferPacket(1, Bytes{0xAA});
    // Starting at the start byte drops all five sync bytes, so each case supplies its own sync
    // run.
    Bytes body(frame.begin() + kTransferSyncCount, frame.end());  // from the start byte on
    // In "two do not" the start byte arrives with only two sync bytes counted; being no sync byte
    // it resets the count. In the noise case, once three are counted the receiver waits only for
    // 0x01, so 0x33, 0x99 and the extra 6 are skipped.
    struct Case {
        const char* what;
        Bytes input;
        size_t expected;
    } cases[] = {
        {"three sync bytes suffice", Concat({{6, 6, 6}, body}), 1},
        {"two do not", Concat({{6, 6}, body}), 0},
        {"a non-sync byte restarts the count", Concat({{6, 6, 0x55, 6, 6}, body}), 0},
        {"noise between sync and start is skipped", Concat({{6, 6, 6, 0x33, 0x99, 6}, body}), 1},
        {"garbage before a full frame", Concat({{1, 2, 3, 0xFF}, frame}), 1},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.receiver.Feed(c.input.data(), c.input.size(), 0);
        EXPECT_EQ(r.packets.size(), c.expected) << c.what;
    }
}

TEST(TransferPacket, DamagedFramesAreDroppedAndTheNextOneIsTaken) {
    Bytes good = EncodeTransferPacket(2, Bytes{1, 2, 3});
    Bytes badCrc = good;
    // Data begins at offset 14, so offset 15 is the second data byte; the CRC computed on receipt
    // then differs from the one sent.
    badCrc[15] ^= 0x01;  // a data byte
    Bytes badComplement = good;
    // Offset 8 is the complement's low byte, so the header check fails and the receiver hunts for
    // sync again, skipping the rest of the bad frame.
    badComplement[8] ^= 0x01;
    for (const Bytes& bad : {badCrc, badComplement}) {
        Recorder r;
        Bytes input = Concat({bad, good});
        r.receiver.Feed(input.data(), input.size(), 0);
        ASSERT_EQ(r.packets.size(), 1u);
        EXPECT_EQ(r.packets[0].data, (Bytes{1, 2, 3}));
    }
}

TEST(TransferPacket, AGapOfMoreThan300MsInsideAFrameResetsTheReceiver) {
    Bytes frame = EncodeTransferPacket(5, Bytes{9, 8, 7, 6});
    // Twelve bytes end inside the packet number field (offsets 10 to 13), so the gap falls within
    // the header.
    const size_t half = 12;
    for (uint64_t gap : {uint64_t{200}, uint64_t{300}, uint64_t{301}, uint64_t{400}}) {
        Recorder r;
        r.receiver.Feed(frame.data(), half, 1000);
        r.receiver.Feed(frame.data() + half, frame.size() - half, 1000 + gap);
        // The reset needs a gap strictly above 300 ms: 300 keeps the frame, 301 loses it.
        EXPECT_EQ(r.packets.size(), gap <= 300 ? 1u : 0u) << gap;
        // Whatever happened, the next whole frame is received.
        r.receiver.Feed(frame.data(), frame.size(), 1000 + gap + 10);
        EXPECT_EQ(r.packets.size(), gap <= 300 ? 2u : 1u) << gap;
    }
}

TEST(TransferPacket, HandlerCanDropTheRestOfTheChunk) {
    Bytes input = Concat({EncodeTransferPacket(0, Bytes{1}), EncodeTransferPacket(1, Bytes{2})});
    std::vector<int32_t> seen;
    TPacketReceiver receiver([&](int32_t n, const uint8_t*, size_t) {
        seen.push_back(n);
        return false;
    });
    receiver.Feed(input.data(), input.size(), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{0}));
    // Feed returned as soon as the handler yielded false, so the second frame was never parsed;
    // the state had been set to 0 before the handler ran.
    EXPECT_EQ(receiver.State(), 0);
}

TEST(TransferPacket, FramesCutAnywhereArriveWhole) {
    // Two frames and a damaged one, cut into two chunks at every place (a
    // frame whole in a chunk is handed on where it lies, a cut one is
    // gathered): the same packets every time.
    Bytes first(300), second(33);
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i * 13 + 1);
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<uint8_t>(0xF0 - i);
    Bytes damaged = EncodeTransferPacket(2, Bytes{9, 9, 9});
    damaged.back() ^= 0x55;
    // The wire is 316 + 49 + 19 = 384 bytes; cuts 0 and 384 leave one Feed empty, which returns
    // without touching the receiver.
    const Bytes wire = Concat({EncodeTransferPacket(0, first), EncodeTransferPacket(1, second), damaged});
    for (size_t cut = 0; cut <= wire.size(); ++cut) {
        Recorder r;
        r.receiver.Feed(wire.data(), cut, 0);
        r.receiver.Feed(wire.data() + cut, wire.size() - cut, 0);
        ASSERT_EQ(r.packets.size(), 2u) << cut;
        EXPECT_EQ(r.packets[0].data, first) << cut;
        EXPECT_EQ(r.packets[1].data, second) << cut;
        EXPECT_EQ(r.packets[1].number, 1) << cut;
    }
}

TEST(TransferPacket, DataFilledInPlaceMakesTheSameFrame) {
    Bytes data(65500);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 5);
    TPacketFrame frame;
    frame.Begin(7, static_cast<uint16_t>(data.size()));
    frame.Append(data.data(), 1);
    // Appending one byte first makes the in-place fill start inside the data part; 65500 + 16
    // bytes fit the preallocated 65536-byte buffer.
    frame.AppendFrom(data.size() - 1, [&](uint8_t* into, size_t n) { std::copy(data.begin() + 1, data.begin() + 1 + static_cast<long>(n), into); });
    frame.Finish();
    EXPECT_EQ(Bytes(frame.Data(), frame.Data() + frame.Size()), EncodeTransferPacket(7, data));
    frame.Begin(8, 4);
    // The length check runs before the fill function is called, so an oversized request writes
    // nothing.
    EXPECT_THROW(frame.AppendFrom(5, [](uint8_t*, size_t) {}), std::length_error);
}
