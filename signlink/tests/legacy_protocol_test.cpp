#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "base/crc.h"
#include "signlink/legacy_packets.h"
#include "signlink/tests/legacy_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Syn5Soh() { return {0x16, 0x16, 0x16, 0x16, 0x16, 0x01}; }

// Both transports: the paths every operation takes.
class LegacyProtocolTest : public LegacyFixture {};
// Serial line only: the reader's and judge's cases.
class LegacyReplyTest : public LegacyFixture {};

TEST_P(LegacyProtocolTest, CommandPacketsHaveTheirFrameByteForByte) {
    ASSERT_EQ(link_.Connect(), 0);
    link_.status = 0;
    link_.SendCommand(kCmdStatus);
    link_.SendDelete(41);
    Bytes expected = Syn5Soh();
    // L = 2, ~L, 'C', 248, CRC-16 of 02 FD 43 F8, three ETB.
    expected.insert(expected.end(), {0x02, 0xFD, 0x43, 0xF8, 0x7A, 0xE3, 0x17, 0x17, 0x17});
    const Bytes syn = Syn5Soh();
    expected.insert(expected.end(), syn.begin(), syn.end());
    // L = 4, ~L, 'C', 245, file id 41 little-endian, CRC of 04 FB 43 F5 29 00.
    expected.insert(expected.end(), {0x04, 0xFB, 0x43, 0xF5, 0x29, 0x00, 0x94, 0x94, 0x17, 0x17, 0x17});
    uint64_t deadline = TickCountMs() + 2000;
    while (sign_->Raw().size() < expected.size() && TickCountMs() < deadline) SleepMs(2);
    EXPECT_EQ(sign_->Raw(), expected);
}

TEST_P(LegacyProtocolTest, ImagesAreCutInto250ByteBlocksAfterTheAnnouncement) {
    ConnectAndWake();
    struct Case {
        int32_t length;
        int blocks;
        int lastSize;
    };
    // 204 data bytes + 46 = 250: one full block; 205 needs a second block
    // of one byte.
    for (const Case& c : {Case{204, 1, 250}, Case{205, 2, 1}, Case{1000, 5, 46}}) {
        const Bytes data = Pattern(static_cast<size_t>(c.length), static_cast<uint8_t>(c.length));
        int32_t blocks = -1;
        ASSERT_EQ(link_.StartTransfer(3, data.data(), c.length, 20, 7, 255, blocks), 0);
        EXPECT_EQ(blocks, c.blocks);
        int result = 0, sent = 0;
        while (result == 0) {
            result = link_.SendNextBlock();
            ++sent;
        }
        EXPECT_EQ(result, kResultImageComplete);
        EXPECT_EQ(sent, c.blocks);
        // The image is over: a further block is refused.
        EXPECT_EQ(link_.SendNextBlock(), kStatusNothingLeft);

        const TFakePacket announce = sign_->Commands(kCmdAnnounce).back();
        EXPECT_EQ(announce.data, (Bytes{1, 34, 0, static_cast<uint8_t>(c.blocks), static_cast<uint8_t>(c.lastSize), 20,
                                        7, 255}));
        std::vector<size_t> sizes;
        for (const TFakePacket& p : sign_->Packets())
            if (p.cls == 'M') sizes.push_back(p.data.size());
        ASSERT_GE(sizes.size(), static_cast<size_t>(c.blocks));
        EXPECT_EQ(sizes.back(), static_cast<size_t>(c.lastSize));
        const TFakeImage image = sign_->Images().at(34);
        EXPECT_TRUE(image.valid);
        EXPECT_EQ(image.kind, 'M');
        EXPECT_EQ(image.data, data);
        ASSERT_EQ(link_.DeleteSlot(3), 0);
    }
}

