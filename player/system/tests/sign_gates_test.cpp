// The built player's gates as a raw client of the protocol meets them, over
// its real TCP port: a settings file saved with a byte-order mark keeps its
// passwords, a limited session reads nothing a full one opened before it,
// and a file it sends lands among the media, never among the program's own
// files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "player/content/password_hash.h"
#include "player/system/tests/packet_helpers.h"
#include "player/system/tests/signplayer_process.h"
#include "player/system/tests/test_folder.h"

namespace {

using packet_helpers::Bytes;
using packet_helpers::Cat;
using packet_helpers::Frame;
using packet_helpers::Le32;

constexpr std::chrono::milliseconds kPatience = signplayer_test::kPlayerPatience;

Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One raw client of the player.
class Client {
 public:
  explicit Client(uint16_t port) : socket_(signplayer_test::ConnectLoopback(port)) {}
  ~Client() {
    if (socket_ >= 0) close(socket_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return socket_ >= 0; }
  void Send(const Bytes& b) { ASSERT_EQ(send(socket_, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
  // The data of the next packet numbered `number` that starts with `code`
  // (empty when none came).
  Bytes Await(int32_t number, uint8_t code) {
    Bytes data;
    if (!packet_helpers::AwaitPacket(socket_, pending_, number, code, data, kPatience)) data.clear();
    return data;
  }
  // The wake-up and, when the sign asks for it, the key: the level the
  // sign answered (0 refused, -1 when it asked for none).
  int WakeUp(const std::string& key) {
    Send(Frame(-2, {6, 0, 0}));
    if (Await(-2, 20).empty()) return -1;
    Send(Frame(-2, Cat(Cat({19}, Le32(static_cast<int32_t>(key.size()))), Raw(key))));
    const Bytes level = Await(-2, 22);
    return level.size() == 2 ? level[1] : -1;
  }
  // One request of the command mode: packet 0 and the end packet; the
  // answer packet that starts with `answer`.
  Bytes Request(const Bytes& request, uint8_t answer) {
    Send(Cat(Frame(0, request), Frame(-1, {})));
    return Await(0, answer);
  }

 private:
  int socket_;
  Bytes pending_;
};

class SignGatesTest : public ::testing::Test {
 protected:
  void Start(const std::string& ini) {
    port_ = signplayer_test::FreePort();
    folder_.Write("signplayer.ini", ini + "[Internet]\r\nPort=" + std::to_string(port_) + "\r\n");
    mkdir(folder_.File("Movie").c_str(), 0700);
    player_ = std::make_unique<signplayer_test::SignplayerProcess>(folder_.Path(), "player.log",
                                                                   folder_.Path() + "/sysroot", false);
    ASSERT_TRUE(player_->Started());
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port_));
  }
  std::string Log() { return folder_.Read("player.log"); }

  uint16_t port_ = 0;
  TestFolder folder_;
  std::unique_ptr<signplayer_test::SignplayerProcess> player_;
};

TEST_F(SignGatesTest, AMarkedSettingsFileKeepsItsPasswordsAndSessionsKeepApart) {
  const std::string mark = "\xEF\xBB\xBF";
  Start(mark + "[ Access ]\r\nFullPassword=" + MakePasswordHash("full words") +
        "\r\nLimitedPassword=" + MakePasswordHash("limited words") + "\r\n");
  folder_.Write("Movie/SECRET.S8B", "TOP-SECRET-CONTENT");
  {
    Client nobody(port_);
    ASSERT_TRUE(nobody.Connected());
    EXPECT_EQ(nobody.WakeUp(""), 0) << Log();
  }
  {
    // A full session opens a stored file for reading and goes.
    Client full(port_);
    ASSERT_TRUE(full.Connected());
    ASSERT_EQ(full.WakeUp("full words"), 2) << Log();
    const Bytes opened = full.Request(Cat(Cat({34}, {16, 0}), Raw("Movie/SECRET.S8B")), 32);
    ASSERT_GE(opened.size(), 5u);
    EXPECT_EQ(opened[1], 18);  // its size
  }
  Client limited(port_);
  ASSERT_TRUE(limited.Connected());
  ASSERT_EQ(limited.WakeUp("limited words"), 1) << Log();
  // The next session reads nothing of that file.
  EXPECT_EQ(limited.Request(Cat(Cat({35}, Le32(0)), {100, 0}), 33), (Bytes{33, 0, 0, 0, 0, 0, 0})) << Log();
  // A log file it sends goes to the message folder.
  const std::string name = "STEAL.LOG", data = "sent";
  limited.Send(Cat(Frame(0, Cat(Cat(Cat(Cat(Bytes{1, static_cast<uint8_t>(name.size())}, Raw(name)), Le32(0)),
                                    Cat({2}, Le32(static_cast<int32_t>(data.size())))),
                                Cat(Raw(data), {3}))),
                   Frame(-1, {})));
  EXPECT_TRUE(signplayer_test::WaitUntil([&] { return folder_.Read("Movie/" + name) == data; })) << Log();
  EXPECT_NE(access(folder_.File(name).c_str(), F_OK), 0) << Log();
}

}  // namespace
