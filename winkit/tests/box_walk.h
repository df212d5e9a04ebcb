#pragma once
// Every window of a program that stays on top or shows running work, found
// as it shows (whatever command showed it), against a box of its own work:
// while the window is shown, a message and a question go through the
// program's box road (the core's report and question handlers as the
// program installs them) and the desktop's file, colour and font choosers
// open, and each must show in front of the window and take input: its
// parent (or its parent on the desktop, which the modal watcher gives it)
// is that window or a window in front of it, or the window stepped aside
// (hidden, or no longer on top) once the box showed.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QWindow>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <typeinfo>
#include <vector>

#include "base/report.h"
#include "winkit/work_dialog.h"

namespace winkit_test {

// A modal window of the desktop's kinds: a message box, a file, colour or
// font chooser.
inline bool IsDesktopBox(const QWidget& w) {
    return qobject_cast<const QMessageBox*>(&w) || qobject_cast<const QColorDialog*>(&w) ||
           qobject_cast<const QFontDialog*>(&w) || qobject_cast<const QFileDialog*>(&w);
}

// The first button of the message box with the role, whatever the language
// of its text; null when it has none.
inline QAbstractButton* ButtonOfRole(const QMessageBox& box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == role) return b;
    return nullptr;
}

// The role of a button of a dialog in the dialog's button boxes; InvalidRole
// for a button outside them.
inline QDialogButtonBox::ButtonRole RoleInDialog(const QAbstractButton& button) {
    for (const QWidget* w = button.parentWidget(); w; w = w->parentWidget()) {
        if (const auto* buttons = qobject_cast<const QDialogButtonBox*>(w))
            return buttons->buttonRole(const_cast<QAbstractButton*>(&button));
        if (w->isWindow()) break;
    }
    return QDialogButtonBox::InvalidRole;
}

// Whether the role's button ends the dialog (it answers it as a whole).
inline bool EndsTheDialog(QDialogButtonBox::ButtonRole role) {
    return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::RejectRole ||
           role == QDialogButtonBox::YesRole || role == QDialogButtonBox::NoRole ||
           role == QDialogButtonBox::DestructiveRole;
}

// Answers a box of the walk as an operator who refuses: No, else the
// rejecting button, else its escape button, found by their roles.
inline void AnswerNo(QMessageBox& box) {
    QAbstractButton* answer = ButtonOfRole(box, QMessageBox::NoRole);
    if (!answer) answer = ButtonOfRole(box, QMessageBox::RejectRole);
    if (!answer) answer = box.escapeButton();
    if (answer)
        answer->click();
    else
        box.done(0);
}

// A window that stays on top of the program's others, or shows running work.
inline bool StaysOnTopOrShowsWork(const QWidget& w) {
    if (!w.isWindow() || IsDesktopBox(w)) return false;
    const Qt::WindowType type = w.windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    return w.windowFlags().testFlag(Qt::WindowStaysOnTopHint) || dynamic_cast<const winkit::TWorkDialog*>(&w);
}

// A modal window of the program: the desktop's boxes and choosers, and
// every window run modally (the program's own questions and dialogs) that
// neither stays on top nor shows work (those are met as windows).
inline bool IsModalBox(const QWidget& w) {
    return IsDesktopBox(w) || (w.isWindow() && w.isModal() && !StaysOnTopOrShowsWork(w));
}

// The window a window belongs to on the desktop (its transient parent),
// or null.
inline const QWidget* DesktopOwner(const QWidget* w) {
    if (!w || !w->isWindow() || !w->windowHandle() || !w->windowHandle()->transientParent()) return nullptr;
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == w->windowHandle()->transientParent()) return top;
    return nullptr;
}

// Whether `front` is `window` or a window it owns (which shows in front of
// it), in Qt or on the desktop.
inline bool IsOrIsOwnedBy(const QWidget* front, const QWidget* window) {
    for (const QWidget* w = front; w; w = w->parentWidget()) {
        if (w == window) return true;
        if (const QWidget* owner = DesktopOwner(w); owner && owner != w && IsOrIsOwnedBy(owner, window)) return true;
    }
    return false;
}

// A way the program shows a box (its core's report and question handlers,
// a box function of its own): its name and a call that shows one.
struct TBoxRoad {
    QString name;
    std::function<void()> raise;
    // False for a road that may open no box (a command that opens none).
    bool opensOne = true;
};

