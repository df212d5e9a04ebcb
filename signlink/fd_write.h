#pragma once
// Writing to a non-blocking descriptor (serial port or socket) with a
// deadline: waits for room with poll() between partial writes.
#include <cstddef>
#include <cstdint>

// Writes all bytes (send() with MSG_NOSIGNAL when isSocket), waiting up to
// timeoutMs in all; returns the number written.
size_t WriteAllWithDeadline(int fd, const void* data, size_t count, uint32_t timeoutMs, bool isSocket);
