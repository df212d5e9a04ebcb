/*
 * Reads and writes the settings EEPROM over I2C or through a file. The I2C variant opens the bus
 * on each call. It reads with one combined transfer after sending start address 0, and writes byte
 * by byte, each byte with its own one-byte address. OpenBus, CloseBus and Transfer are virtual, so
 * the bus can be replaced. The file variant guards the image with a mutex and rewrites the whole
 * file on each write.
 */
#include "player/hardware/eeprom.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "player/hardware/system_paths.h"

int I2cEeprom::OpenBus() {
  int fd = open(bus_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  ioctl(fd, I2C_TIMEOUT, 1);
  ioctl(fd, I2C_RETRIES, 2);
  return fd;
}

void I2cEeprom::CloseBus(int fd) { close(fd); }

int I2cEeprom::Transfer(int fd, i2c_msg* messages, int count) {
  i2c_rdwr_ioctl_data transfer{messages, static_cast<uint32_t>(count)};
  return ioctl(fd, I2C_RDWR, &transfer);
}

int I2cEeprom::Read(uint8_t* buffer, int count) {
  // The length goes into the 16-bit len field of i2c_msg, so 65535 bytes is the most one read can
  // take.
  if (count <= 0 || count > 0xFFFF) return -1;
  int fd = OpenBus();
  if (fd < 0) return -1;
  uint8_t start = 0;
  i2c_msg messages[2]{};
  messages[0].addr = static_cast<uint16_t>(address_);
  messages[0].flags = 0;
  messages[0].len = 1;
  messages[0].buf = &start;
  messages[1].addr = static_cast<uint16_t>(address_);
  messages[1].flags = I2C_M_RD;
  messages[1].len = static_cast<uint16_t>(count);
  messages[1].buf = buffer;
  int rc = Transfer(fd, messages, 2);
  CloseBus(fd);
  return rc < 0 ? -1 : 0;
}

int I2cEeprom::Write(const uint8_t* buffer, int count) {
  // Each byte's address is one byte, so 256 bytes covers addresses 0 to 255. A count of 0 opens
  // and closes the bus and succeeds.
  if (count < 0 || count > 256) return -1;
  int fd = OpenBus();
  if (fd < 0) return -1;
  for (int a = 0; a < count; ++a) {
    uint8_t bytes[2] = {static_cast<uint8_t>(a), buffer[a]};
    i2c_msg message{};
    message.addr = static_cast<uint16_t>(address_);
    message.flags = 0;
    message.len = 2;
    message.buf = bytes;
    // The first failed byte stops the write, and the bytes before it stay written.
    if (Transfer(fd, &message, 1) < 0) {
      CloseBus(fd);
      return -1;
    }
  }
  CloseBus(fd);
  return 0;
}

int FileEeprom::Read(uint8_t* buffer, int count) {
  if (count < 0) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  // Only a regular file stands for the EEPROM (a FIFO there is not waited on).
  std::string image;
  // A short image fails rather than giving fewer bytes; for example, a 50-byte file fails a
  // 108-byte read.
  if (!ReadRegularFile(path_, image, kImageLimit) || image.size() < static_cast<size_t>(count)) return -1;
  std::copy(image.begin(), image.begin() + count, buffer);
  return 0;
}

int FileEeprom::Write(const uint8_t* buffer, int count) {
  if (count < 0) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  // Keep bytes beyond `count` that an earlier write left, as an EEPROM does.
  std::string image;
  // An image not written yet reads as empty: the bytes beyond the write are 0xFF.
  static_cast<void>(ReadRegularFile(path_, image, kImageLimit));
  // Grows the image only up to count, so a 10-byte write over a 108-byte image keeps bytes 10 to
  // 107.
  if (image.size() < static_cast<size_t>(count)) image.resize(static_cast<size_t>(count), '\xFF');
  std::copy(buffer, buffer + count, image.begin());
  return WriteWholeFile(path_, image.data(), image.size()) ? 0 : -1;
}
