// What a running player answers as stored is stored: a client of its own
// (packets built with the PC's frame coder, read with the PC's receiver)
// kills the player the moment the file's last packet is answered, and the
// file is on the sign, whole, after the restart; files of a kind the sign
// keeps nothing of are refused at their start, so the PC's engine reports
// the failure and nothing is left to delete later.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/running_player.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_packet.h"

namespace stored_answer_test {

using interop_test::WaitFor;
using Bytes = std::vector<uint8_t>;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutI32(Bytes& out, int32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
}

// A client of the player's link that speaks the packets itself.
class RawClient {
 public:
  explicit RawClient(uint16_t port) : receiver_([this](int32_t number, const uint8_t* data, size_t size) {
    if (number == kPacketControl && size > 0) replies_.emplace_back(data, data + size);
    return true;
  }) {
    for (int i = 0; i < 20 && socket_ < 0; ++i) {
      socket_ = signplayer_test::ConnectLoopback(port);
      if (socket_ < 0) SleepMs(100);
    }
  }
  ~RawClient() {
    if (socket_ >= 0) ::close(socket_);
  }
  bool Open() const { return socket_ >= 0; }
  void Send(int32_t number, const Bytes& data) {
    const Bytes frame = EncodeTransferPacket(number, data);
    for (size_t at = 0; at < frame.size();) {
      ssize_t n = ::send(socket_, frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<size_t>(n);
    }
  }
  // The next control reply, or nothing after timeoutMs.
  Bytes Reply(uint32_t timeoutMs = 10000) {
    const uint64_t start = TickCountMs();
    while (replies_.empty() && TickCountMs() - start < timeoutMs) {
      timeval tv{0, 50000};
      ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      uint8_t buffer[4096];
      ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
      if (n > 0) receiver_.Feed(buffer, static_cast<size_t>(n), TickCountMs());
      if (n == 0) break;
    }
    if (replies_.empty()) return {};
    Bytes r = replies_.front();
    replies_.erase(replies_.begin());
    return r;
  }

 private:
  int socket_ = -1;
  std::vector<Bytes> replies_;
  TPacketReceiver receiver_;
};

// How the client has the player answer: each data packet with 251 and its
// number, each with 254, or none (TCP without answers: the end packet's
// answer is the only one).
enum class Answers { kNumbered, kPlain, kEndOnly };

// Sends the file as one transfer of 65,500-byte packets and kills the
// player the moment the answer that says the file is stored arrives.
// False when that answer never came.
bool SendAndCutAtTheAnswer(interop_test::RunningPlayer& player, const std::string& name, const std::string& body,
                           Answers answers) {
  RawClient client(player.Port());
  if (!client.Open()) return false;
  const uint16_t id = interop_test::kPlayerSignId;
  client.Send(kPacketControl, Bytes{6, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)});
  if (client.Reply() != Bytes{kCodeOk}) return false;
  if (answers == Answers::kNumbered) client.Send(kPacketControl, Bytes{26, 1});
  if (answers == Answers::kEndOnly) client.Send(kPacketControl, Bytes{25, 0});

  Bytes stream{1, static_cast<uint8_t>(name.size())};
  stream.insert(stream.end(), name.begin(), name.end());
  PutI32(stream, 0x58A56000);
  stream.push_back(2);
  PutI32(stream, static_cast<int32_t>(body.size()));
  stream.insert(stream.end(), body.begin(), body.end());
  stream.push_back(3);
  const size_t packet = kTransferMaxPackageSize;
  int32_t number = 0;
  for (size_t at = 0; at < stream.size(); at += packet, ++number) {
    client.Send(number, Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + packet))));
    if (answers == Answers::kEndOnly) continue;
    const Bytes reply = client.Reply();
    Bytes expected{kCodeOk};
    if (answers == Answers::kNumbered) {
      expected = {kCodeAck};
      PutI32(expected, number);
    }
    if (reply != expected) return false;
  }
  if (answers == Answers::kEndOnly) {
    client.Send(kPacketEnd, Bytes{});
    if (client.Reply() != Bytes{kCodeOk}) return false;
  }
  player.PowerCut();
  return true;
}

