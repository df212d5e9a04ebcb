#pragma once
// The walk of the waits that start from a program's commands and inside its
// dialogs. A command of the main window (an action or a control, run by
// Command) is tried as a dialog's button: a wait it starts is tried. Each
// dialog a command opens (through the program's modal run, or its own
// exec()) is shown modal as the program shows it, every control of it is
// driven and every button of it is pressed in turn, as are, one level down,
// those of the dialogs these open. Once the last wait has ended, every
// window a wait held takes input again. Every
// wait that starts on the way is tried as the window walk tries its
// program's waits: the window that waits (its commands, buttons, shortcuts,
// timers, the same button again and a close, which the wait must take), and
// the program's main window (under the modal dialog it offers no command;
// its shortcuts and timers run none, open no dialog and start no wait).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <vector>

#include "winkit/tests/change_walk.h"
#include "winkit/tests/wait_walk.h"

namespace wait_walk {

class TDialogWalk {
public:
    // A wait found inside a dialog, and what the tries found.
    struct TWait {
        std::string where;  // dialog class and button
        TFindings waiting;  // the window that waits
        TFindings main;     // the program's main window
        bool mainBlocked = false;
        // The controls of the dialog whose button started the wait that a
        // user can still use, when the wait keeps that dialog usable.
        std::vector<std::string> dialogReachable;
    };

    explicit TDialogWalk(QWidget& mainWindow) : main_(&mainWindow) {
        winkit::TWindowWait::SetEndedHook([this](QWidget*) { held_.Ended(leftDisabled); });
        winkit::TWindowWait::SetStartedHook([this](const winkit::TWindowWait& wait) {
            ++waitsStarted;
            held_.Started(wait);
            if (trying_ || pressing_.empty()) return;
            QPointer<QWidget> window(wait.Window());
            const std::string where = pressing_;
            QPointer<QAbstractButton> button = button_;
            QMetaObject::invokeMethod(
                qApp, [this, window, where, button] { TryTheWait(window, where, button); }, Qt::QueuedConnection);
        });
        // A dialog shown by its own exec() is walked from its event loop.
        QObject::connect(&poll_, &QTimer::timeout, [this] { WalkModal(); });
        poll_.start(20);
    }
    ~TDialogWalk() {
        winkit::TWindowWait::SetStartedHook(nullptr);
        winkit::TWindowWait::SetEndedHook(nullptr);
    }
    TDialogWalk(const TDialogWalk&) = delete;
    TDialogWalk& operator=(const TDialogWalk&) = delete;

    // For the program's modal hook: shows the dialog modal, presses each of
    // its buttons (a dialog two levels down is cancelled) and cancels it.
    int Run(QDialog& dialog) {
        walked_.emplace_back(&dialog);
        if (depth_ < 2 && !trying_) Walk(dialog);
        dialog.hide();
        return QDialog::Rejected;
    }

    // Runs a command of the main window (an action, a control) as the walk
    // presses a dialog's button: a wait it starts on the main window is
    // tried, `again` being its second start, and the dialogs it opens are
    // walked.
    void Command(const std::string& name, const std::function<void()>& run, std::function<void()> again) {
        pressing_ = name;
        button_ = nullptr;
        again_ = std::move(again);
        walked.push_back(name);
        hold();
        run();
        QApplication::processEvents();
        pressing_.clear();
        again_ = nullptr;
    }

