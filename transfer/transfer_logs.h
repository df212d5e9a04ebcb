#pragma once
// The logs of the transfer engine's callers.
//
// The send log: one file a day in the program folder (TransferGlobals()),
// "NuvixSend_yyyymmdd.log", opened for appending at the first write (or by
// OpenSendLog) and kept open until CloseSendLog. Its name is fixed when it
// is opened. Lines are "yyyy.mm.dd hh:nn:ss <text>" ending with a line feed.
//
// The transfer log "comm.log": one per engine, opened for appending when
// attached; each line is the date and time, a blank, the text and CR LF.
#include <cstdint>
#include <cstdio>
#include <string>

class TDataTransfer;

// Opens the day's send log; EFOpenError when it cannot be opened.
void OpenSendLog();
void CloseSendLog();
// The path of the open send log ("" when closed).
std::string SendLogPath();
// Appends a line, opening the log first when it is closed. A log that
// cannot be opened or written loses the line; sending goes on.
void WriteSendLog(const std::string& text);
// "%s %s size: %d (send by Nuvix Scheduler)": the time, the name, the size.
void WriteSendLogEntry(const std::string& name, int64_t size);

class TCommLog {
public:
    TCommLog() = default;
    ~TCommLog() { Close(); }
    TCommLog(const TCommLog&) = delete;
    TCommLog& operator=(const TCommLog&) = delete;
    // Opens "comm.log" in the folder; false when it cannot (nothing is
    // logged then).
    [[nodiscard]] bool Open(const std::string& folder);
    void Close();
    void Write(const std::string& text);

private:
    std::FILE* file_ = nullptr;
};

// Routes the engine's comm-log lines to the log and its operator messages
// to the send log.
void AttachTransferLogs(TDataTransfer& transfer, TCommLog& commLog);
