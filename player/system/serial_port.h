// ESerialPort: one serial port of the controller, raw 8N1, non-blocking.
// The device path is a setting, so pseudo-terminals serve in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <termios.h>

class ESerialPort {
 public:
  // Opens the device read-write, without controlling terminal and
  // non-blocking; prints "%s open error!!\n" and keeps descriptor -1 when
  // that fails (unless logFailure is false: a port opened again). Otherwise
  // sets raw mode at the baud rate (BaudCode).
  ESerialPort(const std::string& devicePath, int index, int baud, bool logFailure = true);
  ~ESerialPort();
  ESerialPort(const ESerialPort&) = delete;
  ESerialPort& operator=(const ESerialPort&) = delete;

  int Descriptor() const { return fd_; }
  int Index() const { return index_; }
  int Baud() const { return baud_; }
  const std::string& DevicePath() const { return path_; }

  // read/write results: bytes moved, 0 or -1.
  [[nodiscard]] long Read(uint8_t* buffer, size_t n);
  [[nodiscard]] long Write(const uint8_t* data, size_t n);
  // Bytes waiting to be read (FIONREAD); 0 when the port is closed or the
  // query fails.
  int InputCount() const;

  // 1200, 2400, 4800, 19200, 38400 and 115200 map to their codes; any other
  // rate gives the code of 9600.
  static speed_t BaudCode(int baud);

 private:
  std::string path_;
  int index_;
  int baud_;
  int fd_ = -1;
};

// The device of a port index on the sign: "/dev/s3c2410_serial%d".
std::string DefaultSerialDevice(int index);
