// The transfer engine object: its life, errors and temporary files, the
// sign's role, and the framing of what it sends. Receiving, control
// messages, connecting, the LOCAL mailbox and file sending are in the other
// data_transfer_*.cpp files.
#include "transfer/data_transfer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/file_util.h"
#include "transfer/data_transfer_private.h"

// Splits the wall clock into local calendar fields, with the month counted from 1 and the full
// year. The milliseconds come from the nanoseconds, so 123456789 ns gives 123.
TSystemTimeRecord LocalSystemTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm t{};
    time_t s = ts.tv_sec;
    ::localtime_r(&s, &t);
    TSystemTimeRecord r;
    r.wYear = static_cast<uint16_t>(t.tm_year + 1900);
    r.wMonth = static_cast<uint16_t>(t.tm_mon + 1);
    r.wDayOfWeek = static_cast<uint16_t>(t.tm_wday);
    r.wDay = static_cast<uint16_t>(t.tm_mday);
    r.wHour = static_cast<uint16_t>(t.tm_hour);
    r.wMinute = static_cast<uint16_t>(t.tm_min);
    r.wSecond = static_cast<uint16_t>(t.tm_sec);
    r.wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
    return r;
}

// The inverse of LocalSystemTime. tm_isdst of -1 lets mktime decide daylight saving. The call
// returns false if mktime rejects the fields or clock_settime fails.
bool SetSystemClock(const TSystemTimeRecord& r) {
    std::tm t{};
    t.tm_year = r.wYear - 1900;
    t.tm_mon = r.wMonth - 1;
    t.tm_mday = r.wDay;
    t.tm_hour = r.wHour;
    t.tm_min = r.wMinute;
    t.tm_sec = r.wSecond;
    t.tm_isdst = -1;
    time_t s = ::mktime(&t);
    if (s == static_cast<time_t>(-1)) return false;
    // The % 1000 keeps the nanoseconds below one second, so 1500 ms becomes 500 ms.
    timespec ts{s, static_cast<long>(r.wMilliseconds % 1000) * 1000000L};
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

// ---------------------------------------------------------------------------

TDataTransfer::TDataTransfer() : ui_(&nullUi_), ioBuffer_(256 * 1024) {
    // Every packet the receiver decodes goes on to DispatchPacket.
    receiver_.SetHandler([this](int32_t number, const uint8_t* data, size_t size) { return DispatchPacket(number, data, size); });
}

// A destructor must not throw, so a failing disconnect is swallowed. Only the PC role disconnects;
// the sign role just stops serving.
TDataTransfer::~TDataTransfer() {
    try {
        if (connected_ && !signRole_) Disconnect();
    } catch (...) {
    }
    StopServing();
    CloseReceiveFile(true);
    sendBuffer_.reset();
    // The transfer's own send buffer; one left behind is only clutter.
    if (!sendBufferPath_.empty()) static_cast<void>(::unlink(sendBufferPath_.c_str()));
}

// Comm points into ownedComm_ and stays valid only as long as this object holds the port.
void TDataTransfer::SetOwnedComm(std::unique_ptr<TAfComPort> port) {
    ownedComm_ = std::move(port);
    Comm = ownedComm_.get();
}

// Null falls back to nullUi_, so ui_ is never null.
void TDataTransfer::SetUi(ITransferUi* ui) { ui_ = ui ? ui : &nullUi_; }

// Each new error is marked as not yet shown, even when the same text repeats.
void TDataTransfer::SetError(const std::string& text) {
    errorFlag_ = true;
    errorText_ = text;
    errorTextShown_ = false;
}

void TDataTransfer::ClearError() {
    errorFlag_ = false;
    errorText_.clear();
    errorTextShown_ = false;
}

// UserCancelled recognises a cancel by the text kUserCanceled. That is how EndCaption says INFO
// rather than ERROR.
void TDataTransfer::UserCancel() {
    CommandCancel = true;
    SetError(kUserCanceled);
}

bool TDataTransfer::UserCancelled() const { return errorFlag_ && errorText_ == kUserCanceled; }

const char* TDataTransfer::EndCaption() const { return UserCancelled() ? "INFO" : "ERROR"; }

void TDataTransfer::CommLog(const std::string& line) {
    if (OnCommLog) OnCommLog(line);
}

// mkstemp replaces the six X's. The folder is joined without a separator, so it must already end
// in one. The descriptor is closed, and the empty file stays for the caller to use or remove.
std::string MakeTempFileIn(const std::string& folder, const char* prefix) {
    std::string pattern = folder + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw EFOpenError("Cannot create a temporary file in \"" + folder + "\": " + std::strerror(errno));
    ::close(fd);
    return std::string(name.data());
}

std::string TDataTransfer::TempFileName(const char* prefix) {
    // An empty ProgramFolder means the current folder.
    return MakeTempFileIn(ProgramFolder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(ProgramFolder), prefix);
}

// ---- The sign's role -------------------------------------------------------

bool TDataTransfer::Listen(const std::string& address, int32_t port) {
    // The sign role is set even when listening fails.
    signRole_ = true;
    if (!server_.Listen(address, port)) return false;
    // With port 0 this records the port the system actually chose.
    tcpPort_ = server_.LocalPort();
    return true;
}

bool TDataTransfer::OpenSignSerial() {
    signRole_ = true;
    if (!Comm) return false;
    // An already open port is reused. An open that throws gives false, while the sign role stays
    // set.
    if (!Comm->Active()) {
        try {
            Comm->Open();
        } catch (const std::exception&) {
            return false;
        }
    }
    serialRoute_ = SerialRoute::Receiver;
    return true;
}

void TDataTransfer::StopServing() {
    conn_.Close();
    server_.Close();
}

// ---- Framing ---------------------------------------------------------------

void TDataTransfer::BeginPacket(uint16_t length) { frame_.Begin(currentPacket_, length); }

void TDataTransfer::AppendPacketData(const void* data, size_t count) { frame_.Append(data, count); }

void TDataTransfer::FinishPacket() {
    frame_.Finish();
    SendRaw(frame_.Data(), frame_.Size());
}

// The routes are tried in order: the raw output hook, then the sign's accepted connection, then
// the TCP client, then serial. A short TCP send closes that connection.
void TDataTransfer::SendRaw(const uint8_t* bytes, size_t count) {
    if (rawOutput_) {
        rawOutput_(bytes, count);
        return;
    }
    try {
        if (signRole_ && conn_.Opened()) {
            if (conn_.Send(bytes, count, Timings.SendStallMs) < count) conn_.Close();
        } else if (UsesTcpClient()) {
            if (!client_.Active()) return;
            if (client_.Send(bytes, count, Timings.SendStallMs) < count) {
                // A broken connection: a send in progress reconnects.
                client_.Close();
                connected_ = false;
                // Marks the link as lost and disconnected, so a send in progress reconnects.
                linkLost_ = true;
            }
        } else if (Comm && Comm->Active()) {
            // When the serial output buffer lacks room for the whole frame, pending output is
            // dropped before writing.
            if (Comm->OutBufFree() < static_cast<int32_t>(count)) Comm->PurgeTx();
            Comm->Write(bytes, count, Timings.SendStallMs);
        }
    } catch (const std::exception&) {
        // The socket layer's failures are not the sender's concern here; a
        // missing answer is.
    }
}

// An end packet carries no data, only the frame.
void TDataTransfer::SendEndPacket() {
    currentPacket_ = kPacketEnd;
    BeginPacket(0);
    FinishPacket();
}

void TDataTransfer::SendOk() {
    uint8_t code = kCodeOk;
    SendControlMessage(&code, 1);
}

void TDataTransfer::SendPacketAck(int32_t number) {
    std::vector<uint8_t> msg{kCodeAck};
    PutI32(msg, number);
    SendControlMessage(msg);
}

void TDataTransfer::RequestResend(int32_t number) {
    // The OK and the resend request leave in one write, so that a serial
    // peer that purges its input after the OK finds both in one read.
    std::vector<uint8_t> both = EncodeTransferPacket(kPacketControl, std::vector<uint8_t>{kCodeOk});
    std::vector<uint8_t> msg{kCodeResend};
    PutI32(msg, number);
    std::vector<uint8_t> second = EncodeTransferPacket(kPacketControl, msg);
    both.insert(both.end(), second.begin(), second.end());
    currentPacket_ = kPacketControl;
    SendRaw(both.data(), both.size());
}

// Rejects a message that will not fit a frame with std::length_error, before any state changes.
void TDataTransfer::SendControlMessage(const uint8_t* bytes, size_t count) {
    if (count > kTransferFrameBufferSize - kTransferFrameOverhead) throw std::length_error("control message too long");
    currentPacket_ = kPacketControl;
    // A request names the one reply kind that answers it.
    if (!signRole_ && count > 0) {
        const uint8_t awaited = ReplyKindOf(bytes[0]);
        if (awaited != 0) awaitedReply_ = awaited;
    }
    BeginPacket(static_cast<uint16_t>(count));
    AppendPacketData(bytes, count);
    FinishPacket();
}

// Requests without a dedicated reply give 0.
uint8_t ReplyKindOf(uint8_t request) {
    switch (request) {
        case kCtlRequestSignInfo: return kCtlSignInfo;
        case kCtlRequestOnOff: return kCtlOnOffList;
        case kCtlRequestReboot: return kCtlRebootList;
        case kCtlRequestLimiter: return kCtlLimiter;
        default: return 0;
    }
}

// Clears both the serial input and any unread bytes on the sign's accepted connection.
void TDataTransfer::PurgeInput() {
    if (Comm && Comm->Active()) Comm->PurgeRx();
    if (signRole_ && conn_.Opened()) conn_.Drain();
}

void TDataTransfer::PurgeOutput() {
    if (Comm && Comm->Active()) Comm->PurgeTx();
}
