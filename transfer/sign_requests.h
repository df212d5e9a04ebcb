#pragma once
// Requests to the sign besides files, and the interpretation of what the
// sign sends back.
//
// A request is a short stream sent as data packet 0 followed by the end
// packet; the sign answers with a transfer of its own whose stream holds
// answer records. TSignRequests attaches to one TDataTransfer: it installs
// ParseReceivedStream as the engine's OnTransferReceived handler, issues the
// requests and keeps what the answers carried. Large answers (folder
// listing, schedule lists) are prepared by the sign in its answer buffer
// and fetched block by block; stored files are fetched the same way.
//
// Received files (tags 1, 2, 3) are taken only while a file was asked for
// (a log file) and only under the name asked for; a record nobody asked for
// is refused and logged. A file is written to a temporary file first and put
// in place only when complete: "CONTROL.CMD" and "*.LOG" under their names
// in the program folder, every other file stays under its temporary name and
// is entered in the rename list for the receiving side to apply. A fetched
// stored file takes the name asked for; an answer naming another file is
// refused and logged.
//
// The same object answers requests when the engine plays the sign's role
// (an outside PC-based sign): log files, play information, stamp and size
// of a stored file and the sign's status.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "schedule/rename_list.h"
#include "schedule/schedule_data.h"
#include "transfer/data_transfer.h"

// Request tags.
enum : uint8_t {
    kReqLogFile = 7,
    kReqPlayInfo = 9,
    kReqFileInfo = 11,
    kReqStatus = 13,
    kReqBrightnessTable = 15,
    kReqLiveViewOn = 19,
    kReqLiveViewOff = 20,
    kReqBufferSize = 27,
    kReqBufferBlock = 28,
    kReqFolderListing = 29,
    kReqOpenFile = 34,
    kReqFileBlock = 35,
    kReqCloseFile = 36,
    kReqDeleteFile = 37,
    kReqScheduleList1 = 38,
    kReqScheduleList2 = 39,
};

// Answer tags.
enum : uint8_t {
    kAnsFileName = 1,
    kAnsFileData = 2,
    kAnsFileEnd = 3,
    kAnsPacketReset = 5,
    kAnsPlayInfo = 10,
    kAnsFileInfo = 12,
    kAnsStatus = 14,
    kAnsBrightnessTable = 15,
    kAnsLiveImage = 21,
    kAnsBufferSize = 30,
    kAnsBufferBlock = 31,
    kAnsFileOpened = 32,
    kAnsFileBlock = 33,
    kAnsDone = 255,
};

// Block sizes of the answer buffer and of file fetches.
constexpr int32_t kLanRemoteBlockSize = 32000;
constexpr int32_t kSerialRemoteBlockSize = 1024;
// Largest answer buffer the PC accepts from a sign.
constexpr int32_t kMaxReplyBufferSize = 64 * 1024 * 1024;

// 32000 on LAN (TCP without modem), 1024 on a serial or modem line.
int32_t RemoteBlockSize(const TDataTransfer& transfer);
// ceiling(size / blockSize); 0 for an empty size.
int64_t RemoteBlockCount(int64_t size, int32_t blockSize);

// The last name component of a name from the wire ('/' and '\' separate);
// "" when nothing usable remains (empty, ".", "..").
std::string SafeWireFileName(const std::string& name);

// What the sign is playing and since when.
struct TPlayInfo {
    std::string Name;
    TSystemTimeRecord PlayTime;
};

// One entry of the sign's folder listing.
struct RemoteFileItem {
    std::string Name;  // a folder, "/", and the file name
    int32_t Size = 0;
    int32_t Second = 0;  // the sign sends 0
};

// Decoders of the answer buffer; EReadError when it ends early.
void DecodeRemoteFileList(TStream& buffer, std::vector<RemoteFileItem>& list);
void DecodeRemoteSchedule(TStream& buffer, ScheduleList& list);
// A date sent as two 32-bit words, the word holding the double's high half
// first, and the writer of that form.
double ReadSwappedDouble(TStream& stream);
void WriteSwappedDouble(TStream& stream, double value);

class TSignRequests {
public:
    // Attaches to the engine (replacing its OnTransferReceived handler).
    explicit TSignRequests(TDataTransfer& transfer);
    // Detaches; a receive file still open is closed.
    ~TSignRequests();
    TSignRequests(const TSignRequests&) = delete;
    TSignRequests& operator=(const TSignRequests&) = delete;

    TDataTransfer& Transfer() { return t_; }

    // Folder of received "CONTROL.CMD", log files and temporary files (with
    // a closing '/'); the engine's ProgramFolder when empty.
    std::string ProgramFolder;
    // The list the received files are entered in.
    TRenameList* RenameList = &ReceivedFilesRenameList();
    // The sign's role takes every file sent to it, under the name it came
    // with; the PC's takes only the file it asked for.
    bool TakesEveryFile = false;
    // The sign's role: the folder of its stored files and of its log files
    // (the program folder when empty), and what it is playing.
    std::string SignFilesFolder;
    std::string SignLogFolder;
    std::function<TPlayInfo()> OnPlayInfo;

