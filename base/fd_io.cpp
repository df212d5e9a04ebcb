/*
 * Writes a buffer to a non-blocking descriptor until all of it is taken, a fixed deadline passes
 * or a hard error occurs, with short poll waits and the GUI message pump in between.
 */
#include "base/fd_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/wait.h"

size_t WriteWithDeadline(int fd, const void* data, size_t count, uint32_t timeoutMs, bool socket) {
    if (fd < 0) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    const uint64_t deadline = TickCountMs() + timeoutMs;
    while (done < count) {
        ssize_t n = socket ? ::send(fd, p + done, count - done, MSG_NOSIGNAL) : ::write(fd, p + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN, EWOULDBLOCK and a zero-byte write go on to a wait; any other error ends the loop
        // and returns the count so far.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        uint64_t now = TickCountMs();
        if (now >= deadline) break;
        // Short waits keep the GUI responsive while the line drains.
        pollfd pfd{fd, POLLOUT, 0};
        ::poll(&pfd, 1, static_cast<int>(std::min<uint64_t>(deadline - now, 20)));
        PumpMessages();
    }
    return done;
}
