#include "signlink/com_port.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "base/ini_file.h"
#include "base/text.h"
#include "base/wait.h"
#include "signlink/fd_write.h"
#include "model/program_data.h"

namespace {

speed_t SpeedConstant(int32_t baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B0;
    }
}

}  // namespace

TComPort::~TComPort() { Close(); }

int32_t TComPort::ComNumber(const std::string& name) {
    if (name.size() < 4 || !StartsText("COM", name)) return 0;
    int32_t n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + (name[i] - '0');
        if (n > 9999) return 0;
    }
    return n;
}

std::string TComPort::DevicePath(const std::string& name) {
    int32_t n = ComNumber(name);
    if (n <= 0) return name;
    TIniFile ini(ProgramData().ProgramFolder + "signcomposer.ini");
    std::string key = Format("COM%d", n);
    return ini.ReadString("ComPorts", key, Format("/dev/ttyS%d", n - 1));
}

bool TComPort::Open() {
    Close();
    std::string device = DevicePath(port_);
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct termios tio {};
    if (tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    if (hardwareFlow_)
        tio.c_cflag |= CRTSCTS;
    else
        tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    speed_t speed = SpeedConstant(baud_);
    if (speed != B0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    // A pseudo-terminal ignores what it cannot do; a real port that refuses
    // the settings still opens, as the Windows port component does.
    tcsetattr(fd, TCSANOW, &tio);
    if (speed == B0) SetOtherRate(fd, baud_);
    int lines = TIOCM_RTS | TIOCM_DTR;
    ioctl(fd, TIOCMBIS, &lines);
    fd_ = fd;
    return true;
}

void TComPort::Close() {
    if (fd_ < 0) return;
    int lines = TIOCM_DTR;
    ioctl(fd_, TIOCMBIC, &lines);
    ::close(fd_);
    fd_ = -1;
}

size_t TComPort::Write(const void* data, size_t count, uint32_t timeoutMs) {
    if (fd_ < 0) return 0;
    return WriteAllWithDeadline(fd_, data, count, timeoutMs, false);
}

long TComPort::Read(void* buffer, size_t max) {
    if (fd_ < 0) return -1;
    ssize_t n = ::read(fd_, buffer, max);
    if (n > 0) return static_cast<long>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    if (n == 0) return 0;
    return -1;
}
