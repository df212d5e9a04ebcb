#pragma once
// The send-files routine behind every send to a sign from the transfer
// library and the scheduler's command line: connect, check that the sign
// fits a message, find the videos, animation files and external fonts the
// message needs, ask the sign which of them it holds already, and send the
// missing ones, the message and "Control.cmd", each as its own transfer.
// Also the fetch of a list of remote files, the small command actions that
// write "Control.cmd" and send it, and the collection of the files a
// message refers to (read with the message reader of the model).
//
// The process-wide settings come from TransferGlobals(): ProgramFolder,
// SrcFileExt (the message extension), SrcFileExtZ (its compressed variant),
// SignWidth, SignHeight and CurrentFilePath (a folder searched for files).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_ui.h"

class TCommLog;
class TSignRequests;

// The windows the routine shows besides the engine's own.
class ISendFilesUi : public ITransferUi {
public:
    // The one-line status window (modeless, in front) and its closing.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void CloseStatus() = 0;
    // The progress window of a file-list send or fetch.
    virtual void BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) = 0;
    virtual void ShowProgressFile(const std::string& name) = 0;
    virtual void Progress(int64_t doneBytes, int64_t totalBytes) = 0;
    virtual void EndProgress() = 0;
    // The size of the current file as the sign reports it (a fetch), in
    // place of the size of a local file of that name.
    virtual void ProgressFileSize(int64_t) {}
};

class TNullSendFilesUi : public ISendFilesUi {
public:
    void ShowConnectInfo(const std::string&, TDataTransfer*) override {}
    void CloseConnectInfo() override {}
    void ShowMessage(const std::string&, const std::string&) override {}
    int Execute(const std::string&, const std::string&, int) override { return 1; }
    void ShowStatus(const std::string&) override {}
    void CloseStatus() override {}
    void BeginProgress(TDataTransfer&, bool, int64_t) override {}
    void ShowProgressFile(const std::string&) override {}
    void Progress(int64_t, int64_t) override {}
    void EndProgress() override {}
};

struct TSendFilesContext {
    ISendFilesUi* Ui = nullptr;  // nothing shown when null
    // Pause after each file sent or fetched.
    uint32_t FilePauseMs = 500;
    // Called with each new engine before it connects (tests shorten waits).
    std::function<void(TDataTransfer&)> OnTransferCreated;
    // The command file the send gives the sign as "Control.cmd": a file of
    // the send's own (TOwnCommandFile); empty for "Control.cmd" of the
    // program folder, which a host hands over.
    std::string CommandFile;
};

// A command file that belongs to one send: a new file in the program
// folder, removed when the object ends. Two programs, or two runs, in one
// folder never send each other's command.
class TOwnCommandFile {
public:
    TOwnCommandFile();
    ~TOwnCommandFile();
    TOwnCommandFile(const TOwnCommandFile&) = delete;
    TOwnCommandFile& operator=(const TOwnCommandFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The lowest player version that takes messages (thousandths).
constexpr int32_t kMinPlayerVersion = 1918;

// Connects with the settings of signscheduler.ini and sends the file with
// what it needs and "Control.cmd" (see the file comment); an empty path
// sends "Control.cmd" alone. True on success.
[[nodiscard]] bool SendFilesToSign(const std::string& path, TSendFilesContext& context);
// Sends each listed file that exists with the connected engine. A file
// takes on the sign the name signNames gives at its place (the spelling of
// a file the sign already holds, which it replaces), else its own name.
[[nodiscard]] bool SendFileList(TDataTransfer& transfer, const std::vector<std::string>& paths, TSendFilesContext& context,
                  const std::vector<std::string>& signNames = {});
// Fetches each remote file the sign reports with a size other than 0.
[[nodiscard]] bool ReceiveFileList(TSignRequests& requests, const std::vector<std::string>& remoteNames, const std::string& folder,
                     TSendFilesContext& context);

// Every engine the context makes from now on writes "comm.log" of the
// program folder (through commLog, which must outlive them) and puts the
// sign's messages in the send log, before what the context did already.
void LogEveryTransfer(TSendFilesContext& context, TCommLog& commLog);
// Writes a command file of the send's own (write gets its path) and sends
// it alone as "Control.cmd"; true on success.
[[nodiscard]] bool SendOwnCommandFile(const std::function<void(const std::string& path)>& write, TSendFilesContext& context);
// The command action of kind 6: a command file of its own with code 252,
// sent as "Control.cmd".
[[nodiscard]] bool SendDebugModeCommand(TSendFilesContext& context);

// The file the progress window names for a path that is sent: the
// operator's message file (CurrentFileName) for the temporary copy
// "__TEMP__" or "__TEMP2__" with the message extension, when one is handed
// over; else the path itself.
std::string SentFileDisplayName(const std::string& path);

// "Control.cmd" in the program folder.
std::string GetControlFilePath();
// Whether SendFilesToSign sends the file of the path itself: a message
// (the message extension), a package (.TAR) or an animation (.ZAN, .ANI).
// Fonts, videos and sequence files go only with what uses them; a send of
// such a path fails with a line in the send log and sends nothing.
[[nodiscard]] bool SendsOnItsOwn(const std::string& path);
// Why a file that goes to the sign beside or instead of a message does not
// read whole by the reader of its kind, naming it: an animation (.ZAN,
// .ANI) as the composer reads one, a font (.PTN) as the sign reads its
// fonts. "" when it reads whole, and for the kinds the PC has no reader of:
// videos (the sign's video reader decides), the firmware archive (the
// payload of a package whose CRC the update dialog checks) and messages
// (ListMessageFiles reads those).
[[nodiscard]] std::string SentFileDamage(const std::string& path);
// A readable stream over the raw message: the file itself when its upper-
// cased extension contains ".S8"; the inflated image when the extension is
// SrcFileExtZ and the file begins with "zzzz"; null otherwise.
std::unique_ptr<TStream> OpenMessageFile(const std::string& path);
// The path when the file exists, else the program folder plus its file
// name, else CurrentFilePath plus its file name, else "".
std::string FindMessageFile(const std::string& path);
// The files a message needs on the sign, in one reading of the file, each
// passed through FindMessageFile: first its external fonts ("ExtFont\" +
// name in the program folder for each font of its container item
// "C:\ExtFont.CFG"), then the animation files and videos it refers to.
// Each is looked for also beside the message itself; the names found
// nowhere go to `missing` (every road that moves a message names them
// rather than leaving them out).
// Returns why the message could not be read whole ("" when it was, or when
// the path is no message file): another kind of file under a message's
// name, a cut or damaged one, or one whose CRC32 does not match (which the
// sign refuses to play). Such a file shows NotValidMessageText through the
// interface (when given); a damaged message adds what was found before the
// damage. Every road refuses to move a message that was not read whole.
[[nodiscard]] std::string ListMessageFiles(const std::string& path, std::vector<std::string>& found,
                                           std::vector<std::string>& missing, ITransferUi* ui = nullptr);
// Whether the path names a message file (raw or packed) by its extension.
bool IsMessageFileName(const std::string& path);
// The refusal of a message that was not read whole, naming it.
constexpr char kNotValidMessage[] = "%1 Not a valid QEL file...";
std::string NotValidMessageText(const std::string& path);
// The refusal of a command file, or of a file sent on its own, that was
// not read whole, naming it.
constexpr char kDamagedCommandFile[] = "%1 is damaged: nothing was sent...";