TEST_P(LegacyProtocolTest, WakeUpAddressesOneSignOrTheGroup) {
    ASSERT_EQ(link_.Connect(), 0);
    // Refused before anything is sent.
    EXPECT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 60001), -1);
    EXPECT_EQ(link_.WakeUp(102, kWakeMode, 1), -1);
    EXPECT_EQ(link_.WakeUp(kWakeSingle, 112, 1), -1);
    SleepMs(20);
    EXPECT_EQ(sign_->ByteCount(), 0u);

    // The group needs no answer and always names 60000.
    sign_->SetPlan([](const TFakePacket&) { return TFakeAnswer{TFakeAnswerKind::Silent}; });
    EXPECT_EQ(link_.WakeUp(kWakeGroup, kWakeMode, 7), 0);
    EXPECT_TRUE(link_.awake);
    sign_->SetPlan(nullptr);
    std::vector<TFakePacket> wakes;
    ASSERT_TRUE(Eventually([&] {
        wakes.clear();
        for (const TFakePacket& p : sign_->Packets())
            if (p.cls == 'W') wakes.push_back(p);
        return !wakes.empty();
    }));
    ASSERT_EQ(wakes.size(), 1u);
    EXPECT_EQ(wakes[0].command, 'G');
    EXPECT_EQ(wakes[0].WakeId(), 60000);
    EXPECT_TRUE(wakes[0].valid);

    // A single sign of id 60000 is woken with 'A'; the version is asked.
    sign_->SetId(60000);
    EXPECT_EQ(link_.WakeUp(kWakeSingle, kWakeModeFourColour, 60000), 0);
    EXPECT_TRUE(link_.awake);
    const TFakePacket last = [&] {
        TFakePacket w;
        for (const TFakePacket& p : sign_->Packets())
            if (p.cls == 'W') w = p;
        return w;
    }();
    EXPECT_EQ(last.command, 'A');
    EXPECT_EQ(last.WakeId(), 60000);
    EXPECT_EQ(sign_->Commands(kCmdVersion).size(), 1u);
    EXPECT_EQ(link_.SendStatus(), 0);
    EXPECT_FALSE(link_.awake);
    EXPECT_FALSE(sign_->Awake());
}

TEST_P(LegacyProtocolTest, SilentSignIsTriedFourTimesAndFails) {
    ASSERT_EQ(link_.Connect(), 0);
    sign_->SetId(9);  // the sign keeps quiet for any other id
    EXPECT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), -4);
    EXPECT_FALSE(link_.awake);
    int wakes = 0;
    for (const TFakePacket& p : sign_->Packets()) wakes += p.cls == 'W';
    EXPECT_EQ(wakes, 4);
    // Commands need a woken sign and send nothing.
    const size_t before = sign_->ByteCount();
    int32_t first = 0;
    EXPECT_EQ(link_.QueryMemory(first), -5);
    EXPECT_EQ(first, -1);
    SleepMs(20);
    EXPECT_EQ(sign_->ByteCount(), before);
}

TEST_P(LegacyReplyTest, RepliesAreFoundAfterSyncRunsAndNoise) {
    ConnectAndWake();
    struct Case {
        int syn;
        Bytes noise;
        int result;
    };
    const Case cases[] = {
        {5, {}, 0},
        {3, {0x41, 0x16, 0x16, 0x01, 0x99}, 0},
        {2, {}, -4},  // never in step: every attempt times out
    };
    for (const Case& c : cases) {
        if (!link_.awake) {
            ASSERT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), 0);
        }
        sign_->SetReplyPreamble(c.syn, c.noise);
        int32_t first = 0;
        EXPECT_EQ(link_.QueryMemory(first), c.result) << c.syn;
        if (c.result == 0) {
            EXPECT_EQ(first, 0x1000 * 16);
        }
        sign_->SetReplyPreamble(3, {});
    }
}

TEST_P(LegacyReplyTest, MalformedOrLateRepliesEndTheSession) {
    ConnectAndWake();
    struct Case {
        TFakeAnswer answer;
        int result;
    };
    const Case cases[] = {
        {{TFakeAnswerKind::BadComplement}, -4},
        {{TFakeAnswerKind::BadCrc}, -4},
        {{TFakeAnswerKind::WrongEcho}, -4},
        // Later than the first read but within the second: read again and
        // taken. The reads are long here (see below), so that a busy
        // machine's delays stay far within the second one.
        {{TFakeAnswerKind::Normal, 0, 4500}, 0},
        // A pause after the length byte far longer than the limit between
        // bytes.
        {{TFakeAnswerKind::Normal, 0, 0, 2000}, -4},
    };
    for (const Case& c : cases) {
        if (!link_.awake) {
            ASSERT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), 0);
        }
        const TFakeAnswer answer = c.answer;
        sign_->SetPlan([answer](const TFakePacket& p) {
            return p.cls == 'C' && p.command == kCmdQueryMemory ? answer : TFakeAnswer{};
        });
        // Each damaged or silent read ends when the sign has written all it
        // will; a late or paused sign is measured on the real clock.
        link_.times.replyStartMs = c.answer.delayMs > 0 ? 3000 : 10000;
        link_.times.replyGapMs = c.answer.stallMs > 0 ? 200 : 10000;
        int32_t first = 0;
        EXPECT_EQ(link_.QueryMemory(first), c.result) << static_cast<int>(c.answer.kind);
        EXPECT_EQ(link_.awake, c.result == 0);
        sign_->SetPlan(nullptr);
        // Late bytes of a broken reply pass before the next case.
        ASSERT_TRUE(Eventually([&] {
            while (link_.GetRx() >= 0) {
            }
            return sign_->Quiet(link_);
        }));
    }
    // After a failure the next command must wake the sign again.
    int32_t first = 0;
    EXPECT_EQ(link_.QueryMemory(first), -5);
}

