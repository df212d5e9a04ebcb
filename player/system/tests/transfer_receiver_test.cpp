#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "player/content/password_hash.h"
#include "player/system/link_control.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/transfer_receiver.h"

namespace {

using namespace packet_helpers;

struct Packet {
  int32_t Number;
  Bytes Data;
};

// Splits what the player sent into its packets (checking each frame).
std::vector<Packet> Packets(const Bytes& wire) {
  std::vector<Packet> out;
  size_t i = 0;
  while (i + 16 <= wire.size()) {
    EXPECT_EQ(Bytes(wire.begin() + i, wire.begin() + i + 6), Bytes({6, 6, 6, 6, 6, 1}));
    uint16_t n = static_cast<uint16_t>(wire[i + 6] | wire[i + 7] << 8);
    uint16_t inv = static_cast<uint16_t>(wire[i + 8] | wire[i + 9] << 8);
    EXPECT_EQ(n, static_cast<uint16_t>(~inv));
    int32_t number = static_cast<int32_t>(wire[i + 10] | wire[i + 11] << 8 | wire[i + 12] << 16 |
                                          static_cast<uint32_t>(wire[i + 13]) << 24);
    Bytes data(wire.begin() + static_cast<long>(i) + 14, wire.begin() + static_cast<long>(i) + 14 + n);
    uint16_t crc = static_cast<uint16_t>(wire[i + 14 + n] | wire[i + 15 + n] << 8);
    EXPECT_EQ(crc, Crc(data));
    out.push_back({number, data});
    i += 16u + n;
  }
  EXPECT_EQ(i, wire.size());
  return out;
}

class FakePort : public ELinkPort {
 public:
  void Send(const uint8_t* data, size_t n) override {
    sent.insert(sent.end(), data, data + n);
    if (onSend) onSend();
  }
  bool IsTcp() const override { return tcp; }
  void Flush() override { ++flushes; }
  long ReadInput(uint8_t* buffer, size_t n, int) override {
    if (input.empty()) return 0;
    Bytes chunk = input.front();
    input.pop_front();
    size_t take = std::min(n, chunk.size());
    std::copy(chunk.begin(), chunk.begin() + static_cast<long>(take), buffer);
    return static_cast<long>(take);
  }
  Bytes sent;
  std::deque<Bytes> input;
  bool tcp = true;
  int flushes = 0;
  std::function<void()> onSend;
};

class ReceiverTest : public ::testing::Test {
 protected:
  void Make(TransferReceiverConfig base = {}) {
    config = std::move(base);
    receiver.reset();
    port = std::make_unique<FakePort>();
    config.ProgramFolder = (folder + "/").c_str();
    config.ElapsedMs = [this] { return elapsed; };
    config.FrameClockMs = [this] { return frame += 5; };
    config.SoftId = [this] { return softId; };
    config.HardwareId = [] { return uint8_t{5}; };
    config.HardIdWindowStart = [] { return 0u; };
    receiver = std::make_unique<EDataTransfer>(config, *port);
    receiver->AttachStream(stream);
  }
  void SetUp() override {
    char pattern[] = "/tmp/player_receiver_XXXXXX";
    folder = mkdtemp(pattern);
  }
  void TearDown() override {
    receiver.reset();
    std::filesystem::remove_all(folder);
  }
  void Feed(const Bytes& b) { receiver->ParseBytes(b.data(), b.size()); }
  std::vector<Packet> Replies() {
    auto p = Packets(port->sent);
    port->sent.clear();
    return p;
  }
  void WakeUp(uint16_t id = 0) {
    Feed(Frame(-2, {6, uint8_t(id), uint8_t(id >> 8)}));
    port->sent.clear();
  }

  std::string folder;
  TransferReceiverConfig config;
  std::unique_ptr<FakePort> port;
  RecordingStream stream;
  std::vector<Bytes>& received = stream.packets;
  std::unique_ptr<EDataTransfer> receiver;
  uint32_t elapsed = 1000;
  int32_t frame = 0;
  uint16_t softId = 257;
};

}  // namespace

