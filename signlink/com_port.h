#pragma once
// The serial port of the legacy link, over POSIX termios. A port is named
// like its Windows counterpart ("COM3"); a "COMn" name is mapped to a device
// through the [ComPorts] key "COMn" of signcomposer.ini in the program folder
// (default "/dev/ttyS<n-1>"). Any other name is taken as a device path, so a
// pseudo-terminal or a USB adapter can be named directly.
//
// The port never blocks: Read returns what is waiting and Write waits for
// room with a deadline.
#include <cstdint>
#include <string>

class TComPort {
public:
    TComPort() = default;
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    void SetPort(const std::string& name) { port_ = name; }
    const std::string& Port() const { return port_; }
    void SetBaudRate(int32_t baud) { baud_ = baud; }
    int32_t BaudRate() const { return baud_; }
    // RTS/CTS hand-shake on the line.
    void SetHardwareFlow(bool on) { hardwareFlow_ = on; }
    bool HardwareFlow() const { return hardwareFlow_; }

    // Opens the device in raw mode: 8 data bits, no parity, one stop bit, no
    // XON/XOFF, RTS and DTR raised. False when it cannot be opened.
    [[nodiscard]] bool Open();
    // After an open that failed because another program holds the line:
    // who holds it ("name (pid n)"); else empty.
    const std::string& Holders() const { return holders_; }
    // Lowers DTR and closes; nothing when the port is closed.
    void Close();
    bool Connected() const { return fd_ >= 0; }
    int Handle() const { return fd_; }

    // Writes all bytes, waiting up to timeoutMs in all for room; returns the
    // number written.
    size_t Write(const void* data, size_t count, uint32_t timeoutMs = 5000);
    // Reads what is waiting, up to max bytes: the count, 0 when nothing is
    // there, -1 on an error or a hang-up of the other side.
    long Read(void* buffer, size_t max);

    // The device a port name stands for.
    static std::string DevicePath(const std::string& name);
    // "COM12" -> 12 (any case); 0 when the name is not "COM" and a number.
    static int32_t ComNumber(const std::string& name);

private:
    int fd_ = -1;
    std::string port_ = "COM1";
    int32_t baud_ = 9600;
    bool hardwareFlow_ = true;
    std::string holders_;
};
