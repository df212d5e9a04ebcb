/*
 * Runs the PC's requests to a sign over a TDataTransfer and interprets what comes back, and can
 * also answer as the sign. The constructor hooks ParseReceivedStream into the transfer's receive
 * callback. Each request method sends a packet, then waits while that handler sets the flags it
 * polls: Done, FileInfoValid, replySizeCame_, lastReplyOffset_, fileOpenedCame_ or
 * LastBlockOffset. Large answers are fetched as a size, then blocks of RemoteBlockSize. Files
 * arrive either as name, data and end records, stored under a temporary name and then placed, or
 * as an open, blocks and close written beside the target and placed only when whole. In the sign
 * role, some request tags are answered by HandleSignRequest.
 */
#include "transfer/sign_requests.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "base/user_file.h"
#include "base/wait.h"
#include "base/user_file.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"
#include "transfer/file_stamp.h"
#include "transfer/transfer_packet.h"

namespace {

// Set as the transfer error when a received stream cannot be decoded.
const char* const kTransmitionError = "Transmition ERROR...";
// A request that failed without a word from the sign.
const char* const kRequestUnanswered = "The sign did not answer the request...";
const char* const kRequestRefused = "The sign refused the request...";

// A new empty file in the folder under a name of its own, made with the
// mode any new file of the process gets.
std::string CreateFileBeside(const std::string& folder) {
    for (int n = 0;; ++n) {
        const std::string path = folder + "~in" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".tmp";
        // O_EXCL makes creation fail with EEXIST when the name is taken, so the next n is tried
        // and two fetches never share a file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw EFOpenError("Cannot create a temporary file in \"" + folder + "\": " + std::strerror(errno));
    }
}

// Little-endian: 0x1234 is written as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
    // Shifting the unsigned copy keeps a negative value defined: -1 becomes FF FF FF FF.
    uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

// A name with a one-byte or two-byte length in front.
void PutName8(std::vector<uint8_t>& out, const std::string& name) {
    // Names longer than 255 bytes are cut so that the length fits one byte; PutName16 cuts at
    // 65535 for two bytes.
    std::string n = name.substr(0, 255);
    out.push_back(static_cast<uint8_t>(n.size()));
    out.insert(out.end(), n.begin(), n.end());
}

void PutName16(std::vector<uint8_t>& out, const std::string& name) {
    std::string n = name.substr(0, 65535);
    PutU16(out, static_cast<uint16_t>(n.size()));
    out.insert(out.end(), n.begin(), n.end());
}

// Writes a refused answer into the transfer log.
void LogRefused(TDataTransfer& t, const std::string& line) {
    if (t.OnCommLog) t.OnCommLog(line);
}

// Reads one tag byte; false at the end of the stream.
bool ReadTag(TStream& in, uint8_t& tag) { return in.Read(&tag, 1) == 1; }

std::string ReadName16(TStream& in) {
    // The reading side of PutName16: a two-byte length, then that many bytes.
    uint16_t n = in.ReadU16();
    return in.ReadBytes(n);
}

// The engine is not idle while a request and its answers are under way,
// so that a dialog's keep-alive does not send meanwhile.
struct TBusyRequest {
    TDataTransfer& t;
    // The idle flag is cleared on entry and set again on every exit, including an exception;
    // copying is disabled so that it is restored only once.
    explicit TBusyRequest(TDataTransfer& transfer) : t(transfer) { t.SetIdle(false); }
    ~TBusyRequest() { t.SetIdle(true); }
    TBusyRequest(const TBusyRequest&) = delete;
    TBusyRequest& operator=(const TBusyRequest&) = delete;
};

}  // namespace

int32_t RemoteBlockSize(const TDataTransfer& transfer) {
    // The LAN block size is used only over the internet without a modem; every other link uses the
    // serial size.
    return transfer.UseInternet && !transfer.UseModem ? kLanRemoteBlockSize : kSerialRemoteBlockSize;
}

int64_t RemoteBlockCount(int64_t size, int32_t blockSize) {
    if (size <= 0 || blockSize <= 0) return 0;
    // Rounds up: a size of 1000 with blocks of 256 gives 4 blocks; a size or block size of zero or
    // less gives 0.
    return (size + blockSize - 1) / blockSize;
}

std::string SafeWireFileName(const std::string& name) {
    std::string last = ExtractFileName(name);
    // Only the last path part is kept, and an empty result means the name is refused, which
    // callers treat as no usable name.
    return PlainFileName(last) ? last : std::string();
}

