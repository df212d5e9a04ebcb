/*
 * Tests how the transfer engine handles control messages: the wake-up exchange with its clock and
 * access-key steps, the sign's messages, replies and resend requests, length checks on received
 * answers, sign information and lists, the live-view image, codes only a sign acts on, and cancel.
 * Each test uses a fresh fixture that joins a TDataTransfer to a temporary program folder, short
 * timings and a recording UI. A TScriptedPeer records every packet the engine sends and answers
 * each one through its scripted lambda. HandleControlMessage feeds a message straight in, with no
 * peer involved.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "temp_folder.h"
#include "transfer_test_support.h"

using namespace transfer_test;

namespace {
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Short timings keep the wake-up and reply waits in these tests brief; the protocol's own
        // defaults are checked separately in UnansweredWakeupIsSentTwiceAndWaitsFourTimesEach.
        t.Timings = FastTimings();
        t.ProgramFolder = folder.Path();
        t.SetUi(&ui);
        ui.watched = &t;
    }
    void Handle(const Bytes& msg) { t.HandleControlMessage(msg); }

    TTempFolder folder;
    TDataTransfer t;
    TRecordingUi ui;
};

// A wake-up is a control packet whose first byte is 6 or 7, the two codes WakeupMessageAndClock
// sees sent.
bool IsWakeup(const Packet& p) { return p.number == kPacketControl && !p.data.empty() && (p.data[0] == 6 || p.data[0] == 7); }
}  // namespace

TEST_F(ControlTest, WakeupMessageAndClock) {
    TScriptedPeer peer(t);
    peer.answer = [](const Packet& p) { return IsWakeup(p) ? OkFrame() : Bytes{}; };
    t.TargetSignID = 0x1234;
    t.WakeupResponse = true;
    t.ClockFlag = 1;
    ASSERT_TRUE(t.WakeUp());
    ASSERT_EQ(peer.sent.size(), 2u);
    // The sign ID goes low byte first: 0x1234 becomes 0x34, 0x12 after the code 6.
    EXPECT_EQ(peer.sent[0].data, (Bytes{6, 0x34, 0x12}));
    // Seventeen bytes: the code, then eight 16-bit time fields, two bytes each.
    ASSERT_EQ(peer.sent[1].data.size(), 17u);
    EXPECT_EQ(peer.sent[1].data[0], kCtlSetClock);
    TSystemTimeRecord now = LocalSystemTime();
    // The year is little-endian in bytes 1 and 2.
    EXPECT_EQ(peer.sent[1].data[1] | (peer.sent[1].data[2] << 8), now.wYear);
    EXPECT_TRUE(ui.Has("info", " Waiting for Wakeup... "));

    // Without the clock flag and with WakeupResponse off: code 7, no clock.
    peer.sent.clear();
    t.ClockFlag = 0;
    t.WakeupResponse = false;
    ASSERT_TRUE(t.WakeUp());
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0].data, (Bytes{7, 0x34, 0x12}));
}

TEST_F(ControlTest, UnansweredWakeupIsSentTwiceAndWaitsFourTimesEach) {
    TScriptedPeer peer(t);
    uint64_t start = TickCountMs();
    EXPECT_FALSE(t.WakeUp());
    uint64_t elapsed = TickCountMs() - start;
    EXPECT_EQ(peer.sent.size(), 2u);
    // Two sendings, each waiting four reply periods, give at least eight periods in all; with the
    // 700 ms default that would be 5.6 s.
    EXPECT_GE(elapsed, 8u * t.Timings.WakeupReplyMs);
    EXPECT_EQ(t.ErrorText(), "Wakeup error...");
    // The protocol's own values.
    TTransferTimings defaults;
    EXPECT_EQ(defaults.WakeupReplyMs, 700u);
    EXPECT_EQ(defaults.WakeupSendings * defaults.WakeupWaitsPerSending, 8);
}

TEST_F(ControlTest, ALateSignGetsTheWakeupASecondTime) {
    TScriptedPeer peer(t);
    int wakeups = 0;
    // Only the second wake-up is answered, so WakeUp must resend after the first one goes
    // unanswered.
    peer.answer = [&](const Packet& p) { return IsWakeup(p) && ++wakeups == 2 ? OkFrame() : Bytes{}; };
    t.ClockFlag = 0;
    EXPECT_TRUE(t.WakeUp());
    EXPECT_EQ(wakeups, 2);
}

TEST_F(ControlTest, PasswordRequestIsAnsweredEvenWithAnEmptyKey) {
    // The empty key is tried first, so a missing key must still produce a reply.
    for (std::string key : {std::string(), std::string("secret")}) {
        TScriptedPeer peer(t);
        t.AccessKey = key;
        t.ClockFlag = 0;
        peer.answer = [](const Packet& p) {
            if (IsWakeup(p)) return Control({kCtlAskAccessKey});
            // The key reply carries access level 1 followed by an OK frame in one answer.
            if (p.data[0] == kCtlAccessKey) return Cat({Control({kCtlAccessLevel, 1}), OkFrame()});
            return Bytes{};
        };
        ASSERT_TRUE(t.WakeUp()) << key;
        ASSERT_EQ(peer.sent.size(), 2u);
        // The key goes as its code followed by Text32 of the key, even when the key is empty.
        EXPECT_EQ(peer.sent[1].data, Cat({{kCtlAccessKey}, Text32(key)}));
        EXPECT_EQ(t.AccessLevel(), 1);
    }
}

TEST_F(ControlTest, RefusalEndsTheWakeupWithTheSignsMessage) {
    TScriptedPeer peer(t);
    peer.answer = [](const Packet& p) {
        if (IsWakeup(p)) return Control({kCtlAskAccessKey});
        // Every answer after the wake-up carries level 0, a refusal and a message captioned
        // "ERROR".
        return Cat({Control({kCtlAccessLevel, 0}), Control({kCtlRefused}),
                    Control(Cat({{kCtlMessage}, Text32("Password error..."), Text32("ERROR")}))});
    };
    std::vector<std::string> sendLog;
    t.OnSendLog = [&](const std::string& s) { sendLog.push_back(s); };
    EXPECT_FALSE(t.WakeUp());
    EXPECT_TRUE(t.ErrorFlag());
    EXPECT_EQ(t.ErrorText(), "Password error...");
    EXPECT_TRUE(ui.Has("message", "Password error...", "ERROR"));
    EXPECT_EQ(sendLog, std::vector<std::string>{"Password error..."});
    // The refusal ends WakeUp, so there is no second sending.
    EXPECT_EQ(peer.sent.size(), 2u);  // one wake-up, one key: no second wake-up
}

TEST_F(ControlTest, MessageCaptionsAreComparedWithoutCaseForTheErrorFlag) {
    Handle(Cat({{kCtlMessage}, Text32("Hello"), Text32("Info")}));
    EXPECT_FALSE(t.ErrorFlag());
    // The caption "Error" sets the flag just as "ERROR" does above.
    Handle(Cat({{kCtlMessage}, Text32("Bad"), Text32("Error")}));
    EXPECT_TRUE(t.ErrorFlag());
    EXPECT_TRUE(ui.Has("message", "Bad", "Error"));
}

TEST_F(ControlTest, RepliesAndResendRequests) {
    // A resend code followed by a 32-bit number flags a resend of that number.
    Handle(Cat({{kCodeResend}, I32(5)}));
    EXPECT_TRUE(t.ResendRequested());
    EXPECT_EQ(t.ResendNumber(), 5);

    TScriptedPeer peer(t);
    peer.Queue(AckFrame(9));
    // An acknowledgement frame makes WaitForReply return kCodeAck.
    EXPECT_EQ(t.WaitForReply(100), kCodeAck);
    peer.Queue(OkFrame());
    EXPECT_EQ(t.WaitForReply(100), kCodeOk);
    uint64_t start = TickCountMs();
    // With nothing queued, the wait runs its full 40 ms and then reports a time-out.
    EXPECT_EQ(t.WaitForReply(40), kCodeTimeout);
    EXPECT_GE(TickCountMs() - start, 40u);
}

TEST_F(ControlTest, AnswersAreCheckedAgainstWhatArrived) {
    struct Case {
        const char* what;
        Bytes msg;
        bool error;
    } cases[] = {
        {"short sign information", Cat({{kCtlSignInfo}, Bytes(327, 1)}), true},
        {"on/off list claiming more records than sent", Cat({{kCtlOnOffList}, I32(3), Bytes(14, 1)}), true},
        {"negative record count", Cat({{kCtlRebootList}, I32(-1)}), true},
        {"short acknowledgement", Bytes{kCodeAck, 1, 2}, true},
        {"text longer than the message", Cat({{kCtlMessage}, I32(100), Bytes{'a'}}), true},
        {"unknown code", Bytes{99, 1, 2, 3}, false},
    };
    // ClearError runs before each case, so a flag left by one case cannot pass on to the next.
    for (const auto& c : cases) {
        t.ClearError();
        Handle(c.msg);
        EXPECT_EQ(t.ErrorFlag(), c.error) << c.what;
        if (c.error) {
            // Every length mismatch gives the same text; the unknown code 99 is passed over with
            // no error.
            EXPECT_EQ(t.ErrorText(), "Transmition ERROR...") << c.what;
        }
    }
}

TEST_F(ControlTest, SignInformationAndLists) {
    Bytes info(kSignInfoSize);
    for (size_t i = 0; i < info.size(); ++i) info[i] = static_cast<uint8_t>(i);
    t.RequestSignInfo();
    EXPECT_FALSE(t.Done());
    // Done turns true only after the requested sign information has arrived.
    Handle(Cat({{kCtlSignInfo}, info}));
    EXPECT_TRUE(t.Done());
    EXPECT_EQ(Bytes(t.SignInfo().begin(), t.SignInfo().end()), info);

    Bytes records(14);
    for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(100 + i);
    t.SendControlMessage(Bytes{kCtlRequestOnOff});
    // At 7 bytes per on/off record, two records take 14 bytes; the trailing 0xAA is not stored,
    // and the buffer holds the count and the records.
    Handle(Cat({{kCtlOnOffList}, I32(2), records, Bytes{0xAA}}));
    EXPECT_EQ(t.ReplyBuffer().Bytes(), Cat({I32(2), records}));
    t.SendControlMessage(Bytes{kCtlRequestLimiter});
    Handle(Cat({{kCtlLimiter}, Bytes(25, 7)}));
    EXPECT_EQ(t.ReplyBuffer().Bytes(), Bytes(25, 7));
}

// After a request only the reply of its kind ends the wait and fills the
// record or the reply buffer; a well-formed reply of another kind is passed
// over.
TEST_F(ControlTest, OnlyTheRequestedKindOfReplyIsTaken) {
    const Bytes replies[] = {Cat({{kCtlSignInfo}, Bytes(kSignInfoSize, 5)}), Cat({{kCtlOnOffList}, I32(1), Bytes(7, 6)}),
                             Cat({{kCtlRebootList}, I32(2), Bytes(8, 7)}), Cat({{kCtlLimiter}, Bytes(25, 8)})};
    // requests[i] and replies[i] are matching kinds, and w == r is skipped so only mismatched
    // pairs are tried.
    const uint8_t requests[] = {kCtlRequestSignInfo, kCtlRequestOnOff, kCtlRequestReboot, kCtlRequestLimiter};
    for (int r = 0; r < 4; ++r)
        for (int w = 0; w < 4; ++w) {
            if (w == r) continue;
            t.ReplyBuffer().Clear();
            t.SetDone(false);
            if (requests[r] == kCtlRequestSignInfo)
                t.RequestSignInfo();
            else
                t.SendControlMessage(Bytes{requests[r]});
            Handle(replies[w]);
            EXPECT_FALSE(t.Done()) << int(requests[r]) << " answered by " << int(replies[w][0]);
            EXPECT_TRUE(t.ReplyBuffer().Bytes().empty()) << int(requests[r]) << " answered by " << int(replies[w][0]);
            if (requests[r] == kCtlRequestSignInfo) {
                // The sign-info record stays all zero when another kind of reply arrives.
                EXPECT_EQ(Bytes(t.SignInfo().begin(), t.SignInfo().end()), Bytes(kSignInfoSize, 0));
            }
            Handle(replies[r]);
            EXPECT_TRUE(t.Done()) << int(requests[r]);
        }
    EXPECT_EQ(ReplyKindOf(kCtlRequestReboot), kCtlRebootList);
    // A code that requests nothing maps to 0.
    EXPECT_EQ(ReplyKindOf(kCtlMessage), 0);
}

TEST_F(ControlTest, LiveViewImage) {
    int shown = 0;
    t.OnLiveViewImage = [&](const TPlayImage& img) {
        ++shown;
        EXPECT_EQ(img.Pixels[1], 0x04030201u);
    };
    // Data before any header is dropped.
    Handle(Cat({{kCtlLiveData}, Bytes(8, 1)}));
    EXPECT_EQ(t.LiveImage().Received, 0);
    // The header gives width 2, height 1 and 32 bits as 16-bit little-endian fields, and the size
    // that follows is 8 = 2 × 1 × 4 bytes.
    Bytes header{kCtlLiveHeader, 2, 0, 1, 0, 32, 0};
    Handle(Cat({header, I32(8)}));
    Handle(Cat({{kCtlLiveData}, Bytes{0, 0, 0, 0}}));
    Handle(Cat({{kCtlLiveData}, Bytes{1, 2, 3, 4}}));
    // The second chunk completes the 8 bytes, so the image is shown once; pixel 1, from bytes 1,
    // 2, 3, 4, reads 0x04030201.
    EXPECT_EQ(shown, 1);
    // Beyond the announced size: dropped.
    Handle(Cat({{kCtlLiveData}, Bytes{9, 9, 9, 9}}));
    EXPECT_EQ(t.LiveImage().Received, 8);
    // A header announcing 1228800 bytes or more is ignored.
    Handle(Cat({Bytes{kCtlLiveHeader, 0, 2, 0, 1, 32, 0}, I32(1228800)}));
    EXPECT_EQ(t.LiveImage().Size, 8);
    EXPECT_EQ(t.LiveImage().Width, 2);
    EXPECT_EQ(t.LiveImage().Height, 1);
}

TEST_F(ControlTest, SignOnlyCodesAreIgnoredByAClient) {
    TScriptedPeer peer(t);
    TSystemTimeRecord set;
    bool clockSet = false;
    t.OnSetSystemClock = [&](const TSystemTimeRecord& r) {
        clockSet = true;
        set = r;
        return true;
    };
    Bytes clock{kCtlSetClock};
    WriteSystemTime(clock, TSystemTimeRecord{2031, 5, 1, 6, 7, 8, 9, 0});
    // A client gets this clock setting, then an access key and a wake-up; it must not set the
    // clock, answer, or note an error for any of them.
    Handle(clock);
    Handle(Cat({{kCtlAccessKey}, Text32("x")}));
    Handle({kCtlWakeup, 1, 0});
    EXPECT_FALSE(clockSet);
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_FALSE(t.ErrorFlag());
}

TEST_F(ControlTest, CancelEndsTheWaitsAtOnce) {
    TScriptedPeer peer(t);
    // UserCancel sets CommandCancel and the error text; after that, both kinds of wait return at
    // once instead of running 5 s.
    t.UserCancel();
    EXPECT_TRUE(t.CommandCancel);
    EXPECT_EQ(t.ErrorText(), "User Canceled...");
    t.WaitTime = 5000;
    uint64_t start = TickCountMs();
    EXPECT_FALSE(t.WaitForCompletion());
    EXPECT_EQ(t.WaitForReply(5000), kCodeTimeout);
    EXPECT_LT(TickCountMs() - start, 1000u);
    // A fresh engine's WaitTime default is 4000.
    EXPECT_EQ(TDataTransfer().WaitTime, 4000u);
}
