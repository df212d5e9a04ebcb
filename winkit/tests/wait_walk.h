#pragma once
// The walk of a program's waits. Every wait goes through the window's wait
// (winkit::TWindowWait), which registers itself as it starts. Once a wait
// runs the window's events the walker tries what could give the window a
// command: every command of the window (none may be reachable: the window
// is disabled), every shortcut, the window's timers, a second start of the
// same command and a close (which must not close: the wait takes it).
// Whenever the last wait has ended, every window a wait held takes input
// again.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "winkit/window_wait.h"

namespace wait_walk {

// What the tries during one wait found; empty lists when it took nothing.
struct TFindings {
    bool tried = false;
    QString what;
    std::vector<std::string> reachable;  // commands a user could still choose
    std::vector<std::string> ran;        // commands a shortcut or a timer ran
    int dialogsShown = 0;                // dialogs a timer opened
    int secondWaits = 0;                 // waits started while this one ran
    bool closed = false;
    bool closeTaken = false;
    // Windows a wait held that took no input once every wait had ended.
    std::vector<std::string> leftDisabled;
};

// Whether the widget is part of the window (its menus included), not of
// another window it owns: a dialog that the wait itself shows (its
// question, a transfer window) takes its own input.
inline bool PartOfWindow(const QWidget& widget, const QWidget* window) {
    if (!window) return true;
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (w == window) return true;
        if (w->isWindow() && !qobject_cast<const QMenu*>(w)) return false;
    }
    return false;
}

// Whether a user can choose the command of the window: it is enabled and
// shown in a menu, tool bar or button of the window that takes input.
inline bool ChoosableDuringWait(const QAction& action, const QWidget* window = nullptr) {
    if (!action.isEnabled() || action.isSeparator()) return false;
    for (QObject* o : action.associatedObjects()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isEnabled() && (w->isVisible() || qobject_cast<QMenu*>(w)) && PartOfWindow(*w, window))
            return true;
    }
    return false;
}

// Whether the widget is a control a user works with: it takes the focus
// (a button, a box, a list, an edit, a slider) or a click. A read-only
// field that only shows the work (its text can be chosen, not changed) is
// none.
inline bool IsControl(const QWidget& widget) {
    if (widget.property("readOnly").toBool()) return false;
    return widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

// The controls of the window (not of the windows it owns) that a user can
// still use: shown and enabled; those allowed (by object name, or a
// button's text), and what is inside them, are left out.
inline std::vector<std::string> UsableControls(const QWidget& window, const std::vector<std::string>& allowed = {}) {
    const auto named = [&allowed](const QString& name) {
        return !name.isEmpty() && std::find(allowed.begin(), allowed.end(), name.toStdString()) != allowed.end();
    };
    const auto isAllowed = [&named](const QWidget& w) {
        for (const QWidget* p = &w; p; p = p->parentWidget()) {
            const auto* button = qobject_cast<const QAbstractButton*>(p);
            if (named(p->objectName()) || (button && named(button->text()))) return true;
        }
        return false;
    };
    std::vector<std::string> usable;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled() || !IsControl(*w) || isAllowed(*w)) continue;
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const QString name = !w->objectName().isEmpty() ? w->objectName() : button ? button->text() : QString();
        usable.push_back(std::string(w->metaObject()->className()) + " " + name.toStdString());
    }
    return usable;
}

inline void ExpectNothingTaken(const TFindings& during) {
    ASSERT_TRUE(during.tried) << "no wait ran the window's events";
    EXPECT_TRUE(during.reachable.empty()) << "a user can choose " << during.reachable.front();
    EXPECT_TRUE(during.ran.empty()) << "the wait ran " << during.ran.front();
    EXPECT_EQ(during.dialogsShown, 0) << "a timer opened a dialog during the wait";
    EXPECT_EQ(during.secondWaits, 0) << "a second start began a second wait";
    EXPECT_FALSE(during.closed) << "the window closed during the wait";
    EXPECT_TRUE(during.closeTaken) << "the wait did not take the close";
    EXPECT_TRUE(during.leftDisabled.empty()) << during.leftDisabled.front() << " takes no input after the waits";
}

// A window's name in a finding: its object name, else its title, else its
// class.
inline std::string WindowName(const QWidget& window) {
    if (!window.objectName().isEmpty()) return window.objectName().toStdString();
    if (!window.windowTitle().isEmpty()) return window.windowTitle().toStdString();
    return window.metaObject()->className();
}

// What a try of a window needs besides the window: the dialogs shown so
// far, the same command again, and the waits started so far.
struct TTries {
    std::function<int()> dialogsShown = [] { return 0; };
    std::function<void()> secondStart;
    std::function<int()> waitsStarted = [] { return 0; };
};