double ReadSwappedDouble(TStream& stream) {
    // The double's 64 bits travel as the high 32-bit half first, then the low half; memcpy
    // rebuilds the value without aliasing casts.
    uint64_t high = stream.ReadU32();
    uint64_t low = stream.ReadU32();
    uint64_t bits = (high << 32) | low;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void WriteSwappedDouble(TStream& stream, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The same order as ReadSwappedDouble, high half first.
    stream.WriteU32(static_cast<uint32_t>(bits >> 32));
    stream.WriteU32(static_cast<uint32_t>(bits));
}

void DecodeRemoteFileList(TStream& buffer, std::vector<RemoteFileItem>& list) {
    int32_t count = buffer.ReadI32();
    // A negative count throws; items are appended to the list, which is not cleared, and an error
    // partway leaves the earlier items in it.
    if (count < 0) throw EReadError("negative file count");
    for (int32_t i = 0; i < count; ++i) {
        RemoteFileItem item;
        item.Name = ReadName16(buffer);
        item.Size = buffer.ReadI32();
        item.Second = buffer.ReadI32();
        list.push_back(std::move(item));
    }
}

void DecodeRemoteSchedule(TStream& buffer, ScheduleList& list) {
    int32_t count = buffer.ReadI32();
    if (count < 0) throw EReadError("negative schedule count");
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<Scheduledata>();
        entry->StartDate = ReadSwappedDouble(buffer);
        entry->EndDate = ReadSwappedDouble(buffer);
        entry->Weekdays = buffer.ReadU8();
        std::string start = buffer.ReadString8();
        std::string end = buffer.ReadString8();
        int32_t nameLength = buffer.ReadI32();
        // The length is checked against the bytes left before it is read, so a corrupt length
        // cannot ask for more than the buffer holds.
        if (nameLength < 0 || nameLength > buffer.Size() - buffer.Position())
            throw EReadError("bad schedule name length");
        entry->Name = buffer.ReadBytes(nameLength);
        entry->SetStartTimeText(start);
        entry->SetEndTimeText(end);
        list.Add(std::move(entry));
    }
}

// ---------------------------------------------------------------------------

TSignRequests::TSignRequests(TDataTransfer& transfer) : t_(transfer) {
    // Captures this; the destructor clears the callback so that the transfer cannot call into a
    // destroyed object.
    t_.OnTransferReceived = [this](TStream& stream) { ParseReceivedStream(stream); };
}

TSignRequests::~TSignRequests() {
    t_.OnTransferReceived = nullptr;
    // Removes any file that was half received when the object goes away.
    DropReceivedFile();
    // Not whole: the part goes, and nothing is kept that could fail.
    static_cast<void>(CloseLocalTarget(false));
}

TSignRequests::TAskedRecord::TAskedRecord(TSignRequests& requests, const std::string& name) : requests_(requests) {
    // For the guard's lifetime, BeginReceivedFile accepts only a file of this name; the destructor
    // clears the name on every exit.
    requests_.expectedRecord_ = name;
}

TSignRequests::TAskedRecord::~TAskedRecord() { requests_.expectedRecord_.clear(); }

std::string TSignRequests::Folder() const {
    // The object's own folder wins over the transfer's, then "./"; the result always ends in a
    // delimiter, so names can be appended.
    const std::string& f = ProgramFolder.empty() ? t_.ProgramFolder : ProgramFolder;
    return f.empty() ? std::string("./") : IncludeTrailingPathDelimiter(f);
}

void TSignRequests::SendRequest(const std::vector<uint8_t>& request) {
    // The request goes as packet number 0, followed by the end packet.
    std::vector<uint8_t> frame = EncodeTransferPacket(0, request);
    t_.SendRaw(frame.data(), frame.size());
    t_.SendPacket(kPacketEnd);
}

void TSignRequests::SendAnswer(const std::vector<uint8_t>& answer) {
    // Inside the receiver: the answer leaves without waiting for the
    // PC's acknowledgements, which are read after this transfer's handling.
    std::vector<uint8_t> frame = EncodeTransferPacket(0, answer);
    t_.SendRaw(frame.data(), frame.size());
    t_.SendEndPacket();
}

