// The built player's gates as a raw client of the protocol meets them, over
// its real TCP port: a settings file as editors save it keeps its
// passwords or lets nobody in, a limited session reads nothing a full one
// opened before it, a file it sends lands among the media, never among the
// program's own files, and every code of a command file and every request
// is taken or refused as the sign's tables say, at each level.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/content/password_hash.h"
#include "player/system/access_levels.h"
#include "player/system/player_process.h"
#include "player/system/tests/access_walk.h"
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
  // The wake-up of a sign that asks for no password: true when accepted.
  bool WakeUpOpen() {
    Send(Frame(-2, {6, 0, 0}));
    return !Await(-2, 254).empty();
  }

  // What the sign sent in answer to some bytes: its refusals (replies 23),
  // the reason it gave (control message 21), and whether it answered the
  // end packet.
  struct Answer {
    int refusals = 0;
    std::string reason;
    int accepted = 0;
    // Acknowledgements by packet number (251).
    int numbered = 0;
  };
  // Sends `bytes` and then asks for the sign information, whose answer
  // comes after all the bytes caused: the packets before it.
  Answer Exchange(const Bytes& bytes) {
    Send(Cat(bytes, Frame(-2, {24})));
    Answer out;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      while (pending_.size() >= 16) {
        const size_t n = static_cast<size_t>(pending_[6] | pending_[7] << 8);
        if (pending_.size() < 16 + n) break;
        const int32_t number = static_cast<int32_t>(static_cast<uint32_t>(pending_[10]) | uint32_t{pending_[11]} << 8 |
                                                    uint32_t{pending_[12]} << 16 | uint32_t{pending_[13]} << 24);
        const Bytes data(pending_.begin() + 14, pending_.begin() + 14 + static_cast<long>(n));
        pending_.erase(pending_.begin(), pending_.begin() + 16 + static_cast<long>(n));
        if (number != -2 || data.empty()) continue;
        if (data[0] == 25) return out;
        if (data == Bytes{23}) ++out.refusals;
        if (data == Bytes{254}) ++out.accepted;
        if (data[0] == 251) ++out.numbered;
        if (data[0] == 21 && data.size() >= 5) {
          const size_t length = std::min<size_t>(data[1] | data[2] << 8, data.size() - 5);
          out.reason.assign(data.begin() + 5, data.begin() + 5 + static_cast<long>(length));
        }
      }
      pollfd p{socket_, POLLIN, 0};
      const bool more = std::chrono::steady_clock::now() < end && poll(&p, 1, 50) >= 0;
      uint8_t buffer[8192];
      const ssize_t got = more && (p.revents & POLLIN) ? recv(socket_, buffer, sizeof buffer, 0) : 0;
      if (!more || ((p.revents & POLLIN) && got <= 0)) {
        ADD_FAILURE() << "the sign did not answer";
        return out;
      }
      if (got > 0) pending_.insert(pending_.end(), buffer, buffer + got);
    }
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
    Launch();
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port_));
  }
  // Starts the player on the folder as it is, printing into player.log.
  void Launch() {
    player_.reset();
    player_ = std::make_unique<signplayer_test::SignplayerProcess>(folder_.Path(), "player.log",
                                                                   folder_.Path() + "/sysroot", false);
    ASSERT_TRUE(player_->Started());
  }
  std::string Log() { return folder_.Read("player.log"); }
  // The files of the message folder whose name starts with `prefix`.
  std::vector<std::string> MessageFiles(const std::string& prefix) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder_.File("Movie").c_str());
    while (const dirent* e = dir ? readdir(dir) : nullptr)
      if (std::string(e->d_name).rfind(prefix, 0) == 0) out.push_back(e->d_name);
    if (dir) closedir(dir);
    return out;
  }

  // A transfer of the PC: packet 0 holding the bytes, then the end packet.
  static Bytes Transfer(const std::string& bytes) { return Cat(Frame(0, Raw(bytes)), Frame(-1, {})); }
  // The files a session below full access must never change.
  void WriteGuardedFiles() {
    folder_.Write("Movie/K.S8B", "keep");
    folder_.Write("Movie/UpdateSign.tar", "firmware");
  }
  void ExpectGuardedFilesKept() {
    EXPECT_EQ(folder_.Read("Movie/K.S8B"), "keep") << Log();
    EXPECT_EQ(folder_.Read("Movie/UpdateSign.tar"), "firmware") << Log();
    EXPECT_NE(access(folder_.File("Movie/gone.txt").c_str(), F_OK), 0);
    EXPECT_NE(access(folder_.File("gone.txt").c_str(), F_OK), 0);
  }
  // Every code of a command file (0 to 255) and every request of the
  // command mode, sent by a session of `level`: what the sign's tables let
  // the level send is taken, the rest is refused with three replies 23 and
  // the reason. A session of full access sends each code the sign runs
  // with a code no session may send behind it, so that the check reads the
  // record whole and nothing stops, resizes or reboots the sign under test.
  void Walk(Client& client, uint8_t level) {
    for (int code = 0; code < 256; ++code) {
      const bool allowed = access_walk::ExpectedCommandLevel(code) <= level;
      for (const bool trailing : {false, true}) {
        if (trailing && (!allowed || access_walk::Stops(code))) continue;
        if (!trailing && allowed && level == kFullAccess) continue;
        const std::string file =
            access_walk::Record(code) + (trailing ? std::string(1, static_cast<char>(access_walk::kNeverTaken)) : "");
        const Client::Answer answer = client.Exchange(Transfer(access_walk::FileRecord("Control.cmd", file)));
        const bool taken = allowed && !trailing;
        EXPECT_EQ(answer.refusals, taken ? 0 : 3) << "command " << code << (trailing ? " and 14" : "");
        EXPECT_EQ(answer.reason, taken ? "" : access_walk::CommandReason(access_walk::RefusedCode(code, trailing)))
            << "command " << code;
      }
    }
    for (int code = 0; code < 256; ++code) {
      if (code == 1) continue;
      const bool allowed = access_walk::ExpectedRequestLevel(code) <= level;
      const Client::Answer answer = client.Exchange(Transfer(access_walk::Request(code)));
      EXPECT_EQ(answer.refusals, allowed ? 0 : 3) << "request " << code;
      EXPECT_EQ(answer.reason, allowed ? "" : access_walk::RequestReason(code)) << "request " << code;
      if (code == 37) {
        EXPECT_EQ(access(folder_.File("Movie/K.S8B").c_str(), F_OK) == 0, !allowed) << Log();
        WriteGuardedFiles();
      }
    }
    // The firmware package needs full access.
    const Client::Answer answer = client.Exchange(Transfer(access_walk::FileRecord("UpdateSign.tar", "other")));
    EXPECT_EQ(answer.refusals, level < kFullAccess ? 3 : 0);
    if (level == kFullAccess) WriteGuardedFiles();
  }

  uint16_t port_ = 0;
  TestFolder folder_;
  std::unique_ptr<signplayer_test::SignplayerProcess> player_;
};