// Movie/ entries under a temporary name or an install record.
std::vector<std::string> Pending(const interop_test::RunningPlayer& player) {
  std::vector<std::string> found;
  const std::string folder = player.Folder() + "Movie/";
  if (!std::filesystem::exists(folder)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string n = entry.path().filename().string();
    if (n.compare(0, 4, "temp") == 0 || n.find(".inst") != std::string::npos) found.push_back(n);
  }
  return found;
}

}  // namespace stored_answer_test

using interop_test::WaitFor;
using stored_answer_test::Answers;

// The player is killed the moment it answers the packet that ends the file
// (and, without answers to each packet, the end packet): after the restart
// the file is there, whole, under its name.
TEST(StoredAnswerTest, AFileAnsweredAsStoredSurvivesAKillRightAfterTheAnswer) {
  interop_test::RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  const Answers rounds[] = {Answers::kNumbered, Answers::kPlain, Answers::kNumbered, Answers::kEndOnly};
  for (size_t round = 0; round < std::size(rounds); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string body(3 * 1024 * 1024 + 777, '\0');
    uint32_t x = 99u + static_cast<uint32_t>(round);
    for (char& c : body) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    ASSERT_TRUE(stored_answer_test::SendAndCutAtTheAnswer(player, "CUT.S8B", body, rounds[round])) << player.Output();
    player.Restart();
    ASSERT_TRUE(player.Listening()) << player.Output();
    const std::string stored = player.Folder() + "Movie/cut.s8b";
    EXPECT_TRUE(WaitFor([&] { return stored_answer_test::ReadFile(stored) == body; }))
        << "the file answered as stored is " << std::filesystem::exists(stored) << " "
        << stored_answer_test::ReadFile(stored).size() << " bytes\n"
        << player.Output();
    EXPECT_EQ(player.Output().find("received only in part"), std::string::npos) << player.Output();
  }
}

// DATA.TAR, NOTES.TXT and PIC.BMP are kinds the sign never uses: each is
// refused at its start with the sign's message, the engine reports the
// failure, nothing of them is stored, and the next start deletes nothing.
// A message sent after them is stored as ever.
TEST(StoredAnswerTest, FilesOfAKindTheSignKeepsNothingOfAreRefused) {
  interop_test::RunningPlayer player;
  ASSERT_TRUE(player.Listening()) << player.Output();
  interop_test::HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  for (const char* name : {"DATA.TAR", "NOTES.TXT", "PIC.BMP"}) {
    SCOPED_TRACE(name);
    const std::string path = host.Path() + name;
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    interop_test::PlayerConnection pc(player.Port());
    ASSERT_TRUE(pc.Connect()) << player.Output();
    EXPECT_EQ(pc.Engine().SendFile(path, name), -1);
    EXPECT_EQ(pc.ErrorText(), std::string("[sign] ") + name + " create error...");
  }
  {
    const std::string path = host.Path() + "KEPT.S8B";
    std::ofstream(path, std::ios::binary) << std::string(5000, 'k');
    interop_test::PlayerConnection pc(player.Port());
    ASSERT_TRUE(pc.Connect()) << player.Output();
    EXPECT_EQ(pc.Engine().SendFile(path, "KEPT.S8B"), 0) << pc.ErrorText();
  }
  EXPECT_TRUE(WaitFor([&] { return stored_answer_test::Pending(player).empty(); }));
  player.Restart();
  ASSERT_TRUE(player.Listening()) << player.Output();
  EXPECT_EQ(player.Output().find("received only in part"), std::string::npos) << player.Output();
  EXPECT_EQ(stored_answer_test::ReadFile(player.Folder() + "Movie/kept.s8b"), std::string(5000, 'k'));
}
