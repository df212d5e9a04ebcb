// A pseudo-terminal for the tests of the serial ports: the player opens the
// slave path as its serial device, the test speaks through the master, and
// closing the master is a hang-up.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    path = ptsname(master);
  }
  ~Pty() { close(master); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  void Send(const std::string& s) { ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  void Send(const std::vector<uint8_t>& b) { Send(std::string(b.begin(), b.end())); }
  // What the player wrote, within the time ("" when nothing came).
  std::string ReadSome(int timeoutMs = 2000) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return "";
    char buf[256];
    ssize_t n = read(master, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
  }
  int master = -1;
  std::string path;
};
