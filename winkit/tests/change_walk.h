#pragma once
// The walk of every window a program opens and of every control in them.
// The windows are found by triggering every action of the main window (its
// menus, its tool bars, the menus of its tools) in each of the program's
// contexts (the frames of a message, say), with the dialog hook noting each
// dialog; in each window every widget with a user property or a writable
// property with a change signal of its own is driven through its own API.
// Each change is one marked step: Exit asks, nothing outside the document
// changed, and where the program has Undo the change is one step and one
// Undo gives back the saved file's bytes from before. A control that
// changes nothing is declared by the program with its reason, and so is a
// window that edits no document (each of its controls must change none).
//
// The program's part (its document, its dialogs, its Undo) is given by a
// class that derives from TChangeWalk.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace winkit_test {

// A widget's name: its object name, else its class.
inline std::string WidgetName(const QWidget* w) {
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
}

// Whether the widget has a user property or a writable property with a
// change signal declared by its own classes (not by QWidget).
inline bool HasEditableProperty(const QWidget* w) {
    const QMetaObject* meta = w->metaObject();
    if (meta->userProperty().isValid()) return true;
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        if (meta->property(i).hasNotifySignal() && meta->property(i).isWritable()) return true;
    return false;
}

// The widgets of a window (not of windows within it) that take a change.
inline std::vector<QWidget*> EditableControls(QWidget* window) {
    std::vector<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
        // The parts of a box belong to the box.
        QWidget* p = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            continue;
        // The frame of a group, a tool bar or a dock is no control: the
        // controls in it are walked.
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->isCheckable()) continue;
        if (qobject_cast<QToolBar*>(w) || qobject_cast<QDockWidget*>(w)) continue;
        // A choice already made: its siblings are walked.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->autoExclusive() && b->isChecked()) continue;
        if (HasEditableProperty(w)) found.push_back(w);
    }
    return found;
}

// A widget's class as the program declares it (a class of the program's
// own may have no meta object of its own).
inline std::string ClassName(const QWidget* w) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
    const std::string out = status == 0 && name ? name : w->metaObject()->className();
    std::free(name);
    return out;
}

// The gestures a widget of the program's own drawing takes: a drag of the
// mouse across it (press, move, release) and a few keys.
enum class TGesture { Property, Drag, Letter, Delete, Return };

inline const char* GestureName(TGesture g) {
    switch (g) {
    case TGesture::Drag: return "drag";
    case TGesture::Letter: return "key Q";
    case TGesture::Delete: return "key Delete";
    case TGesture::Return: return "key Return";
    default: return "";
    }
}

// One way to change one control: a control with a property is driven
// through its API, a widget the program draws itself with its gestures.
struct TDrive {
    QWidget* control = nullptr;
    TGesture gesture = TGesture::Property;
};

// The widgets of a window that the program draws and drives itself (a
// class of its own, not Qt's, that takes the focus: a frame being edited,
// a drawing canvas, a strip of frames): each gesture is walked.
inline std::vector<QWidget*> OwnDrawnControls(QWidget* window) {
    std::vector<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
        if (w->focusPolicy() == Qt::NoFocus || HasEditableProperty(w)) continue;
        if (ClassName(w).rfind('Q', 0) == 0) continue;
        found.push_back(w);
    }
    return found;
}

// What the walk drives in a window: every control with a property, then
// each gesture of each widget the program draws itself.
inline std::vector<TDrive> Drives(QWidget* window) {
    std::vector<TDrive> drives;
    for (QWidget* w : EditableControls(window)) drives.push_back({w, TGesture::Property});
    for (QWidget* w : OwnDrawnControls(window))
        for (TGesture g : {TGesture::Drag, TGesture::Letter, TGesture::Delete, TGesture::Return})
            drives.push_back({w, g});
    return drives;
}

// A drive's name: the control's (its object name, else its class), with
// the gesture for a widget the program draws ("DrawImage:drag").
inline std::string DriveName(const TDrive& d) {
    const std::string name =
        d.control->objectName().isEmpty() ? ClassName(d.control) : d.control->objectName().toStdString();
    return d.gesture == TGesture::Property ? name : name + ":" + GestureName(d.gesture);
}

