/*
 * Writes two logs for the transfer engine. The send log lives in one function-static state holding
 * the open file and its path; each line recomputes the day's path from the program folder and
 * reopens the file when it differs, and the file is closed by CloseSendLog or at program exit by
 * the state's destructor. TCommLog owns one append-mode file per engine, and AttachTransferLogs
 * binds the engine's two log callbacks to these writers.
 */
#include "transfer/transfer_logs.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "base/date_time.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "signlink/send_log.h"
#include "transfer/data_transfer.h"
#include "transfer/transfer_settings.h"

namespace {

struct TSendLogState {
    std::FILE* file = nullptr;
    std::string path;
    ~TSendLogState() {
        if (file) std::fclose(file);
    }
};

TSendLogState& SendLogState() {
    static TSendLogState state;
    return state;
}

std::string ProgramFolderOrCurrent() {
    const std::string& f = TransferGlobals().ProgramFolder;
    // An empty program folder falls back to the current directory.
    return f.empty() ? std::string("./") : IncludeTrailingPathDelimiter(f);
}

std::string SendLogPathNow() { return ToNativePath(SendLogFileName(ProgramFolderOrCurrent(), Now())); }

void AppendLine(const std::string& line) {
    TSendLogState& s = SendLogState();
    // Each line goes to the program folder's log of the day: past midnight,
    // or with the program folder changed, the open log is closed and the
    // right one opened.
    if (s.file && s.path != SendLogPathNow()) CloseSendLog();
    if (!s.file) {
        // An open failure is swallowed here: the line is lost but the caller goes on.
        try {
            OpenSendLog();
        } catch (const std::exception&) {
            return;
        }
    }
    std::fwrite(line.data(), 1, line.size(), s.file);
    // Flushing each line puts it in the file before the call returns.
    std::fflush(s.file);
}

}  // namespace

void OpenSendLog() {
    TSendLogState& s = SendLogState();
    // An open log is kept even when the day has changed; switching files is left to AppendLine.
    if (s.file) return;
    std::string path = SendLogPathNow();
    s.file = std::fopen(path.c_str(), "ab");
    // The path is stored only after a successful open, so a failure leaves the state closed.
    if (!s.file) throw EFOpenError("Cannot open the send log \"" + path + "\": " + std::strerror(errno));
    s.path = path;
}

void CloseSendLog() {
    TSendLogState& s = SendLogState();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
}

std::string SendLogPath() { return SendLogState().path; }

void WriteSendLog(const std::string& text) { AppendLine(SendLogLine(Now(), text)); }

void WriteSendLogEntry(const std::string& name, int64_t size) {
    // Builds its own timestamp and line feed instead of going through SendLogLine, then uses the
    // same day-switching append.
    AppendLine(Format("%s %s size: %" PRId64 " (send by Nuvix Scheduler)\n",
                      FormatDateTime("yyyy.mm.dd hh:nn:ss", Now()).c_str(), name.c_str(), size));
}

bool TCommLog::Open(const std::string& folder) {
    // Closing first lets Open be called again without leaking the previous handle.
    Close();
    std::string path = ToNativePath((folder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(folder)) + "comm.log");
    file_ = std::fopen(path.c_str(), "ab");
    return file_ != nullptr;
}

void TCommLog::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void TCommLog::Write(const std::string& text) {
    if (!file_) return;
    // CR LF is written as given because the file is opened in binary mode.
    std::string line = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) + " " + text + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void AttachTransferLogs(TDataTransfer& transfer, TCommLog& commLog) {
    // The lambda holds a reference, so commLog must outlive every later call of the engine's
    // OnCommLog.
    transfer.OnCommLog = [&commLog](const std::string& text) { commLog.Write(text); };
    transfer.OnSendLog = [](const std::string& text) { WriteSendLog(text); };
}
