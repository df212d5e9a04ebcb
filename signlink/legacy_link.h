#pragma once
// TSend: the composer's link to signs of the older kind. It opens one of
// three links -- a direct serial line, a telephone modem on that serial
// line, or a TCP connection -- sends bytes one at a time and collects the
// received bytes in a 1024-byte ring for the packet protocol. It also keeps
// the link settings that the connection dialog, the settings file and the
// message file read and write.
//
// Everything runs on the GUI thread. Received bytes are taken from the port
// or socket whenever the link's waits run and whenever GetRx finds the ring
// empty (PollReceive), which stands in for the receive events of a message
// queue.
#include <cstdint>
#include <string>
#include <vector>

#include "model/link_settings.h"
#include "signlink/client_socket.h"
#include "signlink/com_port.h"

class TSend {
public:
    TSend();
    ~TSend();
    TSend(const TSend&) = delete;
    TSend& operator=(const TSend&) = delete;

    // --- settings ---
    // The port number of the serial port's name: the two characters from the
    // 4th on, as a decimal number (COM3 gives 3, COM12 gives 12; 0 for a
    // device path).
    int32_t GetComPort() const;
    // Names the port "COM<n>".
    void SetComPort(int32_t n);
    // The port's name: "COMn" or a device path given directly.
    const std::string& GetComPortName() const { return comPort.Port(); }
    void SetComPortName(const std::string& name) { comPort.SetPort(name); }
    // The port's rate when it is one of the known rates, else 0.
    int32_t GetBaudRate() const;
    // Takes 1200, 2400, 9600, 19200, 38400, 56000 or 115200; any other value
    // leaves the rate unchanged.
    void SetBaudRate(int32_t rate);
    static bool IsKnownBaudRate(int32_t rate);
    void SetInternetIP(const std::string& address) { socket.SetAddress(address); }
    const std::string& GetInternetIP() const { return socket.Address(); }
    void SetInternetPort(int32_t port) { socket.SetPort(port); }
    int32_t GetInternetPort() const { return socket.Port(); }
    // Baud rate, COM port, address, TCP port, the modem and internet
    // switches and the telephone number of the other link.
    void CopySettings(const TSend& other);
    // The settings in the message file's form, and back (a baud rate the
    // link does not know is not taken).
    TLinkSettings GetLinkSettings() const;
    void SetLinkSettings(const TLinkSettings& settings);

    // --- links ---
    // Opens the link the settings choose. Serial line: 0, or -2 when the
    // port cannot be opened. TCP: 0, or -2 when no connection came up
    // within 2.5 s. Modem: the result of ModemConnect.
    int Connect();
    // Leaves a held modem line open; otherwise closes the link.
    void Disconnect();
    // Opens the port, initialises the modem and dials: 1 connected, -1
    // cancelled (status window closed), 0 the port could not be opened, -2
    // the modem did not answer "OK", -3..-7 the modem's answer, 2 no answer
    // word within the dial time.
    int ModemConnect();
    // Dials and keeps the call open between operations.
    void DialAndHold();
    // Ends a held call ("+++", "ATH0") and closes the link.
    void HangUp();

    // --- bytes ---
    // On TCP to the socket; else to the serial port while connected; else
    // dropped.
    void SendByte(uint8_t b);
    // The next received byte, or -4 when none is there.
    int GetRx();
    // Appends received bytes to the ring; the oldest are lost when it is
    // full, so it keeps the newest 1024.
    void PutRx(const uint8_t* bytes, int count);
    // Takes what the port or socket has received and hands it to the bound
    // receive handler. Called by the link's waits and by GetRx.
    void PollReceive();
    // The receive handlers.
    void OnComRxChar(int count);
    void OnSocketRead();
    void OnModemRxChar(int count);
    // The modem parser on bytes already read.
    void ParseModemBytes(const uint8_t* bytes, int count);

    // --- state (read and set by the protocol and the dialogs) ---
    bool useModem = false;
    bool connected = false;
    bool useInternet = false;
    std::vector<uint16_t> comPorts;
    bool sendInit = true;
    bool modemOk = false;
    // 2 waiting for the dial result, 1 connected, -3 BUSY, -4 NO ANSWER,
    // -5 NO DIALTONE, -6 NO CARRIER, -7 ERROR.
    int8_t modemStatus = 0;
    int32_t connectSpeed = 0;
    std::string initString;
    std::string telephone;
    bool internetAck = true;
    bool wakeupResponse = false;
    TClientSocket socket;
    bool rxBusy = false;
    bool lineHeld = false;
    TComPort comPort;
    static constexpr int kRingSize = 1024;
    uint8_t rxRing[kRingSize] = {};
    int32_t rxRead = 0;
    int32_t rxWrite = 0;
    int32_t rxCount = 0;
    // Packet-protocol state: the first failure of the running operation
    // (0 none) and whether a sign is awake.
    int16_t status = 0;
    bool awake = false;

    // Pause between the characters of a modem command, and the longest
    // wait for the dial result.
    uint32_t modemCharDelayMs = 200;
    uint32_t dialTimeoutMs = 120000;

private:
    enum class TRxHandler { Com, Modem };

    // Waits ms milliseconds, taking received bytes and pumping messages.
    void LinkWait(uint32_t ms);
    // Writes the characters one at a time, modemCharDelayMs apart, while
    // the status window is shown (or always, when stopOnClose is false).
    void WriteSlowly(const std::string& text, bool stopOnClose);
    void InitModem();
    void Dial();
    void SendHangUpSequence();
    void ExamineModemLine(const std::string& line);
    // The text of the user's modem initialisation file up to its first
    // zero byte ("" when the file is missing).
    static std::string ReadModemInitFile();

    TRxHandler rxHandler_ = TRxHandler::Com;
    std::string modemLine_;
};
