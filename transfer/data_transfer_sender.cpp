// The file sender: the send stream, its packets, acknowledgements, resends
// and reconnection.
#include "transfer/data_transfer.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "base/file_util.h"
#include "base/regular_file.h"
#include "base/report.h"
#include "base/text.h"
#include "base/wait.h"
#include "transfer/data_transfer_private.h"
#include "transfer/sent_files.h"
#include "transfer/file_stamp.h"

namespace {

// A read-only window of the first `size` bytes of another stream: the file
// body of SendFile never sends more than its header announced. The window
// is the only reader of the inner stream and keeps the position itself, so
// that reading block after block asks the file system for nothing more than
// the bytes.
class TStreamWindow : public TStream {
public:
    TStreamWindow(TStream& inner, int64_t size) : inner_(inner), size_(size), position_(inner.Position()) {}
    int64_t Read(void* buffer, int64_t count) override {
        int64_t left = size_ - position_;
        if (left <= 0) return 0;
        int64_t n = inner_.Read(buffer, std::min(count, left));
        if (n > 0) position_ += n;
        return n;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        int64_t target = origin == soFromBeginning ? offset : origin == soFromCurrent ? position_ + offset : size_ + offset;
        if (target != position_) position_ = inner_.Seek(target, soFromBeginning);
        return position_;
    }
    void SetSize(int64_t) override {}
    int64_t Size() override { return size_; }

private:
    TStream& inner_;
    int64_t size_;
    int64_t position_;
};

}  // namespace

// ---- File sending ----------------------------------------------------------

void TDataTransfer::SetSendStream(TStream* stream) { sendStream_ = stream; }

int64_t TDataTransfer::SendStreamSize() { return sendStream_ ? sendStream_->Size() : 0; }

int32_t TDataTransfer::EffectivePackageSize() const {
    return std::clamp<int32_t>(PackageSize, 1, kTransferMaxPackageSize);
}

void TDataTransfer::ResetSendStream() {
    sendBuffer_.reset();
    if (!sendBufferPath_.empty()) {
        // The old send buffer; the wait below sees whether it went.
        static_cast<void>(::unlink(sendBufferPath_.c_str()));
        uint64_t start = TickCountMs();
        while (FileExists(sendBufferPath_) && TickCountMs() - start < 2000) Pump();
    }
    sendBufferPath_ = TempFileName("~snd");
    sendBuffer_ = std::make_unique<TFileStream>(sendBufferPath_, fmCreate);
    sendStream_ = sendBuffer_.get();
}

void TDataTransfer::ReleaseSendBuffer() {
    if (sendStream_ == sendBuffer_.get()) sendStream_ = nullptr;
    next_.stream = nullptr;
    sendBuffer_.reset();
    // The transfer's own send buffer; one left behind is only clutter.
    if (!sendBufferPath_.empty()) static_cast<void>(::unlink(sendBufferPath_.c_str()));
    sendBufferPath_.clear();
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

namespace {

// Why the file cannot go as one file record: it is gone or not a regular
// file, empty, or its size or name does not fit the record.
std::string UnsendableFileText(const std::string& source) {
    const int64_t size = FileSize(source);
    if (size < 0) return MissingFileText(source);
    if (size == 0) return NamedMessage(kEmptyFileNotSent, source);
    return NamedMessage(kOversizedFileNotSent, source);
}

}  // namespace

int64_t TDataTransfer::AddFileToStream(const std::string& source, const std::string& name) {
    if (!sendStream_) ResetSendStream();
    int64_t before = sendStream_->Size();
    std::string sendName = ExtractFileName(name);
    int64_t size = FileSize(source);
    if (size < 0 || size > INT32_MAX || sendName.size() > 255) {
        SetError(UnsendableFileText(source));
        return before;
    }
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
        SetError(NamedMessage(kUnreadableFileNotSent, source));
    }
    return sendStream_->Size();
}

int TDataTransfer::SendPacket(int32_t number, int64_t block) {
    PurgeInput();
    if (number == kPacketEnd) {
        SendEndPacket();
        // The sign answers the end packet with 254, or with 251 and -1 when
        // it numbers its answers.
        uint8_t code = WaitForReply(Timings.EndPacketReplyMs);
        if (code == kCodeOk || (code == kCodeAck && ackNumber_ == kPacketEnd)) return 0;
        return code == kCodeAck ? 1 : code;
    }
    if (block == -1) block = number;
    int64_t size = SendStreamSize();
    int64_t packageSize = EffectivePackageSize();
    if (block < 0 || block * packageSize >= size) return 2;  // no such block
    currentPacket_ = number;
    if (next_.stream == sendStream_ && next_.block == block && next_.number == number && next_.size == size) {
        // Framed while the sign answered the packet before.
        std::swap(frame_, nextFrame_);
        next_.stream = nullptr;
        SendRaw(frame_.Data(), frame_.Size());
    } else {
        next_.stream = nullptr;
        sendStream_->Seek(block * packageSize, soFromBeginning);
        int64_t length = std::min<int64_t>(packageSize, size - block * packageSize);
        // The block is read straight into the frame.
        BeginPacket(static_cast<uint16_t>(length));
        frame_.AppendFrom(static_cast<size_t>(length), [this](uint8_t* into, size_t n) { sendStream_->ReadBuffer(into, static_cast<int64_t>(n)); });
        FinishPacket();
    }
    if (!InternetAck) return 0;
    PrepareNextPacket(number + 1, block + 1);
    uint8_t code = WaitForReply(number == 0 ? Timings.FirstPacketReplyMs : Timings.PacketReplyMs);
    if (code == kCodeOk) return 0;
    if (code == kCodeAck) return ackNumber_ == number ? 0 : 1;
    return code;
}

