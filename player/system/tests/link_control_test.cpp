#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>

#include "player/content/password_hash.h"
#include "player/system/link_control.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/transfer_receiver.h"

namespace {

using namespace packet_helpers;

Bytes Text(const std::string& s) { return Cat(Le32(static_cast<int32_t>(s.size())), Bytes(s.begin(), s.end())); }

// The control messages the player sent, one per packet.
std::vector<Bytes> Messages(const Bytes& wire) {
  std::vector<Bytes> out;
  for (size_t i = 0; i + 16 <= wire.size();) {
    uint16_t n = static_cast<uint16_t>(wire[i + 6] | wire[i + 7] << 8);
    EXPECT_EQ(wire[i + 10], 0xFE);  // packet -2
    out.emplace_back(wire.begin() + static_cast<long>(i) + 14, wire.begin() + static_cast<long>(i) + 14 + n);
    i += 16u + n;
  }
  return out;
}

class LinkControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/player_control_XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override {
    receiver.reset();
    std::filesystem::remove_all(folder_);
  }
  void Make() {
    receiver.reset();
    port = std::make_unique<SilentPort>();
    config.ProgramFolder = (folder_ + "/").c_str();
    config.ElapsedMs = [this] { return elapsed; };
    config.FrameClockMs = [] { return 0; };
    config.SoftId = [this] { return softId; };
    config.HardwareId = [] { return uint8_t{5}; };
    config.HardIdWindowStart = [] { return 0u; };
    config.Pause = [this](uint32_t ms) { pauses.push_back(ms); };
    receiver = std::make_unique<EDataTransfer>(config, *port);
  }
  std::vector<Bytes> Send(const Bytes& message) {
    Bytes f = Frame(-2, message);
    receiver->ParseBytes(f.data(), f.size());
    auto m = Messages(port->sent);
    port->sent.clear();
    return m;
  }
  static Bytes Error(const std::string& text) { return Cat(Cat({21}, Text(text)), Text("ERROR")); }
  static Bytes WakeUp(uint16_t id, uint8_t code = 6) { return {code, uint8_t(id), uint8_t(id >> 8)}; }

  std::string folder_;
  TransferReceiverConfig config;
  std::unique_ptr<SilentPort> port;
  std::unique_ptr<EDataTransfer> receiver;
  uint32_t elapsed = 0;
  uint16_t softId = 257;
  std::vector<uint32_t> pauses;
};

}  // namespace

TEST_F(LinkControlTest, HardwareIdOnlyInTheFirstFiveMinutes) {
  softId = 1200;
  Make();
  elapsed = 4 * 60000;
  EXPECT_EQ(Send(WakeUp(5)), std::vector<Bytes>{{254}});
  EXPECT_EQ(receiver->WakeUpAccepted(), 1);
  elapsed = 6 * 60000;
  EXPECT_EQ(Send(WakeUp(5)), std::vector<Bytes>{Error("[sign] Hard ID not accepted !!")});
  EXPECT_EQ(receiver->WakeUpAccepted(), 0);
  EXPECT_TRUE(Send(WakeUp(5, 7)).empty());  // code 7 refuses silently
  EXPECT_EQ(Send(WakeUp(1200)), std::vector<Bytes>{{254}});
  // The broadcast ID is accepted by every sign at any time.
  EXPECT_EQ(Send(WakeUp(0)), std::vector<Bytes>{{254}});
}

TEST_F(LinkControlTest, SoftAndHardwareIdsAndOldWakeUps) {
  Make();
  for (uint16_t id : {5, 257, 0}) EXPECT_EQ(Send(WakeUp(id)), std::vector<Bytes>{{254}}) << id;
  EXPECT_EQ(Send(WakeUp(258)), std::vector<Bytes>{Error("[sign] Wrong Sign ID !!")});
  EXPECT_EQ(Send(WakeUp(0)), std::vector<Bytes>{{254}});
  EXPECT_TRUE(Send({6, 1}).empty());
  EXPECT_EQ(receiver->WakeUpAccepted(), 0);
}

TEST_F(LinkControlTest, WakeUpResetsAckOptions) {
  Make();
  Send(WakeUp(0));
  Send({25, 0});
  Send({26, 1});
  EXPECT_EQ(receiver->Session().InternetAck, 0);
  EXPECT_EQ(receiver->Session().NeedSeqAck, 1);
  Send(WakeUp(0));
  EXPECT_EQ(receiver->Session().InternetAck, 1);
  EXPECT_EQ(receiver->Session().NeedSeqAck, 0);
}

