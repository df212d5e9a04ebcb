#include "transfer/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "transfer/fd_write.h"

namespace {
bool IsKnownRate(int32_t baud) {
    switch (baud) {
        case 1200: case 2400: case 4800: case 9600: case 14400: case 19200:
        case 38400: case 56000: case 57600: case 115200:
            return true;
        default:
            return false;
    }
}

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

TAfComPort::~TAfComPort() { Close(); }

bool TAfComPort::SetBaudRate(int32_t baud) {
    if (!IsKnownRate(baud)) return false;
    baud_ = baud;
    return true;
}

std::string TAfComPort::DevicePath() const {
    if (!deviceName_.empty()) return deviceName_;
    return ComPortDevice(comNumber_);
}

void TAfComPort::Open() {
    Close();
    std::string path = DevicePath();
    if (path.empty()) throw EFOpenError("No device for COM " + IntToStr(comNumber_));
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EFOpenError("Cannot open \"" + path + "\": " + std::strerror(errno));
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        throw EFOpenError("\"" + path + "\" is not a serial device");
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    int bits = dataBits_ < 5 ? 5 : (dataBits_ > 8 ? 8 : dataBits_);
    t.c_cflag |= bits == 5 ? CS5 : bits == 6 ? CS6 : bits == 7 ? CS7 : CS8;
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CSTOPB | CRTSCTS);
    if (parity_ == TComParity::Odd) t.c_cflag |= PARENB | PARODD;
    if (parity_ == TComParity::Even) t.c_cflag |= PARENB;
    // Linux sends 1.5 stop bits for CSTOPB with 5 data bits, else 2.
    if (stopBits_ != TComStopBits::One) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (flow_ == TComFlowControl::Hardware) t.c_cflag |= CRTSCTS;
    if (flow_ == TComFlowControl::XonXoff) t.c_iflag |= IXON | IXOFF;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t speed = SpeedConstant(baud_);
    if (speed != B0) {
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        throw EFOpenError("Cannot configure \"" + path + "\": " + std::strerror(errno));
    }
    if (speed == B0) SetCustomBaudRate(fd, baud_);
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);  // not every device has modem lines
    fd_ = fd;
}

void TAfComPort::OpenHandle(int fd) {
    Close();
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    fd_ = fd;
}

void TAfComPort::Close() {
    if (fd_ < 0) return;
    int dtr = TIOCM_DTR;
    ::ioctl(fd_, TIOCMBIC, &dtr);
    ::close(fd_);
    fd_ = -1;
}

size_t TAfComPort::Write(const void* data, size_t count, uint32_t timeoutMs) {
    return WriteWithDeadline(fd_, data, count, timeoutMs, false);
}

int TAfComPort::Read(void* buffer, size_t max) {
    if (fd_ < 0) return -1;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, max);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

void TAfComPort::PurgeRx() {
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIFLUSH);
    // A pseudo-terminal master ignores tcflush: drop what is readable.
    uint8_t sink[4096];
    while (::read(fd_, sink, sizeof sink) > 0) {
    }
}

void TAfComPort::PurgeTx() {
    if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

int32_t TAfComPort::OutBufFree() const {
    if (fd_ < 0) return 0;
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) queued = 0;
    int32_t room = outBufSize_ - queued;
    return room < 0 ? 0 : room;
}

int32_t ParseComPortName(const std::string& name) {
    std::string t = Trim(name);
    if (t.size() < 4 || !SameText(t.substr(0, 3), "COM")) return 0;
    std::string digits = t.substr(3);
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    if (digits.size() > 6) return 0;
    return StrToIntDef(digits, 0);
}

std::string ComPortDevice(int32_t number, const std::string& iniPath) {
    if (number < 1) return "";
    if (!iniPath.empty()) {
        std::string mapped = TIniFile(iniPath).ReadString("ComPorts", "COM" + IntToStr(number), "");
        if (!mapped.empty()) return mapped;
    }
    return "/dev/ttyS" + IntToStr(number - 1);
}