// A gesture as the operator makes it: a drag from a quarter to three
// quarters of the widget, or a key pressed with the widget's focus.
inline void DriveGesture(QWidget* w, TGesture g) {
    const QRect r = w->rect();
    switch (g) {
    case TGesture::Drag: {
        const QPoint from(r.width() / 4, r.height() / 2), to(r.width() * 3 / 4, r.height() / 2 + r.height() / 8);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
        break;
    }
    case TGesture::Letter: w->setFocus(); QTest::keyClick(w, Qt::Key_Q); break;
    case TGesture::Delete: w->setFocus(); QTest::keyClick(w, Qt::Key_Delete); break;
    case TGesture::Return: w->setFocus(); QTest::keyClick(w, Qt::Key_Return); break;
    default: break;
    }
}

// Changes a control through its own API, as an operator's input would.
inline void DriveControl(QWidget* w) {
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        const QString was = spin->text();
        spin->stepUp();
        if (spin->text() == was) spin->stepDown();
        Q_EMIT spin->editingFinished();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) {
            combo->setFocus();
            QTest::keyClicks(combo, "X");
        } else if (combo->count() > 1) {
            const int next = (combo->currentIndex() + 1) % combo->count();
            combo->setCurrentIndex(next);
            Q_EMIT combo->activated(next);
        }
    } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
        w->setFocus();
        QTest::keyClicks(w, "Q");
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->click();
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        const int was = slider->value();
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (slider->value() == was) slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        QAbstractItemModel* model = view->model();
        if (model != nullptr && model->rowCount(view->rootIndex()) > 0) {
            const int row = (view->currentIndex().row() + 1) % model->rowCount(view->rootIndex());
            view->setCurrentIndex(model->index(row, 0, view->rootIndex()));
        }
    } else {
        // Any other: its user property, else its first property with a
        // change signal, given another value.
        const QMetaObject* meta = w->metaObject();
        QMetaProperty property = meta->userProperty();
        for (int i = QWidget::staticMetaObject.propertyCount(); !property.isValid() && i < meta->propertyCount(); ++i)
            if (meta->property(i).hasNotifySignal() && meta->property(i).isWritable()) property = meta->property(i);
        QVariant value = property.read(w);
        switch (value.typeId()) {
        case QMetaType::Bool: value = !value.toBool(); break;
        case QMetaType::Int: value = value.toInt() + 1; break;
        case QMetaType::Double: value = value.toDouble() + 1; break;
        case QMetaType::QString: value = value.toString() + "Q"; break;
        default: break;
        }
        property.write(w, value);
    }
}

inline void Drive(const TDrive& d) {
    if (d.gesture == TGesture::Property)
        DriveControl(d.control);
    else
        DriveGesture(d.control, d.gesture);
}

// A command of a window: an action (of its menus, tool bars or tools) or a
// button of its tool bars.
struct TCommand {
    QAction* action = nullptr;
    QAbstractButton* button = nullptr;
};

// The text of an action or a button as a name: without its '&', else its
// tool tip.
inline QString CommandText(const QString& text, const QString& tip) {
    QString t = text;
    t.remove('&');
    return t.isEmpty() ? tip : t;
}

// The menus an action stands in, outermost first ("Edit>"), by their
// object names, else their titles.
inline QString MenuPath(const QAction* a) {
    QString path;
    const QAction* item = a;
    for (int depth = 0; depth < 8 && item; ++depth) {
        const QMenu* menu = nullptr;
        for (QObject* o : item->associatedObjects())
            if ((menu = qobject_cast<const QMenu*>(o))) break;
        if (!menu) break;
        const QString name = menu->objectName().isEmpty() ? CommandText(menu->title(), QString()) : menu->objectName();
        path = name + ">" + path;
        item = menu->menuAction();
    }
    return path;
}

