#include "winkit/guarded_application.h"

#include <cstdio>
#include <exception>
#include <utility>

#include <QWidget>

#include "base/report.h"
#include "winkit/window_placement.h"

namespace winkit {

namespace {

TExceptionDisplay g_display;
bool g_showing = false;
int g_unguarded = 0;

std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void ShowText(const std::string& text) {
    if (g_showing) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    g_showing = true;
    try {
        if (g_display)
            g_display(text);
        else
            ReportMessage(text, QCoreApplication::applicationName().toStdString(), TReportIcon::Error);
    } catch (...) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    g_showing = false;
}

}  // namespace

void SetExceptionDisplay(TExceptionDisplay display) { g_display = std::move(display); }

void ShowCurrentException() {
    const std::string text = CurrentExceptionText();
    ShowText(text);
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    std::string text;
    try {
        // Every window is wide enough for its title when it shows and when
        // its title changes; a window its layout sizes gets its room while
        // it is made ready to show, before that size is settled.
        const QEvent::Type type = event->type();
        if ((type == QEvent::Polish || type == QEvent::Show || type == QEvent::WindowTitleChange) &&
            receiver->isWidgetType()) {
            auto* window = static_cast<QWidget*>(receiver);
            if (window->isWindow() && (type != QEvent::WindowTitleChange || window->isVisible()))
                FitTitleBar(*window, type == QEvent::Polish);
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        text = CurrentExceptionText();
    }
    ++g_unguarded;
    ShowText(text);
    // The error is dealt with: nothing else is to happen with the event.
    return true;
}

int TGuardedApplication::UnguardedExceptions() { return g_unguarded; }

}  // namespace winkit
