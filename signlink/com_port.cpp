/*
 * Opens, sets up and closes one serial device chosen by the port name, with COMn names resolved
 * through signcomposer.ini. Reads and writes go straight to the shared serial helpers on the held
 * descriptor.
 */
#include "signlink/com_port.h"

#include <sys/ioctl.h>
#include <cerrno>
#include <unistd.h>

#include "base/fd_io.h"
#include "base/serial_device.h"
#include "model/program_data.h"

TComPort::~TComPort() { Close(); }

int32_t TComPort::ComNumber(const std::string& name) { return ParseComPortName(name); }

std::string TComPort::DevicePath(const std::string& name) {
    return SerialDevicePath(name, ProgramData().ProgramFolder + "signcomposer.ini");
}

bool TComPort::Open() {
    Close();
    // Cleared on every open, so Holders reports only the latest failure.
    holders_.clear();
    const std::string path = DevicePath(port_);
    int fd = OpenSerialDevice(path);
    if (fd < 0) {
        // Only a busy device records who holds it; any other failure leaves Holders empty.
        if (errno == EBUSY) holders_ = SerialDeviceHolders(path);
        return false;
    }
    TSerialLine line;
    line.baud = baud_;
    line.flow = hardwareFlow_ ? TComFlowControl::Hardware : TComFlowControl::None;
    // A pseudo-terminal ignores what it cannot do; a real port that refuses
    // the settings still opens, as the Windows port component does.
    if (SetSerialLine(fd, line) == TSerialSetup::NotATerminal) {
        ::close(fd);
        return false;
    }
    // TIOCMBIS raises the RTS and DTR lines and leaves the other modem lines as they are.
    int lines = TIOCM_RTS | TIOCM_DTR;
    ioctl(fd, TIOCMBIS, &lines);
    fd_ = fd;
    return true;
}

void TComPort::Close() {
    if (fd_ < 0) return;
    CloseSerialDevice(fd_);
    fd_ = -1;
}

size_t TComPort::Write(const void* data, size_t count, uint32_t timeoutMs) {
    return WriteWithDeadline(fd_, data, count, timeoutMs, false);
}

long TComPort::Read(void* buffer, size_t max) { return ReadSerialDevice(fd_, buffer, max); }
