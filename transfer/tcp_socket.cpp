/*
 * Wraps POSIX sockets as non-blocking descriptors for the transfer engine. Open only starts a
 * connect, and CheckConnected later polls for writability and reads SO_ERROR to learn the outcome.
 * Receive never waits: it returns 0 when nothing is waiting and -1 on end or error, while Send
 * goes through WriteWithDeadline. The listener's Accept returns descriptors for a client to
 * Attach; client and accepted descriptors get no Nagle delay.
 */
#include "transfer/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/fd_io.h"
#include "base/text.h"

namespace {
void MakeNonBlocking(int fd) {
    // A failing F_GETFL leaves the mode untouched, but TCP_NODELAY is still set.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}
}  // namespace

TTcpClientSocket::~TTcpClientSocket() { Close(); }

bool TTcpClientSocket::Open(const std::string& host, int32_t port) {
    // Closing first means a failed Open always leaves the object closed.
    Close();
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), IntToStr(port).c_str(), &hints, &list) != 0 || !list) return false;
    bool started = false;
    // Each resolved address is tried in turn until a connect starts; a socket whose connect fails
    // at once is closed before the next address is tried.
    for (addrinfo* a = list; a && !started; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        MakeNonBlocking(fd);
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // EINPROGRESS means the connect is pending, so connected_ stays false until CheckConnected
        // sees it finish.
        if (r == 0 || errno == EINPROGRESS) {
            fd_ = fd;
            connected_ = r == 0;
            started = true;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(list);
    return started;
}

void TTcpClientSocket::Attach(int fd) {
    Close();
    MakeNonBlocking(fd);
    fd_ = fd;
    connected_ = true;
}

void TTcpClientSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
}

bool TTcpClientSocket::CheckConnected() {
    if (fd_ < 0) return false;
    if (connected_) return true;
    // A zero timeout makes this a check rather than a wait; writability means the connect ended,
    // and SO_ERROR tells success from refusal.
    pollfd pfd{fd_, POLLOUT, 0};
    if (::poll(&pfd, 1, 0) <= 0) return false;
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        Close();  // refused: the caller sees the socket closed
        return false;
    }
    connected_ = true;
    return true;
}

size_t TTcpClientSocket::Send(const void* data, size_t count, uint32_t timeoutMs) {
    return WriteWithDeadline(fd_, data, count, timeoutMs, true);
}

long TTcpClientSocket::Receive(void* buffer, size_t max) {
    if (fd_ < 0) return -1;
    for (;;) {
        ssize_t n = ::recv(fd_, buffer, max, 0);
        if (n > 0) return static_cast<long>(n);
        // recv returning 0 is the peer's orderly close, reported as -1 like an error; EINTR is
        // retried.
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

void TTcpClientSocket::Drain() {
    uint8_t sink[8192];
    // Stops at the first 0 (nothing left) or -1 (closed).
    while (Receive(sink, sizeof sink) > 0) {
    }
}

TTcpServerSocket::~TTcpServerSocket() { Close(); }

bool TTcpServerSocket::Listen(const std::string& address, int32_t port) {
    Close();
    // Port 0 lets the kernel choose, and LocalPort reads the choice back.
    if (port < 0 || port > 65535) return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    // An empty address binds every IPv4 interface.
    if (::inet_pton(AF_INET, address.empty() ? "0.0.0.0" : address.c_str(), &sa.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TTcpServerSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int32_t TTcpServerSocket::LocalPort() const {
    if (fd_ < 0) return 0;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

int TTcpServerSocket::Accept() {
    if (fd_ < 0) return -1;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return -1;
    // accept4 already made it non-blocking; this adds TCP_NODELAY.
    MakeNonBlocking(fd);
    return fd;
}