// Tries the window's commands and buttons, every shortcut (on the window and
// on the window that is active) and the window's timers; a window under a
// modal dialog (blocked) offers none of its commands to the mouse.
inline void TryCommandsShortcutsTimers(QWidget& window, bool blocked, TFindings& during, const TTries& tries) {
    std::vector<QMetaObject::Connection> watched;
    const QList<QAction*> actions = window.findChildren<QAction*>();
    for (QAction* action : actions) {
        if (!blocked && ChoosableDuringWait(*action, &window)) during.reachable.push_back(action->objectName().toStdString());
        watched.push_back(QObject::connect(action, &QAction::triggered, [&during, action] {
            during.ran.push_back(action->objectName().toStdString());
        }));
    }
    if (!blocked)
        for (const std::string& control : UsableControls(window)) during.reachable.push_back(control);
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        watched.push_back(QObject::connect(button, &QAbstractButton::clicked, [&during, button] {
            during.ran.push_back("button " + button->objectName().toStdString());
        }));
    }
    if (!blocked) window.activateWindow();
    QApplication::processEvents();
    for (QAction* action : actions)
        for (const QKeySequence& keys : action->shortcuts())
            for (QWidget* target : {&window, QApplication::activeWindow()})
                if (target) QTest::keySequence(target, keys);
    // Every timer of the window ticks now.
    const int dialogsBefore = tries.dialogsShown();
    for (QTimer* timer : window.findChildren<QTimer*>())
        if (timer->isActive()) QMetaObject::invokeMethod(timer, "timeout");
    QApplication::processEvents();
    during.dialogsShown += tries.dialogsShown() - dialogsBefore;
    for (const QMetaObject::Connection& c : watched) QObject::disconnect(c);
}

// The whole try of the window that waits: its commands, shortcuts and
// timers, a second start and a close (which the wait must take).
inline void TryWaitingWindow(QWidget& window, const winkit::TWindowWait& wait, TFindings& during,
                             const TTries& tries) {
    during.tried = true;
    during.what = wait.What();
    const int waitsBefore = tries.waitsStarted();
    TryCommandsShortcutsTimers(window, false, during, tries);
    if (tries.secondStart) tries.secondStart();
    during.secondWaits = tries.waitsStarted() - waitsBefore;
    window.close();
    QApplication::processEvents();
    during.closed = !window.isVisible();
    during.closeTaken = winkit::TWindowWait::Running(window) == &wait && wait.CloseAsked();
}

// The windows the waits held: once the last wait has ended, each must take
// input again (two waits on one window give it back as it was before the
// first). Fed by the started and ended hooks of a walker.
class THeldWindows {
public:
    void Started(const winkit::TWindowWait& wait) {
        if (wait.Window()) held_.emplace_back(wait.Window());
    }
    // After a wait ended: when none runs, the held windows that take no
    // input are added to `leftDisabled`.
    void Ended(std::vector<std::string>& leftDisabled) {
        if (winkit::TWindowWait::AnyRunning()) return;
        for (const QPointer<QWidget>& window : held_)
            if (window && !window->isEnabled()) leftDisabled.push_back(WindowName(*window));
        held_.clear();
    }

private:
    std::vector<QPointer<QWidget>> held_;
};

// Tries the first wait that runs the window's events while it lives (the
// started hook is its own for that time).
class TWaitWalker {
public:
    // The dialogs shown so far (a timer of the window must open none).
    std::function<int()> dialogsShown = [] { return 0; };
    // The same command again, as a timer, another window or the command
    // line would start it.
    std::function<void()> secondStart;
    // Lets the wait end once tried (releases what holds it open).
    std::function<void()> release;
    TFindings during;
    int waitsStarted = 0;

    TWaitWalker() {
        winkit::TWindowWait::SetEndedHook([this](QWidget*) { held_.Ended(during.leftDisabled); });
        winkit::TWindowWait::SetStartedHook([this](const winkit::TWindowWait& wait) {
            ++waitsStarted;
            held_.Started(wait);
            if (trying_) return;
            QPointer<QWidget> window(wait.Window());
            QMetaObject::invokeMethod(
                qApp,
                [this, window] {
                    if (window && !during.tried) TryTheWindow(*window);
                },
                Qt::QueuedConnection);
        });
    }
    ~TWaitWalker() {
        winkit::TWindowWait::SetStartedHook(nullptr);
        winkit::TWindowWait::SetEndedHook(nullptr);
    }
    TWaitWalker(const TWaitWalker&) = delete;
    TWaitWalker& operator=(const TWaitWalker&) = delete;

private:
    void TryTheWindow(QWidget& window) {
        const winkit::TWindowWait* wait = winkit::TWindowWait::Running(window);
        if (!wait) return;
        trying_ = true;
        TryWaitingWindow(window, *wait, during, {dialogsShown, secondStart, [this] { return waitsStarted; }});
        trying_ = false;
        if (release) release();
    }

    bool trying_ = false;
    THeldWindows held_;
};

}  // namespace wait_walk