// An answer that came in time is taken even when the link reads it after
// its time is up (a busy machine held it back): the time-out is judged on
// what had arrived, not on when the link came to look.
TEST_P(LegacyReplyTest, AnAnswerThatArrivedIsReadAfterTheTimeIsUp) {
    ConnectAndWake();
    const size_t before = sign_->WrittenCount();
    link_.status = 0;
    link_.SendCommand(kCmdQueryMemory);
    // The whole answer is in the link's port before the read begins.
    ASSERT_TRUE(Eventually([&] {
        link_.PollReceive();
        return sign_->WrittenCount() > before && link_.bytesReceived == sign_->WrittenCount();
    }));
    // Every look at the clock finds the time up.
    uint64_t now = 0;
    link_.clock = [&now] { return now += 3600000; };
    EXPECT_EQ(link_.ReadReply(), kMemoryAnswerSize);
    link_.CheckReply(kLegacyCommandClass, kCmdQueryMemory);
    link_.TakeMemoryFigures();
    EXPECT_EQ(link_.status, 0);
    EXPECT_EQ(link_.LargestFreeMemory(), 0x1000 * 16);

    // What had not arrived is still a time-out: nothing, or a frame cut
    // short.
    const Bytes frame = [] {
        Bytes f = {0x16, 0x16, 0x16, 0x01, 4, 4 ^ 0xFF, kLegacyAck, 'C', kCmdStatus, 0};
        const uint16_t crc = Crc16Xmodem(f.data() + 4, 6);
        f.push_back(static_cast<uint8_t>(crc >> 8));
        f.push_back(static_cast<uint8_t>(crc & 0xFF));
        f.push_back(kLegacyEtb);
        return f;
    }();
    struct Case {
        const char* what;
        Bytes arrived;
        int result;
    };
    const Case cases[] = {
        {"nothing", {}, kStatusTimeOut},
        {"a whole frame", frame, 4},
        {"a frame without its end byte", Bytes(frame.begin(), frame.end() - 1), kStatusTimeOut},
        {"only the sync run", Bytes(frame.begin(), frame.begin() + 4), kStatusTimeOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link_.PutRx(c.arrived.data(), static_cast<int>(c.arrived.size()));
        EXPECT_EQ(link_.ReadReply(), c.result);
        EXPECT_EQ(link_.rxCount, 0);
    }
    link_.clock = nullptr;
}

TEST_P(LegacyReplyTest, BadComplementIsRejectedAtOnce) {
    ConnectAndWake();
    sign_->SetPlan([](const TFakePacket&) { return TFakeAnswer{TFakeAnswerKind::BadComplement}; });
    link_.status = 0;
    link_.SendCommand(kCmdQueryMemory);
    EXPECT_EQ(link_.ReadReply(), kStatusBadFrame);
}

TEST_P(LegacyReplyTest, NakCodesBecomeResults) {
    ConnectAndWake();
    struct Case {
        uint8_t code;
        int result;
        bool stillAwake;
    };
    const Case cases[] = {{0, -4, false},  {1, -4, false},  {2, -9, true},   {4, -7, true},
                          {5, -4, false},  {6, -4, false},  {8, -8, true},   {10, -4, false},
                          {12, -14, true}, {13, -8, true},  {99, -14, true}};
    for (const Case& c : cases) {
        if (!link_.awake) {
            ASSERT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), 0);
        }
        const uint8_t code = c.code;
        sign_->SetPlan([code](const TFakePacket& p) {
            return p.cls == 'C' && p.command == kCmdQueryMemory ? TFakeAnswer{TFakeAnswerKind::Nak, code}
                                                                 : TFakeAnswer{};
        });
        int32_t first = 0;
        EXPECT_EQ(link_.QueryMemory(first), c.result) << int(c.code);
        EXPECT_EQ(link_.awake, c.stillAwake) << int(c.code);
        sign_->SetPlan(nullptr);
    }
}

