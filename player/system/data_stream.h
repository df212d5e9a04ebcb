// The two sides of the data stream of the PC's numbered packets: what the
// stream (EReceivedStream) needs of the packet layer, and what the packet
// layer (EDataTransfer) hands the stream. Each side knows the other only
// through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the stream needs of the packet layer (the transfer receiver).
class EStreamPeer {
 public:
  virtual ~EStreamPeer() = default;
  // Three refusals [23]; the receiver starts afresh.
  virtual void AbortTransfer() = 0;
  // Sends the answer to the data packet being handled now, when it is
  // still owed. The packet layer answers a packet once the stream has
  // handled it, so that a file is stored before the PC hears so; a command
  // calls this first, so that its answer follows the packet's.
  virtual void AcknowledgePacket() {}
  // Control message [21, text, title].
  virtual void SendErrorMessage(const std::string& text, const std::string& title) = 0;
  // Forgets the wake-up and ends the session (the stream's EndSession
  // included): data is refused until the next wake-up.
  virtual void ClearWakeUp() = 0;
  // One answer: packet 0 holding the bytes, then the end packet.
  virtual void SendAnswer(const std::vector<uint8_t>& bytes) = 0;
  // Packet 0 holding 255, then the end packet.
  virtual void SendEndOfAnswer() = 0;
  // An answer file (file records) in numbered packets, then the wait for
  // the PC's end of answer.
  virtual void SendAnswerFile(const std::vector<uint8_t>& records) = 0;
  // Command 5: the next outgoing packet number.
  virtual void SetOutgoingNumber(int32_t n) = 0;
  // Command 255: the PC's end of answer arrived.
  virtual void SetEndOfAnswer() = 0;
  // One control packet (live view).
  virtual void SendControl(const std::vector<uint8_t>& bytes) = 0;
  // True while the link is a TCP session (live-view piece size).
  virtual bool TcpSession() const = 0;
  // The access level the session was granted: 2 full, 1 limited, 0 none.
  virtual uint8_t GrantedLevel() const = 0;
};

// What the packet layer hands the stream.
class EDataStream {
 public:
  // The stream state as the packet layer reads it: a file header is
  // expected, file bytes, the end tag, or commands (the state after a
  // completed file or a command; the end packet of a transfer is
  // acknowledged only then).
  enum State : int32_t { kHeader = 0, kFileBytes = 1, kEndTag = 2, kCommand = 3, kDiscard = 4 };

  virtual ~EDataStream() = default;
  // Packet 0 starts a transfer.
  virtual void BeginTransfer() = 0;
  // The session has ended (the client left, the line went idle, another
  // client or medium took over, a new wake-up came): nothing it held is
  // left to the next one. A transfer that was under way is given up.
  virtual void EndSession() {}
  // The data of one accepted data packet, in order; returns the state the
  // stream is in after it.
  virtual State HandleDataPacket(const uint8_t* data, size_t n) = 0;
  // A data packet that arrives while an answer is being sent: only the PC's
  // end of answer is taken, no command runs inside the answer.
  virtual State HandleReplyPacket(const uint8_t* data, size_t n) = 0;
  // The live view that the stream keeps: its state (0 off, 1 waiting, 2
  // picture stored), the clock when it was switched on, its end, and the
  // sending of the stored picture.
  virtual int LiveViewState() const = 0;
  virtual uint32_t LiveViewStartMs() const = 0;
  virtual void StopLiveView() = 0;
  virtual void SendLiveViewFrame() = 0;
};
