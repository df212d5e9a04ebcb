// ELinkPort: what the transfer receiver needs of the medium the PC speaks
// on: send a reply, tell TCP from serial, push queued serial bytes out, and
// read input itself while it waits for the PC's answer inside a packet
// handler (the link's own select loop does not run then). The link service
// is the port of the running player; tests use their own.
#pragma once

#include <cstddef>
#include <cstdint>

class ELinkPort {
 public:
  virtual ~ELinkPort() = default;
  virtual void Send(const uint8_t* data, size_t n) = 0;
  // True while the PC is connected over TCP, false on the serial port.
  virtual bool IsTcp() const = 0;
  // Writes bytes still queued for the serial port out (bounded in time).
  virtual void Flush() {}
  // Drops bytes still queued for the serial port.
  virtual void DropQueued() {}
  // Waits up to timeoutMs for input and reads it: the bytes read, 0 when
  // none came, -1 when the connection is gone.
  [[nodiscard]] virtual long ReadInput(uint8_t* buffer, size_t n, int timeoutMs) = 0;
};
