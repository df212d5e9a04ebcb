#pragma once
// The built signplayer, started as a separate process in a temporary folder
// with the PC stand-ins of the sign's hardware and listening on a free
// loopback port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace interop_test {

// A free TCP port on the loopback address.
inline uint16_t FreePort() {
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
      // No console input; what the player prints is kept for failure reports.
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      int out = open("player.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out >= 0 ? out : null, 1);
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
  // The player's program folder, with a closing '/'.
  std::string Folder() const { return folder_ + "/"; }
  // What the player printed so far.
  std::string Output() const {
    std::ifstream in(folder_ + "/player.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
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

}  // namespace interop_test
