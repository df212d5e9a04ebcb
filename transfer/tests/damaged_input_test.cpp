// The wire readers fed damaged input: the packet receiver with chunks of any
// size, the engine's control messages, the answer records of a received
// stream, the answer-buffer decoders and the sign's information record.
// Each must return or raise one of the programs' own errors, and never read
// outside a buffer, hang or allocate a size that only the damage made up.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/stream.h"
#include "model/tests/damaged_input.h"
#include "temp_folder.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_info_block.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_packet.h"
#include "transfer_test_support.h"

using damaged_input::Acceptable;
using damaged_input::NoException;
using damaged_input::ProjectError;
using damaged_input::RunDamaged;
using transfer_test::Bytes;
using transfer_test::Cat;
using transfer_test::I32;

namespace {

Bytes Str8(const std::string& s) {
    Bytes b(1 + s.size());
    b[0] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}
Bytes U16(uint16_t v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// Answer records of every kind the PC reads.
Bytes AnswerRecords() {
    return Cat({{kAnsFileName}, Str8("NEWS.LOG"), I32(0x58A56000), {kAnsFileData}, I32(5), {'h', 'e', 'l', 'l', 'o'},
                {kAnsFileEnd},
                {kAnsPlayInfo}, Str8("ONE.S8H"), U16(2024), U16(5), U16(5), U16(10), U16(8), U16(30), U16(0), U16(0),
                {kAnsFileInfo}, Str8("ONE.S8H"), I32(7), I32(1234),
                {kAnsStatus, 20}, Bytes(20, 1), {26}, Bytes(26, 2), {30}, Bytes(30, 3),
                {kAnsBrightnessTable, 30}, Bytes(30, 4),
                {kAnsLiveImage}, U16(2), U16(2), U16(32), I32(16), Bytes(16, 5),
                {kAnsBufferSize}, I32(8),
                {kAnsBufferBlock}, I32(2), U16(4), {9, 9, 9, 9},
                {kAnsFileOpened}, I32(6), U16(7), {'a', '/', 'b', '.', 't', 'x', 't'}, I32(0),
                {kAnsFileBlock}, I32(0), U16(3), {1, 2, 3},
                {kAnsDone}});
}

}  // namespace

// The receiver takes the damaged byte stream in chunks of random sizes; every
// frame it hands on has the length its header announced.
TEST(DamagedTransferInput, PacketReceiverTakesAnyChunks) {
    const Bytes valid = Cat({EncodeTransferPacket(kPacketControl, Bytes{kCodeOk}),
                             EncodeTransferPacket(0, AnswerRecords()), EncodeTransferPacket(1, Bytes(300, 7)),
                             EncodeTransferPacket(kPacketEnd, Bytes{})});
    std::mt19937 rng(61);
    RunDamaged("packets", valid, [&](const Bytes& b) {
        int frames = 0;
        TPacketReceiver receiver([&](int32_t, const uint8_t*, size_t size) {
            EXPECT_LE(size, 0xFFFFu);
            ++frames;
            return true;
        });
        uint64_t now = 1000;
        for (size_t at = 0; at < b.size();) {
            const size_t n = std::min<size_t>(b.size() - at, 1 + rng() % 64);
            receiver.Feed(b.data() + at, n, now);
            at += n;
            now += rng() % 8 == 0 ? 400 : 1;  // now and then a gap that resets the receiver
        }
        EXPECT_LE(frames, 4);
    }, NoException, 62, 1500);
}

// Control messages through the engine, and whole answer transfers from the
// wire: the engine catches what its readers raise and notes an error.
TEST(DamagedTransferInput, ControlMessagesAndAnswerTransfers) {
    transfer_test::TTempFolder folder;
    struct Case {
        const char* label;
        Bytes valid;
    } controls[] = {
        {"resend", Cat({{kCodeResend}, I32(3)})},
        {"message", Cat({{kCtlMessage}, transfer_test::Text32("Hello"), transfer_test::Text32("ERROR")})},
        {"sign info", Cat({{kCtlSignInfo}, Bytes(kSignInfoSize, 0x31)})},
        {"on/off list", Cat({{kCtlOnOffList}, I32(2), Bytes(14, 1)})},
        {"reboot list", Cat({{kCtlRebootList}, I32(3), Bytes(12, 1)})},
        {"limiter", Cat({{kCtlLimiter}, Bytes(25, 2)})},
        {"live header", Cat({{kCtlLiveHeader}, U16(4), U16(2), U16(32), I32(32)})},
        {"ack", Cat({{kCodeAck}, I32(9)})},
    };
    TDataTransfer t;
    t.ProgramFolder = folder.Path();
    t.SetRawOutput([](const uint8_t*, size_t) {});
    uint32_t seed = 70;
    for (const Case& c : controls) {
        RunDamaged(c.label, c.valid, [&](const Bytes& b) {
            t.HandleControlMessage(Cat({{kCtlLiveHeader}, U16(4), U16(2), U16(32), I32(32)}));
            t.HandleControlMessage(b);
            t.HandleControlMessage(Cat({{kCtlLiveData}, b}));
        }, NoException, seed++, 200);
    }

    // The records damaged, then framed as a transfer the engine receives.
    TSignRequests requests(t);
    TRenameList renames;
    requests.RenameList = &renames;
    // The log file the records carry is the one asked for.
    const TSignRequests::TAskedRecord asked(requests, "NEWS.LOG");
    {
        t.ClearError();
        TMemoryStream s(AnswerRecords());
        requests.ParseReceivedStream(s);
        EXPECT_TRUE(requests.FileInfoValid);
        EXPECT_EQ(requests.FileInfoSize, 1234);
        EXPECT_FALSE(t.ErrorFlag());
    }
    RunDamaged("answer transfer", AnswerRecords(), [&](const Bytes& records) {
        const Bytes wire = Cat({EncodeTransferPacket(0, records), EncodeTransferPacket(kPacketEnd, Bytes{})});
        t.ReceiveBytes(wire.data(), wire.size());
        TMemoryStream s(records);
        requests.ParseReceivedStream(s);
        t.ClearError();
    }, NoException, 80, 1500);
}

// The answer-buffer decoders and the sign's information record.
TEST(DamagedTransferInput, AnswerBuffersAndTheSignInfoRecord) {
    TMemoryStream files;
    files.WriteI32(2);
    files.WriteString16("Movie/a.avi");
    files.WriteI32(100);
    files.WriteI32(0);
    files.WriteString16("Font/F.PTN");
    files.WriteI32(7);
    files.WriteI32(0);
    RunDamaged("file list", files.Bytes(), [](const Bytes& b) {
        TMemoryStream s(b);
        std::vector<RemoteFileItem> list;
        DecodeRemoteFileList(s, list);
    }, ProjectError, 90, 600);

    TMemoryStream schedule;
    schedule.WriteI32(2);
    for (int i = 0; i < 2; ++i) {
        WriteSwappedDouble(schedule, 45000.5 + i);
        WriteSwappedDouble(schedule, 45100.0);
        schedule.WriteU8(0x1F);
        schedule.WriteString8("08:30:00");
        schedule.WriteString8("17:45:10");
        schedule.WriteString32("NEWS.S8D");
    }
    RunDamaged("schedule list", schedule.Bytes(), [](const Bytes& b) {
        TMemoryStream s(b);
        ScheduleList list;
        DecodeRemoteSchedule(s, list);
    }, ProjectError, 91, 600);

    Bytes info(kSignInfoSize, 0);
    const std::string version = "V1.941    2014.05.19";
    std::copy(version.begin(), version.end(), info.begin() + 20);
    info[52] = 96;
    info[56] = 32;
    RunDamaged("sign info record", info, [](const Bytes& b) {
        TSignInfoBlock block = DecodeSignInfoBlock(b.data(), b.size());
        block.PlayerVersionThousandths();
    }, [](const std::exception& e) { return dynamic_cast<const EReadError*>(&e) != nullptr; }, 92, 600);
}