    // Waits and pauses (tests shorten them).
    uint32_t FileInfoWaitMs = 2000;
    uint32_t BlockRetryPauseMs = 1000;

    // ---- Requests (the connected engine) ----
    // Sends the request up to `tries` times until an answer sets the done
    // flag; 0 when done, else -1 with the engine's error text set: the
    // sign's reason for a refusal (waited for, as it follows the refusal),
    // or a text of its own when the sign gave none or did not answer.
    [[nodiscard]] int SendCommandPacket(const std::vector<uint8_t>& request, int tries);
    // Connects, asks for log file n ("%2.2d.LOG"), waits for it (the
    // operator may cancel) and disconnects. Received: the file came;
    // NoLog: the sign answered that it has none of that month; Failed: no
    // connection, an error or a cancel.
    enum class TLogFileResult { Received, NoLog, Failed };
    [[nodiscard]] TLogFileResult RequestLogFile(int32_t n);
    [[nodiscard]] bool RequestPlayInfo();
    int StartLiveView();
    int StopLiveView();
    // Stamp and size of a stored file, asked by the file-name part of the
    // path; false when the sign did not answer within FileInfoWaitMs.
    [[nodiscard]] bool QueryRemoteFile(const std::string& path, int32_t& stamp, int32_t& size);
    [[nodiscard]] int DeleteRemoteFile(const std::string& remoteName);
    // Fetches the sign's prepared answer buffer into the engine's reply
    // buffer; 0 or -1.
    [[nodiscard]] int ReadRemoteBuffer();
    [[nodiscard]] int ReadRemoteFileList(std::vector<RemoteFileItem>& list);
    // List 1, or list 2 for any other number.
    [[nodiscard]] int ReadRemoteSchedule(ScheduleList& list, int number);
    // Fetches one stored file into the folder under the last name
    // component of the remote name; 0 or -1 (also when the sign answers
    // with another file). The operator's Cancel ends the
    // fetch with 0 and the engine's error flag set.
    [[nodiscard]] int ReceiveRemoteFile(const std::string& folder, const std::string& remoteName);

    // While one lives, the file record of that name (the file asked for) is
    // taken, and no other.
    class TAskedRecord {
    public:
        TAskedRecord(TSignRequests& requests, const std::string& name);
        ~TAskedRecord();
        TAskedRecord(const TAskedRecord&) = delete;
        TAskedRecord& operator=(const TAskedRecord&) = delete;

    private:
        TSignRequests& requests_;
    };

    // Interprets a received stream from its start (see the file comment).
    void ParseReceivedStream(TStream& stream);

    // ---- What the answers carried ----
    bool FileInfoValid = false;
    std::string FileInfoName;
    int32_t FileInfoStamp = 0;
    int32_t FileInfoSize = 0;
    TPlayInfo PlayInfo;
    TPlayImage LiveImage;
    int32_t RemoteSize = 0;
    int32_t LastBlockOffset = -1;
    // The last files received through tags 1 to 3: final path, or the
    // temporary path for a file entered in the rename list.
    std::vector<std::string> ReceivedFiles;

private:
    std::string Folder() const;
    void SendRequest(const std::vector<uint8_t>& request);
    // Sends the request (SendCommandPacket with `tries`) until came() tells
    // that its answer is in. The sign ends every answer with a separate
    // "done"; one that arrives late marks the next request done before its
    // own answer, so a done without the answer is given a pause for the
    // answer to come and then asked again, at most 16 times. 0 when it
    // came; -1 when a request went unanswered; -2 when the answer kept
    // missing.
    int AskUntilItCame(const std::vector<uint8_t>& request, int tries, const std::function<bool()>& came);
    void SendAnswer(const std::vector<uint8_t>& answer);
    void HandleSignRequest(uint8_t tag, TStream& in);
    void SendLogFileBack(int32_t n);
    void BeginReceivedFile(const std::string& name, int32_t stamp);
    void FinishReceivedFile();
    void DropReceivedFile();
    // The fetched file: closed, and given its name when whole (true), else
    // deleted, so that a failed fetch leaves the local file as it was.
    [[nodiscard]] bool CloseLocalTarget(bool whole);

    TDataTransfer& t_;
    // File of tags 1 to 3.
    std::unique_ptr<TFileStream> rxFile_;
    std::string rxTemp_, rxName_;
    int32_t rxStamp_ = 0;
    // The name of the file record asked for ("" when none is asked).
    std::string expectedRecord_;
    // File of answers 32 and 33, and the name asked for.
    std::string destFolder_, fetchName_;
    bool fetching_ = false;
    std::unique_ptr<TFileStream> localTarget_;
    // Where a fetch is written (a temporary file beside the file) and the
    // name it takes once whole.
    std::string localTemp_, localFinal_;
    int32_t replySize_ = 0;
    // Answers 30 and 31: whether a size came, the offset of the last block
    // that came, and whether blocks are being fetched (a size that comes
    // then is a late one and would empty the buffer being filled).
    bool replySizeCame_ = false;
    int32_t lastReplyOffset_ = -1;
    bool fetchingReplyBlocks_ = false;
    // Answer 32 came for the open being asked.
    bool fileOpenedCame_ = false;
};
