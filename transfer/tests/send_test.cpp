#include <gtest/gtest.h>

#include <sys/time.h>

#include <ctime>
#include <deque>
#include <fstream>
#include <map>

#include "base/stream.h"
#include "temp_folder.h"
#include "transfer_test_support.h"

using namespace transfer_test;

namespace {
class SendTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.Timings = FastTimings();
        t.ProgramFolder = folder.Path();
        t.SetUi(&ui);
    }
    // A peer that accepts every data packet with 251 n and ends with OK.
    static Bytes Accept(const Packet& p) {
        if (p.number == kPacketEnd) return OkFrame();
        if (p.number >= 0) return AckFrame(p.number);
        return {};
    }
    std::string MakeFile(const std::string& name, size_t size) {
        Bytes b(size);
        for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
        std::string path = folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(size));
        return path;
    }
    int Count(const TScriptedPeer& peer, int32_t number) {
        int n = 0;
        for (const auto& p : peer.sent) n += p.number == number;
        return n;
    }

    TTempFolder folder;
    TDataTransfer t;
    TRecordingUi ui;
};
}  // namespace

TEST_F(SendTest, FileRecordsInTheSendStream) {
    std::string path = MakeFile("abc.txt", 3);
    std::tm tm{};
    tm.tm_year = 121;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    tm.tm_sec = 8;
    tm.tm_isdst = -1;
    timeval times[2] = {{::mktime(&tm), 0}, {::mktime(&tm), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
    t.BeginTransfer();
    EXPECT_EQ(t.AddFileToStream(path, "C:\\somewhere\\abc.txt"), 22);
    EXPECT_EQ(t.AddFileToStream(folder / "missing.txt", "missing.txt"), 22);
    uint32_t stamp = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;
    Bytes expected = Cat({{1, 7, 'a', 'b', 'c', '.', 't', 'x', 't'}, I32(static_cast<int32_t>(stamp)), {2}, I32(3), {7, 38, 69}, {3}});
    TMemoryStream header;
    EXPECT_EQ(t.BuildFileHeader(header, path, "abc.txt"), 3);
    EXPECT_EQ(header.Bytes(), Bytes(expected.begin(), expected.begin() + 18));
    // The send buffer holds the whole records.
    TScriptedPeer peer(t);
    peer.answer = Accept;
    t.PackageSize = 1000;
    EXPECT_EQ(t.SendPackets(0, true), 0);
    ASSERT_GE(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0].data, expected);
}

TEST_F(SendTest, EmptyOrMissingFilesAreNotSent) {
    TScriptedPeer peer(t);
    peer.answer = Accept;
    EXPECT_EQ(t.SendFile(MakeFile("empty.bin", 0), "empty.bin"), -1);
    EXPECT_EQ(t.SendFile(folder / "missing.bin", "missing.bin"), -1);
    EXPECT_TRUE(peer.raw.empty());
}

TEST_F(SendTest, PacketBoundariesAndTheThreeEndPackets) {
    for (int extra : {0, 1}) {
        TScriptedPeer peer(t);
        peer.answer = Accept;
        TMemoryStream s(Bytes(static_cast<size_t>(100 + extra), 0x5A));
        t.SetSendStream(&s);
        t.PackageSize = 100;
        EXPECT_EQ(t.SendPackets(0, true), 0);
        std::vector<int32_t> expected = extra ? std::vector<int32_t>{0, 1, -1, -1, -1} : std::vector<int32_t>{0, -1, -1, -1};
        EXPECT_EQ(peer.SentDataNumbers(), expected);
        if (extra) {
            EXPECT_EQ(peer.sent[1].data.size(), 1u);
        }
    }
}

TEST_F(SendTest, AResendRequestMovesTheNextPacket) {
    TScriptedPeer peer(t);
    bool asked = false;
    peer.answer = [&](const Packet& p) {
        if (p.number == 9 && !asked) {
            asked = true;
            return Cat({OkFrame(), ResendFrame(5)});
        }
        return Accept(p);
    };
    TMemoryStream s(Bytes(12 * 10, 1));
    t.SetSendStream(&s);
    t.PackageSize = 10;
    EXPECT_EQ(t.SendPackets(0, false), 12);
    EXPECT_EQ(peer.SentDataNumbers(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(SendTest, AnAcknowledgementOfAnotherPacketIsAFailure) {
    TScriptedPeer peer(t);
    bool wrong = false;
    peer.answer = [&](const Packet& p) {
        if (p.number == 2 && !wrong) {
            wrong = true;
            return AckFrame(1);
        }
        return Accept(p);
    };
    TMemoryStream s(Bytes(40, 1));
    t.SetSendStream(&s);
    t.PackageSize = 10;
    EXPECT_EQ(t.SendPackets(0, false), 4);
    EXPECT_EQ(peer.SentDataNumbers(), (std::vector<int32_t>{0, 1, 2, 2, 3}));
}

TEST_F(SendTest, TwelveFailuresInARowEndTheSend) {
    TScriptedPeer peer(t);
    peer.answer = [](const Packet& p) { return p.number == 1 ? Bytes{} : Accept(p); };
    t.Timings.PacketReplyMs = 10;
    TMemoryStream s(Bytes(50, 1));  // five packets allow fifteen sendings
    t.SetSendStream(&s);
    t.PackageSize = 10;
    EXPECT_EQ(t.SendPackets(0, true), -1);
    EXPECT_EQ(t.ErrorText(), "Send Packet error...");
    EXPECT_TRUE(t.ErrorFlag());
    EXPECT_EQ(Count(peer, 1), 12);
    EXPECT_EQ(Count(peer, kPacketEnd), 0);
}

TEST_F(SendTest, TheLimitOfSendings) {
    // Three packets allow twelve sendings; each packet is refused four times.
    TScriptedPeer peer(t);
    std::map<int32_t, int> tries;
    peer.answer = [&](const Packet& p) {
        if (p.number < 0) return Accept(p);
        return ++tries[p.number] <= 4 ? AckFrame(p.number + 100) : AckFrame(p.number);
    };
    TMemoryStream s(Bytes(30, 1));
    t.SetSendStream(&s);
    t.PackageSize = 10;
    EXPECT_EQ(t.SendPackets(0, true), -1);
    EXPECT_EQ(t.ErrorText(), "send too many packets...");
    EXPECT_TRUE(t.CommandCancel);
    EXPECT_EQ(peer.SentDataNumbers().size(), 12u);
    EXPECT_EQ(Count(peer, kPacketEnd), 0);
}

TEST_F(SendTest, CancelFailsTheSendWithoutEndPackets) {
    TScriptedPeer peer(t);
    peer.answer = [&](const Packet& p) {
        if (p.number == 2) t.UserCancel();
        return Accept(p);
    };
    TMemoryStream s(Bytes(50, 1));
    t.SetSendStream(&s);
    t.PackageSize = 10;
    EXPECT_EQ(t.SendPackets(0, true), -1);
    EXPECT_EQ(t.ErrorText(), "User Canceled...");
    EXPECT_EQ(Count(peer, kPacketEnd), 0);
    EXPECT_EQ(Count(peer, 3), 0);
}

TEST_F(SendTest, SendFileNumbersAndProgress) {
    std::string path = MakeFile("data.bin", 250);
    TScriptedPeer peer(t);
    peer.answer = Accept;
    std::vector<std::pair<int64_t, int64_t>> progress;
    t.OnDisplayProgress = [&](TDataTransfer*, int64_t done, int64_t total) { progress.push_back({done, total}); };
    t.PackageSize = 100;
    EXPECT_EQ(t.SendFile(path, "data.bin"), 0);
    // Header in 0, the file's blocks in 1..3, the end record in 4, three end packets.
    EXPECT_EQ(peer.SentDataNumbers(), (std::vector<int32_t>{0, 1, 2, 3, 4, -1, -1, -1}));
    EXPECT_EQ(peer.sent[1].data.size(), 100u);
    EXPECT_EQ(peer.sent[3].data.size(), 50u);
    EXPECT_EQ(peer.sent[4].data, Bytes{3});
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), (std::pair<int64_t, int64_t>{0, 250}));
    EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>{250, 250}));
}

