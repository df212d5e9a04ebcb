/*
 * Keeps this run's log lines in a file-wide list and hands each one to optional hooks held in
 * function objects: a translator applied to the text before stamping, a sink that gets the whole
 * line with CR LF, and a viewer that ShowLogList calls. WriteLogLine builds each line from
 * LogStamp, the current sign ID and the text.
 */
#include "signlink/transfer_log.h"

#include <ctime>

#include "base/text.h"
#include "model/program_data.h"

namespace {
std::vector<std::string> g_lines;
std::function<void(const std::string&)> g_sink;
std::function<void()> g_viewer;
std::function<std::string(const std::string&)> g_translator;
}  // namespace

// The date and time in the locale's short date and long time format.
std::string LogStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    // strftime returns 0 when the result does not fit the 128 bytes, and the stamp is then empty.
    const size_t n = std::strftime(text, sizeof text, "%x %X", &local);
    return std::string(text, n);
}

void WriteLogLine(const std::string& text) {
    // %02d pads short IDs only: 7 gives "(ID: 07) ", 1234 gives "(ID: 1234) ".
    std::string line = LogStamp() + " " + Format("(ID: %02d) ", static_cast<int>(ProgramData().CurrentSignId)) +
                       (g_translator ? g_translator(text) : text);
    g_lines.push_back(line);
    if (g_sink) g_sink(line + "\r\n");
}

void ClearLogList() { g_lines.clear(); }

const std::vector<std::string>& LogList() { return g_lines; }

void SetLogTextTranslator(std::function<std::string(const std::string&)> translator) {
    g_translator = std::move(translator);
}

void SetLogSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

void ShowLogList() {
    if (g_viewer) g_viewer();
}

void SetLogListViewer(std::function<void()> viewer) { g_viewer = std::move(viewer); }