TEST_P(LegacyReplyTest, BlocksAreSentAgainAfterANak) {
    ConnectAndWake();
    const Bytes data = Pattern(300);
    for (int naks : {3, 4}) {
        auto count = std::make_shared<std::atomic<int>>(0);
        sign_->SetPlan([count, naks](const TFakePacket& p) {
            if (p.cls == 'M' && p.command == 1 && (*count)++ < naks) return TFakeAnswer{TFakeAnswerKind::Nak, 2};
            return TFakeAnswer{};
        });
        int32_t blocks = 0;
        ASSERT_EQ(link_.StartTransfer(1, data.data(), 300, 0, 0, 0, blocks), 0);
        const int result = link_.SendNextBlock();
        if (naks == 3) {
            EXPECT_EQ(result, 0);  // the fourth send was taken
            EXPECT_EQ(link_.SendNextBlock(), kResultImageComplete);
            EXPECT_EQ(sign_->Images().at(32).data, data);
        } else {
            EXPECT_EQ(result, -9);  // NAK code 2
            EXPECT_EQ(link_.remaining, 0);
            EXPECT_EQ(link_.SendNextBlock(), kStatusNothingLeft);
        }
        EXPECT_EQ(count->load(), 4);
        sign_->SetPlan(nullptr);
    }
}

TEST_P(LegacyReplyTest, VersionAnswerIsChecked) {
    ASSERT_EQ(link_.Connect(), 0);
    struct Case {
        const char* version;
        int check;
        int result;
    };
    const Case cases[] = {{"6.01", -1, 0}, {"9.99", -1, 0}, {"5.99", -1, -4}, {"6.01", 12, -4}};
    for (const Case& c : cases) {
        sign_->SetVersion(c.version, {12, 34, 56, 78}, c.check);
        EXPECT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), c.result) << c.version;
        EXPECT_EQ(link_.awake, c.result == 0);
    }
}

TEST(LegacyVersionCheck, WeightsAndModulusAreFixed) {
    EXPECT_EQ(kVersionCheckWeights, (std::array<int, 4>{7, 3, 9, 1}));
    EXPECT_EQ(kVersionCheckModulus, 97);
    // 7*12 + 3*34 + 9*56 + 1*78 = 768; 768 mod 97 = 89.
    EXPECT_EQ(VersionCheckNumber({12, 34, 56, 78}), 89);
    EXPECT_EQ(VersionCheckNumber({99, 99, 99, 99}), (20 * 99) % 97);
    std::string answer = std::string("\x06" "C\xFC", 3) + std::string(3, '\0') + "V:6.0112345678" + "89";
    const auto* bytes = reinterpret_cast<const uint8_t*>(answer.data());
    EXPECT_TRUE(VersionAnswerValid(bytes, static_cast<int>(answer.size())));
    EXPECT_FALSE(VersionAnswerValid(bytes, 21));  // cut short
    answer[21] = '0';
    EXPECT_FALSE(VersionAnswerValid(bytes, static_cast<int>(answer.size())));
}

TEST(LegacyResults, StatusTurnsIntoResult) {
    struct Case {
        int16_t status;
        int result;
        bool endsSession;
    };
    const Case cases[] = {{0, 0, false},       {-90, -90, false},   {2, -9, false},     {4, -7, false},
                          {14, -14, false},    {-108, -14, false},  {-101, -4, true},   {-102, -4, true},
                          {-103, -4, true},    {-105, -4, true},    {-106, -4, true},   {-114, -4, true},
                          {-115, -4, true},    {-118, -4, true},    {-119, -4, true},   {-117, -5, false},
                          {-111, -13, true},   {-110, -6, false},   {-107, -8, false},  {-109, -8, false},
                          {-1, -1, false},     {-11, -11, false},   {-50, -99, false}};
    for (const Case& c : cases) {
        TSend link;
        link.awake = true;
        link.remaining = 100;
        link.status = c.status;
        EXPECT_EQ(link.ResultOf(), c.result) << c.status;
        EXPECT_EQ(link.awake, !c.endsSession) << c.status;
        EXPECT_EQ(link.remaining, c.status == 0 || c.status == -90 ? 100 : 0) << c.status;
    }
    // The first failure wins.
    TSend link;
    link.SetStatus(-115);
    link.SetStatus(-101);
    EXPECT_EQ(link.status, -115);
}