TEST_F(SendTest, AResendForTheHeaderResumesInTheSameFile) {
    std::string path = MakeFile("data.bin", 250);
    TScriptedPeer peer(t);
    bool askedHeader = false, askedBody = false;
    peer.answer = [&](const Packet& p) {
        if (p.number == 3 && !askedHeader) {
            askedHeader = true;
            return Cat({OkFrame(), ResendFrame(0)});
        }
        if (p.number == 4 && !askedBody) {
            askedBody = true;
            return Cat({OkFrame(), ResendFrame(2)});
        }
        return Accept(p);
    };
    t.PackageSize = 100;
    EXPECT_EQ(t.SendFile(path, "data.bin"), 0);
    EXPECT_EQ(peer.SentDataNumbers(), (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3, 4, 2, 3, 4, -1, -1, -1}));
    // The repeated packets carry the same bytes as the first time.
    EXPECT_EQ(peer.sent[4].data, peer.sent[0].data);
    EXPECT_EQ(peer.sent[9].data, peer.sent[2].data);
}

TEST_F(SendTest, WithoutAcknowledgementsNothingIsAwaited) {
    TScriptedPeer peer(t);
    // The sign answers only the end packets.
    peer.answer = [](const Packet& p) { return p.number == kPacketEnd ? OkFrame() : Bytes{}; };
    t.InternetAck = false;
    TMemoryStream s(Bytes(30, 1));
    t.SetSendStream(&s);
    t.PackageSize = 10;
    t.Timings.EndPacketReplyMs = 1000;
    EXPECT_EQ(t.SendPackets(0, true), 0);
    EXPECT_EQ(peer.SentDataNumbers(), (std::vector<int32_t>{0, 1, 2, -1, -1, -1}));
}

