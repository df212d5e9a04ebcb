#pragma once
// "INFORMATION": a window that stays on top and shows the status of a long
// piece of work (the program update, the operations of the legacy link)
// with a Cancel button. It is shown without waiting; Cancel marks the work
// cancelled and hides the window. Escape and the title bar's close button
// do the same: closing the window cancels the work.
#include <functional>
#include <string>
#include <vector>

#include "winkit/work_dialog.h"

class QLabel;
class QPushButton;

class TInformationForm : public winkit::TWorkDialog {
    Q_OBJECT
public:
    explicit TInformationForm(QWidget* parent = nullptr);
    // Sets the status, shows the window and paints it at once (the wait
    // that shows it processes the events that put it on the screen).
    void ShowStatus(const std::string& text);
    void ClearCancel() { cancelled_ = false; }
    bool Cancelled() const { return cancelled_; }
    // The Cancel button: "Cancelled by user...", the mark set, onCancel
    // run and the window hidden.
    void CancelClick();
    std::function<void()> onCancel;

    QLabel* LabelStatus;
    QPushButton* CancelButton;

protected:
    void CancelWork() override { CancelClick(); }

private:
    bool cancelled_ = false;
};

// Runs work on the legacy link with an information window as the link's
// progress window: the link's steps show in it, in front of the owner's
// windows; the link's waits keep processing the program's events
// (RunPumpingEvents), so the program keeps answering, the owner's window
// takes no command and keeps a close for the end of the link, and the
// Cancel button cancels the running operation.
void RunOnLegacyLink(QWidget& owner, const std::function<void()>& work);

// A line of the legacy link's log in the program's language (a line with a
// sign ID in it by its pattern); any other line as it is.
std::string LinkLogText(const std::string& text);

// Runs work with the link's waits processing the window events, so that
// the connect-status window can be closed while the link dials. The
// owner's window waits for the whole work (winkit::TWindowWait): it takes
// no command; the windows in keep and the link's status window stay usable.
// A close of the owner's window asked for meanwhile is refused, its title
// saying that it closes when the link has ended, and it closes then.
void RunPumpingEvents(QWidget& owner, std::vector<QWidget*> keep, const std::function<void()>& work);
