/*
 * Wraps one serial descriptor, fd_, which is -1 while closed. The setters only store values; Open
 * reads them once, after resolving DevicePath, to configure the line through SetSerialLine, and
 * then raises DTR. OpenHandle adopts a descriptor as it is, and Close, which Open, OpenHandle and
 * the destructor all call first, releases it. Reads, writes and purges all act on fd_, and
 * OutBufFree measures room against the output size that SetBufferSizes stored.
 */
#include "transfer/serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/exceptions.h"
#include "base/fd_io.h"
#include "base/text.h"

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
}  // namespace

TAfComPort::~TAfComPort() { Close(); }

bool TAfComPort::SetBaudRate(int32_t baud) {
    // A rate outside the list fails here and leaves baud_ as it was, so Open keeps configuring the
    // last rate that was accepted.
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
    // An empty path here means ComPortDevice had no device for comNumber_ and no path was set;
    // nothing has been opened.
    if (path.empty()) throw EFOpenError("No device for COM " + IntToStr(comNumber_));
    int fd = OpenSerialDevice(path);
    if (fd < 0) {
        // errno is kept at once, because SerialDeviceHolders and the string building below could
        // overwrite it before the message is built.
        const int error = errno;
        // A line another program holds: who holds it is said.
        const std::string holders = error == EBUSY ? SerialDeviceHolders(path) : std::string();
        if (!holders.empty()) throw EFOpenError("\"" + path + "\" is in use by " + holders);
        throw EFOpenError("Cannot open \"" + path + "\": " + std::strerror(error));
    }
    TSerialLine line;
    line.baud = baud_;
    line.dataBits = dataBits_;
    line.parity = parity_;
    line.stopBits = stopBits_;
    line.flow = flow_;
    TSerialSetup setup = SetSerialLine(fd, line);
    if (setup != TSerialSetup::Done) {
        // errno is saved before CloseSerialDevice, which could change it, so the message names the
        // configuration error and not the close.
        int error = errno;
        CloseSerialDevice(fd);
        if (setup == TSerialSetup::NotATerminal) throw EFOpenError("\"" + path + "\" is not a serial device");
        throw EFOpenError("Cannot configure \"" + path + "\": " + std::strerror(error));
    }
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);  // not every device has modem lines
    fd_ = fd;
}

void TAfComPort::OpenHandle(int fd) {
    Close();
    // The adopted descriptor is made non-blocking so that Read returns at once when nothing waits;
    // if F_GETFL fails, the flags are left alone and the descriptor is still adopted.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    fd_ = fd;
}

void TAfComPort::Close() {
    // A closed port returns here, so the calls that Open, OpenHandle and the destructor make on a
    // port that is already closed do nothing.
    if (fd_ < 0) return;
    CloseSerialDevice(fd_);
    fd_ = -1;
}

size_t TAfComPort::Write(const void* data, size_t count, uint32_t timeoutMs) {
    return WriteWithDeadline(fd_, data, count, timeoutMs, false);
}

int TAfComPort::Read(void* buffer, size_t max) { return static_cast<int>(ReadSerialDevice(fd_, buffer, max)); }

void TAfComPort::PurgeRx() {
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIFLUSH);
    // A pseudo-terminal master ignores tcflush: drop what is readable.
    uint8_t sink[4096];
    // The loop ends when read returns 0 or fails, as a read with nothing waiting does on a
    // non-blocking descriptor.
    while (::read(fd_, sink, sizeof sink) > 0) {
    }
}

void TAfComPort::PurgeTx() {
    if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

int32_t TAfComPort::OutBufFree() const {
    if (fd_ < 0) return 0;
    int queued = 0;
    // If TIOCOUTQ fails, nothing counts as queued, so the whole outBufSize_ is reported; for
    // example, 65000 with 1000 bytes queued gives 64000, and more queued than the size gives 0.
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) queued = 0;
    int32_t room = outBufSize_ - queued;
    return room < 0 ? 0 : room;
}
