#include "schedlink/library_ui_private.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QMessageBox>

#include "base/report.h"
#include "schedlink/windows/transfer_texts.h"
#include "winkit/guarded_application.h"
#include "winkit/message_boxes.h"
#include "winkit/modal_watcher.h"
#include "winkit/window_placement.h"
#include "winkit/window_wait.h"

namespace {

SchedlinkMessageHandler g_handler = nullptr;
void* g_handlerContext = nullptr;

bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

// A message of the engine or of the core (a file written for the operator)
// in the library's language.
QString LibraryText(const std::string& english) {
    const QString text = TransferStatusText(english);
    if (text != Q(english)) return text;
    // A text that gathers several messages, one a line (a refused send
    // names each file it lacks), line by line.
    if (english.find('\n') != std::string::npos &&
        QCoreApplication::translate("CoreMessages", english.c_str()) == Q(english)) {
        QStringList lines;
        for (const QString& line : Q(english).split('\n'))
            lines << (line.isEmpty() ? line : LibraryText(line.toLocal8Bit().toStdString()));
        return lines.join('\n');
    }
    return winkit::TranslatedCoreText(english);
}

QString LibraryCaption(const std::string& english) {
    const QString text = TransferText(english.c_str());
    return text != Q(english) ? text : QCoreApplication::translate("CoreMessages", english.c_str());
}

}  // namespace

bool EnsureLibraryApplication() {
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
        // The library's modal windows show in front of every window of its
        // host that stays on top, whichever host it is (one of ours has
        // installed the watcher already).
        winkit::InstallModalWatcher();
        return true;
    }
    if (!HasDisplay()) return false;
    // Made once and kept for the life of the process, as a host's would be.
    static int argc = 1;
    static char name[] = "schedlink";
    static char* argv[] = {name, nullptr};
    // The library's own windows then show an error that leaves one of their
    // buttons or timers in the library's error box and go on, as a host's
    // guarded application does. Qt takes the system's locale at start; the
    // host keeps its own, and with it the way its numbers are written and
    // read.
    const char* hostLocale = std::setlocale(LC_ALL, nullptr);
    const std::string saved = hostLocale ? hostLocale : "C";
    new winkit::TGuardedApplication(argc, argv);
    std::setlocale(LC_ALL, saved.c_str());
    winkit::SetExceptionDisplay([](const std::string& text) { ShowLibraryMessage(text, "ERROR", true); });
    InstallLibraryLook();
    winkit::InstallModalWatcher();
    return true;
}

void PumpLibraryEvents() { winkit::PumpWaitEvents(); }

THostWait::THostWait() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QWidget* host = QApplication::activeModalWidget();
    if (!host) host = QApplication::activeWindow();
    // A host that waits for the call already keeps its window from taking
    // commands (and takes its close itself).
    if (!host || winkit::TWindowWait::Running(*host)) return;
    window_ = host;
    wait_ = std::make_unique<winkit::TWindowWait>(*host, host->windowTitle());
}

THostWait::~THostWait() {
    const bool closeAsked = wait_ && wait_->CloseAsked();
    wait_.reset();
    // The close the operator asked for during the call comes now.
    if (closeAsked && window_) winkit::CloseLater(*window_);
}

void SetLibraryMessageHandler(SchedlinkMessageHandler handler, void* context) {
    g_handler = handler;
    g_handlerContext = context;
}

int ShowLibraryMessage(const std::string& englishText, const std::string& englishCaption, bool modal) {
    // The engine's messages in the library's language; a text given in it
    // already stays as it is.
    const std::string text = LibraryText(englishText).toStdString();
    const std::string caption = LibraryCaption(englishCaption).toStdString();
    if (g_handler) return g_handler(g_handlerContext, text.c_str(), caption.c_str());
    if (!EnsureLibraryApplication()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return 1;
    }
    // The box belongs to the topmost window of the program: the window that
    // asked, the dialog running modally (a sign dialog of the host or of the
    // library), else a window that stays on top, else the active one. The
    // modal watcher brings it up in front of all of them with the keyboard.
    QWidget* asking = winkit::TopmostWindowOr(nullptr);
    if (modal) {
        QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok, asking);
        winkit::FitTitleBar(box);
        // The window it belongs to may wait for the call (and be disabled):
        // the box still takes its OK.
        box.setEnabled(true);
        box.exec();
        return 1;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok, asking);
    winkit::FitTitleBar(*box);
    box->setEnabled(true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The modal watcher puts it in front, though it does not wait.
    box->show();
    return 1;
}

void InstallLibraryReports() {
    // The library keeps its own copy of the core's report functions: without
    // a handler of its own, its messages would go to standard error, where
    // nobody sees them.
    SetReportHandler([](const std::string& text, const std::string& caption, TReportIcon) {
        ShowLibraryMessage(text, caption, true);
    });
    SetQuestionHandler([](const std::string& text, const std::string& caption, TReportButtons buttons) {
        if (g_handler || !EnsureLibraryApplication()) {
            // Nobody can answer: the question is shown and nothing changes.
            ShowLibraryMessage(text, caption, true);
            return buttons == TReportButtons::OkCancel ? TReportAnswer::Cancel : TReportAnswer::No;
        }
        const QMessageBox::StandardButtons shown =
            buttons == TReportButtons::YesNoCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
            : buttons == TReportButtons::OkCancel  ? QMessageBox::Ok | QMessageBox::Cancel
                                                   : QMessageBox::Yes | QMessageBox::No;
        QMessageBox box(QMessageBox::Question, LibraryCaption(caption), LibraryText(text), shown,
                        winkit::TopmostWindowOr(nullptr));
        if (buttons == TReportButtons::YesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
        winkit::FitTitleBar(box);
        box.setEnabled(true);
        switch (box.exec()) {
            case QMessageBox::Yes: return TReportAnswer::Yes;
            case QMessageBox::Ok: return TReportAnswer::Ok;
            case QMessageBox::No: return TReportAnswer::No;
            default: return TReportAnswer::Cancel;
        }
    });
}

bool TLibraryUi::WindowsAvailable() { return EnsureLibraryApplication(); }

void TLibraryUi::ShowBox(const std::string& text, const std::string& caption) {
    // An error waits for its OK, whether its caption comes in English or
    // already in the library's language (a sign dialog's message).
    const bool error = caption == "ERROR" || Q(caption) == LibraryCaption("ERROR") ||
                       Q(caption) == QCoreApplication::translate("SignDialogs", "ERROR");
    ShowLibraryMessage(text, caption, error);
}

int TLibraryUi::AskBox(const std::string& text, const std::string& caption, int) {
    return ShowLibraryMessage(text, caption, true);
}