// Sends up to tries times and stops early once the sign answers done or an error is flagged;
// returns 0 whenever Done is set, even with an error flagged, and -1 otherwise.
int TSignRequests::SendCommandPacket(const std::vector<uint8_t>& request, int tries) {
    t_.SetDone(false);
    for (int i = 0; i < tries; ++i) {
        SendRequest(request);
        t_.WaitForCompletion();
        if (t_.Done() || t_.ErrorFlag()) break;
    }
    if (t_.Done()) return 0;
    // The sign sends its reason after the refusal, and a busy line or PC
    // may part the two; a failure the sign gave no reason for is told all
    // the same.
    t_.AwaitRefusalReason();
    // An error flag with no text gives the "refused" message; neither done nor an error gives "did
    // not answer".
    if (t_.ErrorText().empty()) t_.SetError(t_.ErrorFlag() ? kRequestRefused : kRequestUnanswered);
    return -1;
}

TSignRequests::TLogFileResult TSignRequests::RequestLogFile(int32_t n) {
    // A zero-padded two-digit name: 3 gives "03.LOG".
    const std::string name = Format("%2.2d.LOG", n);
    const TAskedRecord asked(*this, name);
    const size_t before = ReceivedFiles.size();
    TLogFileResult result = TLogFileResult::Failed;
    t_.Connect();
    if (t_.Connected()) {
        t_.SetDone(false);
        std::vector<uint8_t> request{kReqLogFile};
        PutI32(request, n);
        SendRequest(request);
        // The log may take long, so WaitTime is raised for it and set back to 10000 before the
        // normal return, connected or not.
        t_.WaitTime = 86400000;
        t_.WaitForCompletion();
        if (t_.Done() && !t_.ErrorFlag()) {
            // Done with no file: the sign's answer that it has no such log.
            bool came = false;
            // Only files added by this request are compared, without regard to case.
            for (size_t i = before; i < ReceivedFiles.size(); ++i)
                came = came || UpperCase(ExtractFileName(ReceivedFiles[i])) == UpperCase(name);
            // Done without the file is the sign's way of saying it has no such log:
            // SendLogFileBack answers done alone when the log is missing.
            result = came ? TLogFileResult::Received : TLogFileResult::NoLog;
        }
        t_.Disconnect();
    }
    t_.WaitTime = 10000;
    return result;
}

bool TSignRequests::RequestPlayInfo() {
    t_.SetDone(false);
    SendRequest({kReqPlayInfo});
    // The answer fills PlayInfo through kAnsPlayInfo, which also sets Done.
    return t_.WaitForCompletion();
}

int TSignRequests::StartLiveView() {
    // Sent without waiting and always 0; pictures arrive as kAnsLiveImage records and go to
    // OnLiveViewImage.
    SendRequest({kReqLiveViewOn});
    return 0;
}

int TSignRequests::StopLiveView() {
    SendRequest({kReqLiveViewOff});
    return 0;
}

bool TSignRequests::QueryRemoteFile(const std::string& path, int32_t& stamp, int32_t& size) {
    std::string name = ExtractFileName(path);
    // Cleared first, so that an answer to an earlier query is not taken for this one.
    FileInfoValid = false;
    t_.SetDone(false);
    std::vector<uint8_t> request{kReqFileInfo};
    PutName8(request, name);
    SendRequest(request);
    uint64_t start = TickCountMs();
    while (!FileInfoValid && !t_.CommandCancel && !t_.LinkLost() && TickCountMs() - start < FileInfoWaitMs) t_.Pump();
    if (!FileInfoValid) return false;
    stamp = FileInfoStamp;
    size = FileInfoSize;
    return true;
}

int TSignRequests::DeleteRemoteFile(const std::string& remoteName) {
    std::vector<uint8_t> request{kReqDeleteFile};
    PutName16(request, remoteName);
    // Keeps the transfer busy over all three tries, so that no keep-alive is sent between them.
    TBusyRequest busy(t_);
    return SendCommandPacket(request, 3);
}

// Returns -1 when the command itself fails, 0 once came() holds and -2 after 16 rounds that ended
// done without the answer; each round pauses BlockRetryPauseMs and checks again before sending
// once more.
int TSignRequests::AskUntilItCame(const std::vector<uint8_t>& request, int tries, const std::function<bool()>& came) {
    constexpr int kLateDoneRetries = 16;
    for (int retries = 0;;) {
        if (SendCommandPacket(request, tries) != 0) return -1;
        if (came()) return 0;
        // Done before its answer: the answer may still be on its way.
        if (++retries >= kLateDoneRetries) return -2;
        t_.Delay(BlockRetryPauseMs);
        if (came()) return 0;
    }
}

