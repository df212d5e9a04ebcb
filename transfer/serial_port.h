#pragma once
// A serial port over POSIX termios, with the operations the transfer engine
// uses. The port is named by a COM number that a setting maps to a device
// ("COMn" = "/dev/ttyS<n-1>" unless the mapping says otherwise), or by a
// device path given directly. All I/O is non-blocking; writes wait for room
// with a deadline.
#include <cstdint>
#include <string>

// TComParity, TComFlowControl, TComStopBits, ParseComPortName, ComPortDevice
// and SetCustomBaudRate come with the shared serial device code.
#include "base/serial_device.h"

class TAfComPort {
public:
    TAfComPort() = default;
    ~TAfComPort();
    TAfComPort(const TAfComPort&) = delete;
    TAfComPort& operator=(const TAfComPort&) = delete;

    // Takes 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600 or
    // 115200; any other value leaves the rate unchanged. Returns whether the
    // value was taken.
    [[nodiscard]] bool SetBaudRate(int32_t baud);
    // One of the numbers above; 0 for any other setting.
    int32_t GetBaudRate() const { return baud_; }

    void SetComNumber(int32_t number) { comNumber_ = number; }
    int32_t GetComNumber() const { return comNumber_; }
    // A device path used instead of the COM number's mapping (empty: none).
    void SetDeviceName(const std::string& path) { deviceName_ = path; }
    // The device the port opens: the path set, else the COM number's.
    std::string DevicePath() const;

    void SetParity(TComParity p) { parity_ = p; }
    TComParity GetParity() const { return parity_; }
    void SetFlowControl(TComFlowControl f) { flow_ = f; }
    TComFlowControl GetFlowControl() const { return flow_; }
    // 5 to 8 (termios has no fewer data bits; smaller values open as 5).
    void SetDataBits(int32_t bits) { dataBits_ = bits; }
    int32_t GetDataBits() const { return dataBits_; }
    void SetStopBits(TComStopBits s) { stopBits_ = s; }
    TComStopBits GetStopBits() const { return stopBits_; }
    // Sizes the engine asks for; the output size bounds OutBufFree().
    void SetBufferSizes(int32_t inSize, int32_t outSize) {
        inBufSize_ = inSize;
        outBufSize_ = outSize;
    }

    // Opens and configures the device (raw mode), then raises DTR. Throws
    // EFOpenError when it cannot be opened.
    void Open();
    // Adopts an open descriptor (a pseudo-terminal master, for example)
    // without configuring it; the port closes it.
    void OpenHandle(int fd);
    // Drops DTR, then closes.
    void Close();
    bool Active() const { return fd_ >= 0; }
    int Handle() const { return fd_; }

    // Writes all bytes, waiting for room up to timeoutMs in all; returns the
    // number written (fewer on time-out or error).
    size_t Write(const void* data, size_t count, uint32_t timeoutMs = 15000);
    size_t WriteString(const std::string& s, uint32_t timeoutMs = 15000) { return Write(s.data(), s.size(), timeoutMs); }
    // Reads what is there, up to max bytes: the count, 0 when nothing is
    // waiting, -1 on a read error.
    int Read(void* buffer, size_t max);
    void PurgeRx();
    void PurgeTx();
    // Room left in the output buffer.
    int32_t OutBufFree() const;

private:
    int fd_ = -1;
    int32_t baud_ = 9600;
    int32_t comNumber_ = 1;
    std::string deviceName_;
    TComParity parity_ = TComParity::None;
    TComFlowControl flow_ = TComFlowControl::None;
    int32_t dataBits_ = 8;
    TComStopBits stopBits_ = TComStopBits::One;
    int32_t inBufSize_ = 4096;
    int32_t outBufSize_ = 65000;
};
