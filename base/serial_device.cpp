/*
 * Opens serial devices for one program at a time, sets their line through termios, reads without
 * waiting and finds which processes hold a device. A descriptor from OpenSerialDevice goes through
 * SetSerialLine, then ReadSerialDevice, and ends in CloseSerialDevice, which undoes the exclusive
 * mode. A rate with no termios constant is left to SetCustomBaudRate after tcsetattr. Windows port
 * names map to device paths, through an INI file's [ComPorts] section when one is given.
 */
#include "base/serial_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/ini_file.h"
#include "base/text.h"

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
        // B0 marks a rate with no constant; SetSerialLine then leaves the termios speed as it was
        // and tries SetCustomBaudRate.
        default: return B0;
    }
}

tcflag_t DataBitsFlag(int32_t bits) {
    // Anything below 5 is treated as 5 and anything above 7 as 8, which is how out-of-range data
    // bits are brought into range.
    if (bits <= 5) return CS5;
    if (bits == 6) return CS6;
    if (bits == 7) return CS7;
    return CS8;
}

}  // namespace

int OpenSerialDevice(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // One program at a time on a line: the lock every program of the suite
    // takes, and the terminal's exclusive mode, which keeps the opens of
    // other programs out until the line is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere is reported as EBUSY, and errno is saved before close so the close
        // cannot overwrite it.
        const int error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::ioctl(fd, TIOCEXCL);  // not every device is a terminal
    return fd;
}

std::string SerialDeviceHolders(const std::string& path) {
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0) return "";
    std::string holders;
    DIR* proc = ::opendir("/proc");
    if (!proc) return "";
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Only entries of /proc whose whole name is a positive number are processes; end must
        // reach the terminating NUL.
        if (!end || *end != '\0' || pid <= 0) continue;
        const std::string fds = std::string("/proc/") + entry->d_name + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir) continue;  // another user's process
        bool holds = false;
        while (const dirent* fd = ::readdir(dir)) {
            struct stat st {};
            if (fd->d_name[0] != '.' && ::stat((fds + "/" + fd->d_name).c_str(), &st) == 0 &&
                st.st_rdev == device.st_rdev && st.st_ino == device.st_ino && st.st_dev == device.st_dev) {
                holds = true;
                break;
            }
        }
        ::closedir(dir);
        if (!holds) continue;
        std::string name;
        if (std::FILE* comm = std::fopen((std::string("/proc/") + entry->d_name + "/comm").c_str(), "r")) {
            char buffer[64] = {};
            if (std::fgets(buffer, sizeof buffer, comm)) name = buffer;
            std::fclose(comm);
        }
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        if (!holders.empty()) holders += ", ";
        // Two holders give, for example, "cat (pid 812), a program (pid 900)" when the second
        // process's comm file could not be read.
        holders += (name.empty() ? std::string("a program") : name) + " (pid " + std::to_string(pid) + ")";
    }
    ::closedir(proc);
    return holders;
}

unsigned int SerialControlFlags(const TSerialLine& line) {
    tcflag_t flags = CLOCAL | CREAD | DataBitsFlag(line.dataBits);
    if (line.parity == TComParity::Odd) flags |= PARENB | PARODD;
    if (line.parity == TComParity::Even) flags |= PARENB;
    if (line.stopBits != TComStopBits::One) flags |= CSTOPB;
    if (line.flow == TComFlowControl::Hardware) flags |= CRTSCTS;
    return flags;
}

TSerialSetup SetSerialLine(int fd, const TSerialLine& line) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return TSerialSetup::NotATerminal;
    ::cfmakeraw(&t);
    // The fields that SerialControlFlags sets are cleared first, so a bit left by an earlier
    // setup, such as PARODD, does not survive.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= SerialControlFlags(line);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (line.flow == TComFlowControl::XonXoff) t.c_iflag |= IXON | IXOFF;
    // VMIN and VTIME of 0 make read return at once with whatever is waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t speed = SpeedConstant(line.baud);
    if (speed != B0) {
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return TSerialSetup::Refused;
    // This runs after tcsetattr, which carries the old speed bits and would otherwise undo a
    // termios2 rate set before it. A baud of 0 or below skips this step and keeps the device's
    // rate.
    if (speed == B0 && line.baud > 0 && !SetCustomBaudRate(fd, line.baud)) return TSerialSetup::Refused;
    return TSerialSetup::Done;
}

long ReadSerialDevice(int fd, void* buffer, size_t max) {
    if (fd < 0) return -1;
    for (;;) {
        ssize_t n = ::read(fd, buffer, max);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // No data on the non-blocking descriptor counts as an empty read, not an error; an
        // interrupted read is retried.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

void CloseSerialDevice(int fd) {
    if (fd < 0) return;
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIC, &dtr);  // not every device has modem lines
    // The exclusive mode belongs to the line, not the descriptor: it ends
    // with this program's use.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool IsStandardBaudRate(int32_t baud) { return SpeedConstant(baud) != B0; }

int32_t ParseComPortName(const std::string& name) {
    std::string t = Trim(name);
    // Four to nine characters means "COM" followed by one to six digits, which keeps n below
    // 1000000 and well within int32_t.
    if (t.size() < 4 || t.size() > 9 || !StartsText("COM", t)) return 0;
    int32_t n = 0;
    for (size_t i = 3; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return 0;
        n = n * 10 + (t[i] - '0');
    }
    return n;
}

std::string ComPortDevice(int32_t number, const std::string& iniPath) {
    if (number < 1) return "";
    if (!iniPath.empty()) {
        std::string mapped = TIniFile(iniPath).ReadString("ComPorts", "COM" + IntToStr(number), "");
        if (!mapped.empty()) return mapped;
    }
    // COM numbers start at 1 and ttyS numbers at 0, so COM3 maps to /dev/ttyS2.
    return "/dev/ttyS" + IntToStr(number - 1);
}

std::string SerialDevicePath(const std::string& name, const std::string& iniPath) {
    int32_t n = ParseComPortName(name);
    // "COM0" parses to 0, like text that is no port name, so it passes through as a plain device
    // name.
    return n > 0 ? ComPortDevice(n, iniPath) : name;
}