// A message and a question through the core's handlers, as a failed step
// of a command's work shows them.
inline std::vector<TBoxRoad> CoreBoxRoads() {
    return {{"message", [] { ReportMessage("The work could not be ended.", "ERROR", TReportIcon::Error); }},
            {"question", [] { static_cast<void>(AskQuestion("Do you want to try again?", "Confirm", TReportButtons::YesNo)); }}};
}

// The desktop's choosers, opened by a command of the window that is active
// (whatever window it gives them: the modal watcher puts them in front).
inline std::vector<TBoxRoad> ChooserRoads() {
    return {{"colour chooser", [] { QColorDialog::getColor(Qt::red, QApplication::activeWindow()); }},
            {"font chooser",
             [] {
                 bool ok = false;
                 QFontDialog::getFont(&ok, QFont(), QApplication::activeWindow());
             }},
            {"file chooser", [] {
                 QFileDialog dialog(QApplication::activeWindow(), "Open");
                 dialog.exec();
             }}};
}

// A command the walk does not run, and why (it is named in the output).
using TSkipCommand = std::function<const char*(const QAction&)>;

// Every modal window the walk raises: the core's boxes and the choosers,
// then, when `commands` is given, every modal window the commands of its
// menus open (CommandRoads).
inline std::vector<TBoxRoad> EveryBoxRoad(QMainWindow* commands = nullptr, const TSkipCommand& skip = {});

// The commands of the window's menus (submenus included), found in them.
inline std::vector<QPointer<QAction>> MenuCommands(QMainWindow& window) {
    std::vector<QPointer<QAction>> commands;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu())
                walk(a->menu());
            else
                commands.emplace_back(a);
        }
    };
    for (QAction* a : window.menuBar()->actions())
        if (a->menu()) walk(a->menu());
    return commands;
}

// The commands of the window's menus as roads: each runs its command, and
// every modal window it opens (its questions, choosers and dialogs, as the
// program's modal run shows them) is a box of the walk. A command the walk
// cannot run there (hidden or disabled while that window shows, or named by
// `skip`) is named with the reason.
inline std::vector<TBoxRoad> CommandRoads(QMainWindow& window, const TSkipCommand& skip = {}) {
    std::vector<TBoxRoad> roads;
    for (const QPointer<QAction>& action : MenuCommands(window)) {
        const QString name = action->objectName().isEmpty() ? action->text() : action->objectName();
        if (const char* reason = skip ? skip(*action) : nullptr) {
            std::printf("[ NOT RUN  ] command %s: %s\n", qPrintable(name), reason);
            continue;
        }
        QPointer<QMainWindow> main(&window);
        roads.push_back({"command " + name, [action, main] {
                             if (!action || !action->isVisible() || !action->isEnabled()) {
                                 std::printf("[ NOT RUN  ] command %s: %s while %s shows\n",
                                             action ? qPrintable(action->objectName()) : "(gone)",
                                             action && !action->isVisible() ? "hidden" : "disabled",
                                             QApplication::activeWindow()
                                                 ? QApplication::activeWindow()->metaObject()->className()
                                                 : "no window");
                                 return;
                             }
                             action->trigger();
                             QApplication::processEvents();
                             if (main && !main->isVisible()) main->show();
                         },
                         false});
    }
    return roads;
}

inline std::vector<TBoxRoad> EveryBoxRoad(QMainWindow* commands, const TSkipCommand& skip) {
    std::vector<TBoxRoad> roads = CoreBoxRoads();
    for (TBoxRoad& road : ChooserRoads()) roads.push_back(std::move(road));
    if (commands)
        for (TBoxRoad& road : CommandRoads(*commands, skip)) roads.push_back(std::move(road));
    return roads;
}

// What the boxes of one road raised over one window showed: "" when they
// showed in front of it, else what went wrong, for the test's message.
struct TBoxOverWindow {
    QString window;  // the window's class
    QString road;    // the road's name
    QString fault;   // "" when the boxes showed in front of it
    int boxes = 0;   // boxes raised over it that showed
    bool opensOne = true;  // the road must open one
};

// While one lives, every window that stays on top or shows work is met as
// it shows (once per class), and, once the event loop runs with it shown,
// each road shows a box. Every box the program
// shows (these and its commands' own) is answered No where it has No, else
// with its escape button. `isBox` tells the program's boxes (the desktop's
// message box by default).
class TBoxesOverWindows : public QObject {
public:
    using TIsBox = std::function<bool(const QWidget&)>;
    explicit TBoxesOverWindows(std::vector<TBoxRoad> roads = EveryBoxRoad(), TIsBox isBox = {})
        : roads_(std::move(roads)), isBox_(std::move(isBox)) {
        qApp->installEventFilter(this);
    }
    ~TBoxesOverWindows() override { qApp->removeEventFilter(this); }