int TSignRequests::ReadRemoteBuffer() {
    // Reset before asking, so that a size left over from an earlier fetch cannot satisfy the wait.
    replySize_ = 0;
    t_.ReplyBuffer().Clear();
    replySizeCame_ = false;
    if (AskUntilItCame({kReqBufferSize}, 3, [this] { return replySizeCame_; }) != 0) return -1;
    const int32_t blockSize = RemoteBlockSize(t_);
    const int64_t blocks = RemoteBlockCount(replySize_, blockSize);
    // While blocks are fetched, a late size answer to a repeated size request is ignored, so it
    // cannot clear the buffer being filled.
    struct Fetching {
        bool& flag;
        explicit Fetching(bool& f) : flag(f) { flag = true; }
        ~Fetching() { flag = false; }
    } fetching(fetchingReplyBlocks_);
    for (int64_t j = 0; j < blocks; ++j) {
        int64_t offset = j * blockSize;
        // The last block is shorter: size 1000 with blocks of 256 asks offsets 0, 256, 512 and
        // 768, the last for 232 bytes.
        int32_t length = static_cast<int32_t>(std::min<int64_t>(blockSize, replySize_ - offset));
        std::vector<uint8_t> request{kReqBufferBlock};
        PutI32(request, static_cast<int32_t>(offset));
        PutU16(request, static_cast<uint16_t>(length));
        // No valid offset is negative, so only the answer for this block's offset ends the wait.
        lastReplyOffset_ = -1;
        if (AskUntilItCame(request, 3, [this, offset] { return lastReplyOffset_ == offset; }) != 0) return -1;
    }
    // Rewound so that the decoders read from the start.
    t_.ReplyBuffer().SetPosition(0);
    return 0;
}

