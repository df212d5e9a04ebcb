#pragma once
// TDataTransfer: the transfer engine, one object per connection. It frames
// packets (see transfer_packet.h for the layout), receives and acknowledges
// them, exchanges control messages (wake-up by sign ID, password, clock,
// operator messages, sign information), connects over a serial line, a
// modem line or TCP, and sends files as numbered data packets with
// acknowledgements, resends and reconnection.
//
// Everything runs on the caller's thread. Input is read while the engine's
// waits pump: each pass polls the open port and sockets for a short time,
// feeds what arrived to the receiver, then calls PumpMessages() so that a
// GUI stays responsive. Every wait has a deadline.
//
// The engine can also play the sign's role (Listen / OpenSignSerial): it
// then answers wake-ups, checks the access passwords, honours the clock
// message and receives transfers. Codes that only a sign obeys are ignored
// by an engine acting as a client.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "base/time_zone_info.h"
#include "transfer/serial_port.h"
#include "transfer/sign_info_block.h"
#include "transfer/tcp_socket.h"
#include "transfer/transfer_packet.h"
#include "transfer/transfer_ui.h"

// The waits and pauses of the protocol. The defaults are the protocol's;
// tests shorten them.
struct TTransferTimings {
    uint32_t WakeupReplyMs = 700;       // each wait for an answer to the wake-up
    int WakeupSendings = 2;             // times the wake-up is sent
    int WakeupWaitsPerSending = 4;      // waits after each sending
    uint32_t FirstPacketReplyMs = 6000; // answer to data packet 0
    uint32_t PacketReplyMs = 700;       // answer to the other data packets
    uint32_t EndPacketReplyMs = 3000;   // answer to each end packet
    uint32_t RetryPauseMs = 1000;       // before sending an unaccepted packet again
    uint32_t ResendPauseMs = 1000;      // before following a resend request
    uint32_t ClockPauseMs = 200;        // after the wake-up (and clock message)
    uint32_t EndPauseMs = 6;            // between the last data packet and the end packets
    uint32_t TcpConnectMs = 15000;      // TCP connection to come up
    uint32_t ModemInitWaitMs = 1000;    // after each initialisation command
    uint32_t ModemDialMs = 40000;       // "CONNECT" after dialling
    uint32_t ModemConnectedPauseMs = 1000;
    uint32_t ModemHangupPauseMs = 1200; // around "+++"
    uint32_t ModemCharPauseMs = 10;     // between the characters of a modem text
    uint32_t ReceiveGapMs = 300;        // a longer gap inside a frame resets the receiver
    uint32_t SendStallMs = 15000;       // longest a write waits for room
    uint32_t PollSliceMs = 2;           // how long one pump pass polls for input
    uint32_t RefusalReasonMs = 2000;    // the sign's message that follows its refusal
};

// The 16-byte system-time record of the clock message (day of week 0 =
// Sunday), the same layout as the change dates of the time-zone record.
using TSystemTimeRecord = SystemTimeRecord;
TSystemTimeRecord LocalSystemTime();
inline void WriteSystemTime(std::vector<uint8_t>& out, const TSystemTimeRecord& t) { AppendSystemTime(out, t); }
// Sets the system clock (local time); false when not permitted.
[[nodiscard]] bool SetSystemClock(const TSystemTimeRecord& t);

// Creates a new empty file with a unique name that begins with the prefix
// in the folder (given with its closing '/'); returns its path. Throws
// EFOpenError when the file cannot be created.
[[nodiscard]] std::string MakeTempFileIn(const std::string& folder, const char* prefix);

// One live-view image: header from code 29, pixels from the 30 messages.
struct TPlayImage {
    uint16_t Width = 0, Height = 0, Depth = 0;
    int32_t Size = 0;
    std::vector<uint32_t> Pixels;
    int64_t Received = 0;
};

class TDataTransfer;
using TDisplayProgressEvent = std::function<void(TDataTransfer* sender, int64_t bytesSended, int64_t totalBytes)>;

// Control message codes.
enum : uint8_t {
    kCtlWakeup = 6,
    kCtlWakeupQuiet = 7,
    kCtlSetClock = 8,
    kCtlAccessKey = 19,
    kCtlAskAccessKey = 20,
    kCtlMessage = 21,
    kCtlAccessLevel = 22,
    kCtlRefused = 23,
    kCtlRequestSignInfo = 24,
    kCtlSignInfo = 25,  // also the LAN acknowledgement setting, PC to sign
    kCtlAckAll = 26,
    kCtlRequestOnOff = 27,
    kCtlOnOffList = 28,
    kCtlLiveHeader = 29,
    kCtlLiveData = 30,
    kCtlRequestReboot = 31,
    kCtlRebootList = 32,
    kCtlRequestLimiter = 33,
    kCtlLimiter = 34,
};