    // Each window met with each road, by "class by road".
    std::map<QString, TBoxOverWindow> met;
    // The boxes of the program's own work (a send's failure, a question of
    // a command), each against every window that stayed on top or showed
    // work as the box showed: road is the box's caption.
    std::vector<TBoxOverWindow> workBoxes;

    // The same for every top-level window of the kind the program has made.
    void MeetTopLevelWindows() { MeetWindows(QApplication::topLevelWidgets()); }

    // Shows every window of the kind that `owner` owns, one at a time, and
    // raises the boxes over it: the windows a program makes with its main
    // window and shows later.
    void MeetOwnedWindows(QWidget& owner) { MeetWindows(owner.findChildren<QWidget*>()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow()) return false;
        // A box a program keeps and shows again is met at each showing.
        if (event->type() == QEvent::Hide) {
            if (IsBox(*w)) w->setProperty("winkitBoxWalkSeen", false);
            return false;
        }
        if (IsBox(*w)) {
            BoxShown(w);
        } else if (StaysOnTopOrShowsWork(*w) && !Met(w) && !raising_) {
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
    // A command of a road may delete a window met later, or the window the
    // walk stands on (a change of language makes a program's dialogs anew
    // once none is in use, and a box's loop deletes the old ones): each is
    // held by a guarded pointer across every turn of the events.
    void MeetWindows(const QList<QWidget*>& found) {
        std::vector<QPointer<QWidget>> windows(found.begin(), found.end());
        for (const QPointer<QWidget>& w : windows)
            if (w) MeetWindow(w);
    }

    void MeetWindow(const QPointer<QWidget>& w) {
        if (!w->isWindow() || IsBox(*w) || !StaysOnTopOrShowsWork(*w) || Met(w)) return;
        const bool wasVisible = w->isVisible();
        w->show();
        QApplication::processEvents();
        if (w) Raise(w);
        if (w && !wasVisible) w->hide();
    }

    // The window's own class (a class without its own meta-object too).
    static QString ClassOf(const QWidget* w) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
        const QString found = QString::fromLatin1(status == 0 && name ? name : w->metaObject()->className());
        std::free(name);
        return found;
    }

    bool IsBox(const QWidget& w) const { return (isBox_ && isBox_(w)) || IsModalBox(w); }

    bool Met(const QWidget* w) const { return met.count(ClassOf(w) + " by " + roads_.front().name) != 0; }

    void Raise(const QPointer<QWidget>& window) {
        if (!window || raising_ || Met(window)) return;
        raising_ = window;
        for (const TBoxRoad& road : roads_) {
            // A command of the last road may have closed it, or deleted it.
            if (!window) break;
            if (!window->isVisible()) window->show();
            if (!window->isVisible()) break;
            const QString key = ClassOf(window) + " by " + road.name;
            TBoxOverWindow& seen = met[key];
            seen.window = ClassOf(window);
            seen.road = road.name;
            seen.opensOne = road.opensOne;
            raisingKey_ = key;
            raisingOnTop_ = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            road.raise();
        }
        raising_ = nullptr;
    }

    void BoxShown(QWidget* box) {
        if (box->property("winkitBoxWalkSeen").toBool()) return;
        box->setProperty("winkitBoxWalkSeen", true);
        // Looked at and answered once its own loop runs: the program's
        // watcher has placed it then.
        QPointer<QWidget> shown(box);
        QMetaObject::invokeMethod(
            box,
            [this, shown] {
                if (!shown) return;
                if (raising_)
                    RaisedBoxShown(shown);
                else
                    WorkBoxShown(shown);
                if (auto* message = qobject_cast<QMessageBox*>(shown.data())) {
                    AnswerNo(*message);
                } else if (auto* dialog = qobject_cast<QDialog*>(shown.data())) {
                    // A dialog whose buttons the walk presses ends when they
                    // have been pressed.
                    if (!dialog->property("winkitDialogWalked").toBool()) dialog->reject();
                } else {
                    shown->close();
                }
            },
            Qt::QueuedConnection);
    }

    // A box raised over the window: in front of it and taking input.
    void RaisedBoxShown(QWidget* box) {
        TBoxOverWindow& seen = met[raisingKey_];
        ++seen.boxes;
        QWidget* parent = box->parentWidget();
        // A window steps aside by hiding, or by no longer staying on top.
        const bool steppedAside = !raising_->isVisible() ||
                                  (raisingOnTop_ && !raising_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // A box that waits and stays on top itself shows in front of the
        // windows shown before it.
        const bool onTopAndWaits = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && box->isModal();
        const bool inFront = steppedAside || onTopAndWaits || IsOrIsOwnedBy(box, raising_);
        if (!inFront && seen.fault.isEmpty())
            seen.fault = QStringLiteral("%1 \"%2\" over %3 while %4 is shown")
                             .arg(ClassOf(box), box->windowTitle(),
                                  parent ? ClassOf(parent) : QStringLiteral("no window"), seen.window);
        if (!box->isEnabled() && seen.fault.isEmpty())
            seen.fault = QStringLiteral("a box that takes no input while %1 is shown").arg(seen.window);
    }

    // A box of the work shows in front of each window that stays on top or
    // shows work: its parent is that window (or one in front of it), or it
    // stays on top and waits itself.
    void WorkBoxShown(QWidget* box) {
        TBoxOverWindow seen;
        seen.road = box->windowTitle();
        seen.boxes = 1;
        QWidget* parent = box->parentWidget();
        const bool onTopAndWaits = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && box->isModal();
        for (QWidget* w : QApplication::allWidgets()) {
            if (w == box || !w->isWindow() || IsBox(*w) || !w->isVisible() || !StaysOnTopOrShowsWork(*w)) continue;
            seen.window += (seen.window.isEmpty() ? "" : ", ") + ClassOf(w);
            if (!onTopAndWaits && !IsOrIsOwnedBy(box, w) && seen.fault.isEmpty())
                seen.fault = QStringLiteral("a box over %1 while %2 is shown")
                                 .arg(parent ? ClassOf(parent) : QStringLiteral("no window"), ClassOf(w));
        }
        if (!box->isEnabled() && seen.fault.isEmpty()) seen.fault = QStringLiteral("a box that takes no input");
        workBoxes.push_back(seen);
    }

    std::vector<TBoxRoad> roads_;
    TIsBox isBox_;
    QPointer<QWidget> raising_;
    QString raisingKey_;
    bool raisingOnTop_ = false;
};

// A modal run for the walk: the dialog shows modally until the boxes over
// it have been raised (or, itself a box, it has been looked at), then is
// cancelled.
inline int ShowThenCancel(QDialog& dialog) {
    const Qt::WindowModality modality = dialog.windowModality();
    const QPointer<QDialog> shown(&dialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // The turn of the events may delete the dialog.
    QApplication::processEvents();
    if (shown) {
        shown->hide();
        shown->setWindowModality(modality);
    }
    return QDialog::Rejected;
}

// A modal run for the walk that opens what a dialog's buttons open: the
// dialog shows modally, each of its buttons that does not answer the dialog
// as a whole (its button box's accepting and rejecting buttons, found by
// their roles, are left) is pressed in turn, so that the choosers, questions
// and dialogs they open show over it; a dialog these open (through the
// program's modal run, which calls Run again) is walked the same way, down
// to `levels` dialogs deep, and below that shown and cancelled. A press
// that ends the dialog (an OK outside a button box) ends its walk, as it
// ends the operator's: the default button is pressed last.
class TDialogButtonWalk {
public:
    explicit TDialogButtonWalk(int levels = 2) : levels_(levels) {}

    int Run(QDialog& dialog) {
        if (depth_ >= levels_) return ShowThenCancel(dialog);
        ++depth_;
        QPointer<QDialog> shown(&dialog);
        const Qt::WindowModality modality = dialog.windowModality();
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setProperty("winkitDialogWalked", true);
        dialog.show();
        // Each turn of the events may delete the dialog: it is reached only
        // through `shown` after the first.
        QApplication::processEvents();
        std::vector<QPointer<QAbstractButton>> buttons;
        if (shown)
            for (QAbstractButton* b : shown->findChildren<QAbstractButton*>())
                if (Pressable(*shown, *b)) buttons.emplace_back(b);
        // The dialog's default button (its OK, outside a button box) last.
        std::stable_partition(buttons.begin(), buttons.end(), [](const QPointer<QAbstractButton>& b) {
            const auto* push = qobject_cast<const QPushButton*>(b.data());
            return !push || !push->isDefault();
        });
        for (const QPointer<QAbstractButton>& b : buttons) {
            // A press that ended the dialog (as its OK does) ends its walk.
            if (!shown || !shown->isVisible()) break;
            if (!b || !b->isVisible() || !b->isEnabled()) continue;
            pressed.push_back(ClassName(*shown) + ": " + (b->objectName().isEmpty() ? b->text() : b->objectName()));
            b->click();
            QApplication::processEvents();
        }
        if (shown) {
            shown->hide();
            shown->setWindowModality(modality);
            shown->setProperty("winkitDialogWalked", false);
        }
        --depth_;
        return QDialog::Rejected;
    }

    // Each press, "dialog class: button".
    QStringList pressed;

private:
    // A push or tool button of the dialog itself that does not answer it as
    // a whole (a check box or a radio button only marks a choice).
    static bool Pressable(const QDialog& dialog, const QAbstractButton& b) {
        if (!qobject_cast<const QPushButton*>(&b) && !qobject_cast<const QToolButton*>(&b)) return false;
        if (b.isCheckable() || b.window() != &dialog) return false;
        return !EndsTheDialog(RoleInDialog(b));
    }
    static QString ClassName(const QDialog& dialog) { return QString::fromLatin1(dialog.metaObject()->className()); }

    int levels_;
    int depth_ = 0;
};

// Triggers every command of the window's menus (submenus included) that is
// shown and enabled, except those `skip` names, each once the last has
// ended; a window that a command closed is shown again.
inline void TriggerEveryCommand(QMainWindow& window, const std::function<bool(const QAction&)>& skip = {}) {
    for (const QPointer<QAction>& a : MenuCommands(window)) {
        if (!a || !a->isVisible() || !a->isEnabled() || (skip && skip(*a))) continue;
        a->trigger();
        QApplication::processEvents();
        if (!window.isVisible()) window.show();
    }
}

// A window and a road whose boxes are known to show behind it today, with
// the reason; the mend is under way elsewhere. "*" stands for any.
struct TKnownFault {
    const char* window;
    const char* road;
    const char* reason;
    bool Fits(const TBoxOverWindow& seen) const {
        return (QLatin1String(window) == QLatin1String("*") || seen.window == QLatin1String(window)) &&
               (QLatin1String(road) == QLatin1String("*") || seen.road == QLatin1String(road));
    }
};

// Checks what the walk met: every box in front of its window, except the
// known faults (reported, not failed). Every window of the known faults
// must have been met, so that the walk is seen to reach them.
inline void ExpectBoxesInFront(const TBoxesOverWindows& walk, const std::vector<TKnownFault>& known) {
    for (const auto& [name, seen] : walk.met) {
        SCOPED_TRACE(name.toStdString());
        const TKnownFault* fault = nullptr;
        for (const TKnownFault& k : known)
            if (k.Fits(seen)) fault = &k;
        if (seen.opensOne) {
            EXPECT_GT(seen.boxes, 0) << "no box showed while the window was shown";
        }
        if (seen.boxes == 0 && !seen.opensOne) continue;
        if (!fault && seen.fault.isEmpty()) std::printf("[ MET      ] %s (%d)\n", qPrintable(name), seen.boxes);
        if (fault) {
            if (seen.fault.isEmpty())
                std::printf("[ KNOWN    ] %s: its boxes now show in front; strike it from the known faults\n",
                            qPrintable(name));
            else
                std::printf("[ KNOWN    ] %s: %s (%s)\n", qPrintable(name), qPrintable(seen.fault), fault->reason);
            continue;
        }
        EXPECT_TRUE(seen.fault.isEmpty()) << seen.fault.toStdString();
    }
    for (const TKnownFault& k : known) {
        bool reached = false;
        for (const auto& entry : walk.met) reached = reached || k.Fits(entry.second);
        EXPECT_TRUE(reached) << "the walk did not meet " << k.window << " by " << k.road;
    }
}

// Checks the boxes of the program's own work the walk met: each showed in
// front of every window that stayed on top or showed work then, and one of
// them has the caption `caption` (a failure's box: its work did not end as
// a success).
inline void ExpectWorkBoxesInFront(const TBoxesOverWindows& walk, const QString& caption) {
    bool shown = false;
    for (const TBoxOverWindow& seen : walk.workBoxes) {
        shown = shown || seen.road == caption;
        std::printf("[ WORK BOX ] \"%s\" over %s\n", qPrintable(seen.road),
                    seen.window.isEmpty() ? "no work window" : qPrintable(seen.window));
        EXPECT_TRUE(seen.fault.isEmpty()) << seen.road.toStdString() << ": " << seen.fault.toStdString();
    }
    EXPECT_TRUE(shown) << "no box \"" << caption.toStdString() << "\" of the work showed";
}

}  // namespace winkit_test
