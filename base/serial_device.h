#pragma once
// Serial devices over POSIX termios, shared by every port class of the PC
// programs: opening a device raw and non-blocking, setting its line (any
// rate, through the kernel's termios2 interface where termios has no
// constant), and mapping Windows-style port names ("COM3") to devices.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TComParity { None, Odd, Even };
enum class TComFlowControl { None, Hardware, XonXoff };
enum class TComStopBits { One, OneAndHalf, Two };

// How a line is set up.
struct TSerialLine {
    // Bits per second; 0 or less leaves the device's rate as it is.
    int32_t baud = 9600;
    // 5 to 8; values outside are brought into that range.
    int32_t dataBits = 8;
    TComParity parity = TComParity::None;
    // One and a half stop bits is what Linux sends for two with 5 data bits.
    TComStopBits stopBits = TComStopBits::One;
    TComFlowControl flow = TComFlowControl::None;
};

// Opens a device read/write, non-blocking, close-on-exec and without making
// it the controlling terminal, and takes it for this program alone: an
// exclusive lock (flock) and the terminal's exclusive mode (TIOCEXCL).
// Returns the descriptor, or -1 with errno set (EBUSY when another program,
// or another open of this one, holds the line: SerialDeviceHolders names
// it).
[[nodiscard]] int OpenSerialDevice(const std::string& path);
// The programs that have the device open, as "name (pid n)" joined by ", "
// (those of this user that /proc shows); empty when none is found.
std::string SerialDeviceHolders(const std::string& path);

enum class TSerialSetup {
    Done,          // the line is set
    NotATerminal,  // the descriptor is no terminal (tcgetattr failed)
    Refused,       // the driver refused the settings (tcsetattr failed)
};
// Puts the device in raw mode (no echo, no translation, reads return at once)
// with CLOCAL|CREAD and the given line. A rate without a termios constant is
// set through termios2 afterwards; a driver that refuses it keeps its rate.
TSerialSetup SetSerialLine(int fd, const TSerialLine& line);

// The termios c_cflag bits a line asks for: CLOCAL|CREAD, data bits, parity,
// stop bits and RTS/CTS (XON/XOFF lives in c_iflag). A pseudo-terminal
// forces 8 data bits and no parity, so this is where they can be checked.
unsigned int SerialControlFlags(const TSerialLine& line);

// Reads what is waiting, up to max bytes: the count, 0 when nothing is there,
// -1 on an error (a pseudo-terminal whose other side closed gives one).
[[nodiscard]] long ReadSerialDevice(int fd, void* buffer, size_t max);

// Drops DTR (where the device has modem lines), ends the exclusive mode and
// closes the descriptor (which lets go of the lock).
void CloseSerialDevice(int fd);

// Whether termios has a constant for the rate (1200 to 115200, the usual
// steps); other rates go through SetCustomBaudRate.
bool IsStandardBaudRate(int32_t baud);
// Sets any rate through the Linux termios2 interface; false when the driver
// refuses it.
[[nodiscard]] bool SetCustomBaudRate(int fd, int32_t baud);
// The output rate the device is set to, in bits per second; -1 on error.
int32_t SerialDeviceBaudRate(int fd);

// "COM12" -> 12, "com3" -> 3 (surrounding blanks ignored); 0 when the text is
// not "COM" followed by at most six digits.
[[nodiscard]] int32_t ParseComPortName(const std::string& name);
// The device of COM port n: the [ComPorts] key "COMn" of the INI file when it
// is there and not empty, else "/dev/ttyS<n-1>"; empty for n below 1. An
// empty iniPath reads no file.
std::string ComPortDevice(int32_t number, const std::string& iniPath = "");
// The device a port name stands for: a "COMn" name through ComPortDevice,
// any other name (a device path) as it is.
std::string SerialDevicePath(const std::string& name, const std::string& iniPath = "");