TEST_P(LegacyReplyTest, MemoryFiguresComeFromTheAnswer) {
    ConnectAndWake();
    sign_->SetMemory(0x0102, 0x0304, 0x0001);
    int32_t first = 0;
    ASSERT_EQ(link_.QueryMemory(first), 0);
    EXPECT_EQ(first, 0x0102 * 16);
    EXPECT_EQ(link_.memory[1], 0x0304 * 16);
    EXPECT_EQ(link_.LargestFreeMemory(), 0x0304 * 16);

    // Deleting an empty slot is -6; slots outside 1..480 are refused.
    EXPECT_EQ(link_.DeleteSlot(5), -6);
    EXPECT_TRUE(link_.awake);
    EXPECT_EQ(link_.DeleteSlot(0), -1);
    EXPECT_EQ(link_.DeleteSlot(481), -1);

    // An answer too short to hold the figures is no answer.
    sign_->SetPlan([](const TFakePacket& p) {
        return p.command == kCmdQueryMemory ? TFakeAnswer{TFakeAnswerKind::Truncated} : TFakeAnswer{};
    });
    EXPECT_EQ(link_.QueryMemory(first), -4);
    EXPECT_EQ(link_.LargestFreeMemory(), -1);
}

TEST_P(LegacyReplyTest, TransferArgumentsAreChecked) {
    ConnectAndWake();
    const Bytes data = Pattern(10);
    int32_t blocks = 5;
    EXPECT_EQ(link_.StartTransfer(1, data.data(), 0, 0, 0, 0, blocks), -1);
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(link_.StartTransfer(1, data.data(), kMaxImageData + 1, 0, 0, 0, blocks), -1);
    EXPECT_EQ(link_.StartTransfer(1, data.data(), 10, 21, 0, 0, blocks), -1);
    EXPECT_EQ(link_.StartTransfer(481, data.data(), 10, 0, 0, 0, blocks), -1);
    EXPECT_TRUE(sign_->Commands(kCmdAnnounce).empty());
}

TEST_P(LegacyReplyTest, CancelStopsTheBlockAndTheWait) {
    ConnectAndWake();
    const Bytes data = Pattern(2000);
    int32_t blocks = 0;
    ASSERT_EQ(link_.StartTransfer(1, data.data(), 2000, 0, 0, 0, blocks), 0);
    ASSERT_EQ(link_.SendNextBlock(), 0);
    int pumps = 0;
    SetPumpHook([&pumps] {
        if (++pumps == 100) LinkProgress().Cancel();
    });
    EXPECT_EQ(link_.SendNextBlock(), kResultCancelled);
    EXPECT_FALSE(link_.awake);
    EXPECT_EQ(link_.remaining, 0);
    EXPECT_EQ(LinkProgress().Text(), "Cancelled by user...");

    // A wait for a sign that never answers ends with the cancel too. The
    // link keeps the real clock here, so that its waits last until the
    // cancel (the quiet clock would end them at once).
    LinkProgress().ClearCancel();
    link_.clock = nullptr;
    sign_->SetId(9);
    pumps = 0;
    SetPumpHook([&pumps] {
        if (++pumps == 50) LinkProgress().Cancel();
    });
    EXPECT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), kResultCancelled);
    SetPumpHook([] { std::this_thread::yield(); });
}