// Every command of a window by a name that finds it again: an action by
// its object name, else by the menus it stands in and its text
// ("Edit1>Darken"); a tool bar's button by its object name, else by its
// bar and its text. A name given twice is told apart by "#2", "#3"... in
// the order the window holds them, so that a command added without an
// object name is walked too.
inline std::vector<std::pair<std::string, TCommand>> Commands(QWidget* window) {
    std::vector<std::pair<std::string, TCommand>> found;
    std::map<std::string, int> seen;
    auto add = [&](std::string name, TCommand command) {
        const int n = ++seen[name];
        if (n > 1) name += "#" + std::to_string(n);
        found.emplace_back(name, command);
    };
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu() != nullptr) continue;
        // One without a name counts when a user reaches it (a menu, a bar,
        // a window's shortcut hold it), not a part's own (a bar's toggle).
        if (a->objectName().isEmpty() && a->associatedObjects().isEmpty()) continue;
        add(a->objectName().isEmpty() ? (MenuPath(a) + CommandText(a->text(), a->toolTip())).toStdString()
                                      : a->objectName().toStdString(),
            {a, nullptr});
    }
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (bar->window() == window)
            for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
                // The bar's own extension button is no command.
                if (b->objectName() == "qt_toolbar_ext_button") continue;
                // A button of an action: the action is walked.
                if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->defaultAction() && b->objectName().isEmpty())
                    continue;
                add(b->objectName().isEmpty()
                        ? (bar->objectName() + ">" + CommandText(b->text(), b->toolTip())).toStdString()
                        : b->objectName().toStdString(),
                    {nullptr, b});
            }
    return found;
}

// A window the program opened, and how to bring it up again.
struct TWalkedWindow {
    std::string name;
    int context = 0;      // the program's context it was found in
    std::string opener;   // the action that opened it; empty: the context shows it
    bool modal = false;
    std::string Describe() const {
        return name + " (context " + std::to_string(context) + (opener.empty() ? "" : ", " + opener) + ")";
    }
};

// What the program declares, each with its reason.
struct TWalkDeclarations {
    // Actions the walk does not trigger.
    std::map<std::string, std::string> notTriggered;
    // Windows whose controls edit no document: each must change nothing.
    // A modal one is answered Cancel after each control.
    std::map<std::string, std::string> windowsThatEditNoDocument;
    // Windows that are not walked.
    std::map<std::string, std::string> windowsNotWalked;
    // Controls of editing windows that change nothing: "window/control",
    // "window@context/control", "window@context/*" (every control of a
    // window the context shows) or a prefix ending in '*'.
    std::map<std::string, std::string> controlsThatChangeNothing;
};

class TChangeWalk {
public:
    virtual ~TChangeWalk() = default;

    // Finds the windows, then walks those of a shard (every window when
    // shards is 1); returns the windows found.
    std::vector<TWalkedWindow> WalkEveryWindow(int shard = 0, int shards = 1) {
        StartWalk();
        const std::vector<TWalkedWindow> windows = FindWindows();
        std::string list;
        for (const TWalkedWindow& w : windows) list += w.Describe() + "\n";
        std::cout << "The windows:\n" << list;
        for (size_t i = 0; i < windows.size(); ++i)
            if (static_cast<int>(i % static_cast<size_t>(shards)) == shard) WalkWindow(windows[i]);
        EndWalk();
        return windows;
    }

    // Runs every action in each context, its dialogs answered as the
    // program answers them (Cancel): an action that changes the document is
    // one marked step, and one that changes nothing marks nothing.
    // The actions of a shard (every one when shards is 1) are run; returns
    // those that changed the document ("name (context n)").
    std::vector<std::string> WalkEveryAction(int shard = 0, int shards = 1) {
        std::vector<std::string> changed;
        StartWalk();
        const bool outside = checkOutside_;
        // A command may write beside the document (a command file for the
        // sign): only the document is looked at.
        checkOutside_ = false;
        for (int context = 0; context < Contexts(); ++context) {
            ShowContext(context);
            const std::vector<std::string> actions = Actions();
            for (size_t i = 0; i < actions.size(); ++i) {
                const std::string& action = actions[i];
                if (static_cast<int>(i % static_cast<size_t>(shards)) != shard) continue;
                if (actionsThatReplaceTheDocument.count(action)) continue;
                const std::string what = action + " (context " + std::to_string(context) + ")";
                if (Check([&] {
                        ShowContext(context);
                        Run(action);
                    }, nullptr, &what))
                    changed.push_back(what);
                if (!MainWindow()->isVisible()) MainWindow()->show();
            }
        }
        checkOutside_ = outside;
        EndWalk();
        return changed;
    }

protected:
    TWalkDeclarations declared;
    // Actions that put another document in place of this one (after the
    // save question), with the reason: no step of this document.
    std::map<std::string, std::string> actionsThatReplaceTheDocument;
    // The dialogs shown while the walk runs, in order.
    std::vector<QPointer<QDialog>> shownDialogs;
    // Dialogs that opened past the program's dialog hook.
    std::set<std::string> pastTheHook;