TEST_F(ReceiverTest, ThreeSyncBytesSufficeTwoDoNot) {
  Make();
  WakeUp();
  Feed(Frame(0, {'a'}, 3));
  ASSERT_EQ(received.size(), 1u);
  port->sent.clear();
  // 06 06 01: the 0x01 restarts the hunt for sync bytes.
  Feed(Frame(1, {'b'}, 2));
  EXPECT_EQ(received.size(), 1u);
  EXPECT_TRUE(port->sent.empty());
  // Bytes of another framing are dropped without a reply.
  Feed({0x16, 0x16, 0x16, 0x02, 0x41, 0x03});
  EXPECT_TRUE(port->sent.empty());
}

TEST_F(ReceiverTest, LengthComplementMustMatch) {
  Make();
  WakeUp();
  Bytes good = Frame(0, {1, 2, 3, 4, 5});
  EXPECT_EQ(good[8], 0xFA);
  EXPECT_EQ(good[9], 0xFF);
  Feed(good);
  EXPECT_EQ(received.size(), 1u);
  // 0xFFFB: dropped, and so is the next packet in the same chunk.
  Bytes bad = Frame(1, {1, 2, 3, 4, 5});
  bad[8] = 0xFB;
  port->sent.clear();
  Feed(Cat(bad, Frame(1, {9})));
  EXPECT_EQ(received.size(), 1u);
  EXPECT_TRUE(port->sent.empty());
  // A bad CRC loses the rest of its chunk, too.
  Bytes crc = Frame(1, {7});
  crc.back() ^= 1;
  Feed(Cat(crc, Frame(1, {8})));
  EXPECT_EQ(received.size(), 1u);
  Feed(Frame(1, {8}));
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(ReceiverTest, AcknowledgementsAndResends) {
  Make();
  WakeUp();
  // Control packet and data packet in one chunk: both handled.
  Feed(Cat(Frame(-2, {26, 1}), Frame(0, {'x'})));
  auto r = Replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Data, Bytes({251, 0, 0, 0, 0}));
  for (int i = 1; i < 7; ++i) Feed(Frame(i, {uint8_t(i)}));
  Replies();
  Feed(Frame(7, {7}));
  r = Replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Number, -2);
  EXPECT_EQ(r[0].Data, Bytes({251, 7, 0, 0, 0}));
  // A repeat is acknowledged again, not taken twice.
  Feed(Frame(5, {5}));
  r = Replies();
  EXPECT_EQ(r[0].Data, Bytes({251, 5, 0, 0, 0}));
  EXPECT_EQ(received.size(), 8u);
  // A gap asks for a resend from the expected packet.
  Feed(Frame(10, {10}));
  r = Replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Data, Cat({4}, Le32(8)));
  // Packet 0 restarts the transfer.
  EXPECT_EQ(stream.begins, 1);
  Feed(Frame(0, {0}));
  EXPECT_EQ(stream.begins, 2);
  EXPECT_EQ(receiver->Session().ExpectedNumber, 1);
}

TEST_F(ReceiverTest, TcpWithoutInternetAckStaysSilentSerialAlwaysAcks) {
  Make();
  WakeUp();
  Feed(Frame(-2, {25, 0}));
  Feed(Frame(0, {1}));
  EXPECT_TRUE(port->sent.empty());
  EXPECT_EQ(received.size(), 1u);
  port->tcp = false;
  Feed(Frame(1, {1}));
  auto r = Replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Data, Bytes({254}));
}

TEST_F(ReceiverTest, SerialPauseInsideAPacketResynchronises) {
  Make();
  port->tcp = false;
  WakeUp();
  Bytes f = Frame(0, {1, 2, 3});
  Feed(Bytes(f.begin(), f.begin() + 8));
  elapsed += 250;
  Feed(Bytes(f.begin() + 8, f.end()));
  EXPECT_TRUE(received.empty());
  Feed(Bytes(f.begin(), f.begin() + 8));
  elapsed += 150;
  Feed(Bytes(f.begin() + 8, f.end()));
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(ReceiverTest, EndPacketRules) {
  Make();
  Feed(Frame(0, {1}));
  Feed(Frame(-1, {}));
  EXPECT_TRUE(port->sent.empty());  // not woken: dropped
  WakeUp();
  Feed(Frame(-2, Cat({15}, Le32(2))));
  Feed(Frame(0, {1}));
  Replies();
  Feed(Frame(-1, {}));
  auto r = Replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Data, Cat({4}, Le32(1)));  // packet 1 is missing
  stream.state = EDataStream::kCommand;
  Feed(Frame(1, {1}));
  Replies();
  Feed(Frame(-1, {}));
  r = Replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Data, Bytes({254}));
  EXPECT_EQ(receiver->Session().ExpectedNumber, 0);
}