// The reply kind that answers a request (24 -> 25, 27 -> 28, 31 -> 32,
// 33 -> 34); 0 for any other code.
uint8_t ReplyKindOf(uint8_t request);

// A live-view header announcing this many bytes or more is ignored.
constexpr int32_t kMaxLiveImageSize = 1228800;
// The error text of a file the sign refused without giving its reason
// (the file's name in place of %s).
constexpr char kSignRefusedFile[] = "The sign refused %s...";
// Why a file of a send did not go (NamedMessage patterns, the path in
// place of %1): every file that does not go ends its send with one of them,
// or with the missing file's text.
constexpr char kEmptyFileNotSent[] = "%1 is empty: it was not sent...";
constexpr char kUnreadableFileNotSent[] = "%1 could not be read whole: it was not sent...";
constexpr char kOversizedFileNotSent[] = "%1 is too large, or its name too long, for the sign: it was not sent...";
constexpr int32_t kDefaultPackageSize = 40960;
constexpr int32_t kConnectingPackageSize = 512;

class TDataTransfer {
public:
    TDataTransfer();
    ~TDataTransfer();
    TDataTransfer(const TDataTransfer&) = delete;
    TDataTransfer& operator=(const TDataTransfer&) = delete;

    // ---- Published properties and connection settings ----
    // The serial port (not owned unless given with SetOwnedComm).
    TAfComPort* Comm = nullptr;
    void SetOwnedComm(std::unique_ptr<TAfComPort> port);
    // Stream bytes per data packet.
    int32_t PackageSize = kDefaultPackageSize;
    TDisplayProgressEvent OnDisplayProgress;
    // Set by the operator's Cancel; every wait ends at once.
    bool CommandCancel = false;
    std::string TargetIP() const { return targetIP_; }
    void SetTargetIP(const std::string& ip) { targetIP_ = ip; }
    int32_t TcpPort() const { return tcpPort_; }
    void SetTcpPort(int32_t port) { tcpPort_ = port; }

    bool UseModem = false;
    bool UseInternet = false;
    bool Local = false;
    std::string Tel;
    uint16_t TargetSignID = 0;
    // Wait for an answer after each data packet.
    bool InternetAck = true;
    // Wake-up code 6 when true, 7 when false.
    bool WakeupResponse = false;
    // Send the clock message after the wake-up when 1.
    int32_t ClockFlag = 1;
    // The user access key, sent when the sign asks for it.
    std::string AccessKey;
    // The transfer library's rule on LAN: keep InternetAck as configured and
    // announce it with code 25 (the scheduler forces it on).
    bool KeepLanAckSetting = false;
    // Time limit of WaitForCompletion.
    uint32_t WaitTime = 4000;
    TTransferTimings Timings;
    // Folder of the send-buffer file and the receive files (with a
    // closing '/'); the current folder when empty.
    std::string ProgramFolder;
    // The registry store file of the LOCAL mailbox (empty: the user's).
    std::string RegistryFile;

    void SetUi(ITransferUi* ui);
    ITransferUi& Ui() { return *ui_; }

    // ---- The sign's role ----
    bool SignRole() const { return signRole_; }
    // The access passwords checked in the sign's role (empty: none).
    std::string FullPassword;
    std::string LimitedPassword;
    // Sets the clock on code 8 in the sign's role; SetSystemClock when empty.
    std::function<bool(const TSystemTimeRecord&)> OnSetSystemClock;
    // Answers the PC's requests 24, 27, 31 and 33 in the sign's role: the
    // reply control message (code and record), or nothing when empty.
    std::function<std::vector<uint8_t>(uint8_t request)> OnSignRoleRequest;
    // Listens for PCs on address:port (port 0 picks one); false on failure.
    [[nodiscard]] bool Listen(const std::string& address, int32_t port);
    int32_t ListeningPort() const { return server_.LocalPort(); }
    // Serves the data port Comm (opening it unless it is open already).
    [[nodiscard]] bool OpenSignSerial();
    void StopServing();