    // --- The program's part.
    virtual QWidget* MainWindow() = 0;
    // Installs the program's dialog hook: each dialog goes to `first`
    // (which returns true when it answered it), else the program answers
    // it as a walk wants (Cancel, or a choice that changes something).
    virtual void InstallDialogs(std::function<bool(QDialog&)> first) = 0;
    // The document in memory, as bytes that differ when it differs.
    virtual std::vector<uint8_t> DocumentState() = 0;
    // Saves the document into its file and gives the file's bytes.
    virtual std::vector<uint8_t> SavedFile() = 0;
    virtual bool Marked() = 0;
    // Exit or close, its question answered Cancel: whether it asked. The
    // main window is shown again afterwards.
    virtual bool ExitAsks() = 0;
    // The questions and messages shown so far.
    virtual size_t Replies() = 0;
    // The undo steps held; -1 when the program has no Undo.
    virtual int UndoSteps() { return -1; }
    virtual void Undo() {}
    // Without Undo: the document as its saved file holds it, unmarked.
    virtual void Restore() {}
    // What lies outside the document and must not change with it (files
    // beside it, settings); called before and after each change.
    virtual std::string Outside() { return std::string(); }
    // Called before a change; what it returns runs after it, told whether
    // the document changed (checks of the program's own).
    virtual std::function<void(bool changed)> AlsoCheck() { return nullptr; }
    // The contexts a window is walked in, and showing one.
    virtual int Contexts() { return 1; }
    virtual void ShowContext(int) { QApplication::processEvents(); }

