#pragma once
// A link that breaks in the middle of one file: a TCP relay on the loopback
// address between a PC program and the player. It passes everything both
// ways, frame by frame, until the PC begins to send the file (the first
// data packet of a transfer opens with the file's record: tag 1, the
// name's length and the name). From then on it cuts the connection (both
// sides) at the PC's next data packet, on that connection and on every new
// one, until the PC begins another file: the PC may reconnect as often as
// it likes, the file never gets through, and the files after it would.
// It can cut instead at a control request of the PC (a reading: the
// answer never comes), or at a request of a sign dialog (CutAtAsk), and it can hold the frame it would cut at until the
// test lets it cut (HoldBeforeCut, Holding, Cut), so that the test acts
// while the transfer's windows are up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/tests/silent_listener.h"

#include "player/system/tests/signplayer_process.h"
#include "transfer/transfer_packet.h"

namespace interop_test {

class CuttingRelay {
 public:
  // Relays to the player's port; breaks in the file `cutFile` (a name as
  // the PC sends it).
  CuttingRelay(uint16_t playerPort, const std::string& cutFile) : playerPort_(playerPort), cutFile_(cutFile) {
    port_ = ListenOnLoopback(listener_);
    thread_ = std::thread([this] { Run(); });
  }
  ~CuttingRelay() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  CuttingRelay(const CuttingRelay&) = delete;
  CuttingRelay& operator=(const CuttingRelay&) = delete;

  uint16_t Port() const { return port_; }
  // Cuts at the PC's control request with that code (and not in a file).
  void CutAtRequest(uint8_t code) { cutRequest_ = code; }
  // Cuts at the PC's request of a sign dialog with that code (the first
  // byte of a data packet 0: a block of a file it fetches, a listing...).
  void CutAtAsk(uint8_t code) { cutAsk_ = code; }
  // Holds the frame it would cut at, passing nothing more, until CutNow.
  void HoldBeforeCut() { hold_ = true; }
  // Whether a frame is held.
  bool Holding() const { return held_; }
  // Lets the held frame be cut.
  void CutNow() { hold_ = false; }
  // Holds the PC's first control message (its wake-up), until Pass.
  void HoldFirstRequest() {
    cutRequest_ = kAnyRequest;
    hold_ = true;
  }
  // Lets the held frame and everything after it through, cutting nothing.
  void Pass() {
    cutRequest_ = -1;
    cutAsk_ = -1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cutFile_.clear();
      breaking_ = false;
    }
    hold_ = false;
  }
  // How often the link was cut.
  int Cuts() const { return cuts_; }
  // Whether the PC began to send the file (a name as it sends it).
  bool Began(const std::string& file) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return begun_.count(file) > 0;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int pc = accept(listener_, nullptr, nullptr);
      if (pc < 0) continue;
      const int sign = signplayer_test::ConnectLoopback(playerPort_);
      if (sign >= 0) Serve(pc, sign);
      close(pc);
      if (sign >= 0) close(sign);
    }
  }

  static bool SendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
      const ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
      if (w <= 0) return false;
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }

  static constexpr int kAnyRequest = 256;

  bool Breaking() {
    std::lock_guard<std::mutex> lock(mutex_);
    return breaking_;
  }

  static int32_t PacketNumber(const std::string& frame) {
    return static_cast<int32_t>(static_cast<uint8_t>(frame[10]) | static_cast<uint8_t>(frame[11]) << 8 |
                                static_cast<uint8_t>(frame[12]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(frame[13])) << 24);
  }

  // The name a data packet 0 begins to send, or "" for any other frame.
  static std::string FileBegun(const std::string& frame) {
    if (PacketNumber(frame) != 0 || frame.size() < kTransferHeaderSize + 2 || frame[kTransferHeaderSize] != 1) return std::string();
    const size_t length = static_cast<uint8_t>(frame[kTransferHeaderSize + 1]);
    return frame.substr(kTransferHeaderSize + 2, length);
  }

  // Passes the PC's whole frames to the sign; false when the link is cut.
  bool PassFrames(std::string& fromPc, int sign) {
    while (fromPc.size() >= kTransferHeaderSize) {
      const size_t length = static_cast<uint8_t>(fromPc[6]) | static_cast<uint8_t>(fromPc[7]) << 8;
      const size_t size = length + kTransferFrameOverhead;
      if (fromPc.size() < size) return true;
      const std::string frame = fromPc.substr(0, size);
      fromPc.erase(0, size);
      const std::string begun = FileBegun(frame);
      const bool data = static_cast<uint8_t>(frame[13]) < 0x80;  // a packet number of 0 or more
      const bool request = PacketNumber(frame) == kPacketControl && frame.size() > kTransferHeaderSize &&
                           (cutRequest_ == kAnyRequest ||
                            static_cast<uint8_t>(frame[kTransferHeaderSize]) == cutRequest_);
      const bool ask = cutAsk_ >= 0 && PacketNumber(frame) == 0 && frame.size() > kTransferHeaderSize &&
                       static_cast<uint8_t>(frame[kTransferHeaderSize]) == cutAsk_;
      if (!begun.empty() && !ask) {
        std::lock_guard<std::mutex> lock(mutex_);
        begun_.insert(begun);
        breaking_ = begun == cutFile_;
      } else if ((data && Breaking()) || request || ask) {
        if (hold_) {
          held_ = true;
          fromPc.insert(0, frame);
          return true;
        }
        ++cuts_;
        return false;
      }
      if (!SendAll(sign, frame.data(), frame.size())) return false;
    }
    return true;
  }

  // One connection, until either side closes it or it is cut.
  void Serve(int pc, int sign) {
    std::string fromPc;
    while (!stop_) {
      pollfd p[2] = {{pc, POLLIN, 0}, {sign, POLLIN, 0}};
      if (poll(p, 2, 50) <= 0) {
        // A held frame is cut once the test lets it.
        if (held_ && !hold_ && !PassFrames(fromPc, sign)) return;
        continue;
      }
      char buffer[65536];
      if (p[1].revents != 0) {
        const ssize_t n = recv(sign, buffer, sizeof buffer, 0);
        if (n <= 0 || !SendAll(pc, buffer, static_cast<size_t>(n))) return;
      }
      if (p[0].revents == 0) continue;
      const ssize_t n = recv(pc, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      fromPc.append(buffer, static_cast<size_t>(n));
      if (!PassFrames(fromPc, sign)) return;
    }
  }

  uint16_t playerPort_;
  std::string cutFile_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> cuts_{0};
  std::atomic<int> cutRequest_{-1};
  std::atomic<int> cutAsk_{-1};
  std::atomic<bool> hold_{false}, held_{false};
  mutable std::mutex mutex_;
  // The files the PC began to send, and whether the one it is sending is
  // the file the link breaks in.
  std::set<std::string> begun_;
  bool breaking_ = false;
};

}  // namespace interop_test
