/*
 * Routes operator messages and questions to handlers that the program installs. The handler is
 * copied under a lock and called outside it, so a handler may itself report or install another.
 * Each call through a handler counts as a modal run through TModalScope, which ModalRunning reads.
 * A thread's active TQuietReports takes its messages before any handler sees them, and
 * NamedMessage records each distinct pattern it fills.
 */
#include "base/report.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_reportMutex;
TReportHandler g_reportHandler;
std::atomic<int> g_modalRuns{0};
// This points to the innermost TQuietReports of this thread; each one saves the previous pointer
// in outer_ and puts it back when destroyed, so nested scopes must end in reverse order.
thread_local TQuietReports* t_quiet = nullptr;
}  // namespace

TModalScope::TModalScope() { ++g_modalRuns; }

TModalScope::~TModalScope() { --g_modalRuns; }

bool ModalRunning() { return g_modalRuns.load() > 0; }

TQuietReports::TQuietReports() : outer_(t_quiet) { t_quiet = this; }

TQuietReports::~TQuietReports() { t_quiet = outer_; }

void SetReportHandler(TReportHandler handler) {
    std::lock_guard<std::mutex> lock(g_reportMutex);
    g_reportHandler = std::move(handler);
}

void ReportMessage(const std::string& text, const std::string& caption, TReportIcon icon) {
    if (t_quiet) {
        t_quiet->texts_.push_back(text);
        return;
    }
    TReportHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_reportMutex);
        handler = g_reportHandler;
    }
    if (handler) {
        const TModalScope modal;
        handler(text, caption, icon);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

namespace {
TQuestionHandler g_questionHandler;
}  // namespace

void SetQuestionHandler(TQuestionHandler handler) {
    std::lock_guard<std::mutex> lock(g_reportMutex);
    g_questionHandler = std::move(handler);
}

TReportAnswer AskQuestion(const std::string& text, const std::string& caption, TReportButtons buttons) {
    TQuestionHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_reportMutex);
        handler = g_questionHandler;
    }
    if (handler) {
        const TModalScope modal;
        return handler(text, caption, buttons);
    }
    std::fprintf(stderr, "%s: %s (no operator: not confirmed)\n", caption.c_str(), text.c_str());
    // With no operator, the answer is the refusing button: Cancel for OkCancel, and No for the
    // three other kinds, YesNoCancel included.
    return buttons == TReportButtons::OkCancel ? TReportAnswer::Cancel : TReportAnswer::No;
}

namespace {
std::mutex g_patternMutex;
std::vector<std::string> g_patterns;
}  // namespace

std::string NamedMessage(const char* pattern, const std::string& name) {
    const std::string text(pattern);
    {
        std::lock_guard<std::mutex> lock(g_patternMutex);
        if (std::find(g_patterns.begin(), g_patterns.end(), text) == g_patterns.end()) g_patterns.push_back(text);
    }
    const size_t at = text.find("%1");
    // Only the first "%1" is replaced: "Cannot read %1 or %1" with the name a.txt gives "Cannot
    // read a.txt or %1".
    return at == std::string::npos ? text : text.substr(0, at) + name + text.substr(at + 2);
}

std::vector<std::string> NamedMessagePatterns() {
    std::lock_guard<std::mutex> lock(g_patternMutex);
    return g_patterns;
}