    // Every action of the main window and its tools and every button of
    // its tool bars, named or not, by a name that finds it again (see
    // Commands).
    virtual std::vector<std::string> Actions() {
        std::vector<std::string> names;
        for (const auto& [name, command] : Commands(MainWindow()))
            if (!declared.notTriggered.count(name)) names.push_back(name);
        return names;
    }
    // Runs an action or a tool bar's button found by its name; false when
    // it is not there or not enabled now.
    virtual bool Run(const std::string& name) {
        for (const auto& [named, command] : Commands(MainWindow())) {
            if (named != name) continue;
            if (command.action && command.action->isEnabled()) {
                command.action->trigger();
            } else if (command.button && command.button->isEnabled() && command.button->isVisible()) {
                command.button->click();
            } else {
                return false;
            }
            QApplication::processEvents();
            return true;
        }
        return false;
    }
    // The program's windows shown now, one of each name.
    virtual std::vector<QWidget*> ShownWindows() {
        QWidget* main = MainWindow();
        std::vector<QWidget*> shown;
        std::map<std::string, QWidget*> byName;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w) &&
                (w == main || main->isAncestorOf(w) || w->parentWidget() != nullptr))
                byName[WidgetName(w)] = w;
        for (const auto& named : byName) shown.push_back(named.second);
        return shown;
    }
    // Takes back whatever a run changed, so that the next starts from the
    // prepared document.
    virtual void TakeBack(const std::vector<uint8_t>& before) {
        if (UndoSteps() < 0) {
            if (DocumentState() != before || Marked()) Restore();
            return;
        }
        for (int i = 0; i < 8 && DocumentState() != before && UndoSteps() > 0; ++i) Undo();
    }

    // --- The walk.
    // Dialogs are noted, then go to `walk` (true when it answered one),
    // else the program answers them.
    void AnswerDialogs(const std::function<bool(QDialog&)>& walk = nullptr) {
        InstallDialogs([this, walk](QDialog& dialog) {
            shownDialogs.push_back(&dialog);
            return walk && walk(dialog);
        });
    }

    // Whether a change that left the document as it was may still be one
    // marked step (see Check).
    bool aStoreOfNothingIsAStep = false;

    // One change. Returns whether it changed the document; a change is
    // checked as one marked step (one undoable step where there is Undo).
    bool Check(const std::function<void()>& change, const std::function<void()>& prepare = nullptr,
               const std::string* what = nullptr) {
        if (prepare) prepare();
        SCOPED_TRACE(what != nullptr ? *what : std::string());
        const std::vector<uint8_t> file = SavedFile();
        EXPECT_FALSE(Marked()) << "saved, the document is no longer marked";
        const std::vector<uint8_t> before = DocumentState();
        const std::string outside = Outside();
        const int undos = UndoSteps();
        const std::function<void(bool)> also = AlsoCheck();
        change();
        QApplication::processEvents();
        // What the change drove, once it is known.
        SCOPED_TRACE(what != nullptr ? *what : std::string());
        if (checkOutside_) {
            EXPECT_EQ(Outside(), outside) << "nothing outside the document changed";
        }
        const bool changed = DocumentState() != before;
        if (also) also(changed);
        if (!changed) {
            // A command that stores what it holds whatever that is (a drawing
            // tool's release) may take its marked step though nothing changed.
            if (aStoreOfNothingIsAStep && Marked() && undos >= 0 && UndoSteps() == undos + 1) {
                Undo();
                return false;
            }
            EXPECT_FALSE(Marked()) << "nothing changed, nothing is marked";
            EXPECT_EQ(UndoSteps(), undos) << "nothing changed, no step";
            return false;
        }
        EXPECT_TRUE(Marked()) << "a change is marked";
        EXPECT_TRUE(ExitAsks()) << "Exit asks";
        if (undos < 0) {
            Restore();
            return true;
        }
        EXPECT_EQ(UndoSteps(), undos + 1) << "one step";
        Undo();
        EXPECT_EQ(DocumentState(), before) << "nothing else changed";
        EXPECT_EQ(SavedFile(), file) << "one Undo gives back the file from before the change";
        return true;
    }

    // The windows, found by triggering every action in each context.
    std::vector<TWalkedWindow> FindWindows() {
        std::vector<TWalkedWindow> found;
        std::set<std::string> names;
        // A window a context shows is walked in each context; one an
        // action opens, once.
        auto note = [&](QWidget* w, int context, const std::string& opener, bool modal) {
            const std::string name = WidgetName(w);
            if (declared.windowsNotWalked.count(name)) return;
            const std::string key = opener.empty() ? name + "@" + std::to_string(context) : name;
            if (names.insert(key).second) found.push_back({name, context, opener, modal});
        };
        const int contexts = Contexts();
        for (int context = 0; context < contexts; ++context) {
            ShowContext(context);
            for (QWidget* w : ShownWindows()) note(w, context, "", false);
            for (const std::string& action : Actions()) {
                ShowContext(context);
                const std::vector<uint8_t> before = DocumentState();
                AnswerDialogs([&](QDialog& dialog) {
                    note(&dialog, context, action, true);
                    return false;
                });
                std::set<QWidget*> shown;
                for (QWidget* w : ShownWindows()) shown.insert(w);
                if (!Run(action)) continue;
                // A window the action brought up is the action's; it goes
                // again, so that the next action's windows are its own.
                for (QWidget* w : ShownWindows())
                    if (!shown.count(w)) {
                        note(w, context, action, false);
                        w->hide();
                    }
                AnswerDialogs();
                TakeBack(before);
                if (!MainWindow()->isVisible()) MainWindow()->show();
            }
        }
        AnswerDialogs();
        return found;
    }

    // Walks each control of a window; the window is brought up anew for
    // each from the prepared document.
    void WalkWindow(const TWalkedWindow& window) {
        SCOPED_TRACE(window.Describe());
        const bool editing = !declared.windowsThatEditNoDocument.count(window.name);
        if (window.modal) {
            for (size_t i = 0;; ++i) {
                std::string control;
                bool reached = false, answered = false;
                const bool changed = Check([&] {
                    ShowContext(window.context);
                    AnswerDialogs([&](QDialog& dialog) {
                        if (reached || WidgetName(&dialog) != window.name) return false;
                        reached = true;
                        const std::vector<TDrive> controls = Drives(&dialog);
                        if (i >= controls.size()) {
                            dialog.reject();
                            return true;
                        }
                        control = DriveName(controls[i]);
                        const size_t shown = shownDialogs.size();
                        Drive(controls[i]);
                        answered = shownDialogs.size() > shown || dialog.result() != 0 || !dialog.isVisible();
                        if (dialog.isVisible()) {
                            if (editing) dialog.accept();
                            else dialog.reject();
                        }
                        return true;
                    });
                    Run(window.opener);
                    AnswerDialogs();
                }, nullptr, &control);
                if (control.empty()) break;
                Expect(window, control, changed, answered, editing);
            }
        } else {
            for (size_t i = 0;; ++i) {
                std::string control;
                bool answered = false;
                QWidget* w = nullptr;
                std::string what;
                const bool changed = Check([&] {
                    if (w == nullptr) return;
                    // The context has the focus again after the save.
                    if (window.opener.empty()) ShowContext(window.context);
                    const std::vector<TDrive> controls = Drives(w);
                    if (i >= controls.size()) return;
                    control = DriveName(controls[i]) + "#" + std::to_string(i);
                    const size_t shown = shownDialogs.size(), replies = Replies();
                    const std::vector<QWidget*> windows = ShownWindows();
                    Drive(controls[i]);
                    QApplication::processEvents();
                    // A dialog, a question, a box that says why or a window
                    // of its own (walked by itself) answered the control.
                    answered = shownDialogs.size() > shown || Replies() > replies || ShownWindows() != windows;
                }, [&] {
                    w = BringUp(window);
                    if (w == nullptr) return;
                    const std::vector<TDrive> controls = Drives(w);
                    if (i < controls.size()) what = DriveName(controls[i]) + " " + ClassName(controls[i].control);
                }, &what);
                if (control.empty()) break;
                Expect(window, control, changed, answered, editing);
            }
        }
    }