    // Windows a wait held that took no input once every wait had ended.
    std::vector<std::string> leftDisabled;
    // The dialogs shown so far (a timer must open none).
    std::function<int()> dialogsShown = [] { return 0; };
    // Holds the work of the next press open; lets it end once tried.
    std::function<void()> hold = [] {};
    std::function<void()> release = [] {};
    std::vector<TWait> waits;
    // The controls that stay usable in a dialog during the wait it started
    // (by object name: its Cancel); every other control of it takes nothing.
    std::vector<std::string> usableDuringWait;
    // Whether a button of a dialog is being pressed now.
    bool Pressing() const { return !pressing_.empty(); }
    std::vector<std::string> walked;  // dialog class: button, for each press
    int waitsStarted = 0;

private:
    static std::string TypeName(const QDialog& dialog) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(dialog).name(), nullptr, nullptr, &status);
        const std::string out = status == 0 && name ? name : typeid(dialog).name();
        std::free(name);
        return out;
    }

    // The object's name, else a button's text or a window's title.
    static std::string Name(const QWidget& w) {
        if (!w.objectName().isEmpty()) return w.objectName().toStdString();
        if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) return b->text().toStdString();
        return w.windowTitle().toStdString();
    }

    // The modal dialog shown now, when it is new: walked (two levels down
    // only cancelled).
    void WalkModal() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || trying_ || Walked(dialog)) return;
        walked_.emplace_back(dialog);
        if (depth_ < 2) Walk(*dialog);
        if (dialog) dialog->done(QDialog::Rejected);
    }

    bool Walked(const QDialog* dialog) const {
        for (const QPointer<QDialog>& d : walked_)
            if (d == dialog) return true;
        return false;
    }

    void Walk(QDialog& dialog) {
        ++depth_;
        const std::string saved = pressing_;
        QPointer<QAbstractButton> savedButton = button_;
        QPointer<QDialog> shown(&dialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::processEvents();
        // A timer does not fire again while its handler runs: the dialogs
        // these presses show by their own exec() are found by one of this
        // level.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] { WalkModal(); });
        poll.start(20);
        // Every button of the dialog (push, tool, check and radio buttons),
        // then every other control it holds, driven as the change walk
        // drives them (the dialog shown again for each).
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            auto* push = qobject_cast<QPushButton*>(b);
            if (b->window() == &dialog && b->isVisible() && b->isEnabled() && !(push && push->menu()))
                buttons.emplace_back(b);
        }
        std::vector<QPointer<QWidget>> others;
        for (const winkit_test::TDrive& d : winkit_test::Drives(&dialog))
            if (!qobject_cast<QAbstractButton*>(d.control)) others.emplace_back(d.control);
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!shown) break;
            if (!b || !b->isEnabled()) continue;
            // A press that closed the dialog: it is shown again for the next.
            if (!shown->isVisible()) shown->show();
            // A list shown chooses its first row, for the buttons that act
            // on a chosen row.
            for (QAbstractItemView* view : shown->findChildren<QAbstractItemView*>())
                if (view->model() && view->model()->rowCount() > 0 && !view->currentIndex().isValid())
                    view->setCurrentIndex(view->model()->index(0, 0));
            pressing_ = TypeName(dialog) + ": " + Name(*b);
            button_ = b;
            walked.push_back(pressing_);
            hold();
            b->click();
            QApplication::processEvents();
        }
        for (const QPointer<QWidget>& control : others) {
            if (!shown) break;
            if (!control || !control->isEnabled()) continue;
            if (!shown->isVisible()) shown->show();
            pressing_ = TypeName(dialog) + ": " + Name(*control);
            button_ = nullptr;
            walked.push_back(pressing_);
            hold();
            winkit_test::DriveControl(control);
            QApplication::processEvents();
        }
        pressing_ = saved;
        button_ = savedButton;
        --depth_;
    }

    void TryTheWait(const QPointer<QWidget>& window, const std::string& where,
                    const QPointer<QAbstractButton>& button) {
        if (!window) return;
        const winkit::TWindowWait* wait = winkit::TWindowWait::Running(*window);
        if (!wait) return;
        trying_ = true;
        TWait found;
        found.where = where;
        TTries tries;
        tries.dialogsShown = dialogsShown;
        tries.waitsStarted = [this] { return waitsStarted; };
        // The same button again, as a timer or another window would press it.
        tries.secondStart = [button, again = again_] {
            if (button)
                QMetaObject::invokeMethod(button, "clicked", Q_ARG(bool, false));
            else if (again)
                again();
        };
        if (main_ && window != main_.data()) {
            QWidget* modal = QApplication::activeModalWidget();
            found.mainBlocked = modal && modal->window() != main_.data();
            found.main.tried = true;
            found.main.what = wait->What();
            const int waitsBefore = waitsStarted;
            TryCommandsShortcutsTimers(*main_, found.mainBlocked, found.main, tries);
            found.main.secondWaits = waitsStarted - waitsBefore;
            // A user's close of a window under a modal dialog never reaches it.
            found.main.closed = !main_->isVisible();
            found.main.closeTaken = found.mainBlocked;
        }
        // A dialog that the wait keeps usable (it shows the work and its
        // Cancel) takes nothing else: every control of it is tried, not only
        // its buttons, so that one added later is tried too.
        QWidget* dialog = button ? button->window() : nullptr;
        if (dialog && dialog != window.data() && dialog->isVisible())
            found.dialogReachable = UsableControls(*dialog, usableDuringWait);
        TryWaitingWindow(*window, *wait, found.waiting, tries);
        waits.push_back(found);
        trying_ = false;
        release();
    }

    QPointer<QWidget> main_;
    QTimer poll_;
    THeldWindows held_;
    std::function<void()> again_;
    std::vector<QPointer<QDialog>> walked_;
    std::string pressing_;
    QPointer<QAbstractButton> button_;
    int depth_ = 0;
    bool trying_ = false;
};

// Every wait found took nothing, in the window that waits and in the main
// window.
inline void ExpectNoWaitTookAnything(const TDialogWalk& walk) {
    EXPECT_TRUE(walk.leftDisabled.empty()) << walk.leftDisabled.front() << " takes no input after the waits";
    for (const TDialogWalk::TWait& wait : walk.waits) {
        SCOPED_TRACE(wait.where + " (" + wait.waiting.what.toStdString() + ")");
        ExpectNothingTaken(wait.waiting);
        EXPECT_TRUE(wait.dialogReachable.empty()) << "a user can still use " << wait.dialogReachable.front();
        if (wait.main.tried) {
            SCOPED_TRACE("the main window");
            ExpectNothingTaken(wait.main);
        }
    }
}

}  // namespace wait_walk
