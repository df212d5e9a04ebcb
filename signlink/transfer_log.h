#pragma once
// The composer's transfer log of the legacy link: every line carries the
// date and time and the ID of the sign being served. The lines of this run
// are kept in a list for the log window; the shell installs a sink that
// also writes them to its log file.
#include <functional>
#include <string>
#include <vector>

// Appends "<date> <time> (ID: nn) <text>\r\n" to the list and the sink;
// the date and time are in the locale's short date and long time format
// (LC_TIME).
void WriteLogLine(const std::string& text);
std::string LogStamp();
// Empties the list of this run's lines.
void ClearLogList();
// This run's lines, without their line ends.
const std::vector<std::string>& LogList();
// Puts the text of each line into the program's language before it is
// stamped; an empty function leaves the texts as they are.
void SetLogTextTranslator(std::function<std::string(const std::string& text)> translator);
// Receives each whole line (with CR LF); an empty function removes it.
void SetLogSink(std::function<void(const std::string& line)> sink);

// Shows this run's lines in the log window that the shell installs (no
// window: nothing happens).
void ShowLogList();
void SetLogListViewer(std::function<void()> viewer);
