/*
 * Tests feed encoded transfer packets straight into a TDataTransfer's receiving side. They capture
 * every byte it writes back and every stream it hands over after an end packet. Each test then
 * checks the decoded answers (acknowledgements, OK, resend requests), the expected packet number
 * and the contents of the spooled receive file.
 */
#include <gtest/gtest.h>

#include "base/stream.h"
#include "temp_folder.h"
#include "transfer_test_support.h"

using namespace transfer_test;

namespace {
// An engine whose answers are collected, fed input directly.
class ReceiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.ProgramFolder = folder.Path();
        // Answers pile up in out until Answers() decodes them into frames and clears the buffer.
        t.SetRawOutput([this](const uint8_t* b, size_t n) { out.insert(out.end(), b, b + n); });
        // Copies the whole handed-over stream so tests can compare its bytes after the callback
        // returns.
        t.OnTransferReceived = [this](TStream& s) {
            ++parsed;
            Bytes all(static_cast<size_t>(s.Size()));
            s.ReadBuffer(all.data(), s.Size());
            streams.push_back(all);
        };
    }
    void Feed(const Bytes& b) { t.ReceiveBytes(b.data(), b.size()); }
    // The answers since the last call.
    std::vector<Packet> Answers() {
        auto a = Frames(out);
        out.clear();
        return a;
    }
    // The payload marks its packet number: Data(1) carries {0x11, 0xEE}, so the receive file's
    // bytes show which packets were appended and in what order.
    static Bytes Data(int32_t n) { return EncodeTransferPacket(n, Bytes{static_cast<uint8_t>(0x10 + n), 0xEE}); }
    Bytes ReceiveFile() { return ReadWholeFile(t.ReceiveFileName()); }

    TTempFolder folder;
    TDataTransfer t;
    Bytes out;
    int parsed = 0;
    std::vector<Bytes> streams;
};

bool IsAck(const Packet& p, int32_t n) { return p.number == kPacketControl && p.data == Cat({{kCodeAck}, I32(n)}); }
bool IsOk(const Packet& p) { return p.number == kPacketControl && p.data == Bytes{kCodeOk}; }
}  // namespace

TEST_F(ReceiveTest, AGapMakesOkAndAResendAndDropsTheRestOfTheChunk) {
    // Packet 2 is missing. Packets 0 and 1 are acknowledged, and packet 3 draws OK plus a resend
    // of 2. Packet 4 gets no answer, which gives four answers in all.
    Feed(Cat({Data(0), Data(1), Data(3), Data(4)}));
    auto a = Answers();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_TRUE(IsAck(a[0], 0));
    EXPECT_TRUE(IsAck(a[1], 1));
    EXPECT_TRUE(IsOk(a[2]));
    EXPECT_EQ(a[3].data, Cat({{kCodeResend}, I32(2)}));
    EXPECT_EQ(t.ExpectedPacketNumber(), 2);
    EXPECT_EQ(ReceiveFile(), (Bytes{0x10, 0xEE, 0x11, 0xEE}));

    // The sender resumes at 2.
    Feed(Cat({Data(2), Data(3)}));
    a = Answers();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(IsAck(a[0], 2));
    EXPECT_TRUE(IsAck(a[1], 3));
    // After the resend, packets 0 to 3 at two bytes each make 8 bytes.
    EXPECT_EQ(ReceiveFile().size(), 8u);
}

TEST_F(ReceiveTest, ARepeatedPacketIsAcknowledgedAgainButNotAppended) {
    Feed(Cat({Data(0), Data(1), Data(1)}));
    auto a = Answers();
    ASSERT_EQ(a.size(), 3u);
    // The third answer acknowledges the repeat, while the file keeps only two packets' bytes.
    EXPECT_TRUE(IsAck(a[2], 1));
    EXPECT_EQ(ReceiveFile(), (Bytes{0x10, 0xEE, 0x11, 0xEE}));
}

TEST_F(ReceiveTest, EndPacketsAreAnsweredAndOnlyTheFirstInterpretsTheStream) {
    Feed(Cat({Data(0), Data(1)}));
    Answers();
    // The name is kept now because the file no longer exists after the handover.
    const std::string spool = t.ReceiveFileName();
    Bytes end = EncodeTransferPacket(kPacketEnd, nullptr, 0);
    Feed(Cat({end, end, end}));
    auto a = Answers();
    ASSERT_EQ(a.size(), 3u);
    for (const auto& p : a) EXPECT_TRUE(IsOk(p));
    // Three OK answers arrive but only one handover.
    ASSERT_EQ(parsed, 1);
    EXPECT_EQ(streams[0], (Bytes{0x10, 0xEE, 0x11, 0xEE}));
    // The temporary file is gone once handed over.
    EXPECT_FALSE(std::filesystem::exists(spool));

    // After the end, the next expected packet has no file: dropped unanswered.
    Feed(Data(2));
    EXPECT_TRUE(Answers().empty());
    // A new engine answers an end packet with OK too, and interprets nothing.
    TDataTransfer fresh;
    Bytes freshOut;
    fresh.SetRawOutput([&](const uint8_t* b, size_t n) { freshOut.insert(freshOut.end(), b, b + n); });
    fresh.ReceiveBytes(end.data(), end.size());
    ASSERT_EQ(Frames(freshOut).size(), 1u);
    EXPECT_TRUE(IsOk(Frames(freshOut)[0]));
}

TEST_F(ReceiveTest, ASecondPacketZeroStartsANewReceiveFile) {
    Feed(Cat({Data(0), Data(1)}));
    std::string first = t.ReceiveFileName();
    // A second packet 0 drops the first file, starts a fresh one and expects packet 1 next.
    Feed(Data(0));
    EXPECT_NE(t.ReceiveFileName(), first);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(ReceiveFile(), (Bytes{0x10, 0xEE}));
    EXPECT_EQ(t.ExpectedPacketNumber(), 1);
}

TEST_F(ReceiveTest, BadFramesGetNoAnswerAndControlMessagesNoAcknowledgement) {
    Bytes bad = Data(0);
    // With one byte inside the frame flipped, the frame is not accepted and nothing is answered.
    bad[14] ^= 0xFF;
    Feed(bad);
    EXPECT_TRUE(Answers().empty());
    // A control message is not acknowledged.
    Feed(OkFrame());
    EXPECT_TRUE(Answers().empty());
}

TEST_F(ReceiveTest, AFrameMayArriveInAnyNumberOfPieces) {
    Bytes frame = Data(0);
    // Feeding one byte per call shows that a frame is reassembled across separate ReceiveBytes
    // calls.
    for (uint8_t b : frame) Feed(Bytes{b});
    auto a = Answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(IsAck(a[0], 0));
}
