#pragma once
// Every window of a program that stays on top or shows running work, found
// as it shows (whatever command showed it), against a box of its own work:
// while the window is shown, a message and a question go through the
// program's box road (the core's report and question handlers as the
// program installs them), and each box must show in front of the window:
// its parent is that window (or a window in front of it), or the window
// stepped aside (hidden, or no longer on top) before the box showed.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "base/report.h"
#include "winkit/work_dialog.h"

namespace winkit_test {

// A window that stays on top of the program's others, or shows running work.
inline bool StaysOnTopOrShowsWork(const QWidget& w) {
    if (!w.isWindow() || qobject_cast<const QMessageBox*>(&w)) return false;
    const Qt::WindowType type = w.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint) || dynamic_cast<const winkit::TWorkDialog*>(&w);
}

// Whether `front` is `window` or a window it owns (which shows in front of
// it).
inline bool IsOrIsOwnedBy(const QWidget* front, const QWidget* window) {
    for (const QWidget* w = front; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

// What the boxes raised over one window showed: "" when both showed in
// front of it, else what went wrong, for the test's message.
struct TBoxOverWindow {
    QString window;  // the window's class
    QString fault;   // "" when the boxes showed in front of it
    int boxes = 0;   // boxes raised over it that showed
};

// While one lives, every window that stays on top or shows work is met as
// it shows (once per class), and, once the event loop runs with it shown,
// `raise` puts boxes through the program's road. Every box the program
// shows (these and its commands' own) is answered No where it has No, else
// with its escape button. `isBox` tells the program's boxes (the desktop's
// message box by default).
class TBoxesOverWindows : public QObject {
public:
    using TIsBox = std::function<bool(const QWidget&)>;
    explicit TBoxesOverWindows(std::function<void()> raise = DefaultRaise, TIsBox isBox = {})
        : raise_(std::move(raise)), isBox_(std::move(isBox)) {
        qApp->installEventFilter(this);
    }
    ~TBoxesOverWindows() override { qApp->removeEventFilter(this); }

    // Each window met, by class.
    std::map<QString, TBoxOverWindow> met;

    // A message and a question, as a failed step of a command's work shows.
    static void DefaultRaise() {
        ReportMessage("The work could not be ended.", "Error", TReportIcon::Error);
        AskQuestion("Do you want to try again?", "Confirm", TReportButtons::YesNo);
    }

    // Raises the boxes over every window of the kind shown now, as a test
    // does for a window it cannot make shown through a command.
    void MeetShownWindows() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && StaysOnTopOrShowsWork(*w)) Raise(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow()) return false;
        if (IsBox(*w)) {
            BoxShown(w);
        } else if (StaysOnTopOrShowsWork(*w) && !met.count(ClassOf(w)) && !raising_) {
            QPointer<QWidget> shown(w);
            QMetaObject::invokeMethod(
                this,
                [this, shown] {
                    if (shown && shown->isVisible()) Raise(shown);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static QString ClassOf(const QWidget* w) { return QString::fromLatin1(w->metaObject()->className()); }

    bool IsBox(const QWidget& w) const {
        return isBox_ ? isBox_(w) : qobject_cast<const QMessageBox*>(&w) != nullptr;
    }

    void Raise(QWidget* window) {
        if (raising_ || met.count(ClassOf(window))) return;
        TBoxOverWindow& seen = met[ClassOf(window)];
        seen.window = ClassOf(window);
        raising_ = window;
        raisingOnTop_ = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        raise_();
        raising_ = nullptr;
    }

    void BoxShown(QWidget* box) {
        if (box->property("winkitBoxWalkSeen").toBool()) return;
        box->setProperty("winkitBoxWalkSeen", true);
        if (raising_) {
            TBoxOverWindow& seen = met[ClassOf(raising_)];
            ++seen.boxes;
            QWidget* parent = box->parentWidget();
            // A window steps aside by hiding, or by no longer staying on top.
            const bool steppedAside = !raising_->isVisible() ||
                                      (raisingOnTop_ && !raising_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            const bool inFront = steppedAside || IsOrIsOwnedBy(parent, raising_);
            if (!inFront && seen.fault.isEmpty())
                seen.fault = QStringLiteral("a box over %1 while %2 is shown")
                                 .arg(parent ? ClassOf(parent) : QStringLiteral("no window"), seen.window);
        }
        // Answered once its own loop runs.
        QPointer<QWidget> shown(box);
        QMetaObject::invokeMethod(
            box,
            [shown] {
                if (!shown) return;
                if (auto* message = qobject_cast<QMessageBox*>(shown.data())) {
                    if (QAbstractButton* no = message->button(QMessageBox::No))
                        no->click();
                    else if (message->escapeButton())
                        message->escapeButton()->click();
                    else
                        message->done(0);
                } else if (auto* dialog = qobject_cast<QDialog*>(shown.data())) {
                    dialog->reject();
                } else {
                    shown->close();
                }
            },
            Qt::QueuedConnection);
    }

    std::function<void()> raise_;
    TIsBox isBox_;
    QPointer<QWidget> raising_;
    bool raisingOnTop_ = false;
};

// A modal run for the walk: the dialog shows until the boxes over it have
// been raised, then is cancelled.
inline int ShowThenCancel(QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    dialog.hide();
    return QDialog::Rejected;
}

// Triggers every command of the window's menus (submenus included) that is
// shown and enabled, except those `skip` names, each once the last has
// ended; a window that a command closed is shown again.
inline void TriggerEveryCommand(QMainWindow& window, const std::function<bool(const QAction&)>& skip = {}) {
    std::vector<QAction*> commands;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu())
                walk(a->menu());
            else
                commands.push_back(a);
        }
    };
    for (QAction* a : window.menuBar()->actions())
        if (a->menu()) walk(a->menu());
    for (const QPointer<QAction> a : commands) {
        if (!a || !a->isVisible() || !a->isEnabled() || (skip && skip(*a))) continue;
        a->trigger();
        QApplication::processEvents();
        if (!window.isVisible()) window.show();
    }
}

// A window whose boxes are known to show behind it today, with the reason;
// its mend is under way elsewhere.
struct TKnownFault {
    const char* window;
    const char* reason;
};

// Checks what the walk met: every box in front of its window, except the
// known faults (reported, not failed). Every window of the known faults
// must have been met, so that the walk is seen to reach them.
inline void ExpectBoxesInFront(const TBoxesOverWindows& walk, const std::vector<TKnownFault>& known) {
    for (const auto& [name, seen] : walk.met) {
        SCOPED_TRACE(name.toStdString());
        const TKnownFault* fault = nullptr;
        for (const TKnownFault& k : known)
            if (name == QLatin1String(k.window)) fault = &k;
        EXPECT_GT(seen.boxes, 0) << "no box showed while the window was shown";
        if (fault) {
            if (seen.fault.isEmpty())
                std::printf("[ KNOWN    ] %s: its boxes now show in front of it; strike it from the known faults\n",
                            fault->window);
            else
                std::printf("[ KNOWN    ] %s: %s (%s)\n", fault->window, qPrintable(seen.fault), fault->reason);
            continue;
        }
        EXPECT_TRUE(seen.fault.isEmpty()) << seen.fault.toStdString();
    }
    for (const TKnownFault& k : known)
        EXPECT_TRUE(walk.met.count(QLatin1String(k.window))) << "the walk did not meet " << k.window;
}

}  // namespace winkit_test