    // ---- State read by the dialogs and callers ----
    bool Connected() const { return connected_; }
    // The sign closed the TCP link since the last Connect: no answer can
    // come any more, and the waits for one end at once.
    bool LinkLost() const { return linkLost_; }
    // Every byte that came from the other side since the engine was made:
    // a count that stands still tells a link that has gone silent.
    uint64_t BytesReceived() const { return bytesReceived_; }
    bool Done() const { return done_; }
    void SetDone(bool v) { done_ = v; }
    bool ErrorFlag() const { return errorFlag_; }
    const std::string& ErrorText() const { return errorText_; }
    // Whether the error text is a sign's message already shown to the
    // operator (it is not shown a second time).
    bool ErrorTextShown() const { return errorTextShown_; }
    void SetError(const std::string& text);
    void ClearError();
    bool Idle() const { return idle_; }
    // Requests that run outside the send loop mark the engine busy meanwhile.
    void SetIdle(bool v) { idle_ = v; }
    uint8_t AccessLevel() const { return accessLevel_; }
    const std::array<uint8_t, kSignInfoSize>& SignInfo() const { return signInfo_; }
    TMemoryStream& ReplyBuffer() { return replyBuffer_; }
    const TPlayImage& LiveImage() const { return liveImage_; }
    bool ResendRequested() const { return resendFlag_; }
    int32_t ResendNumber() const { return resendNumber_; }
    int32_t CurrentPacketNumber() const { return currentPacket_; }
    int32_t ExpectedPacketNumber() const { return expected_; }
    // The receive file of the last transfer ("" when none).
    const std::string& ReceiveFileName() const { return receivePath_; }
    // The operator's Cancel: CommandCancel, the error flag and "User Canceled...".
    void UserCancel();
    // Whether the error standing is the operator's Cancel.
    bool UserCancelled() const;
    // The caption the end of a failed command is told under: "INFO" for the
    // operator's cancel, else "ERROR".
    const char* EndCaption() const;

    // ---- Hooks ----
    // Interprets a received transfer (the stream from its start) when its
    // end packet arrives.
    std::function<void(TStream& stream)> OnTransferReceived;
    // Lines for the send log and the transfer log "comm.log".
    std::function<void(const std::string&)> OnSendLog;
    std::function<void(const std::string&)> OnCommLog;
    std::function<void(const TPlayImage&)> OnLiveViewImage;
    // Replaces the transports: every frame sent goes to this function.
    void SetRawOutput(std::function<void(const uint8_t*, size_t)> out) { rawOutput_ = std::move(out); }

    // ---- Framing and receiving ----
    void BeginPacket(uint16_t length);
    void AppendPacketData(const void* data, size_t count);
    void FinishPacket();
    void SendRaw(const uint8_t* bytes, size_t count);
    void SendEndPacket();
    void SendOk();
    void SendPacketAck(int32_t number);
    void RequestResend(int32_t number);
    // The receiver: takes any chunk of input.
    void ReceiveBytes(const uint8_t* bytes, size_t count);
    void PurgeInput();
    void PurgeOutput();
    // One pass of input: polls the open port and sockets up to timeoutMs
    // and feeds what arrived to the receiver. Then Pump() calls the GUI's
    // message pump as well.
    void ServiceIo(uint32_t timeoutMs);
    void Pump();
    // Pumps for ms milliseconds.
    void Delay(uint32_t ms);

    // ---- Control messages and session ----
    void SendControlMessage(const uint8_t* bytes, size_t count);
    void SendControlMessage(const std::vector<uint8_t>& bytes) { SendControlMessage(bytes.data(), bytes.size()); }
    // The reply code (254, 251) or 253 on time-out.
    [[nodiscard]] uint8_t WaitForReply(uint32_t timeoutMs);
    // After a refusal, pumps until the sign's reason has come (at most
    // Timings.RefusalReasonMs).
    void AwaitRefusalReason();
    bool WaitForCompletion();
    [[nodiscard]] bool WakeUp();
    void RequestSignInfo();
    void HandleControlMessage(const std::vector<uint8_t>& data);

    // ---- Connection ----
    void Connect();
    void Disconnect();
    void SendModemText(const std::string& text);
    // The LOCAL mailbox: binary registry values under the program's key.
    void WriteRegistryValue(const std::string& name, const std::vector<uint8_t>& value);
    std::vector<uint8_t> ReadRegistryValue(const std::string& name);
    void PollMailbox(const std::string& name);
    void HandleMailboxCommand(const std::vector<uint8_t>& value);
    void RequestSignStatus();
    void SendBrightnessTable();
    // Status and brightness table as the mailbox and the status answer carry them.
    std::array<uint8_t, 20> SignStatus{};
    std::array<uint8_t, 26> SignIdentity{};
    std::array<uint8_t, 30> BrightnessTable{};
    bool BrightnessTableValid = false;

