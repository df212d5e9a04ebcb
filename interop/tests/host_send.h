#pragma once
// The PC side of the end-to-end sends: a host program folder with its
// signscheduler.ini, the transfer library's send run from it, and the
// mirror of the sign's face read back.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/wait.h"
#include "schedlink/tests/host_program.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_requests.h"

namespace interop_test {

// The soft ID the player starts with and the size of its default settings
// record: 80 columns, 2 lines of 8 rows (messages ".S8B").
inline constexpr uint16_t kPlayerSignId = 257;
inline constexpr int kSignWidth = 80;
inline constexpr int kSignLines = 2;

// The program folder of the PC program: a temporary folder that holds a
// copy of the host program, its signscheduler.ini and the files it sends.
class HostFolder {
 public:
  HostFolder() {
    char pattern[] = "/tmp/composer_send_XXXXXX";
    const char* made = mkdtemp(pattern);
    folder_ = made ? std::string(made) + "/" : std::string();
  }
  ~HostFolder() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  const std::string& Path() const { return folder_; }

 private:
  std::string folder_;
};

// signscheduler.ini of the host: TCP to the player on the loopback address.
inline void WriteSchedulerIni(const std::string& folder, uint16_t port) {
  TIniFile ini(folder + "signscheduler.ini");
  ini.WriteBool("Setup", "UseInternet", true);
  ini.WriteString("Setup", "TargetIP", "127.0.0.1");
  ini.WriteInteger("Setup", "InternetPort", port);
  ini.WriteInteger("Setup", "TargetSignID", kPlayerSignId);
  ini.WriteString("Setup", "SrcFileExt", ".S8B");
  ini.WriteInteger("Setup", "SignWidth", kSignWidth);
  ini.WriteInteger("Setup", "SignHeight", kSignLines * 8);
}

// Runs a copy of schedlink_probe from the host folder and returns what it
// printed.
inline std::string RunProbeFromHost(const std::string& host, const std::vector<std::string>& args) {
  std::vector<std::string> all{SCHEDLINK_LIBRARY};
  all.insert(all.end(), args.begin(), args.end());
  return schedlink_test::RunFromFolder(SCHEDLINK_PROBE, all, host, [] { SleepMs(10); });
}

// A binary PPM as the player's mirror writes it; empty when unreadable.
struct MirrorPicture {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 | uint8_t(rgb[i + 2]);
  }
};

inline MirrorPicture ReadMirror(const std::string& path) {
  MirrorPicture p;
  std::string bytes;
  if (FileExists(path)) {
    const std::vector<uint8_t> data = ReadWholeFile(path);
    bytes.assign(data.begin(), data.end());
  }
  int maxValue = 0, used = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxValue, &used) != 3) return {};
  p.rgb = bytes.substr(static_cast<size_t>(used) + 1);
  if (p.rgb.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3) return {};
  return p;
}


// How long a test waits for the player to do what it was asked: far above
// what that takes even on a busy machine; only a failing test waits that
// long.
constexpr uint32_t kPlayerPatienceMs = 120000;

// Waits for the condition, looking every 50 ms, kPlayerPatienceMs at most.
inline bool WaitFor(const std::function<bool()>& condition) {
  const uint64_t start = TickCountMs();
  while (!condition()) {
    if (TickCountMs() - start > kPlayerPatienceMs) return false;
    SleepMs(50);
  }
  return true;
}

// A PC connection to the player, as the sign dialogs make it.
class PlayerConnection {
 public:
  explicit PlayerConnection(uint16_t port) {
    pc_.UseInternet = true;
    pc_.SetTargetIP("127.0.0.1");
    pc_.SetTcpPort(port);
    pc_.TargetSignID = kPlayerSignId;
    pc_.WakeupResponse = true;
    pc_.ClockFlag = 0;
  }
  ~PlayerConnection() { pc_.Disconnect(); }
  // The player serves one client at a time and may still be closing the
  // last one: a few tries.
  bool Connect() {
    for (int i = 0; i < 5; ++i) {
      pc_.ClearError();
      pc_.Connect();
      if (pc_.Connected()) return true;
      pc_.Disconnect();
      SleepMs(300);
    }
    return false;
  }
  // Asks for the play information until the player names the message, for
  // at most timeoutMs; returns the last name reported.
  std::string WaitForPlaying(const std::string& name, uint32_t timeoutMs) {
    const uint64_t start = TickCountMs();
    std::string last;
    while (TickCountMs() - start < timeoutMs) {
      requests_.PlayInfo = TPlayInfo();
      if (requests_.RequestPlayInfo()) {
        last = requests_.PlayInfo.Name;
        if (last == name) break;
      }
      pc_.Delay(200);
    }
    return last;
  }
  // The engine itself, for a send of files.
  TDataTransfer& Engine() { return pc_; }
  // The requests of the sign dialogs over this connection.
  TSignRequests& Requests() { return requests_; }
  // The key given when the sign asks for a password.
  void SetAccessKey(const std::string& key) { pc_.AccessKey = key; }
  const TPlayInfo& PlayInfo() const { return requests_.PlayInfo; }
  // Stamp and size of a stored file as the send routine asks for them.
  bool QueryFile(const std::string& path, int32_t& stamp, int32_t& size) {
    return requests_.QueryRemoteFile(path, stamp, size);
  }
  std::string ErrorText() const { return pc_.ErrorText(); }

 private:
  TDataTransfer pc_;
  TSignRequests requests_{pc_};
};

}  // namespace interop_test