// A limited session after a full one gets nothing the full one held: the
// stored file it opened, the listing in the answer buffer, its
// acknowledgements by number, the message it began to send. A file the
// limited session sends lands among the media.
TEST_F(SignGatesTest, ASessionAfterAFullOneGetsNothingItHeld) {
  Start("[Access]\r\nFullPassword=" + MakePasswordHash("full words") +
        "\r\nLimitedPassword=" + MakePasswordHash("limited words") + "\r\n");
  folder_.Write("Movie/SECRET.S8B", "TOP-SECRET-CONTENT");
  {
    Client nobody(port_);
    ASSERT_TRUE(nobody.Connected());
    EXPECT_EQ(nobody.WakeUp(""), 0) << Log();
  }
  {
    // A full session opens a stored file for reading, lists the folders
    // into the answer buffer, asks for numbered acknowledgements, starts
    // a message, and goes.
    Client full(port_);
    ASSERT_TRUE(full.Connected());
    ASSERT_EQ(full.WakeUp("full words"), 2) << Log();
    const Bytes opened = full.Request(Cat(Cat({34}, {16, 0}), Raw("Movie/SECRET.S8B")), 32);
    ASSERT_GE(opened.size(), 5u);
    EXPECT_EQ(opened[1], 18);  // its size
    EXPECT_EQ(full.Exchange(Transfer("\x1D")).refusals, 0);
    full.Send(Frame(-2, {26, 1}));
    const std::string news = access_walk::FileRecord("NEWS.S8B", std::string(100, 'n')).substr(0, 30);
    EXPECT_EQ(full.Exchange(Frame(0, Raw(news))).numbered, 1);
  }
  Client limited(port_);
  ASSERT_TRUE(limited.Connected());
  ASSERT_EQ(limited.WakeUp("limited words"), 1) << Log();
  // The next session reads nothing of that file or of the answer buffer,
  // is acknowledged as a PC that asked for nothing, and the message half
  // received is gone.
  EXPECT_EQ(limited.Request(Cat(Cat({35}, Le32(0)), {100, 0}), 33), (Bytes{33, 0, 0, 0, 0, 0, 0})) << Log();
  EXPECT_EQ(limited.Request({27}, 30), (Bytes{30, 0, 0, 0, 0})) << Log();
  EXPECT_EQ(limited.Request(Cat(Cat({28}, Le32(0)), {100, 0}), 31), (Bytes{31, 0, 0, 0, 0, 0, 0})) << Log();
  const Client::Answer status = limited.Exchange(Transfer("\x0D"));
  EXPECT_EQ(status.numbered, 0);
  EXPECT_GE(status.accepted, 2);
  EXPECT_TRUE(MessageFiles("temp").empty()) << Log();
  // A log file it sends goes to the message folder.
  const std::string name = "STEAL.LOG", data = "sent";
  limited.Send(Cat(Frame(0, Cat(Cat(Cat(Cat(Bytes{1, static_cast<uint8_t>(name.size())}, Raw(name)), Le32(0)),
                                    Cat({2}, Le32(static_cast<int32_t>(data.size())))),
                                Cat(Raw(data), {3}))),
                   Frame(-1, {})));
  EXPECT_TRUE(signplayer_test::WaitUntil([&] { return folder_.Read("Movie/" + name) == data; })) << Log();
  EXPECT_NE(access(folder_.File(name).c_str(), F_OK), 0) << Log();
}

