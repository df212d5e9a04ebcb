/*
 * Wraps one serial device descriptor. The constructor opens the device and sets it to raw mode,
 * Read and Write pass straight to read and write, and the destructor closes the descriptor. Every
 * call first checks for descriptor -1, so a port that failed to open returns -1 or 0 instead of
 * touching an invalid descriptor.
 */
#include "player/system/serial_port.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "player/foundation/player_utils.h"

std::string DefaultSerialDevice(int index) {
  char name[64];
  // Snprintf bounds the text to the 64-byte buffer.
  std::snprintf(name, sizeof name, "/dev/s3c2410_serial%d", index);
  return name;
}

speed_t ESerialPort::BaudCode(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 115200: return B115200;
    default: return B9600;
  }
}

ESerialPort::ESerialPort(const std::string& devicePath, int index, int baud, bool logFailure)
    : path_(devicePath), index_(index), baud_(baud) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    fd_ = -1;
    if (logFailure) LogPrintf("%s open error!!\n", path_.c_str());
    return;
  }
  termios tio;
  std::memset(&tio, 0, sizeof tio);
  tio.c_iflag = 0;
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  // Clearing the input, output and local flags gives raw bytes with no echo, no line editing and
  // no CR/LF translation. CLOCAL ignores the modem lines and CREAD enables the receiver.
  tio.c_cflag = BaudCode(baud) | CS8 | CLOCAL | CREAD;
  cfsetispeed(&tio, BaudCode(baud));
  cfsetospeed(&tio, BaudCode(baud));
  tio.c_cc[VTIME] = 0;
  tio.c_cc[VMIN] = 1;
  // Discards any bytes that arrived before the port was configured.
  tcflush(fd_, TCIFLUSH);
  tcsetattr(fd_, TCSANOW, &tio);
}

ESerialPort::~ESerialPort() {
  if (fd_ >= 0) ::close(fd_);
}

long ESerialPort::Read(uint8_t* buffer, size_t n) {
  if (fd_ < 0) return -1;
  return ::read(fd_, buffer, n);
}

long ESerialPort::Write(const uint8_t* data, size_t n) {
  if (fd_ < 0) return -1;
  return ::write(fd_, data, n);
}

int ESerialPort::InputCount() const {
  int n = 0;
  // FIONREAD stores the number of bytes waiting in n.
  if (fd_ < 0 || ioctl(fd_, FIONREAD, &n) != 0) return 0;
  return n;
}