void TDataTransfer::PrepareNextPacket(int32_t number, int64_t block) {
    next_.stream = nullptr;
    int64_t size = SendStreamSize();
    int64_t packageSize = EffectivePackageSize();
    if (block * packageSize >= size) return;
    try {
        sendStream_->Seek(block * packageSize, soFromBeginning);
        int64_t length = std::min<int64_t>(packageSize, size - block * packageSize);
        nextFrame_.Begin(number, static_cast<uint16_t>(length));
        nextFrame_.AppendFrom(static_cast<size_t>(length), [this](uint8_t* into, size_t n) { sendStream_->ReadBuffer(into, static_cast<int64_t>(n)); });
        nextFrame_.Finish();
    } catch (const std::exception&) {
        // Read again when the packet is due, and fail there as before.
        return;
    }
    next_ = {sendStream_, block, number, size};
}

int32_t TDataTransfer::SendPackets(int32_t first, bool endFlag) {
    const int32_t r = RunSendLoop(first, endFlag, 0, nullptr);
    // A sign that refused the stream without a word of why: the refusal is
    // the failure's text.
    if (r < 0 && errorText_.empty()) {
        errorText_ = errorFlag_ ? kTransmitionError : kUserCanceled;
        errorTextShown_ = false;
    }
    return r;
}

int32_t TDataTransfer::RunSendLoop(int32_t first, bool endFlag, int64_t startIndex, int32_t* earlier, bool keepError) {
    int64_t size = SendStreamSize();
    if (size <= 0) return first;
    idle_ = false;
    if (!keepError) {
        errorText_.clear();
        errorTextShown_ = false;
        errorFlag_ = false;
    }
    done_ = false;
    CommandCancel = false;
    resendFlag_ = false;
    replyCode_ = 0;
    currentPacket_ = first;
    next_.stream = nullptr;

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
            AwaitRefusalReason();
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
                errorTextShown_ = false;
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
            errorTextShown_ = false;
            CommandCancel = true;
        } else {
            AwaitRefusalReason();
            if (errorText_.empty()) {
                errorText_ = errorFlag_ ? kTransmitionError : kUserCanceled;
                errorTextShown_ = false;
            }
        }
        idle_ = true;
        return -1;
    }
    progress(n);
    Delay(Timings.EndPauseMs);
    if (endFlag) {
        bool answered = false;
        for (int k = 0; k < 3; ++k) answered = SendPacket(kPacketEnd) == 0 || answered;
        // Without an answer to each data packet, the end packet's answer is
        // the sign's word that the transfer is stored: without it the
        // transfer is not counted as sent.
        if (!InternetAck && !answered && !errorFlag_) {
            SetError("Send Packet error...");
            idle_ = true;
            return -1;
        }
    }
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

    // The content as it goes, noted for the sign once the file is whole
    // there (unless the file changed meanwhile).
    const TSentContent content = ReadSentContent(source);
    TMemoryStream header;
    int64_t size = BuildFileHeader(header, source, name);
    // Every file that does not go says why, with its name: its send is a
    // failure, and what would have followed it does not go.
    if (size == 0) {
        SetError(UnsendableFileText(source));
        return -1;
    }
    std::unique_ptr<TFileStream> file;
    try {
        file = std::make_unique<TFileStream>(source, fmOpenRead);
    } catch (const std::exception&) {
        SetError(NamedMessage(kUnreadableFileNotSent, source));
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

    // A sign may refuse a file without a word of why: the refusal itself
    // is what the caller reports, with the file it was.
    auto nameRefusal = [this, &name] {
        if (!errorFlag_ || !errorText_.empty()) return;
        errorText_ = Format(kSignRefusedFile, ExtractFileName(name).c_str());
        errorTextShown_ = false;
    };
    int part = 0;
    int64_t start = 0;
    int restarts = 0;
    bool fresh = true;
    try {
        while (part < 3) {
            sendStream_ = parts[part].stream;
            int32_t earlier = -1;
            // A refusal that the sign sent while an earlier part ended
            // stands for the whole file.
            int32_t r = RunSendLoop(parts[part].first, parts[part].end, start, &earlier, !fresh);
            fresh = false;
            if (r == -2) {
                // The receiver lacks a packet of an earlier part: resume
                // from that packet of this same file.
                if (++restarts > 12) {
                    errorText_ = "send too many packets...";
                    errorTextShown_ = false;
                    return -1;
                }
                part = earlier >= parts[2].first ? 2 : earlier >= parts[1].first ? 1 : 0;
                start = earlier - parts[part].first;
                continue;
            }
            if (r < 0) {
                nameRefusal();
                return -1;
            }
            ++part;
            start = 0;
        }
    } catch (const std::exception& e) {
        SetError(std::string("Send error: ") + e.what());
        idle_ = true;
        return -1;
    }
    nameRefusal();
    if (!errorText_.empty()) return -1;
    // The record only spares a later send of the same file: without it the file goes again.
    if (StillTheSameFile(source, content)) static_cast<void>(NoteSentFile(ProgramFolder, SentFilesSignKey(*this), name, content));
    return 0;
}
