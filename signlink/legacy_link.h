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
#include <functional>
#include <string>
#include <vector>

#include "model/link_settings.h"
#include "signlink/client_socket.h"
#include "signlink/com_port.h"
#include "signlink/legacy_packets.h"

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
    // The modem parser on bytes already read. After "CONNECT" the line is a
    // data link: the bytes after the answer's line end, and all that come
    // later, go to the ring.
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

    // --- packet protocol (legacy_protocol.cpp) ---
    // Command packets: BeginPacket sends the sync run, SOH, length, its
    // complement, 'C' and the command; PutByte sends one covered byte;
    // EndPacket the CRC (high byte first) and three ETB. Nothing is sent
    // once the operation is cancelled.
    void BeginPacket(uint8_t command, int n);
    void PutByte(uint8_t b);
    void EndPacket();
    void SendCommand(uint8_t command);
    // Reads one reply frame into `reply`: its length R, or -111 cancelled,
    // -114 malformed, -115 time-out. The bytes that had arrived when the
    // time ran out are read before the wait ends.
    int ReadReply();
    // Up to `tries` reads while they fail with -114 or -115; -1 (with the
    // failure recorded) or R. -1 at once when the status is already set.
    int ReadReplyRetry(int tries);
    // Judges the reply against the packet's class and command (or block
    // sequence number); nothing when the status is already set.
    void CheckReply(uint8_t packetClass, uint8_t command);
    // Records a failure unless one is recorded already.
    void SetStatus(int16_t value);
    // Turns the status into the operation's result code; ends the session
    // or the image transfer where the code demands it.
    int ResultOf();
    // False (status -117) when no sign is awake; clears the memory figures.
    [[nodiscard]] bool RequireAwake();
    // Whether the operator has cancelled the running operation.
    bool Cancelled() const;
    // The time on the clock of the reply waits (`clock` below).
    uint64_t Now() const;

    // Wakes one sign (addressing 100) or every sign of the line (101);
    // mode 110, or 111 for four-colour signs; id at most 60000.
    int WakeUp(int addressing, int mode, int32_t id);
    // Every reader of an answer takes it whole or not at all: an answer
    // that lacks bytes it carries (a cut one) fails with status -101 and
    // leaves no reading behind. The memory query and the delete of a slot
    // need the three memory figures in their answers.
    [[nodiscard]] int QueryMemory(int32_t& firstFigure);
    [[nodiscard]] int DeleteSlot(int32_t slot);
    // Takes the three memory figures from an accepted answer, or fails it
    // (-101) when they are not all in it.
    void TakeMemoryFigures();
    [[nodiscard]] int StartTransfer(int32_t slot, const uint8_t* data, int32_t dataLength, int param1, int param2, int param3,
                      int32_t& blockCount);
    // Sends the next block of the image: 0, -90 after the last one, or the
    // failure.
    int SendNextBlock();
    // Ends the session (command 248).
    int SendStatus();
    // slot + 31 for slots 1..480; else status -1 and 0.
    uint16_t SlotToFileId(int32_t slot);
    // Builds the data image and announces it (command 244); only while the
    // status is 0. The data must stay unchanged until the last block.
    void PrepareImage(uint16_t fileId, const uint8_t* data, int32_t length, uint8_t param1, uint8_t param2,
                      uint8_t param3, char kind);
    // Command 245 with the file id.
    void SendDelete(uint16_t fileId);
    // Deletes a fixed file id (a NAK "nothing there" is no failure),
    // announces the data image and sends all its blocks; only while the
    // status is 0, which it leaves at 0 or the failure.
    void SendFileImage(uint16_t fileId, const uint8_t* data, int32_t length, char kind);
    // The largest of the three memory figures (-1 when none is known).
    int32_t LargestFreeMemory() const;

    // --- sign commands (legacy_commands.cpp) ---
    // 'x' full, 'y' photocell, 'z' time of day (window "hhmmhhmm"), '{'
    // direct; level 0..100.
    [[nodiscard]] int SetBrightness(char kind, int level, const std::string& window = std::string());
    // unit 130 Celsius (-5..5), 131 Fahrenheit (-10..10).
    [[nodiscard]] int SetTemperatureOffset(int unit, int offset);
    [[nodiscard]] int SendDateNames(const uint8_t* block, size_t size);
    // The 13-character clock text (LegacyClockText).
    [[nodiscard]] int SetClock(const std::string& text);
    [[nodiscard]] int ClearMemory();
    // Command 251: 0 with the whole information block, or -101 (a cut
    // answer, a length beyond what came or the block's size, or a block
    // that does not reach the fields the report reads).
    [[nodiscard]] int GetSignInfo(uint8_t item, TLegacySignInfo& block);
    // Slots 1..480 in playing order (1 to 499 of them).
    [[nodiscard]] int SendRunSequence(const std::vector<int32_t>& slots);

    // --- time table (legacy_schedule_send.cpp) ---
    void InitTimeTable();
    // Entry e (1..20) from the 16-character text MMDDMMDDhhmmhhmm.
    int PackEntry(int e, const std::string& text, bool enabled);
    int PackWeeklyEntry(int e, const std::string& text, bool enabled, int weekday);
    int SetEntryEnabled(int e, bool on);
    bool IsEntryEnabled(int e) const;
    // The run list of entry e: 1 to 219 slots, each 1..480.
    [[nodiscard]] int SendRunList(int e, const std::vector<int32_t>& slots);
    // The time table, then the enabled mask.
    [[nodiscard]] int SendTimeTable();

    // Protocol state.
    uint16_t crc = 0;
    uint8_t reply[kReplyBufferSize] = {};
    int replyLength = 0;
    uint8_t imageHeader[kImageHeaderSize + kImageTrailerSize] = {};
    uint16_t seq = 0;
    uint16_t blocks = 0;
    int32_t remaining = 0;
    int32_t position = 0;
    int32_t imageLength = 0;
    int32_t dataLength = 0;
    const uint8_t* imageData = nullptr;
    int32_t memory[3] = {-1, -1, -1};
    uint8_t timeTable[kTimeTableSize] = {};
    uint32_t enabledMask = 0;
    // Time limits and pauses of the protocol.
    TLegacyTimes times;
    // The clock of the reply waits and of the wake-up's drain: the
    // monotonic millisecond clock (TickCountMs) unless a test sets its own.
    std::function<uint64_t()> clock;
    // The bytes the port or socket took, and the bytes read from it, so
    // far.
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;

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
    // Takes one answer line of the modem; true for "CONNECT".
    [[nodiscard]] bool ExamineModemLine(const std::string& line);
    // The text of the user's modem initialisation file up to its first
    // zero byte ("" when the file is missing).
    [[nodiscard]] static std::string ReadModemInitFile();

    TRxHandler rxHandler_ = TRxHandler::Com;
    std::string modemLine_;
};
