// Kept apart from com_port.cpp: the kernel's termios2 header cannot be
// included together with <termios.h>.
#include "signlink/com_port.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool TComPort::SetOtherRate(int fd, int32_t baud) {
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0) return false;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &tio) == 0;
}
