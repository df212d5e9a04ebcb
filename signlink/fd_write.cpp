/*
 * Pushes a whole buffer into a non-blocking descriptor before a deadline. Each pass writes what
 * fits and moves on. When nothing fits, it waits with poll() for room, until every byte is out,
 * time runs out or a hard error stops it.
 */
#include "signlink/fd_write.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/wait.h"

size_t WriteAllWithDeadline(int fd, const void* data, size_t count, uint32_t timeoutMs, bool isSocket) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    uint64_t deadline = TickCountMs() + timeoutMs;
    while (done < count) {
        ssize_t n = isSocket ? ::send(fd, p + done, count - done, MSG_NOSIGNAL) : ::write(fd, p + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // Nothing written, EAGAIN, EWOULDBLOCK and EINTR lead to a wait; any other error returns
        // the count written so far.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        uint64_t now = TickCountMs();
        if (now >= deadline) break;
        struct pollfd pfd {fd, POLLOUT, 0};
        // Each wait lasts at most 50 ms and never runs past the deadline, so the clock is checked
        // again often.
        poll(&pfd, 1, static_cast<int>(std::min<uint64_t>(deadline - now, 50)));
    }
    return done;
}