// A well-framed reply with a good CRC whose first byte is neither ACK nor
// NAK answers nothing: every operation that reads one fails and ends the
// session, and no figures are taken from it.
TEST_P(LegacyReplyTest, RepliesThatAreNeitherAckNorNakFail) {
    ASSERT_EQ(link_.Connect(), 0);
    struct Case {
        const char* name;
        char cls;
        uint8_t command;
        std::function<int(TSend&)> run;
    };
    const Bytes data = Pattern(300);
    const Case cases[] = {
        {"version", 'C', kCmdVersion, nullptr},
        {"memory", 'C', kCmdQueryMemory,
         [](TSend& link) {
             int32_t first = 0;
             const int result = link.QueryMemory(first);
             EXPECT_EQ(first, -1);
             EXPECT_EQ(link.LargestFreeMemory(), -1);
             return result;
         }},
        {"delete", 'C', kCmdDelete, [](TSend& link) { return link.DeleteSlot(3); }},
        {"announce", 'C', kCmdAnnounce,
         [&data](TSend& link) {
             int32_t blocks = 0;
             return link.StartTransfer(1, data.data(), 300, 0, 0, 0, blocks);
         }},
        {"block", 'M', 1,
         [&data](TSend& link) {
             int32_t blocks = 0;
             EXPECT_EQ(link.StartTransfer(1, data.data(), 300, 0, 0, 0, blocks), 0);
             return link.SendNextBlock();
         }},
        {"status", 'C', kCmdStatus, [](TSend& link) { return link.SendStatus(); }},
    };
    for (const Case& c : cases) {
        const char cls = c.cls;
        const uint8_t command = c.command;
        sign_->SetPlan([cls, command](const TFakePacket& p) {
            return p.cls == cls && p.command == command ? TFakeAnswer{TFakeAnswerKind::Foreign} : TFakeAnswer{};
        });
        if (!c.run) {
            EXPECT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), -4) << c.name;
        } else {
            ASSERT_EQ(link_.WakeUp(kWakeSingle, kWakeMode, 1), 0) << c.name;
            EXPECT_EQ(c.run(link_), -4) << c.name;
        }
        EXPECT_FALSE(link_.awake) << c.name;
        sign_->SetPlan(nullptr);
    }
    // The block answered that way ended the session: nothing goes on.
    EXPECT_EQ(link_.SendNextBlock(), -5);
}

// A reply that keeps each byte within the limit between bytes but trickles
// is bounded as a whole. The link's clock here counts the bytes that came,
// 10 ms a byte: the frame's bound after its length byte (200 + 259 ms) is
// reached after some 46 of its 259 bytes, however the machine schedules
// the sign's thread.
TEST_P(LegacyReplyTest, AWholeReplyIsBoundedInTime) {
    ConnectAndWake();
    link_.times.replyGapMs = 200;
    link_.times.replyByteMs = 1;
    TFakeAnswer slow;
    slow.padTo = 255;
    slow.byteGapMs = 10;
    sign_->SetPlan([slow](const TFakePacket& p) {
        return p.cls == 'C' && p.command == kCmdQueryMemory ? slow : TFakeAnswer{};
    });
    const uint64_t before = link_.bytesReceived;
    link_.clock = [this, before] { return (link_.bytesReceived - before) * 10; };
    link_.status = 0;
    link_.SendCommand(kCmdQueryMemory);
    EXPECT_EQ(link_.ReadReply(), kStatusTimeOut);
    // The sync run, SOH, length, complement, 255 data bytes, CRC and end.
    const uint64_t frame = 3 + 1 + 2 + 255 + 2 + 1;
    EXPECT_LT(link_.bytesReceived - before, frame);
}

// The whole-reply limit does not take Cancel away: a trickling reply is
// cancelled while it comes.
TEST_P(LegacyReplyTest, CancelEndsATricklingReply) {
    ConnectAndWake();
    link_.times.replyByteMs = 1000;
    TFakeAnswer slow;
    slow.padTo = 255;
    slow.byteGapMs = 20;
    sign_->SetPlan([slow](const TFakePacket& p) {
        return p.cls == 'C' && p.command == kCmdQueryMemory ? slow : TFakeAnswer{};
    });
    const uint64_t before = link_.bytesReceived;
    SetPumpHook([this, before] {
        if (link_.bytesReceived > before + 20) LinkProgress().Cancel();
        std::this_thread::yield();
    });
    int32_t first = 0;
    EXPECT_EQ(link_.QueryMemory(first), kResultCancelled);
    EXPECT_EQ(first, -1);
    SetPumpHook([] { std::this_thread::yield(); });
}

LEGACY_BOTH_TRANSPORTS(LegacyProtocolTest);
LEGACY_PTY_ONLY(LegacyReplyTest);

}  // namespace
