/*
 * Takes one reading per call. The device variant opens the path, needs exactly one 4-byte read and
 * closes it again. The PC variant returns its stored value.
 */
#include "player/hardware/adc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

bool DeviceAdc::Read(int32_t& value) {
  int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::puts("Failed to open ad_driver");
    return false;
  }
  int32_t reading = 0;
  ssize_t n = read(fd, &reading, sizeof reading);
  close(fd);
  if (n != static_cast<ssize_t>(sizeof reading)) {
    std::puts("Wrong size when read adc!");
    return false;
  }
  value = reading;
  return true;
}

bool PcAdc::Read(int32_t& value) {
  value = reading_;
  return true;
}