private:
    // A dialog opened past the program's hook is closed and named; a menu
    // a button pops up is closed (its actions are walked).
    void StartWalk() {
        AnswerDialogs();
        QObject::disconnect(&unhooked_, nullptr, nullptr, nullptr);
        QObject::connect(&unhooked_, &QTimer::timeout, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            for (const QPointer<QDialog>& d : shownDialogs)
                if (d == dialog) return;
            pastTheHook.insert(WidgetName(dialog) + " \"" + dialog->windowTitle().toStdString() + "\"");
            dialog->reject();
        });
        unhooked_.start(100);
    }
    void EndWalk() {
        unhooked_.stop();
        for (const std::string& d : pastTheHook) std::cout << "a dialog past the hook: " << d << "\n";
    }
    QWidget* BringUp(const TWalkedWindow& window) {
        ShowContext(window.context);
        if (!window.opener.empty() && !FindShown(window.name)) Run(window.opener);
        return FindShown(window.name);
    }
    QWidget* FindShown(const std::string& name) {
        for (QWidget* w : ShownWindows())
            if (WidgetName(w) == name) return w;
        return nullptr;
    }
    void Expect(const TWalkedWindow& window, const std::string& control, bool changed, bool answered, bool editing) {
        SCOPED_TRACE(control);
        const std::string bare = control.substr(0, control.find('#'));
        if (!editing) {
            EXPECT_FALSE(changed) << control << " changed the document in a window that edits none";
            return;
        }
        if (changed || answered) return;
        // Changed nothing: declared, with the reason.
        const std::map<std::string, std::string>& nothing = declared.controlsThatChangeNothing;
        const std::string inContext = window.name + "@" + std::to_string(window.context);
        bool prefix = false;
        for (const auto& d : nothing) {
            const std::string& key = d.first;
            prefix = prefix || (key.size() > 2 && key.back() == '*' && key[key.size() - 2] != '/' &&
                                (window.name + "/" + bare).rfind(key.substr(0, key.size() - 1), 0) == 0);
        }
        EXPECT_TRUE(prefix || nothing.count(window.name + "/" + bare) > 0 || nothing.count(inContext + "/" + bare) > 0 ||
                    (window.opener.empty() && nothing.count(inContext + "/*") > 0))
            << window.name << "/" << bare << " changed nothing and is not declared";
    }

    QTimer unhooked_;
    bool checkOutside_ = true;
};

}  // namespace winkit_test
