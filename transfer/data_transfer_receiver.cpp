// The engine's receiver: input from the port and the sockets, the packets
// it frames, and the files that data packets fill.
#include "transfer/data_transfer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "base/wait.h"
#include "transfer/data_transfer_private.h"

// ---- Receiving -------------------------------------------------------------

void TDataTransfer::ReceiveBytes(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    bytesReceived_ += count;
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
    // Made empty just now: opened without truncating, so that closing it
    // does not send a file that is soon deleted out to the disk.
    receiveFile_ = std::make_unique<TFileStream>(receivePath_, fmOpenReadWrite);
}

void TDataTransfer::CloseReceiveFile(bool remove) {
    receiveFile_.reset();
    if (remove && !receivePath_.empty()) {
        // A received part dropped on purpose; one left behind is only clutter.
        static_cast<void>(::unlink(receivePath_.c_str()));
        receivePath_.clear();
    }
}

bool TDataTransfer::DispatchPacket(int32_t number, const uint8_t* data, size_t size) {
    if (number == kPacketControl) {
        HandleControlMessage(std::vector<uint8_t>(data, data + size));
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
            // Handed over: the temporary file goes now, not when the next
            // transfer starts and would wait for it.
            stream.reset();
            CloseReceiveFile(true);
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
        receiveFile_->WriteBuffer(data, static_cast<int64_t>(size));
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
    // What one read gets goes to the receiver as one chunk. Bytes that come
    // later wake the next poll: reading on until the socket is empty would
    // mostly cost a call that finds nothing.
    long r = socket.Receive(ioBuffer_.data(), ioBuffer_.size());
    bool open = r >= 0;
    size_t got = r > 0 ? static_cast<size_t>(r) : 0;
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
                    linkLost_ = true;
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
    for (;;) {
        // No pass waits beyond the end of the pause (a pause of 0 is one
        // pass that does not wait).
        uint64_t spent = TickCountMs() - start;
        ServiceIo(static_cast<uint32_t>(std::min<uint64_t>(Timings.PollSliceMs, ms > spent ? ms - spent : 0)));
        PumpMessages();
        if (TickCountMs() - start >= ms) break;
    }
}
