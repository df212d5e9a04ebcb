#pragma once
// The daily send log: one file a day in the program folder,
// "NuvixSend_yyyymmdd.log", one line per sent file.
#include <cstdint>
#include <string>

#include "base/date_time.h"

// The log file of the day of the given time in the folder.
std::string SendLogFileName(const std::string& folder, TDateTime when);

// Append "yyyy.mm.dd hh:nn:ss <text> size: <size> (send by Nuvix Composer)"
// and "yyyy.mm.dd hh:nn:ss <text>" to the day's log in ProgramFolder.
// Throws EFOpenError when the log cannot be opened or written.
void LogSendWithSize(const std::string& text, int64_t size);
void LogSend(const std::string& text);

// The same with the folder and the time given (the functions above pass
// ProgramFolder and Now()).
void AppendSendLog(const std::string& folder, TDateTime when, const std::string& line);
std::string SendLogLineWithSize(TDateTime when, const std::string& text, int64_t size);
std::string SendLogLine(TDateTime when, const std::string& text);