// The sign takes the header packet and then refuses the file (its answer,
// three refusals and its message, as the player sends them): the later
// packets of the same file do not wash the refusal away, so the file is not
// counted as sent, however willingly the rest is answered.
TEST_F(SendTest, ARefusalAfterTheFirstPacketFailsTheWholeFile) {
    std::string path = MakeFile("DATA.TAR", 45);
    t.PackageSize = 20;  // the header is packet 0 alone
    TScriptedPeer peer(t);
    // One answer a pass of the pump: the refusal comes in the pass after
    // the header's answer, while the header's part of the transfer ends.
    std::deque<Bytes> answers;
    peer.answer = [&answers](const Packet& p) {
        answers.push_back(p.number == kPacketEnd ? OkFrame() : AckFrame(p.number));
        if (p.number == 0)
            answers.push_back(Cat({Control({23}), Control({23}), Control({23}),
                                   Control(Cat({{21}, Text32("[sign] DATA.TAR create error..."), Text32("ERROR")}))}));
        return Bytes{};
    };
    SetPumpHook([&] {
        if (answers.empty()) return;
        Bytes b = answers.front();
        answers.pop_front();
        t.ReceiveBytes(b.data(), b.size());
    });
    EXPECT_EQ(t.SendFile(path, "DATA.TAR"), -1);
    EXPECT_EQ(t.ErrorText(), "[sign] DATA.TAR create error...");
    EXPECT_EQ(Count(peer, kPacketEnd), 0);
}

// A sign may refuse a file without sending its reason: the refusal itself
// is the error, naming the file, for the caller to show and log.
TEST_F(SendTest, ARefusalWithoutAReasonNamesTheRefusedFile) {
    std::string path = MakeFile("DATA.TAR", 45);
    t.PackageSize = 20;
    TScriptedPeer peer(t);
    peer.answer = [](const Packet& p) {
        return p.number == 0 ? Cat({AckFrame(0), Control({kCtlRefused})}) : Accept(p);
    };
    EXPECT_EQ(t.SendFile(path, "DATA.TAR"), -1);
    EXPECT_TRUE(t.ErrorFlag());
    EXPECT_EQ(t.ErrorText(), "The sign refused DATA.TAR...");
}

