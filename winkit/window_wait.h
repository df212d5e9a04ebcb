#pragma once
// A wait inside a command (a preview that plays, a child program, a sign's
// answer, a send), while the program still handles its window's events.
// For as long as the wait lives the window takes no command: it is disabled
// whole (its menus, tool bars, shortcuts and the windows it owns), except
// the windows that show the wait, which stay usable. Waits on one window
// are counted: when the last of them ends the window is given back as it
// was before the first began (a window that was only greyed by its owner,
// such as a dialog over a window that waits too, takes input again with
// its owner). A close asked for
// during the wait does not happen then: the window remembers it and calls
// onCloseAsked, which says what the window waits for; the command closes the
// window once the wait has ended (CloseAsked).
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace winkit {

class TWindowWait : public QObject {
public:
    // what: what the window waits for, in the program's words ("" allowed).
    // keep: windows owned by the window that stay usable (the preview).
    TWindowWait(QWidget& window, QString what, std::vector<QWidget*> keep = {},
                std::function<void()> onCloseAsked = {});
    ~TWindowWait() override;
    TWindowWait(const TWindowWait&) = delete;
    TWindowWait& operator=(const TWindowWait&) = delete;

    // True when a close was asked for during the wait.
    bool CloseAsked() const { return closeAsked_; }
    // What the window waits for now, or null when no wait runs on it.
    static const TWindowWait* Running(const QWidget& window);
    const QString& What() const { return what_; }
    // The window that waits (null once it is gone).
    QWidget* Window() const { return window_.data(); }

    // Every wait registers itself while it lives (Running finds it); the
    // hook (for tests) is called as each one starts, the window already
    // disabled.
    using TStartedHook = std::function<void(const TWindowWait&)>;
    static void SetStartedHook(TStartedHook hook);
    // Called as each wait ends, its window (when still there) given back.
    using TEndedHook = std::function<void(QWidget* window)>;
    static void SetEndedHook(TEndedHook hook);
    // Whether any wait runs now, on any window.
    static bool AnyRunning();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QString what_;
    std::function<void()> onCloseAsked_;
    bool closeAsked_ = false;
};

// A mark that work runs (a window busy with a command, a send under way, a
// close being made): held by a scope (TBusyScope) for as long as the work
// runs, never set by hand for someone else to clear, so that no way out of
// a command (a Cancel, an error) leaves it set. Scopes nest.
class TBusyMark {
public:
    bool Held() const { return holders_ > 0; }

private:
    friend class TBusyScope;
    int holders_ = 0;
};

class TBusyScope {
public:
    explicit TBusyScope(TBusyMark& mark) : mark_(mark) { ++mark_.holders_; }
    ~TBusyScope() { --mark_.holders_; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TBusyMark& mark_;
};

// The pump of a program's waits (SetPumpHook): runs the pending events.
// While a wait holds a window (which it disables), every event runs, so
// that the windows of the work (a connection, a progress with its Cancel)
// take their input. With no wait running while a main window shows, user
// input is not handled here, even while a modal dialog is open: it comes
// once the pump's caller has returned to its own loop, so that no command of
// a window (the dialog's included) starts inside work that forgot its
// TWindowWait. A program that shows no main window (a run from the command
// line) has only the windows of its work, and they take input.
void PumpWaitEvents();
// Whether PumpWaitEvents runs user input now (see above).
bool PumpTakesUserInput();

// Runs the work now when no wait runs; otherwise once every wait has ended
// (from the event loop). For what comes from outside at any moment (a child
// program's end, a timer of a window that does not wait) and would show a
// box: inside a wait's pump it would hold the wait's work still under it.
void RunAfterWaits(std::function<void()> work);
// How many works wait for the waits to end.
int WorksAfterWaits();

// Closes the window once the events queued now have been handled: the close
// that a wait refused, asked for again when the wait has ended (nothing
// when the window is gone by then).
void CloseLater(QWidget& window);

}  // namespace winkit
