#pragma once
// The built signplayer, started as a separate process in a temporary folder
// with the PC stand-ins of the sign's hardware and listening on a free
// loopback port.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "player/system/tests/signplayer_process.h"

namespace interop_test {

using signplayer_test::FreePort;

// signplayer running in a temporary folder with the PC stand-ins of the
// sign's hardware, listening on a free port.
class RunningPlayer {
 public:
  // With a font folder, the sign's built-in fonts are copied from it into
  // the program folder and the player mirrors its screen into Mirror();
  // moreIni goes at the end of its signplayer.ini.
  explicit RunningPlayer(const std::string& fontFolder = std::string(), const std::string& moreIni = std::string()) {
    char pattern[] = "/tmp/signplayer_link_XXXXXX";
    folder_ = mkdtemp(pattern);
    port_ = FreePort();
    std::ofstream ini(folder_ + "/signplayer.ini");
    ini << "[INTERNET]\r\nPORT=" << port_ << "\r\n[SERIAL]\r\nDATAPORT=" << folder_ << "/no-data-port\r\n"
        << "SENSORPORT=" << folder_ << "/no-sensor-port\r\n"
        << "DEBUGPORT=" << folder_ << "/no-debug-port\r\n";
    if (!fontFolder.empty()) {
      ini << "[DISPLAY]\r\nMIRRORFILE=" << Mirror() << "\r\n";
      for (const auto& entry : std::filesystem::directory_iterator(fontFolder))
        if (entry.path().extension() == ".PTN")
          std::filesystem::copy_file(entry.path(), folder_ + "/" + entry.path().filename().string());
    }
    ini << moreIni;
    ini.close();
    // No console input; what the player prints is kept for failure reports.
    process_ = std::make_unique<signplayer_test::SignplayerProcess>(folder_, "player.out", folder_ + "/root", false);
  }
  ~RunningPlayer() {
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // Ends the player and starts it again in the same folder, as a reboot
  // of the sign does; what it prints starts afresh.
  void Restart() {
    process_.reset();
    process_ = std::make_unique<signplayer_test::SignplayerProcess>(folder_, "player.out", folder_ + "/root", false);
  }
  // Kills the player at once (SIGKILL), as a power cut would; Restart()
  // starts it again.
  void PowerCut() { process_->Kill(); }
  // The exit code once the player has ended by itself (a minute at most),
  // or -1.
  int WaitForExit() { return process_->WaitForExit(); }
  uint16_t Port() const { return port_; }
  // The player's program folder, with a closing '/'.
  std::string Folder() const { return folder_ + "/"; }
  // What the player printed so far.
  std::string Output() const {
    std::ifstream in(folder_ + "/player.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The mirror of the sign's face (a binary PPM of the sign's size).
  std::string Mirror() const { return folder_ + "/face.ppm"; }
  bool Listening() const { return signplayer_test::WaitUntilListening(port_); }

 private:
  std::string folder_;
  uint16_t port_ = 0;
  std::unique_ptr<signplayer_test::SignplayerProcess> process_;
};

}  // namespace interop_test
