#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "transfer/data_transfer.h"

namespace {

// A free TCP port on the loopback address.
uint16_t FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// signplayer running in a temporary folder with the PC stand-ins of the
// sign's hardware, listening on a free port.
class RunningPlayer {
 public:
  RunningPlayer() {
    char pattern[] = "/tmp/signplayer_link_XXXXXX";
    folder_ = mkdtemp(pattern);
    port_ = FreePort();
    std::ofstream(folder_ + "/signplayer.ini") << "[INTERNET]\r\nPORT=" << port_
                                                << "\r\n[SERIAL]\r\nDATAPORT=" << folder_ << "/no-data-port\r\n"
                                                << "SENSORPORT=" << folder_ << "/no-sensor-port\r\n"
                                                << "DEBUGPORT=" << folder_ << "/no-debug-port\r\n";
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(120);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      setenv("SIGN_HARDWARE", "pc", 1);
      setenv("SIGN_SYSTEM_ROOT", (folder_ + "/root").c_str(), 1);
      execl(SIGNPLAYER_PATH, "signplayer", static_cast<char*>(nullptr));
      _exit(121);
    }
  }
  ~RunningPlayer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  uint16_t Port() const { return port_; }
  bool Listening() const {
    for (int i = 0; i < 200; ++i) {
      int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port_);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(s);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

 private:
  std::string folder_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace

TEST(PlayerLinkTest, EngineWakesThePlayerAndReadsItsVersion) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  // The probe connection above is the player's one client until it sees
  // the close; give it a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  TDataTransfer pc;
  pc.UseInternet = true;
  pc.SetTargetIP("127.0.0.1");
  pc.SetTcpPort(player.Port());
  pc.TargetSignID = 257;  // the default soft ID of the player
  pc.WakeupResponse = true;
  pc.ClockFlag = 0;
  pc.Connect();
  ASSERT_TRUE(pc.Connected()) << pc.ErrorText();
  EXPECT_EQ(pc.AccessLevel(), 2);

  pc.RequestSignInfo();
  ASSERT_TRUE(pc.WaitForCompletion()) << pc.ErrorText();
  const auto& info = pc.SignInfo();
  EXPECT_EQ(std::string(info.begin() + 20, info.begin() + 40), "V1.941    2014.05.19");
  // Characters 2 to 6 of the version text are the version number.
  EXPECT_EQ(std::string(info.begin() + 21, info.begin() + 26), "1.941");
  EXPECT_EQ(info[116] | info[117] << 8, 257);
  pc.Disconnect();
}

TEST(PlayerLinkTest, WrongIdIsRefusedWithTheSignsMessage) {
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  TDataTransfer pc;
  pc.UseInternet = true;
  pc.SetTargetIP("127.0.0.1");
  pc.SetTcpPort(player.Port());
  pc.TargetSignID = 258;
  pc.WakeupResponse = true;
  pc.ClockFlag = 0;
  pc.Connect();
  EXPECT_FALSE(pc.Connected());
  EXPECT_TRUE(pc.ErrorFlag());
  pc.Disconnect();
}
