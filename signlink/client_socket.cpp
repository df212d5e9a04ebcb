/*
 * Wraps one non-blocking TCP socket. Open resolves the host and starts the connect, and
 * CheckConnected completes it by polling without waiting. Send and Receive run that check first,
 * so while the connection is pending they return 0. A failed check or a broken read closes the
 * socket, and Open must then be called again.
 */
#include "signlink/client_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/fd_io.h"
#include "base/wait.h"

TClientSocket::~TClientSocket() { Close(); }

bool TClientSocket::Open() {
    Close();
    if (port_ <= 0 || port_ > 65535 || address_.empty()) return false;
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    std::string service = std::to_string(port_);
    if (getaddrinfo(address_.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
    // Only the first address from getaddrinfo is tried. SOCK_NONBLOCK makes connect return at
    // once, usually with EINPROGRESS.
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        return false;
    }
    int one = 1;
    // Nagle's algorithm is turned off so that single bytes go out at once.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int rc = connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (rc != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // When connect has already succeeded the link is up now; otherwise CheckConnected finishes it
    // later.
    connected_ = rc == 0;
    return true;
}

void TClientSocket::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
}

bool TClientSocket::CheckConnected() {
    if (fd_ < 0) return false;
    if (connected_) return true;
    struct pollfd pfd {fd_, POLLOUT, 0};
    if (poll(&pfd, 1, 0) <= 0) return false;
    int err = 0;
    socklen_t len = sizeof err;
    // A failed connect also makes the socket writable, so SO_ERROR is what tells success from
    // refusal.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        Close();
        return false;
    }
    connected_ = true;
    return true;
}

size_t TClientSocket::Send(const void* data, size_t count, uint32_t timeoutMs) {
    if (!CheckConnected()) return 0;
    return WriteWithDeadline(fd_, data, count, timeoutMs, true);
}

long TClientSocket::Receive(void* buffer, size_t max) {
    if (!CheckConnected()) return 0;
    ssize_t n = ::recv(fd_, buffer, max, 0);
    if (n > 0) return static_cast<long>(n);
    // A return of 0 means the peer closed in order, and it falls through to Close and -1.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    Close();
    return -1;
}
