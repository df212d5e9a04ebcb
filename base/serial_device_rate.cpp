// Kept apart from serial_device.cpp: the kernel's termios2 header cannot be
// included together with the C library's <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "base/serial_device.h"

bool SetCustomBaudRate(int fd, int32_t baud) {
    if (baud <= 0) return false;
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    t.c_cflag |= BOTHER;
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

int32_t SerialDeviceBaudRate(int fd) {
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0) return -1;
    return static_cast<int32_t>(t.c_ospeed);
}
