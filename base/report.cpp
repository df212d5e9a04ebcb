#include "base/report.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_reportMutex;
TReportHandler g_reportHandler;
}  // namespace

void SetReportHandler(TReportHandler handler) {
    std::lock_guard<std::mutex> lock(g_reportMutex);
    g_reportHandler = std::move(handler);
}

void ReportMessage(const std::string& text, const std::string& caption, TReportIcon icon) {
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
