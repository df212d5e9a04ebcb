/*
 * Implements the link port on the player's active link service, looked up on each call. Send goes
 * to CommSend; Flush and DropQueued act only on the serial send ring; ReadInput reads the TCP
 * session socket or serial data port directly. Without an active link, IsTcp is false and
 * ReadInput returns -1.
 */
#include "player/system/link_port.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "player/content/clocks.h"
#include "player/system/link_service.h"

namespace {

// -1 when the descriptor is not ready within the time, else poll's events.
short WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int r = ::poll(&p, 1, timeoutMs);
  if (r <= 0) return -1;
  return p.revents;
}

}  // namespace

void ELinkServicePort::Send(const uint8_t* data, size_t n) { CommSend(data, n); }

bool ELinkServicePort::IsTcp() const {
  ELinkService* link = ActiveLinkService();
  return link && link->TcpSession;
}

void ELinkServicePort::Flush() {
  ELinkService* link = ActiveLinkService();
  if (!link || link->TcpSession) return;
  const ESerialPort* port = link->DataPort();
  if (!port || port->Descriptor() < 0) return;
  int fd = port->Descriptor();
  uint32_t start = GetElapsedMs();
  std::vector<uint8_t> bytes;
  // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond clock.
  while (link->SendRing().Count() > 0 && GetElapsedMs() - start < static_cast<uint32_t>(kFlushLimitMs)) {
    bytes.resize(link->SendRing().Count());
    // Peek copies without removing, so a partial write drops only the bytes taken.
    size_t n = link->SendRing().Peek(bytes.data(), bytes.size());
    ssize_t written = ::write(fd, bytes.data(), n);
    // A hard write error leaves the bytes queued; otherwise it waits up to 50 ms for room.
    if (written > 0) link->SendRing().Drop(static_cast<size_t>(written));
    else if (written < 0 && errno != EAGAIN && errno != EINTR) return;
    else WaitFor(fd, POLLOUT, 50);
  }
}

void ELinkServicePort::DropQueued() {
  ELinkService* link = ActiveLinkService();
  if (link && !link->TcpSession) link->SendRing().Reset();
}

long ELinkServicePort::ReadInput(uint8_t* buffer, size_t n, int timeoutMs) {
  ELinkService* link = ActiveLinkService();
  if (!link) return -1;
  bool tcp = link->TcpSession;
  int fd = tcp ? link->SessionSocket.load() : (link->DataPort() ? link->DataPort()->Descriptor() : -1);
  if (fd < 0) return -1;
  short events = WaitFor(fd, POLLIN, timeoutMs);
  if (events < 0) return 0;
  ssize_t got = tcp ? ::recv(fd, buffer, n, MSG_DONTWAIT) : ::read(fd, buffer, n);
  if (got < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  // An orderly TCP shutdown; the link service notices and closes it.
  if (got == 0) return tcp ? -1 : 0;
  // Stamped with the clock the idle checks use, the config's NowMs when set.
  link->LastReceiveMs = link->Config().NowMs ? link->Config().NowMs() : GetElapsedMs();
  return got;
}
