#pragma once
// The built signplayer program started as a separate process in a folder of
// its own, with the PC stand-ins of the sign's hardware. Shared by the
// player's own program test and by the tests that run the PC programs
// against the player. Needs SIGNPLAYER_PATH.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace signplayer_test {

// A free TCP port on the loopback address, kept for this test process.
// It is taken below the range the kernel hands out for outgoing
// connections, so no client socket of another test takes it between this
// call and the player's bind; a lock file per port, held until the process
// ends, keeps two test processes from choosing the same one.
inline uint16_t FreePort() {
  int low = 32768;
  if (FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    int high = 0;
    if (std::fscanf(range, "%d %d", &low, &high) != 2) low = 32768;
    std::fclose(range);
  }
  const int first = 10000;
  const int count = low - first > 1000 ? low - first : 20000;
  ::mkdir("/tmp/signplayer-test-ports", 0777);
  static unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u;
  for (int attempt = 0; attempt < 4 * count; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    const uint16_t port = static_cast<uint16_t>(first + static_cast<int>((seed >> 8) % static_cast<unsigned>(count)));
    const std::string mark = "/tmp/signplayer-test-ports/" + std::to_string(port);
    const int held = ::open(mark.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (held < 0) continue;
    if (::flock(held, LOCK_EX | LOCK_NB) != 0) {
      ::close(held);
      continue;
    }
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    if (free) return port;  // the lock stays held until the process ends
    ::close(held);
  }
  return 0;
}

// A connected TCP socket to the loopback port, or -1.
inline int ConnectLoopback(uint16_t port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// How long a test waits for the player to start or to end: far above what
// a start or an end takes even on a busy machine; only a failing test waits
// that long.
constexpr std::chrono::seconds kPlayerPatience{60};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// True once the condition holds (asked every 25 ms, kPlayerPatience at
// most).
template <class Condition>
bool WaitUntil(const Condition& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPlayerPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return condition();
}

// True once a connection to the loopback port succeeds (kPlayerPatience at
// most).
inline bool WaitUntilListening(uint16_t port) {
  const auto deadline = std::chrono::steady_clock::now() + kPlayerPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

class SignplayerProcess {
 public:
  // Starts the player in `folder` (its program folder), printing into the
  // file `outputName` there, with the sign's system files under
  // `systemRoot`. With a console, its standard input is a pipe the test
  // writes to (Console()); without, it reads nothing.
  SignplayerProcess(const std::string& folder, const std::string& outputName, const std::string& systemRoot,
                    bool withConsole) {
    Start(folder, outputName, systemRoot, withConsole, {SIGNPLAYER_PATH}, {});
  }
  // Runs `command` (a program and its arguments, such as the sign's start
  // script, which runs the player as SIGNPLAYER) the same way, with
  // `environment` ("NAME=value") added, in a process group of its own that
  // ends with it.
  SignplayerProcess(const std::string& folder, const std::string& outputName, const std::string& systemRoot,
                    const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    group_ = true;
    Start(folder, outputName, systemRoot, false, command, environment);
  }
  SignplayerProcess(const SignplayerProcess&) = delete;
  SignplayerProcess& operator=(const SignplayerProcess&) = delete;

  // Asks a player still running to end (SIGTERM, then SIGKILL once
  // kPlayerPatience has passed).
  ~SignplayerProcess() {
    if (console_ >= 0) close(console_);
    if (pid_ <= 0) return;
    const pid_t target = group_ ? -pid_ : pid_;
    kill(target, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kPlayerPatience;
    while (waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(target, SIGKILL);
      waitpid(pid_, &status, 0);
    } else if (group_) {
      kill(target, SIGKILL);  // what the command left running
    }
  }

  // Ends the player at once, as a power cut would (SIGKILL).
  void Kill() {
    if (pid_ <= 0) return;
    kill(group_ ? -pid_ : pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  bool Started() const { return pid_ > 0; }
  // Sends the player a signal; kill's result.
  int Signal(int number) { return pid_ > 0 ? kill(pid_, number) : -1; }
  // True while the player has not ended.
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  // The write end of the console pipe, or -1.
  int Console() const { return console_; }

  // The exit code once the player has ended by itself (kPlayerPatience at
  // most), or -1.
  int WaitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + kPlayerPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

 private:
  void Start(const std::string& folder, const std::string& outputName, const std::string& systemRoot, bool withConsole,
             const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    int in[2] = {-1, -1};
    if (withConsole && pipe(in) != 0) return;
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const bool group = group_;
    pid_ = fork();
    if (pid_ == 0) {
      // A test that dies leaves no player behind holding its output.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(122);
      if (group) setpgid(0, 0);
      if (chdir(folder.c_str()) != 0) _exit(120);
      int null = open("/dev/null", O_RDWR);
      dup2(withConsole ? in[0] : null, 0);
      if (withConsole) close(in[1]);
      int out = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out >= 0 ? out : null, 1);
      setenv("SIGN_HARDWARE", "pc", 1);
      setenv("SIGN_SYSTEM_ROOT", systemRoot.c_str(), 1);
      for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
      execv(argv[0], argv.data());
      _exit(121);
    }
    if (withConsole) {
      close(in[0]);
      console_ = in[1];
    }
  }

  pid_t pid_ = -1;
  int console_ = -1;
  bool group_ = false;
};

}  // namespace signplayer_test
