#include "base/report.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_reportMutex;
TReportHandler g_reportHandler;
thread_local TQuietReports* t_quiet = nullptr;
}  // namespace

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
    if (handler) return handler(text, caption, buttons);
    std::fprintf(stderr, "%s: %s (no operator: not confirmed)\n", caption.c_str(), text.c_str());
    return buttons == TReportButtons::OkCancel ? TReportAnswer::Cancel : TReportAnswer::No;
}