// The settings file as operators' editors save it, read by the built
// player: a byte-order mark, blanks inside the brackets, CR LF line ends and
// tabs keep the password, and so do CR line ends; a password key outside
// [Access], given twice, or any line of [Access] not read as a password
// key lets no client in, with a line in the log, and a limited password
// alone is logged. The start never takes a password off the disk. Each sign is tried by a client with the right key and one with an
// empty key.
TEST(SignSettingsGateTest, EverySettingsFileVariantFailsClosed) {
  const std::string hash = MakePasswordHash("right key");
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string text;
    int rightKey, emptyKey;  // the level granted; -1: no password asked
    const char* logged;
  };
  const Case cases[] = {
      {"no passwords", "", -1, -1, nullptr},
      {"plain", "[Access]\nFullPassword=" + hash + "\n", 2, 0, nullptr},
      {"byte-order mark", mark + "[Access]\nFullPassword=" + hash + "\n", 2, 0, nullptr},
      {"spaced brackets", "[ Access ]\nFullPassword=" + hash + "\n", 2, 0, nullptr},
      {"CR LF", mark + "[ access ]\r\nFullPassword = " + hash + " \r\n", 2, 0, nullptr},
      {"tabs", "[\tAccess\t]\n\tFullPassword\t=\t" + hash + "\t\n", 2, 0, nullptr},
      {"CR line ends", "[Access]\rFullPassword=" + hash + "\r", 2, 0, nullptr},
      {"key on the section's line", "[Access] FullPassword=" + hash + "\n", 0, 0, "is not read as FullPassword"},
      {"key in another section", "[Display]\nFullPassword=" + hash + "\n", 0, 0, "FULLPASSWORD stands in [DISPLAY]"},
      {"key before any section", mark + "FullPassword=" + hash + "\n[Access]\n", 0, 0, "FULLPASSWORD stands in []"},
      {"key given twice, the second empty", "[Access]\nFullPassword=" + hash + "\n[Display]\n[Access]\nFullPassword=\n",
       0, 0, "FULLPASSWORD is given 2 times"},
      {"password line without =", "[Access]\nFullPassword: " + hash + "\n", 0, 0,
       "is not read as FullPassword or LimitedPassword"},
      // A sign that can never give full access says so.
      {"limited password only", "[Access]\nLimitedPassword=" + hash + "\n", 1, 0,
       "only the LimitedPassword lets a client in: no client can be given full access"},
      // A password in the clear lets nobody in with it; the log says what
      // the other password still does.
      {"limited password in the clear", "[Access]\nFullPassword=" + hash + "\nLimitedPassword=right key\n", 2, 0,
       "LimitedPassword is not a password hash"},
      {"full password in the clear", "[Access]\nFullPassword=right key\nLimitedPassword=" + hash + "\n", 1, 0,
       "no client can be given full access"},
      {"full password alone in the clear", "[Access]\nFullPassword=right key\n", 0, 0,
       "FullPassword is not a password hash"},
  };
  struct Sign {
    TestFolder folder;
    uint16_t port = signplayer_test::FreePort();
    std::unique_ptr<signplayer_test::SignplayerProcess> player;
  };
  // All signs start at once; each is tried once it listens.
  std::vector<std::unique_ptr<Sign>> signs;
  for (const Case& c : cases) {
    auto sign = std::make_unique<Sign>();
    sign->folder.Write("signplayer.ini", c.text + "\r\n[Internet]\r\nPort=" + std::to_string(sign->port) + "\r\n");
    sign->player = std::make_unique<signplayer_test::SignplayerProcess>(sign->folder.Path(), "player.log",
                                                                        sign->folder.Path() + "/sysroot", false);
    signs.push_back(std::move(sign));
  }
  for (size_t i = 0; i < signs.size(); ++i) {
    const Case& c = cases[i];
    Sign& sign = *signs[i];
    SCOPED_TRACE(c.name);
    const auto log = [&sign] { return sign.folder.Read("player.log"); };
    ASSERT_TRUE(signplayer_test::WaitUntilListening(sign.port)) << log();
    for (const auto& attempt : {std::make_pair("right key", c.rightKey), std::make_pair("", c.emptyKey)}) {
      Client client(sign.port);
      ASSERT_TRUE(client.Connected());
      if (attempt.second < 0) {
        EXPECT_TRUE(client.WakeUpOpen()) << log();
      } else {
        EXPECT_EQ(client.WakeUp(attempt.first), attempt.second) << attempt.first << "\n" << log();
      }
    }
    if (c.logged) {
      EXPECT_TRUE(signplayer_test::Contains(log(), c.logged)) << log();
    }
    // Only a sign that lets nobody in says so.
    EXPECT_EQ(signplayer_test::Contains(log(), "no client can log in"), c.rightKey == 0) << log();
    EXPECT_EQ(signplayer_test::Contains(sign.folder.Read("signplayer.ini"), hash),
              signplayer_test::Contains(c.text, hash));
  }
}

