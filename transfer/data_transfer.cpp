#include "transfer/data_transfer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "base/file_util.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/wait.h"
#include "transfer/file_stamp.h"
#include "transfer/registry_values.h"

// Reads the operands of a control message; every read is checked against
// what arrived and a short message raises EReadError.
class TWireReader {
public:
    explicit TWireReader(const std::vector<uint8_t>& data, size_t pos = 0) : data_(data), pos_(pos) {}
    size_t Remaining() const { return data_.size() - pos_; }
    const uint8_t* Here() const { return data_.data() + pos_; }
    void Need(size_t n) const {
        if (Remaining() < n) throw EReadError("control message too short");
    }
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    uint16_t U16() {
        Need(2);
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int32_t I32() {
        Need(4);
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(data_[pos_ + k]) << (8 * k);
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    void Skip(size_t n) {
        Need(n);
        pos_ += n;
    }
    // An int32 length followed by that many bytes.
    std::string Text32() {
        int32_t n = I32();
        if (n < 0) throw EReadError("negative text length");
        Need(static_cast<size_t>(n));
        std::string s(reinterpret_cast<const char*>(Here()), static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return s;
    }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_;
};

namespace {
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

void PutText32(std::vector<uint8_t>& out, const std::string& s) {
    PutI32(out, static_cast<int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Compares without a shortcut, so the time taken does not tell how much of
// a password was right.
bool SamePassword(const std::string& a, const std::string& b) {
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

// A read-only window of the first `size` bytes of another stream: the file
// body of SendFile never sends more than its header announced.
class TStreamWindow : public TStream {
public:
    TStreamWindow(TStream& inner, int64_t size) : inner_(inner), size_(size) {}
    int64_t Read(void* buffer, int64_t count) override {
        int64_t left = size_ - inner_.Position();
        if (left <= 0) return 0;
        return inner_.Read(buffer, std::min(count, left));
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        if (origin == soFromEnd) return inner_.Seek(size_ + offset, soFromBeginning);
        return inner_.Seek(offset, origin);
    }
    void SetSize(int64_t) override {}
    int64_t Size() override { return size_; }

private:
    TStream& inner_;
    int64_t size_;
};

const char* const kUserCanceled = "User Canceled...";
const char* const kWakeupError = "Wakeup error...";
const char* const kTransmitionError = "Transmition ERROR...";
}  // namespace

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
    timespec ts{s, static_cast<long>(r.wMilliseconds % 1000) * 1000000L};
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

// ---------------------------------------------------------------------------

TDataTransfer::TDataTransfer() : ui_(&nullUi_), ioBuffer_(256 * 1024) {
    receiver_.SetHandler([this](int32_t number, const std::vector<uint8_t>& data) { return DispatchPacket(number, data); });
}

TDataTransfer::~TDataTransfer() {
    try {
        if (connected_ && !signRole_) Disconnect();
    } catch (...) {
    }
    StopServing();
    CloseReceiveFile(true);
    sendBuffer_.reset();
    if (!sendBufferPath_.empty()) ::unlink(sendBufferPath_.c_str());
}

void TDataTransfer::SetOwnedComm(std::unique_ptr<TAfComPort> port) {
    ownedComm_ = std::move(port);
    Comm = ownedComm_.get();
}

void TDataTransfer::SetUi(ITransferUi* ui) { ui_ = ui ? ui : &nullUi_; }

void TDataTransfer::SetError(const std::string& text) {
    errorFlag_ = true;
    errorText_ = text;
}

void TDataTransfer::ClearError() {
    errorFlag_ = false;
    errorText_.clear();
}

void TDataTransfer::UserCancel() {
    CommandCancel = true;
    SetError(kUserCanceled);
}

void TDataTransfer::CommLog(const std::string& line) {
    if (OnCommLog) OnCommLog(line);
}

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
    return MakeTempFileIn(ProgramFolder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(ProgramFolder), prefix);
}

// ---- The sign's role -------------------------------------------------------

bool TDataTransfer::Listen(const std::string& address, int32_t port) {
    signRole_ = true;
    if (!server_.Listen(address, port)) return false;
    tcpPort_ = server_.LocalPort();
    return true;
}

bool TDataTransfer::OpenSignSerial() {
    signRole_ = true;
    if (!Comm) return false;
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
            }
        } else if (Comm && Comm->Active()) {
            if (Comm->OutBufFree() < static_cast<int32_t>(count)) Comm->PurgeTx();
            Comm->Write(bytes, count, Timings.SendStallMs);
        }
    } catch (const std::exception&) {
        // The socket layer's failures are not the sender's concern here; a
        // missing answer is.
    }
}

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

void TDataTransfer::SendControlMessage(const uint8_t* bytes, size_t count) {
    if (count > kTransferFrameBufferSize - kTransferFrameOverhead) throw std::length_error("control message too long");
    currentPacket_ = kPacketControl;
    BeginPacket(static_cast<uint16_t>(count));
    AppendPacketData(bytes, count);
    FinishPacket();
}

void TDataTransfer::PurgeInput() {
    if (Comm && Comm->Active()) Comm->PurgeRx();
    if (signRole_ && conn_.Opened()) conn_.Drain();
}

void TDataTransfer::PurgeOutput() {
    if (Comm && Comm->Active()) Comm->PurgeTx();
}

// ---- Receiving -------------------------------------------------------------

void TDataTransfer::ReceiveBytes(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    bool outer = !receiving_;
    receiving_ = true;
    try {
        receiver_.SetGapMs(Timings.ReceiveGapMs);
        receiver_.Feed(bytes, count, TickCountMs());
    } catch (const std::exception& e) {
        // A failing file write or the like ends this chunk.
        CommLog(std::string("Receive error: ") + e.what());
    }
    if (outer) receiving_ = false;
}

void TDataTransfer::OpenReceiveFile() {
    CloseReceiveFile(true);
    receivePath_ = TempFileName("~rcv");
    receiveFile_ = std::make_unique<TFileStream>(receivePath_, fmCreate);
}

void TDataTransfer::CloseReceiveFile(bool remove) {
    receiveFile_.reset();
    if (remove && !receivePath_.empty()) {
        ::unlink(receivePath_.c_str());
        receivePath_.clear();
    }
}

bool TDataTransfer::DispatchPacket(int32_t number, const std::vector<uint8_t>& data) {
    if (number == kPacketControl) {
        HandleControlMessage(data);
        return true;
    }
    if (number == kPacketEnd) {
        SendOk();
        if (receiveFile_) {
            std::unique_ptr<TFileStream> stream = std::move(receiveFile_);
            if (OnTransferReceived && (!signRole_ || peerAuthorised_)) {
                try {
                    stream->SetPosition(0);
                    OnTransferReceived(*stream);
                } catch (const std::exception&) {
                    SetError(kTransmitionError);
                }
            }
        }
        return true;
    }
    // In the sign's role data is taken only from a peer that passed the
    // wake-up (and the password check when one is set).
    if (signRole_ && !peerAuthorised_) return false;
    if (number == 0) {
        OpenReceiveFile();
        expected_ = 0;
    }
    if (number == expected_) {
        if (!receiveFile_) return false;
        receiveFile_->WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
        expected_ = number + 1;
        SendPacketAck(number);
        return true;
    }
    PurgeInput();
    if (number > expected_) {
        RequestResend(expected_);
        PurgeInput();
    } else {
        SendPacketAck(number);
    }
    return false;
}

void TDataTransfer::FeedSerial() {
    if (!Comm || !Comm->Active()) return;
    uint8_t buf[4096];
    int n = Comm->Read(buf, sizeof buf);
    if (n < 0) {
        uint64_t now = TickCountMs();
        if (now - lastReadErrorLog_ > 1000) {
            CommLog("Com Read Error...");
            lastReadErrorLog_ = now;
        }
        return;
    }
    if (n == 0) return;
    if (serialRoute_ == SerialRoute::ModemReply) {
        for (int i = 0; i < n; ++i)
            if (buf[i] != '\r') modemReply_ += static_cast<char>(buf[i]);
    } else {
        ReceiveBytes(buf, static_cast<size_t>(n));
    }
}

bool TDataTransfer::FeedSocket(TTcpClientSocket& socket) {
    // All bytes then available go to the receiver as one chunk.
    size_t got = 0;
    bool open = true;
    while (got < ioBuffer_.size()) {
        long r = socket.Receive(ioBuffer_.data() + got, ioBuffer_.size() - got);
        if (r < 0) open = false;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ReceiveBytes(ioBuffer_.data(), got);
    return open;
}

void TDataTransfer::ServiceIo(uint32_t timeoutMs) {
    enum Role { kSerial, kClient, kServer, kConn };
    pollfd fds[4];
    Role roles[4];
    int n = 0;
    // While a chunk is being handled, input stays where it is: the rest of
    // that chunk comes first.
    bool takeInput = !receiving_;
    if (takeInput && Comm && Comm->Active() && serialRoute_ != SerialRoute::None) {
        fds[n] = {Comm->Handle(), POLLIN, 0};
        roles[n++] = kSerial;
    }
    if (client_.Opened() && (takeInput || !client_.Active())) {
        fds[n] = {client_.Handle(), static_cast<short>(client_.Active() ? POLLIN : POLLOUT), 0};
        roles[n++] = kClient;
    }
    if (takeInput && server_.Active()) {
        fds[n] = {server_.Handle(), POLLIN, 0};
        roles[n++] = kServer;
    }
    if (takeInput && conn_.Opened()) {
        fds[n] = {conn_.Handle(), POLLIN, 0};
        roles[n++] = kConn;
    }
    if (n == 0) {
        if (timeoutMs > 0) SleepMs(std::min<uint32_t>(timeoutMs, 1));
        return;
    }
    if (::poll(fds, static_cast<nfds_t>(n), static_cast<int>(timeoutMs)) <= 0) return;
    for (int i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        switch (roles[i]) {
            case kSerial:
                if (fds[i].revents & (POLLIN | POLLERR)) FeedSerial();
                break;
            case kClient: {
                if (!client_.Active()) {
                    if (client_.CheckConnected()) connected_ = true;
                    break;
                }
                if (!FeedSocket(client_)) {
                    client_.Close();
                    connected_ = false;
                }
                break;
            }
            case kServer: {
                int fd = server_.Accept();
                if (fd >= 0) {
                    // One PC at a time: a new connection replaces the old.
                    conn_.Attach(fd);
                    peerAuthorised_ = false;
                    receiver_.Reset();
                }
                break;
            }
            case kConn: {
                if (conn_.Opened() && !FeedSocket(conn_)) conn_.Close();
                break;
            }
        }
    }
}

void TDataTransfer::Pump() {
    ServiceIo(Timings.PollSliceMs);
    PumpMessages();
}

void TDataTransfer::Delay(uint32_t ms) {
    uint64_t start = TickCountMs();
    do {
        Pump();
    } while (TickCountMs() - start < ms);
}

// ---- Control messages ------------------------------------------------------

uint8_t TDataTransfer::WaitForReply(uint32_t timeoutMs) {
    uint64_t start = TickCountMs();
    while (replyCode_ == 0 && !errorFlag_ && TickCountMs() - start <= timeoutMs) Pump();
    uint8_t result = replyCode_;
    if (result == 0) {
        PurgeOutput();
        result = kCodeTimeout;
    }
    replyCode_ = 0;
    PurgeInput();
    return result;
}

bool TDataTransfer::WaitForCompletion() {
    if (Local) {
        done_ = true;
        return true;
    }
    CommandCancel = false;
    uint64_t start = TickCountMs();
    while (!done_ && !CommandCancel && !errorFlag_ && TickCountMs() - start <= WaitTime) Pump();
    return done_;
}

void TDataTransfer::SendClockMessage() {
    std::vector<uint8_t> msg{kCtlSetClock};
    WriteSystemTime(msg, LocalSystemTime());
    SendControlMessage(msg);
}

bool TDataTransfer::WakeUp() {
    try {
        CommandCancel = false;
        accessLevel_ = 2;
        ui_->ShowConnectInfo(" Waiting for Wakeup... ", this);
        PurgeInput();
        const uint8_t msg[3] = {static_cast<uint8_t>(WakeupResponse ? kCtlWakeup : kCtlWakeupQuiet),
                                static_cast<uint8_t>(TargetSignID), static_cast<uint8_t>(TargetSignID >> 8)};
        uint8_t result = 0;
        for (int s = 0; s < Timings.WakeupSendings && result != kCodeOk && !errorFlag_; ++s) {
            SendControlMessage(msg, sizeof msg);
            for (int w = 0; w < Timings.WakeupWaitsPerSending; ++w) {
                result = WaitForReply(Timings.WakeupReplyMs);
                if (result == kCodeOk || errorFlag_) break;
            }
        }
        if (result == kCodeOk && !errorFlag_) {
            if (ClockFlag == 1) SendClockMessage();
            Delay(Timings.ClockPauseMs);
            ui_->CloseConnectInfo();
            CommandCancel = false;
            return true;
        }
        if (!errorFlag_) ui_->CloseConnectInfo();
        // A refusal (code 23) may come without a message: the failure
        // still gets a text for the caller to show.
        if (!errorFlag_ || errorText_.empty()) SetError(kWakeupError);
        return false;
    } catch (const std::exception&) {
        SetError(kWakeupError);
        ui_->CloseConnectInfo();
        CommandCancel = false;
        ui_->Execute(kWakeupError, "ERROR", 0);
        return false;
    }
}

void TDataTransfer::RequestSignInfo() {
    done_ = false;
    uint8_t code = kCtlRequestSignInfo;
    SendControlMessage(&code, 1);
}

void TDataTransfer::SendMessageBox(const std::string& text, const std::string& caption) {
    std::vector<uint8_t> msg{kCtlMessage};
    PutText32(msg, text);
    PutText32(msg, caption);
    SendControlMessage(msg);
}

void TDataTransfer::HandleSignRoleCode(uint8_t code, TWireReader& in) {
    switch (code) {
        case kCtlWakeup:
            if (!FullPassword.empty() || !LimitedPassword.empty()) {
                peerAuthorised_ = false;
                uint8_t ask = kCtlAskAccessKey;
                SendControlMessage(&ask, 1);
            } else {
                peerAuthorised_ = true;
                SendOk();
            }
            break;
        case kCtlSetClock: {
            in.Need(16);
            TSystemTimeRecord t = SystemTimeFromBytes(in.Here());
            in.Skip(16);
            if (!peerAuthorised_) break;
            if (OnSetSystemClock)
                OnSetSystemClock(t);
            else
                SetSystemClock(t);
            break;
        }
        case kCtlAccessKey: {
            std::string key = in.Text32();
            uint8_t level = 0;
            if (!FullPassword.empty() && SamePassword(key, FullPassword))
                level = 2;
            else if (!LimitedPassword.empty() && SamePassword(key, LimitedPassword))
                level = 1;
            // The answer leaves in one write, so that the PC reads the
            // refusal and its message together.
            std::vector<uint8_t> answer = EncodeTransferPacket(kPacketControl, std::vector<uint8_t>{kCtlAccessLevel, level});
            auto add = [&answer](const std::vector<uint8_t>& msg) {
                std::vector<uint8_t> frame = EncodeTransferPacket(kPacketControl, msg);
                answer.insert(answer.end(), frame.begin(), frame.end());
            };
            peerAuthorised_ = level > 0;
            if (level > 0) {
                add({kCodeOk});
            } else {
                std::vector<uint8_t> box{kCtlMessage};
                PutText32(box, "Password error...");
                PutText32(box, "ERROR");
                add({kCtlRefused});
                add(box);
            }
            currentPacket_ = kPacketControl;
            SendRaw(answer.data(), answer.size());
            break;
        }
        default:
            break;
    }
}

void TDataTransfer::HandleControlMessage(const std::vector<uint8_t>& data) {
    replyCode_ = 0;
    if (data.empty()) return;
    try {
        TWireReader in(data, 1);
        uint8_t code = data[0];
        if (signRole_ && (code == kCtlWakeup || code == kCtlSetClock || code == kCtlAccessKey)) {
            HandleSignRoleCode(code, in);
            return;
        }
        if (signRole_ && (code == kCtlRequestSignInfo || code == kCtlRequestOnOff || code == kCtlRequestReboot ||
                          code == kCtlRequestLimiter)) {
            if (!OnSignRoleRequest || !peerAuthorised_) return;
            std::vector<uint8_t> reply = OnSignRoleRequest(code);
            if (!reply.empty()) SendControlMessage(reply);
            return;
        }
        switch (code) {
            case kCodeResend:
                resendNumber_ = in.I32();
                resendFlag_ = true;
                break;
            case kCtlAskAccessKey: {
                std::vector<uint8_t> msg{kCtlAccessKey};
                PutText32(msg, AccessKey);
                SendControlMessage(msg);
                break;
            }
            case kCtlMessage: {
                std::string text = in.Text32();
                std::string caption = in.Text32();
                ui_->CloseConnectInfo();
                if (OnSendLog) OnSendLog(text);
                ui_->ShowMessage(text, caption);
                if (UpperCase(caption) == "ERROR") {
                    errorFlag_ = true;
                    if (errorText_.empty()) errorText_ = text;
                }
                break;
            }
            case kCtlAccessLevel:
                accessLevel_ = in.U8();
                break;
            case kCtlRefused:
                errorFlag_ = true;
                break;
            case kCtlSignInfo:
                // In the sign's role this is the PC's one-byte acknowledgement
                // setting; this engine acknowledges every packet anyway.
                if (signRole_) break;
                in.Need(kSignInfoSize);
                std::copy(in.Here(), in.Here() + kSignInfoSize, signInfo_.begin());
                done_ = true;
                break;
            case kCtlOnOffList:
            case kCtlRebootList: {
                size_t recordSize = code == kCtlOnOffList ? 7 : 4;
                int32_t n = in.I32();
                if (n < 0 || static_cast<uint64_t>(n) * recordSize > in.Remaining()) throw EReadError("bad record count");
                size_t bytes = static_cast<size_t>(n) * recordSize;
                replyBuffer_.Clear();
                replyBuffer_.WriteI32(n);
                replyBuffer_.WriteBuffer(in.Here(), static_cast<int64_t>(bytes));
                replyBuffer_.SetPosition(0);
                done_ = true;
                break;
            }
            case kCtlLimiter:
                in.Need(25);
                replyBuffer_.Clear();
                replyBuffer_.WriteBuffer(in.Here(), 25);
                replyBuffer_.SetPosition(0);
                done_ = true;
                break;
            case kCtlLiveHeader: {
                uint16_t w = in.U16(), h = in.U16(), d = in.U16();
                int32_t size = in.I32();
                liveImage_.Width = w;
                liveImage_.Height = h;
                liveImage_.Depth = d;
                if (size >= 0 && size < kMaxLiveImageSize) {
                    liveImage_.Size = size;
                    liveImage_.Pixels.assign(static_cast<size_t>(size) / 4, 0);
                    liveImage_.Received = 0;
                }
                break;
            }
            case kCtlLiveData: {
                size_t count = in.Remaining();
                size_t capacity = liveImage_.Pixels.size() * 4;
                if (static_cast<uint64_t>(liveImage_.Received) + count > capacity) break;
                size_t at = static_cast<size_t>(liveImage_.Received) / 4 * 4;
                std::memcpy(reinterpret_cast<uint8_t*>(liveImage_.Pixels.data()) + at, in.Here(), count);
                liveImage_.Received += static_cast<int64_t>(count);
                if (liveImage_.Received >= liveImage_.Size && OnLiveViewImage) OnLiveViewImage(liveImage_);
                break;
            }
            case kCodeAck:
                ackNumber_ = in.I32();
                replyCode_ = kCodeAck;
                break;
            case kCodeOk:
                replyCode_ = kCodeOk;
                break;
            default:
                break;
        }
    } catch (const std::exception&) {
        SetError(kTransmitionError);
    }
}

// ---- Connection ------------------------------------------------------------

void TDataTransfer::SendModemText(const std::string& text) {
    for (char c : text) {
        if (Comm && Comm->Active()) Comm->Write(&c, 1, Timings.SendStallMs);
        Delay(Timings.ModemCharPauseMs);
    }
}

void TDataTransfer::Connect() {
    idle_ = false;
    if (Local) {
        connected_ = true;
        idle_ = true;
        return;
    }
    if (Comm && Comm->Active()) Comm->Close();
    connected_ = false;
    errorFlag_ = false;
    PackageSize = kConnectingPackageSize;
    int32_t portNumber = Comm ? Comm->GetComNumber() : 0;
    auto lineSize = [this]() { return std::min<int32_t>((Comm ? Comm->GetBaudRate() : 0) / 80, 1024); };

    if (UseModem) {
        const char* const kNoModem = "can not get responds from modem, please check modem connection...";
        ui_->ShowConnectInfo(" Waiting to connect... ", this);
        serialRoute_ = SerialRoute::ModemReply;
        modemReply_.clear();
        try {
            if (!Comm) throw EFOpenError("no port");
            Comm->SetBufferSizes(65000, 65000);
            Comm->Open();
        } catch (const std::exception&) {
            ui_->ShowConnectInfo(Format("COM %d Open error...", portNumber), this);
            ui_->CloseConnectInfo();
            SetError("open port error");
            serialRoute_ = SerialRoute::None;
            idle_ = true;
            return;
        }
        ui_->ShowConnectInfo(" Initializing modem... ", this);
        auto modemOk = [this]() {
            return modemReply_.find("OK") != std::string::npos || modemReply_.find("ok") != std::string::npos;
        };
        Comm->WriteString("AT&F0\r");
        Delay(Timings.ModemInitWaitMs);
        if (!modemOk()) {
            modemReply_.clear();
            Comm->WriteString("ATQ0E0V1&D2S12=50\r");
            Delay(Timings.ModemInitWaitMs);
        }
        if (!modemOk()) {
            SetError(kNoModem);
            ui_->ShowConnectInfo(kNoModem, this);
            ui_->CloseConnectInfo();
            connected_ = false;
            idle_ = true;
            return;
        }
        ui_->ShowConnectInfo(" Dialing " + Tel + " ... ", this);
        modemReply_.clear();
        Comm->WriteString("ATDT" + Tel + "\r");
        uint64_t start = TickCountMs();
        auto dialled = [this]() {
            return modemReply_.find("CONNECT") != std::string::npos || modemReply_.find("connect") != std::string::npos;
        };
        while (!dialled() && !CommandCancel && TickCountMs() - start <= Timings.ModemDialMs) Pump();
        if (!dialled()) {
            if (!CommandCancel) SetError(kNoModem);
            ui_->ShowConnectInfo(kNoModem, this);
            ui_->CloseConnectInfo();
            connected_ = false;
            idle_ = true;
            return;
        }
        connected_ = true;
        ui_->ShowConnectInfo("Connected!!!", this);
        Delay(Timings.ModemConnectedPauseMs);
        PackageSize = lineSize();
        ui_->CloseConnectInfo();
    } else if (!UseInternet) {
        serialRoute_ = SerialRoute::Receiver;
        try {
            if (!Comm) throw EFOpenError("no port");
            Comm->Open();
        } catch (const std::exception&) {
            ui_->ShowConnectInfo(Format("COM %d Open error...", portNumber), this);
            SetError("open port error");
            serialRoute_ = SerialRoute::None;
            idle_ = true;
            return;
        }
        Comm->PurgeRx();
        Comm->PurgeTx();
        PackageSize = lineSize();
        connected_ = true;
        SendModemText("ATQ0E0V1\r");
    } else {
        const char* const kNoSign = "Can not connect to Sign...";
        PackageSize = kTransferMaxPackageSize;
        server_.Close();
        bool started = client_.Open(targetIP_, tcpPort_);
        ui_->ShowConnectInfo(" Waiting to connect... ", this);
        uint64_t start = TickCountMs();
        // A refused or unreachable connection closes the socket: no point
        // in waiting out the rest of the time.
        while (started && client_.Opened() && !CommandCancel && TickCountMs() - start <= Timings.TcpConnectMs) {
            if (client_.CheckConnected()) break;
            Pump();
        }
        if (client_.Active() && !CommandCancel) {
            connected_ = true;
        } else {
            client_.Close();
            connected_ = false;
            ui_->CloseConnectInfo();
            ui_->Execute(kNoSign, "ERROR", 0);
            SetError(kNoSign);
            idle_ = true;
            return;
        }
    }

    // Opening the link: wake the sign.
    serialRoute_ = SerialRoute::Receiver;
    if (!WakeUp()) {
        if (Comm) Comm->Close();
        serialRoute_ = SerialRoute::None;
        if (UsesTcpClient()) client_.Close();
        connected_ = false;
        idle_ = true;
        ui_->CloseConnectInfo();
        if (!errorText_.empty()) ui_->Execute(errorText_, "ERROR", 0);
        return;
    }
    bool lan = UseInternet && !UseModem;
    if (KeepLanAckSetting && lan) {
        const uint8_t ack[2] = {kCtlSignInfo, static_cast<uint8_t>(InternetAck ? 1 : 0)};
        SendControlMessage(ack, 2);
    } else {
        InternetAck = true;
    }
    if (InternetAck) {
        const uint8_t all[2] = {kCtlAckAll, 1};
        SendControlMessage(all, 2);
    }
    ui_->CloseConnectInfo();
    idle_ = true;
}

void TDataTransfer::Disconnect() {
    if (UseModem && connected_) {
        Delay(Timings.ModemHangupPauseMs);
        SendModemText("+++");
        Delay(Timings.ModemHangupPauseMs);
        SendModemText("ATH\r");
    }
    if (Comm) Comm->Close();
    serialRoute_ = SerialRoute::None;
    if (UseInternet) {
        server_.Close();
        client_.Close();
    }
    connected_ = false;
}

// ---- LOCAL mode mailbox ----------------------------------------------------

void TDataTransfer::WriteRegistryValue(const std::string& name, const std::vector<uint8_t>& value) {
    ::WriteRegistryValue(name, value, RegistryFile);
}

std::vector<uint8_t> TDataTransfer::ReadRegistryValue(const std::string& name) {
    return ::ReadRegistryValue(name, RegistryFile);
}

void TDataTransfer::PollMailbox(const std::string& name) {
    std::vector<uint8_t> value = ReadRegistryValue(name);
    if (value.empty()) return;
    HandleMailboxCommand(value);
    WriteRegistryValue(name, {});
}

void TDataTransfer::HandleMailboxCommand(const std::vector<uint8_t>& value) {
    if (value.empty()) return;
    size_t pos = 1;
    auto block = [&](uint8_t length, uint8_t* target) {
        // A length byte and its block, taken only when the length matches;
        // a block of another length is stepped over, and a length byte 0
        // (or a block past the end) ends the value.
        if (pos >= value.size()) return false;
        uint8_t got = value[pos];
        if (got == 0 || pos + 1 + got > value.size()) {
            pos = value.size();
            return false;
        }
        if (got == length)
            std::copy(value.begin() + static_cast<std::ptrdiff_t>(pos + 1),
                      value.begin() + static_cast<std::ptrdiff_t>(pos + 1 + got), target);
        pos += 1 + got;
        return got == length;
    };
    switch (value[0]) {
        case 14:
            block(20, SignStatus.data());
            block(26, SignIdentity.data());
            if (block(30, BrightnessTable.data())) BrightnessTableValid = true;
            break;
        case 15:
            if (block(30, BrightnessTable.data())) BrightnessTableValid = true;
            break;
        case 13: {
            std::vector<uint8_t> answer{14, 20};
            answer.insert(answer.end(), SignStatus.begin(), SignStatus.end());
            answer.push_back(26);
            answer.insert(answer.end(), SignIdentity.begin(), SignIdentity.end());
            answer.push_back(30);
            answer.insert(answer.end(), BrightnessTable.begin(), BrightnessTable.end());
            WriteRegistryValue("SignResponce", answer);
            break;
        }
        default:
            break;
    }
}

void TDataTransfer::RequestSignStatus() {
    if (Local) {
        WriteRegistryValue("UserCmd", {13});
        return;
    }
    done_ = false;
    currentPacket_ = 0;
    const uint8_t request = 13;
    BeginPacket(1);
    AppendPacketData(&request, 1);
    FinishPacket();
    SendPacket(kPacketEnd);
    WaitForCompletion();
}

void TDataTransfer::SendBrightnessTable() {
    std::vector<uint8_t> request{15, 30};
    request.insert(request.end(), BrightnessTable.begin(), BrightnessTable.end());
    if (Local) {
        WriteRegistryValue("UserCmd", request);
        return;
    }
    done_ = false;
    currentPacket_ = 0;
    BeginPacket(static_cast<uint16_t>(request.size()));
    AppendPacketData(request.data(), request.size());
    FinishPacket();
    SendPacket(kPacketEnd);
    WaitForCompletion();
}

// ---- File sending ----------------------------------------------------------

void TDataTransfer::SetSendStream(TStream* stream) { sendStream_ = stream; }

int64_t TDataTransfer::SendStreamSize() { return sendStream_ ? sendStream_->Size() : 0; }

int32_t TDataTransfer::EffectivePackageSize() const {
    return std::clamp<int32_t>(PackageSize, 1, kTransferMaxPackageSize);
}

void TDataTransfer::ResetSendStream() {
    sendBuffer_.reset();
    if (!sendBufferPath_.empty()) {
        ::unlink(sendBufferPath_.c_str());
        uint64_t start = TickCountMs();
        while (FileExists(sendBufferPath_) && TickCountMs() - start < 2000) Pump();
    }
    sendBufferPath_ = TempFileName("~snd");
    sendBuffer_ = std::make_unique<TFileStream>(sendBufferPath_, fmCreate);
    sendStream_ = sendBuffer_.get();
}

void TDataTransfer::BeginTransfer() {
    ResetSendStream();
    currentPacket_ = 0;
    if (serialRoute_ == SerialRoute::None || serialRoute_ == SerialRoute::ModemReply) serialRoute_ = SerialRoute::Receiver;
}

int64_t TDataTransfer::BuildFileHeader(TStream& target, const std::string& source, const std::string& name) {
    std::string sendName = ExtractFileName(name);
    int64_t size = FileSize(source);
    // The record holds the name's length in one byte and the size in 32 bits.
    if (size <= 0 || size > INT32_MAX || sendName.size() > 255) return 0;
    target.WriteU8(1);
    target.WriteString8(sendName);
    target.WriteI32(GetFileStamp(source));
    target.WriteU8(2);
    target.WriteI32(static_cast<int32_t>(size));
    return size;
}

int64_t TDataTransfer::AddFileToStream(const std::string& source, const std::string& name) {
    if (!sendStream_) ResetSendStream();
    int64_t before = sendStream_->Size();
    std::string sendName = ExtractFileName(name);
    int64_t size = FileSize(source);
    if (size < 0 || size > INT32_MAX || sendName.size() > 255) return before;
    try {
        TFileStream in(source, fmOpenRead);
        sendStream_->Seek(0, soFromEnd);
        sendStream_->WriteU8(1);
        sendStream_->WriteString8(sendName);
        sendStream_->WriteI32(GetFileStamp(source));
        sendStream_->WriteU8(2);
        sendStream_->WriteI32(static_cast<int32_t>(size));
        std::vector<uint8_t> piece(409600);
        int64_t left = size;
        while (left > 0) {
            int64_t take = std::min<int64_t>(left, static_cast<int64_t>(piece.size()));
            in.ReadBuffer(piece.data(), take);
            sendStream_->WriteBuffer(piece.data(), take);
            left -= take;
        }
        sendStream_->WriteU8(3);
    } catch (const std::exception& e) {
        // A file that vanished or shrank meanwhile: keep the stream as it was.
        sendStream_->SetSize(before);
        CommLog(std::string("Cannot add file: ") + e.what());
    }
    return sendStream_->Size();
}

int TDataTransfer::SendPacket(int32_t number, int64_t block) {
    PurgeInput();
    if (number == kPacketEnd) {
        SendEndPacket();
        WaitForReply(Timings.EndPacketReplyMs);
        return 0;
    }
    if (block == -1) block = number;
    int64_t size = SendStreamSize();
    int64_t packageSize = EffectivePackageSize();
    if (block < 0 || block * packageSize >= size) return 2;  // no such block
    currentPacket_ = number;
    sendStream_->Seek(block * packageSize, soFromBeginning);
    int64_t length = std::min<int64_t>(packageSize, size - block * packageSize);
    std::vector<uint8_t> data(static_cast<size_t>(length));
    sendStream_->ReadBuffer(data.data(), length);
    BeginPacket(static_cast<uint16_t>(length));
    AppendPacketData(data.data(), data.size());
    FinishPacket();
    if (!InternetAck) return 0;
    uint8_t code = WaitForReply(number == 0 ? Timings.FirstPacketReplyMs : Timings.PacketReplyMs);
    if (code == kCodeOk) return 0;
    if (code == kCodeAck) return ackNumber_ == number ? 0 : 1;
    return code;
}

int32_t TDataTransfer::SendPackets(int32_t first, bool endFlag) { return RunSendLoop(first, endFlag, 0, nullptr); }

int32_t TDataTransfer::RunSendLoop(int32_t first, bool endFlag, int64_t startIndex, int32_t* earlier) {
    int64_t size = SendStreamSize();
    if (size <= 0) return first;
    idle_ = false;
    errorText_.clear();
    done_ = false;
    CommandCancel = false;
    errorFlag_ = false;
    resendFlag_ = false;
    replyCode_ = 0;
    currentPacket_ = first;

    const int64_t packageSize = EffectivePackageSize();
    const int64_t n = (size + packageSize - 1) / packageSize;
    const int64_t limit = std::max<int64_t>(3 * n, 12);
    const bool report = first == 1 || (first == 0 && endFlag);
    int64_t sendings = 0;
    int64_t i = std::clamp<int64_t>(startIndex, 0, n);
    int retries = 0;
    int reconnects = 0;
    auto progress = [&](int64_t index) {
        if (report && OnDisplayProgress) OnDisplayProgress(this, std::min(index * packageSize, size), size);
    };

    while (i < n && !CommandCancel && sendings < limit) {
        ++sendings;
        if (resendFlag_) {
            Delay(Timings.ResendPauseMs);
            int32_t requested = resendNumber_;
            resendFlag_ = false;
            if (requested < first) {
                // A packet of an earlier part of the transfer: the caller
                // that sent that part resumes there.
                if (earlier && requested >= 0) {
                    *earlier = requested;
                    idle_ = true;
                    return -2;
                }
            } else if (requested - first <= n) {
                i = requested - first;
                if (i == n) break;
            }
        }
        progress(i);
        if (errorFlag_) {
            idle_ = true;
            return -1;
        }
        // One pass of events without waiting: answers, resend requests and
        // the operator's Cancel are taken between packets.
        ServiceIo(0);
        PumpMessages();
        int r = SendPacket(first + static_cast<int32_t>(i), i);
        if (r == 0) {
            ++i;
            retries = 0;
        } else if (connected_ || signRole_ || rawOutput_) {
            if (++retries >= 12) {
                SetError("Send Packet error...");
                idle_ = true;
                return -1;
            }
            Delay(Timings.RetryPauseMs);
        } else {
            if (++reconnects > 3) {
                errorText_ = "Connect error during send packets...";
                CommandCancel = true;
                idle_ = true;
                return -1;
            }
            Connect();
            idle_ = false;
        }
    }
    if (i < n) {
        // Not every packet was accepted: this is never a success, and no
        // end packets follow.
        if (sendings >= limit) {
            errorText_ = "send too many packets...";
            CommandCancel = true;
        } else if (errorText_.empty()) {
            errorText_ = errorFlag_ ? kTransmitionError : kUserCanceled;
        }
        idle_ = true;
        return -1;
    }
    progress(n);
    Delay(Timings.EndPauseMs);
    if (endFlag)
        for (int k = 0; k < 3; ++k) SendPacket(kPacketEnd);
    idle_ = true;
    return currentPacket_ + 1;
}

int TDataTransfer::SendFile(const std::string& source, const std::string& name) {
    TStream* saved = sendStream_;
    struct Restore {
        TDataTransfer* t;
        TStream* s;
        ~Restore() { t->sendStream_ = s; }
    } restore{this, saved};

    TMemoryStream header;
    int64_t size = BuildFileHeader(header, source, name);
    if (size == 0) return -1;
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(source, fmOpenRead);
    } catch (const std::exception&) {
        return -1;
    }
    TStreamWindow body(*file, size);
    TMemoryStream trailer;
    trailer.WriteU8(3);

    // The three parts continue one packet numbering: the header from 0,
    // the file's blocks after it, then the end record with the end packets.
    const int64_t packageSize = EffectivePackageSize();
    auto packets = [packageSize](int64_t bytes) { return static_cast<int32_t>((bytes + packageSize - 1) / packageSize); };
    struct Part {
        TStream* stream;
        int32_t first;
        bool end;
    };
    const int32_t bodyFirst = packets(header.Size());
    const Part parts[3] = {{&header, 0, false}, {&body, bodyFirst, false}, {&trailer, bodyFirst + packets(size), true}};

    int part = 0;
    int64_t start = 0;
    int restarts = 0;
    try {
        while (part < 3) {
            sendStream_ = parts[part].stream;
            int32_t earlier = -1;
            int32_t r = RunSendLoop(parts[part].first, parts[part].end, start, &earlier);
            if (r == -2) {
                // The receiver lacks a packet of an earlier part: resume
                // from that packet of this same file.
                if (++restarts > 12) {
                    errorText_ = "send too many packets...";
                    return -1;
                }
                part = earlier >= parts[2].first ? 2 : earlier >= parts[1].first ? 1 : 0;
                start = earlier - parts[part].first;
                continue;
            }
            if (r < 0) return -1;
            ++part;
            start = 0;
        }
    } catch (const std::exception& e) {
        SetError(std::string("Send error: ") + e.what());
        idle_ = true;
        return -1;
    }
    return errorText_.empty() ? 0 : -1;
}
