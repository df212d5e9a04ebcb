#pragma once
// The application object of the PC programs. An exception that leaves an
// event handler (a menu command, a button, a key, a timer, a file handed
// over by a second start, the closing of a window) is shown to the operator
// and the program goes on. Handlers are guarded where Qt enters them
// (winkit/guarded_connect.h, RunShowingException in the windows' own event
// functions), so that no exception unwinds through Qt's frames; the guard
// where every event is dispatched is the last resort for any other.
// The same display serves the start and the end of a program, where no
// event loop runs (RunShowingException). Every window it shows is made wide
// enough for its title (FitTitleBar).
#include <QApplication>
#include <functional>
#include <string>

class QEvent;
class QObject;

namespace winkit {

// Shows the text of an error that no command handled.
using TExceptionDisplay = std::function<void(const std::string& text)>;
// Installs the display; an empty one restores the default, which reports
// the text through the core's message handler (base/report.h) with the
// application's name as the caption and the error icon.
void SetExceptionDisplay(TExceptionDisplay display);

// Shows the exception being handled; call it inside a catch block. While a
// shown error waits for the operator, further ones go to standard error, so
// that a timer that fails at every tick cannot pile up boxes.
void ShowCurrentException();

// Runs `work`, showing an exception that leaves it; false then.
template <typename F>
bool RunShowingException(F&& work) {
    try {
        work();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions reached the last-resort guard of notify, each one
    // after unwinding through Qt's frames: a handler left unguarded.
    static int UnguardedExceptions();
};

}  // namespace winkit
