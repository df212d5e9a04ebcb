#pragma once
// Writing to a non-blocking descriptor with a deadline, shared by the
// serial port and the TCP sockets.
#include <cstddef>
#include <cstdint>

// Writes all bytes, waiting for room (and pumping the GUI's messages, but
// never reading input) up to timeoutMs in all. Sockets are written with
// send() so that a closed peer gives an error instead of a signal. Returns
// the number of bytes written: fewer on time-out or error.
size_t WriteWithDeadline(int fd, const void* data, size_t count, uint32_t timeoutMs, bool socket);