TEST_F(ReceiverTest, AnswerFileInPacketsAcceptsEither254Or251) {
  Make();
  WakeUp();
  TFileStream* answer = receiver->AnswerStream();
  ASSERT_NE(answer, nullptr);
  Bytes content(2048 * 2 + 10);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
  answer->WriteBuffer(content.data(), static_cast<int32_t>(content.size()));
  // The PC acknowledges each data packet with 251 + its number, the end
  // packet with 254.
  int packet = 0;
  port->onSend = [&] {
    if (packet < 3) port->input.push_back(Frame(-2, Cat({251}, Le32(packet))));
    else port->input.push_back(Frame(-2, {254}));
    ++packet;
  };
  receiver->SendFileToPc();
  auto r = Replies();
  ASSERT_EQ(r.size(), 4u);
  Bytes joined;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r[static_cast<size_t>(i)].Number, i);
    joined = Cat(joined, r[static_cast<size_t>(i)].Data);
  }
  EXPECT_EQ(joined, content);
  EXPECT_EQ(r[3].Number, -1);
  EXPECT_TRUE(r[3].Data.empty());
  EXPECT_GE(port->flushes, 4);
}

TEST_F(ReceiverTest, AnswerEndPhaseIsBoundedAndHonoursResend) {
  Make();
  WakeUp();
  Bytes content(3000, 0xAB);
  receiver->AnswerStream()->WriteBuffer(content.data(), 3000);
  // Nothing answers: two packets, then the end packet a bounded number of
  // times.
  receiver->SendFileToPc();
  auto r = Replies();
  ASSERT_EQ(r.size(), 2u + EDataTransfer::kEndPacketTries);
  EXPECT_EQ(r.back().Number, -1);

  // A resend request (OK, then 4 + n) goes back to packet n.
  int sends = 0;
  port->onSend = [&] {
    ++sends;
    if (sends == 2) port->input.push_back(Cat(Frame(-2, {254}), Frame(-2, Cat({4}, Le32(0)))));
    else port->input.push_back(Frame(-2, {254}));
  };
  receiver->SendFileToPc();
  r = Replies();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].Number, 0);
  EXPECT_EQ(r[1].Number, 1);
  EXPECT_EQ(r[2].Number, 0);
  EXPECT_EQ(r[3].Number, 1);
  EXPECT_EQ(r[4].Number, -1);
}

// A resend request moves the answer back to the packet asked for after a
// pause of 200 ms on the display clock, so that the PC's packets still on
// the way pass first.
TEST_F(ReceiverTest, AnswerGoesBackAfterTheResendPause) {
  Make();
  WakeUp();
  Bytes content(3000, 0xAB);
  receiver->AnswerStream()->WriteBuffer(content.data(), 3000);
  int sends = 0;
  std::vector<int32_t> sentAt;
  port->onSend = [&] {
    ++sends;
    sentAt.push_back(frame);
    port->input.push_back(Frame(-2, {254}));
    // Behind the answer to packet 1 comes a request to go on from packet 0.
    if (sends == 2) port->input.push_back(Frame(-2, Cat({4}, Le32(0))));
  };
  receiver->SendFileToPc();
  std::vector<int32_t> numbers;
  for (const Packet& p : Replies()) numbers.push_back(p.Number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, -1, 0, 1, -1}));
  ASSERT_EQ(sentAt.size(), 6u);
  EXPECT_GE(sentAt[3] - sentAt[2], EDataTransfer::kResendWaitMs);
  EXPECT_LT(sentAt[1] - sentAt[0], EDataTransfer::kResendWaitMs);
}

TEST_F(ReceiverTest, BuildsEndOfAnswerAndAbort) {
  Make();
  receiver->SendEndOfAnswer();
  auto r = Replies();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Number, 0);
  EXPECT_EQ(r[0].Data, Bytes({255}));
  EXPECT_EQ(r[1].Number, -1);
  receiver->AbortTransfer();
  r = Replies();
  ASSERT_EQ(r.size(), 3u);
  for (auto& p : r) EXPECT_EQ(p.Data, Bytes({23}));
}