int TSignRequests::ReadRemoteFileList(std::vector<RemoteFileItem>& list) {
    // The listing is read back through the reply buffer, which ReadRemoteBuffer fetches after the
    // command succeeds.
    if (SendCommandPacket({kReqFolderListing}, 3) != 0) return -1;
    if (ReadRemoteBuffer() != 0) return -1;
    try {
        DecodeRemoteFileList(t_.ReplyBuffer(), list);
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

int TSignRequests::ReadRemoteSchedule(ScheduleList& list, int number) {
    // Number 1 asks for the first list; any other number asks for the second.
    if (SendCommandPacket({static_cast<uint8_t>(number == 1 ? kReqScheduleList1 : kReqScheduleList2)}, 3) != 0)
        return -1;
    if (ReadRemoteBuffer() != 0) return -1;
    try {
        DecodeRemoteSchedule(t_.ReplyBuffer(), list);
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}

int TSignRequests::ReceiveRemoteFile(const std::string& folder, const std::string& remoteName) {
    t_.WaitTime = 700;
    TBusyRequest busy(t_);
    destFolder_ = folder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(folder);
    fetchName_ = remoteName;
    fetching_ = true;
    RemoteSize = 0;
    // Every return goes through finish, which keeps the local file only when the fetch is whole,
    // turns a failed placement into -1 and restores WaitTime and the fetch state.
    auto finish = [this](int result) {
        // Only a whole file replaces the local one, when the sign's file
        // was opened, every block came and no error or cancel came between.
        if (!CloseLocalTarget(result == 0 && !t_.ErrorFlag())) result = -1;
        fetching_ = false;
        fetchName_.clear();
        t_.WaitTime = 4000;
        return result;
    };

    std::vector<uint8_t> open{kReqOpenFile};
    PutName16(open, remoteName);
    // A late "done" of the sign's last answer may stand in for the open's
    // answer: the open is asked again until its answer is in.
    fileOpenedCame_ = false;
    // The open's answer can come without a local target being opened, when its name was refused or
    // did not match, and this also fails.
    if (AskUntilItCame(open, 6, [this] { return fileOpenedCame_; }) != 0 || !localTarget_) return finish(-1);

    const int32_t blockSize = RemoteBlockSize(t_);
    const int64_t blocks = RemoteBlockCount(RemoteSize, blockSize);
    // Cleared so that an error from before the fetch does not stop the block loop.
    t_.ClearError();
    int64_t done = 0;
    for (int64_t j = 0; j < blocks && !t_.ErrorFlag(); ++j) {
        int64_t offset = j * blockSize;
        int32_t length = static_cast<int32_t>(std::min<int64_t>(blockSize, RemoteSize - offset));
        std::vector<uint8_t> request{kReqFileBlock};
        PutI32(request, static_cast<int32_t>(offset));
        PutU16(request, static_cast<uint16_t>(length));
        LastBlockOffset = -1;
        const int asked = AskUntilItCame(request, 12, [this, offset] { return LastBlockOffset == offset; });
        // A failure that flagged an error, such as a cancel, still closes the file on the sign;
        // any other failure returns at once.
        if (asked == -1 && t_.ErrorFlag()) break;
        if (asked != 0) return finish(-1);
        // Counts the bytes received for progress: a 1000-byte file in blocks of 256 reports 256,
        // 512, 768 and then 1000.
        done += length;
        if (t_.OnDisplayProgress) t_.OnDisplayProgress(&t_, done, RemoteSize);
    }
    // Closing the file on the sign does not clear a Cancel.
    bool cancelled = t_.ErrorFlag();
    // The flag and its text are kept because the close request may clear or overwrite them;
    // restored, they make finish discard the part.
    std::string text = t_.ErrorText();
    // The file read is whole and kept; the close only frees the sign's handle of it.
    static_cast<void>(SendCommandPacket({kReqCloseFile}, 3));
    if (cancelled && !t_.ErrorFlag()) t_.SetError(text);
    return finish(0);
}

// ---- Interpreting received streams -----------------------------------------

bool TSignRequests::CloseLocalTarget(bool whole) {
    // The target must have been opened for the file to be stored; with no temporary file, nothing
    // is placed.
    const bool opened = localTarget_ != nullptr;
    // The stream is released before its file is placed or removed.
    localTarget_.reset();
    bool stored = false;
    if (!localTemp_.empty()) {
        // The fetch's file is the one the operator named (the remote file
        // window asked before it replaces one): the user-file road.
        stored = whole && opened && PlaceConfirmedUserFile(localTemp_, localFinal_);
        // A part not kept; one left behind is only clutter, never the file asked for.
        if (!stored) static_cast<void>(::unlink(localTemp_.c_str()));
    }
    localTemp_.clear();
    localFinal_.clear();
    // True when the file was stored, or when it was not meant to be kept; false only when a whole
    // file could not be placed.
    return stored || !whole;
}

void TSignRequests::DropReceivedFile() {
    // The stream is released before its temporary file is removed.
    rxFile_.reset();
    // A part not kept; one left behind is only clutter, never the file asked for.
    if (!rxTemp_.empty()) static_cast<void>(::unlink(rxTemp_.c_str()));
    rxTemp_.clear();
    rxName_.clear();
}

void TSignRequests::BeginReceivedFile(const std::string& name, int32_t stamp) {
    // An unfinished earlier file is dropped first.
    DropReceivedFile();
    rxName_ = SafeWireFileName(name);
    rxStamp_ = stamp;
    // Only the file asked for is taken, and only under the name asked for:
    // a record nobody asked for is refused (its bytes are skipped).
    if (!TakesEveryFile && !rxName_.empty() && !SameText(rxName_, expectedRecord_)) {
        LogRefused(t_, "Refused a file the sign sent unasked: " + name);
        rxName_.clear();
    }
    if (rxName_.empty()) return;  // the bytes that follow are skipped
    // The file is stored under the spelling that was asked for, not the sign's.
    if (!TakesEveryFile) rxName_ = expectedRecord_;
    rxTemp_ = MakeTempFileIn(Folder(), "~in");
    rxFile_ = std::make_unique<TFileStream>(rxTemp_, fmCreate);
}

void TSignRequests::FinishReceivedFile() {
    // A skipped record has no open file, so only the cleanup runs and nothing is added to
    // ReceivedFiles.
    if (!rxFile_) {
        DropReceivedFile();
        return;
    }
    rxFile_.reset();
    const std::string upper = UpperCase(rxName_);
    std::string finalPath = rxTemp_;
    // CONTROL.CMD is moved into the folder without a stamp; a .LOG file is stamped, moved and ends
    // the request; any other file is stamped and left under its temporary name, with RenameList
    // noting the name it should get.
    if (upper == "CONTROL.CMD") {
        finalPath = Folder() + "CONTROL.CMD";
        if (!RenameFile(rxTemp_, finalPath)) throw EWriteError("Cannot store " + finalPath);
    } else if (UpperCase(ExtractFileExt(rxName_)) == ".LOG") {
        SetFileStamp(rxTemp_, rxStamp_);
        finalPath = Folder() + rxName_;
        if (!RenameFile(rxTemp_, finalPath)) throw EWriteError("Cannot store " + finalPath);
        // A requested log file is the whole answer.
        t_.SetDone(true);
    } else {
        SetFileStamp(rxTemp_, rxStamp_);
        if (RenameList) RenameList->Add(rxTemp_, rxName_);
    }
    ReceivedFiles.push_back(finalPath);
    // Cleared so that the final DropReceivedFile in ParseReceivedStream does not delete the file
    // just stored.
    rxTemp_.clear();
    rxName_.clear();
}

void TSignRequests::ParseReceivedStream(TStream& in) {
    try {
        // One stream can carry several tagged records one after another, such as the name, data
        // and end records of a log file.
        in.SetPosition(0);
        uint8_t tag = 0;
        while (ReadTag(in, tag)) {
            // In the sign role these tags are requests from the PC and are answered; every other
            // tag goes on to the answer handling.
            if (t_.SignRole() && (tag == kReqLogFile || tag == kReqPlayInfo || tag == kReqFileInfo ||
                                  tag == kReqStatus || tag == kAnsPacketReset)) {
                HandleSignRequest(tag, in);
                continue;
            }
            switch (tag) {
                case kAnsFileName: {
                    std::string name = in.ReadString8();
                    int32_t stamp = in.ReadI32();
                    BeginReceivedFile(name, stamp);
                    break;
                }
                case kAnsFileData: {
                    int32_t size = in.ReadI32();
                    // The size is checked against the bytes left, and the bytes are consumed even
                    // when the record is skipped, so that the next tag is read where it starts.
                    if (size < 0 || size > in.Size() - in.Position()) throw EReadError("bad file size");
                    uint8_t piece[4000];
                    int32_t left = size;
                    while (left > 0) {
                        // Read in pieces of at most 4000: 10000 bytes go as 4000, 4000 and 2000.
                        int32_t take = std::min<int32_t>(left, sizeof piece);
                        in.ReadBuffer(piece, take);
                        if (rxFile_) rxFile_->WriteBuffer(piece, take);
                        left -= take;
                    }
                    break;
                }
                case kAnsFileEnd:
                    FinishReceivedFile();
                    break;
                case kAnsPlayInfo: {
                    PlayInfo.Name = in.ReadString8();
                    uint8_t time[16];
                    in.ReadBuffer(time, sizeof time);
                    PlayInfo.PlayTime = SystemTimeFromBytes(time);
                    t_.SetDone(true);
                    break;
                }
                case kAnsFileInfo:
                    FileInfoName = in.ReadString8();
                    FileInfoStamp = in.ReadI32();
                    FileInfoSize = in.ReadI32();
                    FileInfoValid = true;
                    t_.SetDone(true);
                    break;
                case kAnsStatus: {
                    // Three blocks, each taken only at its own length; a
                    // length byte 0 ends the record.
                    struct Block {
                        uint8_t length;
                        uint8_t* target;
                    } blocks[3] = {{20, t_.SignStatus.data()},
                                   {26, t_.SignIdentity.data()},
                                   {30, t_.BrightnessTable.data()}};
                    // A block of the wrong length is read and dropped and the next block is still
                    // parsed: a second block of 25 bytes leaves SignIdentity as it was.
                    for (int b = 0; b < 3; ++b) {
                        uint8_t length = in.ReadU8();
                        if (length == 0) break;
                        std::string bytes = in.ReadBytes(length);
                        if (length != blocks[b].length) continue;
                        std::memcpy(blocks[b].target, bytes.data(), length);
                        // The table counts as valid only when the third block had its full 30
                        // bytes.
                        if (b == 2) t_.BrightnessTableValid = true;
                    }
                    t_.SetDone(true);
                    break;
                }
                case kAnsBrightnessTable: {
                    uint8_t length = in.ReadU8();
                    std::string bytes = in.ReadBytes(length);
                    // Any other length is consumed and ignored, but still ends the request.
                    if (length == 30) {
                        std::memcpy(t_.BrightnessTable.data(), bytes.data(), 30);
                        t_.BrightnessTableValid = true;
                    }
                    t_.SetDone(true);
                    break;
                }
                case kAnsLiveImage: {
                    uint16_t w = in.ReadU16(), h = in.ReadU16(), d = in.ReadU16();
                    int32_t size = in.ReadI32();
                    // The size must be under the limit and within the bytes left, before any field
                    // of LiveImage changes.
                    if (size < 0 || size >= kMaxLiveImageSize || size > in.Size() - in.Position())
                        throw EReadError("bad picture size");
                    LiveImage.Width = w;
                    LiveImage.Height = h;
                    LiveImage.Depth = d;
                    LiveImage.Size = size;
                    // (size + 3) / 4 elements: a size of 10 gives 3.
                    LiveImage.Pixels.assign((static_cast<size_t>(size) + 3) / 4, 0);
                    in.ReadBuffer(LiveImage.Pixels.data(), size);
                    LiveImage.Received = size;
                    if (t_.OnLiveViewImage) t_.OnLiveViewImage(LiveImage);
                    break;
                }
                case kAnsBufferSize: {
                    int32_t size = in.ReadI32();
                    // A bad size throws even while fetching blocks, when it would otherwise be
                    // ignored.
                    if (size < 0 || size > kMaxReplyBufferSize) throw EReadError("bad answer buffer size");
                    if (fetchingReplyBlocks_) break;
                    replySizeCame_ = true;
                    replySize_ = size;
                    t_.ReplyBuffer().Clear();
                    // Sized in advance so that blocks can be written at their offsets in any
                    // order.
                    t_.ReplyBuffer().SetSize(size);
                    t_.SetDone(true);
                    break;
                }
                case kAnsBufferBlock: {
                    int32_t offset = in.ReadI32();
                    int16_t length = in.ReadI16();
                    // The sum is taken in 64 bits so that a large offset cannot wrap, and the
                    // block must lie wholly inside the announced size.
                    if (offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > replySize_)
                        throw EReadError("answer block outside the buffer");
                    std::string bytes = in.ReadBytes(length);
                    t_.ReplyBuffer().SetPosition(offset);
                    t_.ReplyBuffer().WriteBytes(bytes);
                    // The offset that ReadRemoteBuffer's wait compares with the one it asked for.
                    lastReplyOffset_ = offset;
                    t_.SetDone(true);
                    break;
                }
                case kAnsFileOpened: {
                    int32_t size = in.ReadI32();
                    std::string name = ReadName16(in);
                    in.ReadI32();  // the stamp is not used
                    if (size < 0) throw EReadError("bad remote file size");
                    RemoteSize = size;
                    // Not whole: the part goes, and nothing is kept that could fail.
                    static_cast<void>(CloseLocalTarget(false));
                    // The local name is the one asked for; an answer that
                    // names another file is refused.
                    std::string local = SafeWireFileName(fetchName_);
                    // While fetching, the name in the answer must match the one asked for, without
                    // regard to case; otherwise no local file is opened and ReceiveRemoteFile
                    // fails.
                    if (fetching_ && !SameText(SafeWireFileName(name), local)) {
                        LogRefused(t_, "Refused the sign's answer naming " + name + " for " + fetchName_);
                        local.clear();
                    }
                    if (fetching_ && !local.empty()) {
                        // Written beside the file under a temporary name;
                        // the file keeps its bytes until the fetch is whole.
                        // A local file of that name in another case is the
                        // one replaced, not kept beside a second copy.
                        localFinal_ = destFolder_ + local;
                        // An existing file whose name differs only in case is found under its own
                        // spelling, so that it is the one replaced.
                        if (FileExists(localFinal_)) localFinal_ = FindFileNoCase(localFinal_);
                        localTemp_ = CreateFileBeside(destFolder_);
                        localTarget_ = std::make_unique<TFileStream>(localTemp_, fmCreate);
                    }
                    // Set even when the name was refused, so that the wait ends and the missing
                    // target is seen.
                    fileOpenedCame_ = true;
                    t_.SetDone(true);
                    break;
                }
                case kAnsFileBlock: {
                    int32_t offset = in.ReadI32();
                    int16_t length = in.ReadI16();
                    if (offset < 0 || length < 0) throw EReadError("bad file block");
                    std::string bytes = in.ReadBytes(length);
                    LastBlockOffset = offset;
                    // A block reaching past the announced size is not written, but its offset is
                    // still recorded so that the wait for it ends.
                    if (localTarget_ && static_cast<int64_t>(offset) + length <= RemoteSize) {
                        localTarget_->SetPosition(offset);
                        localTarget_->WriteBytes(bytes);
                    }
                    t_.SetDone(true);
                    break;
                }
                case kAnsDone:
                    t_.SetDone(true);
                    break;
                default:
                    break;  // an unknown tag byte is skipped alone
            }
        }
    } catch (const std::exception&) {
        // Records handled before the failure keep their effect; only the half-received file goes,
        // and the error is flagged.
        DropReceivedFile();
        t_.SetError(kTransmitionError);
    }
    // A file without its end record is not kept.
    DropReceivedFile();
}

// ---- The sign's role -------------------------------------------------------

void TSignRequests::HandleSignRequest(uint8_t tag, TStream& in) {
    // Files are looked up in SignFilesFolder when it is set, else in Folder().
    const std::string filesFolder =
        SignFilesFolder.empty() ? Folder() : IncludeTrailingPathDelimiter(SignFilesFolder);
    switch (tag) {
        case kAnsPacketReset:
            break;  // every answer is numbered from 0 anyway
        case kReqLogFile:
            SendLogFileBack(in.ReadI32());
            break;
        case kReqPlayInfo: {
            // Without a callback the answer is an empty name and the local time.
            TPlayInfo info = OnPlayInfo ? OnPlayInfo() : TPlayInfo{std::string(), LocalSystemTime()};
            std::string name = info.Name;
            // Token list and sequence data are sent as a prefixed name rather than their raw
            // content.
            if (IsTokenListData(name))
                name = "[T] " + GetTokenListName(name);
            else if (IsSequenceData(name))
                name = "[G] " + GetSequenceName(name);
            std::vector<uint8_t> answer{kAnsPlayInfo};
            PutName8(answer, name);
            WriteSystemTime(answer, info.PlayTime);
            SendAnswer(answer);
            break;
        }
        case kReqFileInfo: {
            std::string name = in.ReadString8();
            std::string safe = SafeWireFileName(name);
            int32_t stamp = 0, size = 0;
            // A missing or refused file is answered with stamp 0 and size 0.
            if (!safe.empty() && FileExists(filesFolder + safe)) {
                stamp = GetFileStamp(filesFolder + safe);
                // The size is capped at INT32_MAX to fit the four-byte field.
                size = static_cast<int32_t>(std::min<int64_t>(FileSize(FindFileNoCase(filesFolder + safe)), INT32_MAX));
            }
            std::vector<uint8_t> answer{kAnsFileInfo};
            PutName8(answer, name);
            PutI32(answer, stamp);
            PutI32(answer, size);
            SendAnswer(answer);
            break;
        }
        case kReqStatus: {
            // The layout that kAnsStatus parses: a length byte before each block, 20, 26 and 30.
            std::vector<uint8_t> answer{kAnsStatus, 20};
            answer.insert(answer.end(), t_.SignStatus.begin(), t_.SignStatus.end());
            answer.push_back(26);
            answer.insert(answer.end(), t_.SignIdentity.begin(), t_.SignIdentity.end());
            answer.push_back(30);
            answer.insert(answer.end(), t_.BrightnessTable.begin(), t_.BrightnessTable.end());
            SendAnswer(answer);
            break;
        }
        default:
            break;
    }
}

void TSignRequests::SendLogFileBack(int32_t n) {
    const std::string folder = SignLogFolder.empty() ? Folder() : IncludeTrailingPathDelimiter(SignLogFolder);
    const std::string name = Format("%2.2d.LOG", n);
    // An empty path means that no file of this name exists in any case.
    const std::string path = FindFileNoCase(folder + name);
    if (path.empty()) {
        // Without the log the PC would wait for nothing: say "done".
        SendAnswer({kAnsDone});
        return;
    }
    TMemoryStream stream;
    // The whole reply is built in memory: name and stamp, size and data, then the end record.
    std::vector<uint8_t> body = ReadWholeFile(path);
    stream.WriteU8(kAnsFileName);
    stream.WriteString8(name);
    stream.WriteI32(GetFileStamp(path));
    stream.WriteU8(kAnsFileData);
    stream.WriteI32(static_cast<int32_t>(body.size()));
    stream.WriteBytes(body);
    stream.WriteU8(kAnsFileEnd);
    // Sent as numbered packets without waiting: this runs inside the
    // receiver, which reads the PC's acknowledgements only afterwards.
    const int64_t packageSize = std::clamp<int32_t>(t_.PackageSize, 1, kTransferMaxPackageSize);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    int32_t number = 0;
    // The stream is cut into numbered packets: 2500 bytes at a package size of 1024 go as packets
    // 0, 1 and 2 of 1024, 1024 and 452 bytes.
    for (int64_t at = 0; at < static_cast<int64_t>(bytes.size()); at += packageSize, ++number) {
        uint16_t length = static_cast<uint16_t>(std::min<int64_t>(packageSize, static_cast<int64_t>(bytes.size()) - at));
        std::vector<uint8_t> frame = EncodeTransferPacket(number, bytes.data() + at, length);
        t_.SendRaw(frame.data(), frame.size());
    }
    // The end packet tells the PC the answer is complete.
    t_.SendEndPacket();
}
