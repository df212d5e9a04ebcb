// The walk of every window the composer opens. The windows are found by
// triggering every action of the main window (its menus, its tool bars, the
// menus of its tools) in each kind of frame, with the dialog hook noting
// each dialog; in each window every widget with a user property or a
// change signal of its own is driven through its own API. Each change is
// one undoable step marked changed: X asks, one Undo gives back the file's
// bytes from before, and nothing else changed. A control that changes
// nothing is declared below with its reason. The same walk runs with the
// undo folder unwritable: every change is still marked and undoable, and
// the file's error is shown.
#include "composer/app/tests/main_form_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "composer/frames/bframe_property_form.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/app/format_commands.h"
#include "composer/frames/frame_commands.h"
#include "preview/simulator_form.h"
#include "signlink/schedlink_api.h"

namespace {

// Actions the walk does not trigger, with the reason.
const std::map<std::string, std::string> kNotTriggered = {
    {"Exit1", "closes the window: the walk asks Exit's question after every change"},
    {"MenuItemUndo", "the walk's own Undo"},
    {"English1", "switches the program's language"},
    {"French1", "switches the program's language"},
    {"Language1", "switches the program's language"},
    {"PelkGraphicCreator1", "starts a sibling program"},
    {"Pelk1", "starts a sibling program"},
    {"PelkFontEditor1", "starts a sibling program"},
    {"AutoConfiguration1", "searches the serial ports for a sign"},
    {"MenuItemManualDial", "dials the modem"},
    {"Update1", "asks the update source on the network"},
};

// Windows whose controls edit no message (they set up the program, talk
// to the sign or show something): each control there must change nothing.
// A modal one is answered Cancel after each control, so that nothing is
// sent or set up.
const std::map<std::string, std::string> kWindowsThatEditNoMessage = {
    {"AboutBox", "shows the program's version"},
    {"ExportFileForm", "exports the message's files"},
    {"ComportEditForm", "sets up the link"},
    {"NetConfigForm", "sets up the sign's network"},
    {"TelEditForm", "sets up the link"},
    {"PasswordForm", "changes the password"},
    {"PrefForm", "sets up the program"},
    {"FormShowLog", "shows the log"},
    {"MoreHotkeysForm", "sends or sets up hotkeys"},
    {"MediaBrowseForm", "browses media files"},
    {"ImportFontFileForm", "imports a font file"},
    {"ScheduleOnOffForm", "sends to the sign"},
    {"ScheduleRebootForm", "sends to the sign"},
    {"BrightnessLimiterForm", "sends to the sign"},
    {"ScheduleBrightnessForm", "sends to the sign"},
    {"UpdateSignForm", "sends to the sign"},
    {"DirectBrightnessEditForm", "sends to the sign"},
    {"TimeofdayBrightnessEditForm", "sends to the sign"},
    {"TemperatureEditForm", "sends to the sign"},
    {"GVAREditForm", "sends to the sign"},
    {"DateNameEditForm", "sends to the sign"},
};

// Windows that are not walked, with the reason.
const std::map<std::string, std::string> kWindowsNotWalked = {
    {"QuerySaveForm", "the save question before a new message: its answers save or replace the message "
                      "(the save tests walk it)"},
    {"ChangeSizeForm", "starts a message for another sign size (the sign size tests)"},
};

// Controls of editing windows that change nothing: "window/control" (the
// control by its object name, else its class), with the reason.
const std::map<std::string, std::string> kControlsThatChangeNothing = {
    {"MainForm1/FrameListBox", "selects frames in the inspector"},
    {"MainForm1/UpBtn", "moves the selection in the inspector"},
    {"MainForm1/FrameUpBtn", "scrolls the frame strip"},
    {"MainForm1/FrameDownBtn", "scrolls the frame strip"},
    {"MainForm1/ScrollBar1", "scrolls the frame strip"},
    {"MainForm1/PreviewButton", "plays the frame"},
    {"MainForm1/ToolPanel", "the tool panel's frame"},
    {"MainForm1/SpeedButton1", "New: a new message (the save tests)"},
    {"MainForm1/BButton", "on a frame that is already of its kind"},
    {"MainForm1/AButton", "on a frame that is already of its kind"},
    {"MainForm1/PButton", "on a frame that is already of its kind"},
    {"LogoSelectForm/ScrollBar1", "scrolls the pictures"},
    {"LogoSelectForm/BitBtn1", "opens a picture file to choose from"},
    {"LogoSelectForm/BitBtn2", "chooses for a frame that takes no picture"},
    {"LogoSelectForm/BitBtn3", "closes the window"},
    {"GraphicFrameItemEditForm/QRadioButton", "the choice already made"},
    {"GraphicFrameItemEditForm/SpeedButton1", "opens a picture to choose"},
    {"TokenSelectForm/TokenListBox", "chooses the token that OK inserts"},
    {"GVARSelectForm/GVARListBox", "chooses the variable that OK inserts"},
    {"MainForm1/ShadowColorCombo", "the shadow's colour of text without a shadow is not kept"},
    {"MainForm1/HotkeyButton*", "pops up the hotkey's menu, whose commands send or set up"},
    {"BFramePropertyForm/SpeedButton1", "the background is transparent already"},
    {"MainForm1@2/*", "a graphic frame takes no text cells: the tool panel changes nothing there"},
};

// "window/control" of a widget, its object name, else its class.
std::string NameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
}