TEST_F(LinkControlTest, SignInformationOnlyAfterWakeUp) {
  config.SignType = [] { return 1u; };
  config.FillSignInfo = [](SignInfoBlock& r) {
    r.fill(0);
    std::memcpy(&r[20], "V1.941    2014.05.19", 20);
    PutInfoU16(r, kInfoSignType, 769);
    PutInfoU32(r, kInfoColourCount, 0x00FFFFFF);
  };
  Make();
  EXPECT_TRUE(Send({24}).empty());
  Send(WakeUp(0));
  auto m = Send({24});
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(m[0].size(), 329u);
  EXPECT_EQ(m[0][0], 25);
  EXPECT_EQ(std::string(m[0].begin() + 21, m[0].begin() + 41), "V1.941    2014.05.19");
  EXPECT_EQ(Bytes(m[0].begin() + 49, m[0].begin() + 53), Le32(16));  // mode 769, sign type 1
}

TEST_F(LinkControlTest, ScheduleReadsAndOtherCodes) {
  SystemTimeRecord set{};
  config.SetClock = [&](const SystemTimeRecord& t) { set = t; };
  Make();
  Send(WakeUp(0));
  EXPECT_EQ(Send({27}), (std::vector<Bytes>{{28, 0, 0, 0, 0}}));
  EXPECT_EQ(Send({31}), (std::vector<Bytes>{{32, 0, 0, 0, 0}}));
  auto limiter = Send({33});
  ASSERT_EQ(limiter.size(), 1u);
  EXPECT_EQ(limiter[0].size(), 26u);
  Send(Cat({15}, Le32(9)));
  EXPECT_EQ(receiver->Session().PacketCount, 9);
  Send(Cat({4}, Le32(3)));
  EXPECT_EQ(receiver->Session().ResendRequested, 1);
  EXPECT_EQ(receiver->Session().ResendNumber, 3);
  Bytes clock = {8, 0xDE, 0x07, 5, 0, 1, 0, 19, 0, 14, 0, 30, 0, 15, 0, 0, 0};
  EXPECT_TRUE(Send(clock).empty());
  EXPECT_EQ(set.wYear, 2014);
  EXPECT_EQ(set.wDay, 19);
  EXPECT_EQ(set.wMinute, 30);
  // A short payload leaves the old values.
  Send({15, 1});
  EXPECT_EQ(receiver->Session().PacketCount, 9);
}

TEST_F(LinkControlTest, PasswordsWhenNoneIsSet) {
  Make();
  Send(WakeUp(0));
  EXPECT_EQ(Send(Cat({19}, Le32(0))), (std::vector<Bytes>{{22, 2}, {254}}));
  EXPECT_EQ(Send(Cat({19}, Text("guess"))),
            (std::vector<Bytes>{{22, 0}, {23}, Error("[sign] Password error...")}));
}

TEST_F(LinkControlTest, StoredPasswordIsAskedForAfterWakeUp) {
  config.FullPasswordHash = MakePasswordHash("full", {1, 2, 3, 4}, 2);
  config.LimitedPasswordHash = MakePasswordHash("limited", {5, 6, 7, 8}, 2);
  config.FillSignInfo = [](SignInfoBlock& r) { r.fill(0); };
  Make();
  EXPECT_EQ(Send(WakeUp(0)), std::vector<Bytes>{{20}});
  EXPECT_EQ(receiver->WakeUpAccepted(), 0);
  // Nothing else is taken before the password.
  EXPECT_TRUE(Send({24}).empty());
  EXPECT_EQ(Send(Cat({19}, Le32(0))), (std::vector<Bytes>{{22, 0}, {23}, Error("[sign] Password error...")}));
  EXPECT_TRUE(Send(Cat({19}, Text("full"))).empty());  // must wake up again
  EXPECT_EQ(Send(WakeUp(0)), std::vector<Bytes>{{20}});
  EXPECT_EQ(Send(Cat({19}, Text("limited"))), (std::vector<Bytes>{{22, 1}, {254}}));
  EXPECT_EQ(receiver->Session().AccessLevel, 1);
  EXPECT_EQ(Send({24}).size(), 1u);
  Send(WakeUp(0));
  EXPECT_EQ(Send(Cat({19}, Text("full"))), (std::vector<Bytes>{{22, 2}, {254}}));
  EXPECT_EQ(receiver->Session().AccessLevel, 2);
}

