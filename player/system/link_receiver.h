// ELinkReceiver: what the link service hands received bytes to, and what it
// asks of the receiver's live view and wake-up state. The transfer receiver
// implements it; ELoggingReceiver takes the bytes of a player built without
// one.
#pragma once

#include <cstddef>
#include <cstdint>

class ELinkReceiver {
 public:
  virtual ~ELinkReceiver() = default;
  // Bytes received from the TCP client or the serial data port.
  virtual void Receive(const uint8_t* data, size_t n) = 0;
  // A TCP client came or went, or the link fell idle: whatever was half
  // received belongs to nobody now, and the next client starts from the
  // first receive state without a wake-up.
  virtual void StartAfresh() {}
  // Ends the live view (the PC's picture stream), when on.
  virtual void StopLiveView() {}
  // Forgets that the PC woke this sign up and ends its session; data is
  // refused until the next wake-up.
  virtual void ClearWakeUp() {}
  // True while a wake-up is accepted.
  virtual bool WakeUpAccepted() const { return false; }
  // Complete frames with a good CRC received so far (the link's measure of
  // activity on TCP).
  virtual uint64_t FramesReceived() const { return 0; }
  // 0 off, 1 on and waiting for a picture, 2 picture stored.
  virtual int LiveViewState() const { return 0; }
  // Elapsed-time clock when the PC switched the live view on.
  virtual uint32_t LiveViewStartMs() const { return 0; }
  // Sends the stored live-view picture.
  virtual void SendLiveViewFrame() {}
};

// Logs how many bytes arrived and drops them.
class ELoggingReceiver : public ELinkReceiver {
 public:
  void Receive(const uint8_t* data, size_t n) override;
  uint64_t BytesDropped() const { return dropped_; }

 private:
  uint64_t dropped_ = 0;
};
