#pragma once
// Writing to a non-blocking descriptor (serial port or socket) with a
// deadline, for every link that talks to a sign.
#include <cstddef>
#include <cstdint>

// Writes all bytes, waiting for room with poll() between partial writes (and
// pumping the GUI's messages meanwhile, but never reading input) up to
// timeoutMs in all. Sockets are written with send() and MSG_NOSIGNAL so that
// a closed peer gives an error instead of a signal. Returns the number of
// bytes written: fewer on time-out or error, 0 for a closed descriptor.
[[nodiscard]] size_t WriteWithDeadline(int fd, const void* data, size_t count, uint32_t timeoutMs, bool socket);