TEST_F(ReceiverTest, DataCutAnywhereArrivesWhole) {
  // Two data packets and a damaged one, cut into two chunks at every place
  // (and into three around the data of the first): the stream gets the
  // same bytes and the PC the same acknowledgements every time.
  Bytes first(300), second(33);
  for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i * 13 + 1);
  for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<uint8_t>(0xF0 - i);
  Bytes damaged = Frame(2, {9, 9, 9});
  damaged[damaged.size() - 1] ^= 0x55;
  const Bytes wire = Cat(Cat(Frame(0, first), Frame(1, second)), damaged);
  auto check = [&](const std::vector<Bytes>& chunks, const std::string& where) {
    Make();
    WakeUp();
    Feed(Frame(-2, {26, 1}));  // acknowledgements with the packet number
    port->sent.clear();
    for (const Bytes& c : chunks) Feed(c);
    ASSERT_EQ(received.size(), 2u) << where;
    EXPECT_EQ(received[0], first) << where;
    EXPECT_EQ(received[1], second) << where;
    auto r = Replies();
    ASSERT_EQ(r.size(), 2u) << where;
    EXPECT_EQ(r[1].Data, Bytes({251, 1, 0, 0, 0})) << where;
    EXPECT_EQ(receiver->Session().ExpectedNumber, 2) << where;
    received.clear();
  };
  for (size_t cut = 0; cut <= wire.size(); ++cut)
    check({Bytes(wire.begin(), wire.begin() + cut), Bytes(wire.begin() + cut, wire.end())}, std::to_string(cut));
  for (size_t a : {size_t{14}, size_t{100}, size_t{313}}) {
    for (size_t b : {size_t{15}, size_t{200}, size_t{314}, size_t{315}}) {
      if (b <= a) continue;
      check({Bytes(wire.begin(), wire.begin() + a), Bytes(wire.begin() + a, wire.begin() + b),
             Bytes(wire.begin() + b, wire.end())},
            std::to_string(a) + "/" + std::to_string(b));
    }
  }
}

namespace {

// A stream whose first data packet waits for the PC the way an answer does:
// the receiver reads on (the next frames arrive inside the handler), and
// the packet's own bytes are looked at again only afterwards.
class WaitingStream : public RecordingStream {
 public:
  State HandleDataPacket(const uint8_t* d, size_t n) override {
    Bytes before(d, d + n);
    if (receiver && !waited) {
      waited = true;
      for (const Bytes& c : during) receiver->ParseBytes(c.data(), c.size());
    }
    EXPECT_EQ(Bytes(d, d + n), before) << "a packet's bytes changed while its handler waited";
    return RecordingStream::HandleDataPacket(d, n);
  }
  EDataTransfer* receiver = nullptr;
  std::vector<Bytes> during;
  bool waited = false;
};

}  // namespace

TEST_F(ReceiverTest, PacketBytesStayWhileItsHandlerReadsTheNextPackets) {
  Bytes big(5000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  const Bytes one = Frame(0, big), two = Frame(1, Bytes(4000, 0xAB)), three = Frame(2, {3, 3, 3});
  // The first packet whole in one chunk, or cut so that it is gathered;
  // the chunk it ends in holds the start of the next packet, whose rest and
  // a third packet are read while the first one's handler waits.
  const Bytes head(two.begin(), two.begin() + 1500);
  for (size_t cut : {one.size(), size_t{2000}}) {
    WaitingStream waiting;
    Make();
    receiver->AttachStream(waiting);
    waiting.receiver = receiver.get();
    WakeUp();
    waiting.during = {Bytes(two.begin() + 1500, two.end()), three};
    if (cut == one.size()) {
      Feed(Cat(one, head));
    } else {
      Feed(Bytes(one.begin(), one.begin() + static_cast<long>(cut)));
      Feed(Cat(Bytes(one.begin() + static_cast<long>(cut), one.end()), head));
    }
    ASSERT_EQ(waiting.packets.size(), 3u) << cut;
    // The handler of packet 0 returns last: the others are recorded first.
    EXPECT_EQ(waiting.packets[0], Bytes(4000, 0xAB)) << cut;
    EXPECT_EQ(waiting.packets[1], Bytes({3, 3, 3})) << cut;
    EXPECT_EQ(waiting.packets[2], big) << cut;
    EXPECT_EQ(receiver->Session().ExpectedNumber, 3) << cut;
  }
}