// Whether the widget has a user property or a property with a change signal
// declared by its own classes (not by QWidget).
bool HasEditableProperty(const QWidget* w) {
    const QMetaObject* meta = w->metaObject();
    if (meta->userProperty().isValid()) return true;
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        if (meta->property(i).hasNotifySignal() && meta->property(i).isWritable()) return true;
    return false;
}

// The widgets of a window (not of windows within it) that take a change.
std::vector<QWidget*> Controls(QWidget* window) {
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

// Changes a control through its own API, as an operator's input would.
void Drive(QWidget* w) {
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

// A window the composer opened, and how to bring it up again.
struct TWindow {
    std::string name;
    int frame = 0;        // the frame selected
    std::string opener;   // the action that opened it; empty: the frame's selection did
    bool modal = false;
    std::string Describe() const {
        return name + " (frame " + std::to_string(frame) + (opener.empty() ? "" : ", " + opener) + ")";
    }
};

uint8_t NoSign(int32_t, const char*) { return 0; }

class ChangeWalkTest : public MainFormTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    static constexpr int kShards = 4;
    void SetUp() override {
        fixture.answers.assign(100000, TReportAnswer::Yes);
        SetColourDialogHook([](uint32_t& colour) {
            colour = colour == 0x00FF00 ? 0x0000FF : 0x00FF00;
            return true;
        });
        SetSendQelFileHandler(&NoSign);
        // Nothing runs outside: the font editor's wait returns at once.
        TFormatCommands::SetRunAndWaitHook([](const std::string&, const std::string&, const std::function<void()>&) {
            return false;
        });
        AnswerDialogs();
        // A dialog opened past the hook is closed and named.
        QObject::connect(&unhooked, &QTimer::timeout, [this] {
            // A menu a button pops up is closed: its actions are walked.
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog == nullptr) return;
            for (const QPointer<QDialog>& d : shownDialogs)
                if (d == dialog) return;
            pastTheHook.insert(NameOf(dialog) + " \"" + dialog->windowTitle().toStdString() + "\"");
            dialog->reject();
        });
        unhooked.start(100);
    }
    QTimer unhooked;
    std::set<std::string> pastTheHook;
    void TearDown() override {
        unhooked.stop();
        for (const std::string& d : pastTheHook) std::cout << "a dialog past the hook: " << d << "\n";
        SetColourDialogHook(nullptr);
        SetSendQelFileHandler(nullptr);
        TFormatCommands::SetRunAndWaitHook(nullptr);
        MainFormTest::TearDown();
    }
    // Dialogs are noted and answered: a font picked, any other cancelled.
    void AnswerDialogs(const std::function<bool(QDialog&)>& walk = nullptr) {
        SetModalHook([this, walk](QDialog& dialog) {
            fixture.dialogs.push_back(dialog.objectName().toStdString());
            shownDialogs.push_back(&dialog);
            if (walk && walk(dialog)) return dialog.result();
            if (auto* fonts = qobject_cast<QFontDialog*>(&dialog)) {
                fonts->setCurrentFont(QFont("Courier", 11));
                dialog.accept();
            } else {
                dialog.reject();
            }
            return dialog.result();
        });
    }
    std::vector<QPointer<QDialog>> shownDialogs;

    // The message the walk edits: a background frame (the first), a text
    // frame with text, a graphic frame with a text item.
    void Prepare() {
        holdTimer1 = true;
        TSignGeometry g = TComposerFixture::DefaultGeometry();
        g.colorMode = 4;
        WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(g, {}));
        Start();
        Trigger("AddAFrame1");
        TypeText("AB");
        Trigger("AddAFrame1");
        EXPECT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
        Current()->RefreshTools();
        form->EditTools().TimerTimer();
        form->EditTools().GraphicItemEditForm().NewTextBtnClick();
        // The background frame's text, for its colours and styles.
        form->SelectFrame(0);
        TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
        property.SetFrame(MessageDocument().frames.at(0).get());
        property.TextEdit()->setFocus();
        QTest::keyClicks(property.TextEdit(), "HELLO");
        QTest::keyClick(property.TextEdit(), Qt::Key_Home);
        property.TextEdit()->selectAll();
        // The previews play at once.
        for (TSimulatorForm* simulator : form->findChildren<TSimulatorForm*>()) {
            TSimulatorHooks& hooks = simulator->Engine().Hooks();
            auto now = std::make_shared<uint64_t>(0);
            hooks.clock = [now] { return *now += 1000; };
        }
        if (std::get<1>(GetParam())) {
            // The undo folder taken by a file.
            std::string undo = form->Undo().UndoFolder();
            undo.pop_back();
            std::filesystem::remove_all(undo);
            WriteFileAtomic(undo, std::vector<uint8_t>{'x'});
        }
    }
    // Selects a frame as the operator would and lets the tools follow it.
    void ShowFrame(int index) {
        form->SelectFrame(std::min<int>(index, static_cast<int>(MessageDocument().frames.size()) - 1));
        Current()->setFocus();
        Current()->RefreshTools();
        if (TGraphicFrameEditor* editor = Current()->GraphicEditor())
            if (editor->Selected() == nullptr && editor->ItemList()->Count() > 0)
                editor->Select(editor->ItemList()->Items(0));
        EWorkBuffer& grid = EditorState().grid;
        if (EditorState().CurrentFrame()->type != kFrameBackground && grid.count[0] > 0) {
            grid.currentLine = 0;
            grid.selection.startLine = grid.selection.endLine = 0;
            grid.selection.startCell = 0;
            grid.selection.endCell = 1;
        }
        form->EditTools().TimerTimer();
        form->EditTools().GraphicItemEditForm().TimerTimer();
        QApplication::processEvents();
    }
    // Every action of the main window and its tools, and every button of
    // its tool bars, by a name that finds it again.
    std::vector<std::string> Actions() {
        std::vector<std::string> names;
        for (QAction* a : form->findChildren<QAction*>())
            if (!a->isSeparator() && a->menu() == nullptr && !a->objectName().isEmpty() &&
                !kNotTriggered.count(a->objectName().toStdString()))
                names.push_back(a->objectName().toStdString());
        for (QToolBar* bar : form->findChildren<QToolBar*>())
            if (bar->window() == form.get())
                for (QAbstractButton* b : bar->findChildren<QAbstractButton*>())
                    if (!b->objectName().isEmpty() && !kNotTriggered.count(b->objectName().toStdString()))
                        names.push_back(b->objectName().toStdString());
        return names;
    }
    // Runs an action or a tool bar's button found by its name; false when
    // it is not there or not enabled now.
    bool Run(const std::string& name) {
        const QString n = QString::fromStdString(name);
        for (QAction* a : form->findChildren<QAction*>(n))
            if (a->isEnabled()) {
                a->trigger();
                QApplication::processEvents();
                return true;
            }
        for (QToolBar* bar : form->findChildren<QToolBar*>())
            for (QAbstractButton* b : bar->findChildren<QAbstractButton*>(n))
                if (bar->window() == form.get() && b->isEnabled() && b->isVisible()) {
                    b->click();
                    QApplication::processEvents();
                    return true;
                }
        return false;
    }
    std::vector<QWidget*> ShownWindows() {
        std::vector<QWidget*> shown;
        std::map<std::string, QWidget*> byName;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w) && (w == form.get() || form->isAncestorOf(w) ||
                                                               w->parentWidget() != nullptr))
                byName[NameOf(w)] = w;
        for (const auto& named : byName) shown.push_back(named.second);
        return shown;
    }
    // Takes back whatever a run changed, so that the next starts from the
    // prepared message.
    void TakeBack(const std::vector<uint8_t>& before) {
        for (int i = 0; i < 8 && Snapshot() != before && form->Undo().count > 0; ++i) Trigger("MenuItemUndo");
    }

    // The windows, found by triggering every action in each frame.
    std::vector<TWindow> FindWindows() {
        std::vector<TWindow> found;
        std::set<std::string> names;
        // A window the frame's selection shows is walked in each kind of
        // frame; one an action opens, once.
        auto note = [&](QWidget* w, int frame, const std::string& opener, bool modal) {
            const std::string name = NameOf(w);
            if (kWindowsNotWalked.count(name)) return;
            const std::string key = opener.empty() ? name + "@" + std::to_string(frame) : name;
            if (names.insert(key).second) found.push_back({name, frame, opener, modal});
        };
        const int frames = static_cast<int>(MessageDocument().frames.size());
        for (int frame = 0; frame < frames; ++frame) {
            ShowFrame(frame);
            for (QWidget* w : ShownWindows()) note(w, frame, "", false);
            for (const std::string& action : Actions()) {
                ShowFrame(frame);
                const std::vector<uint8_t> before = Snapshot();
                AnswerDialogs([&](QDialog& dialog) {
                    note(&dialog, frame, action, true);
                    return false;
                });
                std::set<QWidget*> shown;
                for (QWidget* w : ShownWindows()) shown.insert(w);
                if (!Run(action)) continue;
                // A window the action brought up is the action's; it goes
                // again, so that the next action's windows are its own.
                for (QWidget* w : ShownWindows())
                    if (!shown.count(w)) {
                        note(w, frame, action, false);
                        w->hide();
                    }
                AnswerDialogs();
                TakeBack(before);
                if (!form->isVisible()) form->show();
            }
        }
        AnswerDialogs();
        return found;
    }

    // Saves the message into its file and gives the file's bytes.
    std::vector<uint8_t> SavedBytes() {
        if (!std::filesystem::exists(form->CurrentFileName())) fixture.fileNames.push_back(fixture.folder + "ROAD");
        EXPECT_TRUE(form->Save1Click()) << form->CurrentFileName();
        return ReadBytes(form->CurrentFileName());
    }

    // One change. Returns whether it changed the message; a change is
    // checked as one marked undoable step.
    bool Check(const std::function<void()>& change, const std::function<void()>& prepare = nullptr,
               const std::string* what = nullptr) {
        if (prepare) prepare();
        SCOPED_TRACE(what != nullptr ? *what : std::string());
        const std::vector<uint8_t> file = SavedBytes();
        EXPECT_FALSE(form->MessageChanged());
        const std::vector<uint8_t> before = Snapshot();
        const int undos = form->Undo().count;
        const int offRoad = form->Undo().offRoadChanges;
        const size_t messages = fixture.messages.size();
        change();
        QApplication::processEvents();
        EXPECT_EQ(form->Undo().offRoadChanges, offRoad) << "the change goes by the road";
        if (Snapshot() == before) {
            EXPECT_FALSE(form->MessageChanged()) << "nothing changed, nothing is marked";
            EXPECT_EQ(form->Undo().count, undos) << "nothing changed, no step";
            return false;
        }
        EXPECT_TRUE(form->MessageChanged()) << "a change is marked";
        EXPECT_TRUE(CloseAsks()) << "Exit asks";
        EXPECT_EQ(form->Undo().count, undos + 1) << "one step";
        if (std::get<1>(GetParam())) {
            bool shown = false;
            for (size_t i = messages; i < fixture.messages.size(); ++i)
                shown = shown || fixture.messages[i].text.find("UNDO") != std::string::npos;
            EXPECT_TRUE(shown) << "the undo file's error is shown";
        }
        Trigger("MenuItemUndo");
        EXPECT_EQ(Snapshot(), before) << "nothing else changed";
        EXPECT_EQ(SavedBytes(), file) << "one Undo gives back the file from before the change";
        return true;
    }

    // Walks each control of a window; the window is brought up anew for
    // each from the prepared message.
    void WalkWindow(const TWindow& window) {
        SCOPED_TRACE(window.Describe());
        const auto edits = kWindowsThatEditNoMessage.find(window.name);
        const bool editing = edits == kWindowsThatEditNoMessage.end();
        if (window.modal) {
            for (size_t i = 0;; ++i) {
                std::string control;
                bool reached = false, answered = false;
                const bool changed = Check([&] {
                    ShowFrame(window.frame);
                    AnswerDialogs([&](QDialog& dialog) {
                        if (reached || NameOf(&dialog) != window.name) return false;
                        reached = true;
                        const std::vector<QWidget*> controls = Controls(&dialog);
                        if (i >= controls.size()) {
                            dialog.reject();
                            return true;
                        }
                        control = NameOf(controls[i]);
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
                });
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
                    // The frame has the focus again after the save.
                    if (window.opener.empty()) ShowFrame(window.frame);
                    const std::vector<QWidget*> controls = Controls(w);
                    if (i >= controls.size()) return;
                    control = NameOf(controls[i]) + "#" + std::to_string(i);
                    const size_t shown = shownDialogs.size(), questions = fixture.questions.size(),
                                 messages = fixture.messages.size();
                    const std::vector<QWidget*> windows = ShownWindows();
                    Drive(controls[i]);
                    QApplication::processEvents();
                    // A dialog, a question, a box that says why or a window
                    // of its own (walked by itself) answered the control.
                    answered = shownDialogs.size() > shown || fixture.questions.size() > questions ||
                               fixture.messages.size() > messages || ShownWindows() != windows;
                }, [&] {
                    w = BringUp(window);
                    if (w == nullptr) return;
                    const std::vector<QWidget*> controls = Controls(w);
                    if (i < controls.size()) what = NameOf(controls[i]) + " " + controls[i]->metaObject()->className();
                }, &what);
                if (control.empty()) break;
                Expect(window, control, changed, answered, editing);
            }
        }
    }
    QWidget* BringUp(const TWindow& window) {
        ShowFrame(window.frame);
        if (!window.opener.empty() && !FindShown(window.name)) Run(window.opener);
        return FindShown(window.name);
    }
    QWidget* FindShown(const std::string& name) {
        for (QWidget* w : ShownWindows())
            if (NameOf(w) == name) return w;
        return nullptr;
    }
    void Expect(const TWindow& window, std::string control, bool changed, bool answered, bool editing) {
        SCOPED_TRACE(control);
        const size_t hash = control.find('#');
        const std::string bare = control.substr(0, hash);
        if (!editing) {
            EXPECT_FALSE(changed) << control << " changed the message in a window that edits none";
            return;
        }
        if (changed || answered) return;
        // Changed nothing: declared, with the reason.
        const std::string inFrame = window.name + "@" + std::to_string(window.frame);
        bool prefix = false;
        for (const auto& declared : kControlsThatChangeNothing) {
            const std::string& key = declared.first;
            prefix = prefix || (key.size() > 2 && key.back() == '*' && key[key.size() - 2] != '/' &&
                                (window.name + "/" + bare).rfind(key.substr(0, key.size() - 1), 0) == 0);
        }
        EXPECT_TRUE(prefix || kControlsThatChangeNothing.count(window.name + "/" + bare) > 0 ||
                    kControlsThatChangeNothing.count(inFrame + "/" + bare) > 0 ||
                    (window.opener.empty() && kControlsThatChangeNothing.count(inFrame + "/*") > 0))
            << window.name << "/" << bare << " changed nothing and is not declared";
    }
};

TEST_P(ChangeWalkTest, EveryControlOfEveryWindowIsOneMarkedUndoableStep) {
    Prepare();
    const std::vector<TWindow> windows = FindWindows();
    std::string list;
    for (const TWindow& w : windows) list += w.Describe() + "\n";
    std::cout << "The windows:\n" << list;
    // The windows of a shard.
    const int shard = std::get<0>(GetParam());
    for (size_t i = 0; i < windows.size(); ++i)
        if (static_cast<int>(i % kShards) == shard) WalkWindow(windows[i]);
    EXPECT_GT(windows.size(), 3u) << list;
}

INSTANTIATE_TEST_SUITE_P(Windows, ChangeWalkTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "Part" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "UndoFolderUnwritable" : "");
                         });

}  // namespace