// The sign's reason follows its refusal, and a slow line or a busy PC may
// part the two: the reason still reaches the report, for a file the sign
// refuses at its start and for a refused wake-up.
TEST_F(SendTest, TheSignsReasonThatComesAfterItsRefusalIsReported) {
    const Bytes refusals = Cat({Control({kCtlRefused}), Control({kCtlRefused}), Control({kCtlRefused})});
    // One answer a pass of the pump; the reason comes ten passes after the
    // refusals.
    std::deque<Bytes> answers;
    auto refuse = [&](const Bytes& refusal, const std::string& reason) {
        answers.push_back(refusal);
        for (int i = 0; i < 10; ++i) answers.push_back(Bytes{});
        answers.push_back(Control(Cat({{kCtlMessage}, Text32(reason), Text32("ERROR")})));
    };
    // In place of the peer's own delivery, after the peer is made.
    auto feed = [&] {
        SetPumpHook([&] {
            if (answers.empty()) return;
            Bytes b = answers.front();
            answers.pop_front();
            if (!b.empty()) t.ReceiveBytes(b.data(), b.size());
        });
    };
    {
        std::string path = MakeFile("DATA.TAR", 45);
        t.PackageSize = 20;  // the header is packet 0 alone
        TScriptedPeer peer(t);
        peer.answer = [&](const Packet& p) {
            answers.push_back(AckFrame(p.number));
            if (p.number == 0) refuse(refusals, "[sign] DATA.TAR create error...");
            return Bytes{};
        };
        feed();
        EXPECT_EQ(t.SendFile(path, "DATA.TAR"), -1);
        EXPECT_EQ(t.ErrorText(), "[sign] DATA.TAR create error...");
        EXPECT_EQ(Count(peer, kPacketEnd), 0);
    }
    {
        answers.clear();
        TScriptedPeer peer(t);
        peer.answer = [&](const Packet& p) {
            if (p.number == kPacketControl && !p.data.empty() && (p.data[0] == 6 || p.data[0] == 7))
                refuse(Cat({Control({kCtlAccessLevel, 0}), refusals}), "Password error...");
            return Bytes{};
        };
        feed();
        t.ClearError();
        EXPECT_FALSE(t.WakeUp());
        EXPECT_EQ(t.ErrorText(), "Password error...");
    }
}

// Without an answer to each data packet, the answer to the end packet is
// the sign's word that the transfer is stored: a sign that gives none has
// not stored the file, and the send fails. With answers to each packet the
// last packet's answer is that word.
TEST_F(SendTest, AnUnansweredEndIsNoSuccessWithoutPacketAnswers) {
    std::string path = MakeFile("A.S8B", 25);
    t.PackageSize = 10;
    t.Timings.EndPacketReplyMs = 1;
    t.InternetAck = false;
    {
        TScriptedPeer silent(t);
        EXPECT_EQ(t.SendFile(path, "A.S8B"), -1);
        EXPECT_EQ(t.ErrorText(), "Send Packet error...");
        EXPECT_EQ(Count(silent, kPacketEnd), 3);
    }
    {
        // An answer to one of the three end packets is enough; 251 with -1
        // is the numbered form of it.
        TScriptedPeer numbered(t);
        int ends = 0;
        numbered.answer = [&ends](const Packet& p) { return p.number == kPacketEnd && ++ends == 3 ? AckFrame(kPacketEnd) : Bytes{}; };
        EXPECT_EQ(t.SendFile(path, "A.S8B"), 0);
        EXPECT_TRUE(t.ErrorText().empty());
    }
    {
        t.InternetAck = true;
        TScriptedPeer acks(t);
        acks.answer = [](const Packet& p) { return p.number >= 0 ? AckFrame(p.number) : Bytes{}; };
        EXPECT_EQ(t.SendFile(path, "A.S8B"), 0);
    }
}