// A wrong password is refused at once, so the PC reads "Password error"
// within its wake-up wait; guesses are slowed down by holding the next
// wake-up: a second after the first wrong one, twice as long after each
// further wrong one in a row, at most two and a half seconds (within one
// sending of the PC's wake-up), whoever sends them. A wake-up after the
// pause has passed is not held, and a right password starts the count
// again. Each refusal is logged, never the text that was tried.
TEST_F(LinkControlTest, WrongPasswordsAreRefusedAtOnceAndSlowTheNextWakeUp) {
  config.FullPasswordHash = MakePasswordHash("full", {1, 2, 3, 4}, 2);
  Make();
  testing::internal::CaptureStdout();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Send(WakeUp(0)), std::vector<Bytes>{{20}});
    const size_t held = pauses.size();
    EXPECT_EQ(Send(Cat({19}, Text("guess" + std::to_string(i)))),
              (std::vector<Bytes>{{22, 0}, {23}, Error("[sign] Password error...")}));
    EXPECT_EQ(pauses.size(), held) << "the refusal waited";
    // A new client goes on from the same count.
    if (i == 2) receiver->StartAfresh();
  }
  Send(WakeUp(0));
  EXPECT_EQ(Send(Cat({19}, Text("full"))), (std::vector<Bytes>{{22, 2}, {254}}));
  Send(WakeUp(0));
  Send(Cat({19}, Text("guess5")));
  // Part of the pause has passed when the next wake-up comes; then all of
  // it.
  elapsed += 400;
  Send(WakeUp(0));
  Send(Cat({19}, Text("guess6")));
  elapsed += 5000;
  Send(WakeUp(0));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(pauses, (std::vector<uint32_t>{1000, 2000, 2500, 2500, 2500, 600}));
  EXPECT_NE(log.find("Password refused (1 wrong in a row)"), std::string::npos) << log;
  EXPECT_NE(log.find("Password refused (5 wrong in a row)"), std::string::npos) << log;
  EXPECT_EQ(log.find("guess"), std::string::npos) << log;
  EXPECT_EQ(log.find("full"), std::string::npos) << log;
}

TEST_F(LinkControlTest, OnlyTheSetPasswordCountsWhenOneIsEmpty) {
  config.FullPasswordHash = MakePasswordHash("full", {1}, 2);
  Make();
  Send(WakeUp(0));
  // The empty limited password does not let an empty text in.
  EXPECT_EQ(Send(Cat({19}, Le32(0))).front(), Bytes({22, 0}));
}

// Keys are taken as the PC builds them: 1 to 1020 characters. An empty key
// and a longer one are refused, each as a wrong password, even when a
// stored hash was made from that very text (written into the settings by
// hand): an empty key is what the composer presents by default, and a
// long one would be hashed again in every round of the check.
TEST_F(LinkControlTest, AKeyIsTakenOnlyAtTheLengthsThePcSends) {
  struct Row {
    size_t length;
    uint8_t level;
  };
  for (const Row row : {Row{0, 0}, Row{1, 2}, Row{1020, 2}, Row{1021, 0}, Row{65000, 0}}) {
    SCOPED_TRACE(row.length);
    const std::string key(row.length, 'k');
    config.FullPasswordHash = MakePasswordHash(key, {1}, 2);
    Make();
    Send(WakeUp(0));
    EXPECT_EQ(Send(Cat({19}, Text(key))).front(), Bytes({22, row.level}));
    EXPECT_EQ(receiver->Session().AccessLevel, row.level);
  }
}

// A packet count is one transfer's: an absurd one is refused, and whatever
// one client announced is gone at the next accepted wake-up, so the next
// client's end packet is acknowledged, not answered with resend requests.
TEST_F(LinkControlTest, PacketCountStartsFreshAtEachWakeUp) {
  Make();
  Send(WakeUp(0));
  Send(Cat({15}, Le32(0x7FFFFFFF)));
  EXPECT_EQ(receiver->Session().PacketCount, 0);
  Send(Cat({15}, Le32(-3)));
  EXPECT_EQ(receiver->Session().PacketCount, 0);
  Send(Cat({15}, Le32(1000000)));
  EXPECT_EQ(receiver->Session().PacketCount, 1000000);

  // The next client.
  Send(WakeUp(0));
  EXPECT_EQ(receiver->Session().PacketCount, 0);
  RecordingStream stream;
  stream.state = EDataStream::kCommand;
  receiver->AttachStream(stream);
  Bytes wire = Cat(Frame(0, {9}), Frame(-1, {}));
  receiver->ParseBytes(wire.data(), wire.size());
  auto replies = Messages(port->sent);
  port->sent.clear();
  EXPECT_EQ(replies, (std::vector<Bytes>{{254}, {254}}));
}