    // ---- File sending ----
    void BeginTransfer();
    void ResetSendStream();
    [[nodiscard]] int64_t AddFileToStream(const std::string& source, const std::string& name);
    [[nodiscard]] int64_t BuildFileHeader(TStream& target, const std::string& source, const std::string& name);
    // 0 when accepted, else a non-zero code (1: acknowledged another
    // packet, 253: no answer). The end packet (kPacketEnd) is accepted by
    // the sign's answer to it.
    int SendPacket(int32_t number, int64_t block = -1);
    // Sends the current send stream from packet number first; returns the
    // next packet number (0 after end packets) or -1 on failure.
    [[nodiscard]] int32_t SendPackets(int32_t first, bool endFlag);
    [[nodiscard]] int SendFile(const std::string& source, const std::string& name);
    // The stream SendPackets sends (the send-buffer file unless changed).
    void SetSendStream(TStream* stream);
    [[nodiscard]] int64_t SendStreamSize();

private:
    [[nodiscard]] bool DispatchPacket(int32_t number, const uint8_t* data, size_t size);
    void HandleSignRoleCode(uint8_t code, class TWireReader& in);
    // Whether a reply of this kind answers the request last sent.
    bool Awaited(uint8_t reply) const { return awaitedReply_ == 0 || awaitedReply_ == reply; }
    void OpenReceiveFile();
    void CloseReceiveFile(bool remove);
    std::string TempFileName(const char* prefix);
    // Closes and removes the send buffer's file (the next transfer makes a new one).
    void ReleaseSendBuffer();
    void FeedSerial();
    // Reads what a socket holds into the receiver; false when it closed.
    [[nodiscard]] bool FeedSocket(TTcpClientSocket& socket);
    bool UsesTcpClient() const { return !signRole_ && UseInternet && !UseModem; }
    void SendClockMessage();
    void CommLog(const std::string& line);
    int32_t EffectivePackageSize() const;
    // The send loop behind SendPackets. A resend request for a packet
    // before `first` ends it with -2 and the number in *earlier when
    // earlier is given (it is ignored otherwise).
    // keepError: a later part of one file's transfer, which keeps an error
    // (a sign's refusal) that came during the parts before.
    [[nodiscard]] int32_t RunSendLoop(int32_t first, bool endFlag, int64_t startIndex, int32_t* earlier, bool keepError = false);
    // Reads and frames the block that follows while the sign answers the
    // packet just sent; SendPacket sends it when that block is due next.
    void PrepareNextPacket(int32_t number, int64_t block);

    ITransferUi* ui_;
    TNullTransferUi nullUi_;
    std::unique_ptr<TAfComPort> ownedComm_;
    std::string targetIP_;
    int32_t tcpPort_ = kDefaultTransferPort;
    TTcpClientSocket client_;
    TTcpServerSocket server_;
    TTcpClientSocket conn_;  // the accepted connection in the sign's role
    bool signRole_ = false;
    bool peerAuthorised_ = false;
    enum class SerialRoute { None, Receiver, ModemReply } serialRoute_ = SerialRoute::None;
    std::string modemReply_;

    TPacketFrame frame_;
    // The next data packet, framed ahead (valid inside one send loop).
    TPacketFrame nextFrame_;
    struct {
        TStream* stream = nullptr;
        int64_t block = -1;
        int32_t number = 0;
        int64_t size = 0;
    } next_;
    TPacketReceiver receiver_;
    std::function<void(const uint8_t*, size_t)> rawOutput_;
    bool receiving_ = false;
    std::vector<uint8_t> ioBuffer_;
    uint64_t lastReadErrorLog_ = 0;

    bool connected_ = false;
    bool linkLost_ = false;
    uint64_t bytesReceived_ = 0;
    bool done_ = false;
    // The reply kind the last request sent asks for (0 before any): a
    // reply of another kind neither ends the wait nor replaces the record
    // or the reply buffer.
    uint8_t awaitedReply_ = 0;
    bool errorFlag_ = false;
    std::string errorText_;
    bool errorTextShown_ = false;
    bool idle_ = true;
    uint8_t replyCode_ = 0;
    int32_t ackNumber_ = 0;
    bool resendFlag_ = false;
    int32_t resendNumber_ = 0;
    uint8_t accessLevel_ = 2;
    int32_t currentPacket_ = 0;
    std::array<uint8_t, kSignInfoSize> signInfo_{};
    TMemoryStream replyBuffer_;
    TPlayImage liveImage_;

    int32_t expected_ = 0;
    std::string receivePath_;
    std::unique_ptr<TFileStream> receiveFile_;

    std::string sendBufferPath_;
    std::unique_ptr<TFileStream> sendBuffer_;
    TStream* sendStream_ = nullptr;
};
