#pragma once
// A window that shows running work and has a Cancel button. Escape and the
// title bar's close button do what Cancel does while the work runs: the work
// is cancelled and ends as a cancel ends it (its log, report or status line
// still come), never only hidden and left running unseen. When no work
// runs they close the window as any dialog's do.
//
// The form says what its Cancel does (CancelWork) and, when it is also
// shown while idle, whether work runs (WorkRunning). CancelWork hides the
// window, if it should go, with hide() or QDialog::done(), not close():
// a close started by the title bar is already under way when it runs.
#include <QDialog>

namespace winkit {

class TWorkDialog : public QDialog {
public:
    using QDialog::QDialog;

    // Escape, the title bar's close button and close(): CancelWork while
    // work runs, else the dialog's own reject.
    void reject() override;

protected:
    // True while work runs that Cancel would end (by default the window is
    // shown only while its work runs).
    virtual bool WorkRunning() const { return true; }
    // What the Cancel button does.
    virtual void CancelWork() = 0;
};

}  // namespace winkit