// The settings file is found in whatever spelling the PC wrote it: its
// password holds, its port is the one listened on, no empty second file
// stands beside it, and its password hash is left for the owner's eyes
// only. Two spellings at once are not guessed between: the player does
// not start and names both.
TEST(SignSettingsGateTest, TheSettingsFileHoldsInAnySpelling) {
  const std::string hash = MakePasswordHash("right key");
  const std::vector<std::vector<std::string>> cases = {
      {"signplayer.ini"}, {"SIGNPLAYER.INI"}, {"SignPlayer.ini"}, {"SignPlayer.ini", "signplayer.ini"}};
  struct Sign {
    TestFolder folder;
    uint16_t port = signplayer_test::FreePort();
    std::unique_ptr<signplayer_test::SignplayerProcess> player;
  };
  const auto text = [&hash](const Sign& sign) {
    return "[ACCESS]\r\nFULLPASSWORD=" + hash + "\r\n[INTERNET]\r\nPORT=" + std::to_string(sign.port) + "\r\n";
  };
  std::vector<std::unique_ptr<Sign>> signs;
  for (const std::vector<std::string>& names : cases) {
    auto sign = std::make_unique<Sign>();
    for (const std::string& name : names) {
      sign->folder.Write(name, text(*sign));
      ASSERT_EQ(chmod(sign->folder.File(name).c_str(), 0644), 0);
    }
    sign->player = std::make_unique<signplayer_test::SignplayerProcess>(sign->folder.Path(), "player.log",
                                                                        sign->folder.Path() + "/sysroot", false);
    signs.push_back(std::move(sign));
  }
  for (size_t i = 0; i < signs.size(); ++i) {
    const std::vector<std::string>& names = cases[i];
    Sign& sign = *signs[i];
    SCOPED_TRACE(names.back());
    const auto log = [&sign] { return sign.folder.Read("player.log"); };
    if (names.size() == 1) {
      ASSERT_TRUE(signplayer_test::WaitUntilListening(sign.port)) << log();
      Client client(sign.port);
      ASSERT_TRUE(client.Connected());
      EXPECT_EQ(client.WakeUp(""), 0) << log();
    } else {
      EXPECT_EQ(sign.player->WaitForExit(), kExitSettingsUnclear) << log();
      for (const std::string& name : names) EXPECT_TRUE(signplayer_test::Contains(log(), "/" + name)) << log();
    }
    // Only the files written stand there; one the player started from is
    // owner-only, the others are as they were.
    std::vector<std::string> found;
    DIR* dir = opendir(sign.folder.Path().c_str());
    while (const dirent* e = dir ? readdir(dir) : nullptr)
      if (strcasecmp(e->d_name, "signplayer.ini") == 0) found.emplace_back(e->d_name);
    if (dir) closedir(dir);
    std::sort(found.begin(), found.end());
    std::vector<std::string> written = names;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(found, written);
    for (const std::string& name : names) {
      struct stat st {};
      ASSERT_EQ(stat(sign.folder.File(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, names.size() == 1 ? 0600u : 0644u) << name;
      EXPECT_EQ(sign.folder.Read(name), text(sign)) << name;
    }
  }
}

// A sign stopped at any moment (at once after its start, while a message is
// received, while one loads) comes back at its next start: it listens, its
// face is drawn anew, its password still holds, and the message cut off is
// neither installed nor left behind.
TEST_F(SignGatesTest, ASignStoppedAtAnyMomentComesBackListeningShowingAndLocked) {
  Start("[Access]\r\nFullPassword=" + MakePasswordHash("full words") + "\r\n[Display]\r\nMirrorFile=face.ppm\r\n");
  const auto face = [this] {
    struct stat st {};
    return stat(folder_.File("face.ppm").c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const std::string message = access_walk::FileRecord("BIG.S8B", std::string(200000, 'b'));
  std::unique_ptr<Client> sender;
  struct Moment {
    const char* name;
    std::function<void()> reach;
  };
  const std::vector<Moment> moments = {
      {"at once after the start",
       [&] {
         player_->Kill();
         Launch();
       }},
      {"while a message is received",
       [&] {
         ASSERT_TRUE(signplayer_test::WaitUntilListening(port_));
         sender = std::make_unique<Client>(port_);
         ASSERT_EQ(sender->WakeUp("full words"), 2) << Log();
         sender->Send(Cat(Frame(-2, Cat({15}, Le32(100))), Frame(0, Raw(message.substr(0, 2048)))));
         ASSERT_TRUE(signplayer_test::WaitUntil([&] { return !MessageFiles("temp").empty(); })) << Log();
       }},
      {"while a message loads",
       [&] {
         player_->Kill();
         Launch();
         ASSERT_TRUE(signplayer_test::WaitUntil([&] { return signplayer_test::Contains(Log(), "[CheckExist]"); }));
       }},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    moment.reach();
    const ino_t before = face();
    player_->Kill();
    sender.reset();
    Launch();
    ASSERT_TRUE(signplayer_test::WaitUntilListening(port_)) << Log();
    EXPECT_TRUE(signplayer_test::WaitUntil([&] { return face() != 0 && face() != before; })) << Log();
    {
      Client nobody(port_);
      ASSERT_TRUE(nobody.Connected());
      EXPECT_EQ(nobody.WakeUp(""), 0) << Log();
    }
    {
      Client full(port_);
      ASSERT_TRUE(full.Connected());
      EXPECT_EQ(full.WakeUp("full words"), 2) << Log();
    }
    EXPECT_TRUE(MessageFiles("temp").empty()) << Log();
    EXPECT_TRUE(MessageFiles("BIG").empty()) << Log();
    EXPECT_TRUE(MessageFiles("big").empty()) << Log();
  }
}

// A client with a wrong key, one with the limited key and one with the full
// key each send every code of a command file and every request: the first
// is answered nothing, the limited one is refused all that needs full
// access (a file pair of code 6 that would move a message, request 37 that
// would delete one, the firmware package) with the reason, and nothing
// reaches the sign that no session may send.
TEST_F(SignGatesTest, EveryCodeAndRequestAtEachLevel) {
  Start("[Access]\r\nFullPassword=" + MakePasswordHash("full words") +
        "\r\nLimitedPassword=" + MakePasswordHash("limited words") + "\r\n");
  WriteGuardedFiles();
  {
    Client wrong(port_);
    ASSERT_TRUE(wrong.Connected());
    ASSERT_EQ(wrong.WakeUp("wrong words"), 0) << Log();
    Bytes all;
    for (int code = 0; code < 256; ++code) {
      all = Cat(all, Transfer(access_walk::FileRecord("Control.cmd", access_walk::Record(code))));
      if (code != 1) all = Cat(all, Transfer(access_walk::Request(code)));
    }
    wrong.Send(all);
  }
  for (const auto& session : {std::make_pair("limited words", kLimitedAccess), std::make_pair("full words", kFullAccess)}) {
    SCOPED_TRACE(session.first);
    Client client(port_);
    ASSERT_TRUE(client.Connected());
    ASSERT_EQ(client.WakeUp(session.first), session.second) << Log();
    if (session.second == kLimitedAccess) {
      // The sign serves one client at a time: the one with the wrong key
      // is done, and it left nothing.
      EXPECT_NE(access(folder_.File("control.tmp").c_str(), F_OK), 0) << Log();
      ExpectGuardedFilesKept();
    }
    Walk(client, session.second);
    ExpectGuardedFilesKept();
  }
  EXPECT_TRUE(player_->Running()) << Log();
}

// A sign without passwords gives every client full access, and still
// refuses what no session may send.
TEST_F(SignGatesTest, EveryCodeAndRequestWithoutPasswords) {
  Start("");
  WriteGuardedFiles();
  Client client(port_);
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.WakeUpOpen()) << Log();
  Walk(client, kFullAccess);
  ExpectGuardedFilesKept();
  EXPECT_TRUE(player_->Running()) << Log();
}

}  // namespace
