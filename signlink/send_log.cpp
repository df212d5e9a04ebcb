/*
 * Builds the lines and file names of the daily send log and appends lines to it. LogSend and
 * LogSendWithSize read the clock once and use that one time both to pick the day's file and to
 * stamp the line. A line written just before midnight therefore lands in the file of the day it
 * shows.
 */
#include "signlink/send_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "model/program_data.h"

namespace {
std::string LogTime(TDateTime when) { return FormatDateTime("yyyy.mm.dd hh:nn:ss", when); }
}  // namespace

std::string SendLogFileName(const std::string& folder, TDateTime when) {
    // One file per calendar day of when, named "NuvixSend_" plus the eight-digit year-month-day. A
    // path delimiter is added only if the folder lacks one.
    return IncludeTrailingPathDelimiter(folder) + "NuvixSend_" + FormatDateTime("yyyymmdd", when) + ".log";
}

std::string SendLogLineWithSize(TDateTime when, const std::string& text, int64_t size) {
    return Format("%s %s size: %" PRId64 " (send by Nuvix Composer)\n", LogTime(when).c_str(), text.c_str(), size);
}

std::string SendLogLine(TDateTime when, const std::string& text) {
    return Format("%s %s\n", LogTime(when).c_str(), text.c_str());
}

void AppendSendLog(const std::string& folder, TDateTime when, const std::string& line) {
    const std::string path = ToNativePath(SendLogFileName(folder, when));
    // Append mode creates a missing file and always writes at its end. fclose is checked as well,
    // because buffered bytes are only written out on close, and a failed flush would otherwise go
    // unnoticed.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) throw EFOpenError("Cannot open the send log \"" + path + "\": " + std::strerror(errno));
    const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) throw EFOpenError("Cannot write the send log \"" + path + "\"");
}

void LogSendWithSize(const std::string& text, int64_t size) {
    const TDateTime now = Now();
    AppendSendLog(ProgramData().ProgramFolder, now, SendLogLineWithSize(now, text, size));
}

void LogSend(const std::string& text) {
    const TDateTime now = Now();
    AppendSendLog(ProgramData().ProgramFolder, now, SendLogLine(now, text));
}
