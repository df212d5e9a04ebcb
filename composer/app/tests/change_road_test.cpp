// Every control of the composer's editing windows and every command of its
// editing menus changes the message as one undoable step marked changed:
// after it X asks before the change is lost, and one Undo gives back the
// file's bytes from before that change, and only that change. A control
// that changes nothing leaves neither a step nor a mark. The walk finds the
// controls itself; only controls that show or run something without editing
// carry the property "notAnEdit" and are left out.
#include "composer/app/tests/main_form_fixture.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <filesystem>
#include <functional>

#include "composer/frames/bframe_property_form.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "model/background_frame.h"

namespace {

class ChangeRoadTest : public MainFormTest {
protected:
    void SetUp() override {
        // Questions are answered Yes, colours are chosen, fonts picked:
        // each control gets to make its change.
        fixture.answers.assign(1000, TReportAnswer::Yes);
        SetColourDialogHook([](uint32_t& colour) {
            colour = colour == 0x00FF00 ? 0x0000FF : 0x00FF00;
            return true;
        });
        SetModalHook([this](QDialog& dialog) {
            fixture.dialogs.push_back(dialog.objectName().toStdString());
            if (auto* fonts = qobject_cast<QFontDialog*>(&dialog)) {
                fonts->setCurrentFont(QFont("Courier", 11));
                dialog.accept();
            } else {
                dialog.reject();
            }
            return dialog.result();
        });
    }
    void TearDown() override {
        SetColourDialogHook(nullptr);
        MainFormTest::TearDown();
    }
    // What the walks poked that changed nothing, for the report of a walk
    // that changed nothing at all.
    std::string unchanged;
    // A graphic frame after the current one; its tool window.
    TGraphicFrameItemEditForm& AddGraphicFrame() {
        Trigger("AddAFrame1");
        EXPECT_TRUE(EditorState().CurrentFrame()->MakeGraphicFrame());
        Current()->RefreshTools();
        form->EditTools().TimerTimer();
        return form->EditTools().GraphicItemEditForm();
    }
    void StartFourColourSign() {
        TSignGeometry g = TComposerFixture::DefaultGeometry();
        g.colorMode = 4;
        WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(g, {}));
        Start();
    }
    // Saves the message into its file and gives the file's bytes.
    std::vector<uint8_t> SavedBytes() {
        // The first save asks for the name.
        if (!std::filesystem::exists(form->CurrentFileName())) fixture.fileNames.push_back(fixture.folder + "ROAD");
        fixture.messages.clear();
        EXPECT_TRUE(form->Save1Click()) << form->CurrentFileName();
        return ReadBytes(form->CurrentFileName());
    }

    // One change through a control or a command. Returns whether it
    // changed the message.
    bool Check(const std::string& what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        const std::vector<uint8_t> file = SavedBytes();
        EXPECT_FALSE(form->MessageChanged());
        const std::vector<uint8_t> before = Snapshot();
        const int undos = form->Undo().count;
        const int offRoad = form->Undo().offRoadChanges;
        change();
        QApplication::processEvents();
        EXPECT_EQ(form->Undo().offRoadChanges, offRoad) << "the change goes by the road";
        if (Snapshot() == before) {
            EXPECT_FALSE(form->MessageChanged()) << "nothing changed, nothing is marked";
            EXPECT_EQ(form->Undo().count, undos) << "nothing changed, no step";
            return false;
        }
        EXPECT_TRUE(form->MessageChanged());
        EXPECT_TRUE(CloseAsks());
        EXPECT_EQ(form->Undo().count, undos + 1) << "one step";
        Trigger("MenuItemUndo");
        EXPECT_EQ(SavedBytes(), file) << "one Undo gives back the file from before the change";
        return true;
    }

    // The editable controls of a window, found in it.
    static std::vector<QWidget*> Controls(QWidget* window) {
        std::vector<QWidget*> found;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || !w->isEnabled() || w->property("notAnEdit").toBool()) continue;
            // The line edit inside a spin box or a combo box is its box's.
            if (qobject_cast<QLineEdit*>(w) &&
                (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<EFunBox*>(w) || w->property("line").isValid())
                found.push_back(w);
        }
        return found;
    }
    // Changes a control as an operator does.
    static void Poke(QWidget* w) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            const QString was = spin->text();
            spin->stepUp();
            if (spin->text() == was) spin->stepDown();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable()) {
                combo->setEditText(combo->currentText() + "X");
            } else if (combo->count() > 1) {
                const int next = (combo->currentIndex() + 1) % combo->count();
                combo->setCurrentIndex(next);
                Q_EMIT combo->activated(next);
            }
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w)) {
            w->setFocus();
            QTest::keyClicks(w, "Q");
        } else {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        }
    }
    // Walks every editable control of the window that show() brings up,
    // each from the state prepare() makes. True when any changed.
    bool Walk(const std::string& name, const std::function<QWidget*()>& show) {
        bool any = false;
        for (size_t i = 0;; ++i) {
            const std::vector<QWidget*> controls = Controls(show());
            if (i >= controls.size()) break;
            QWidget* control = controls[i];
            const std::string what = name + " " + control->metaObject()->className() + " " +
                                     control->objectName().toStdString() + " #" + std::to_string(i);
            if (Check(what, [control] { Poke(control); }))
                any = true;
            else
                unchanged += what + "\n";
        }
        return any;
    }
    // Triggers every action of the menus but Undo itself, each from the
    // state prepare() makes; the menus are read again for each (Undo may
    // make a window's menu anew).
    bool WalkActions(const std::string& name, const std::function<QList<QAction*>()>& prepare) {
        bool any = false;
        for (qsizetype i = 0;; ++i) {
            const QList<QAction*> actions = prepare();
            if (i >= actions.size()) break;
            QAction* action = actions[i];
            if (action->isSeparator() || action->menu() || action->objectName() == "MenuItemUndo" ||
                action->property("notAnEdit").toBool() || !action->isEnabled())
                continue;
            const std::string what = name + " " + action->objectName().toStdString() + " " + action->text().toStdString();
            if (Check(what, [action] { action->trigger(); }))
                any = true;
            else
                unchanged += what + "\n";
        }
        return any;
    }
};

TEST_F(ChangeRoadTest, EveryEditingControlAndCommandIsOneMarkedUndoableStep) {
    holdTimer1 = true;
    StartFourColourSign();
    // A background frame (the first), a text frame with text, a graphic
    // frame with a text item.
    Trigger("AddAFrame1");
    TypeText("AB");
    TGraphicFrameItemEditForm& items = AddGraphicFrame();
    items.NewTextBtnClick();

    auto background = [this]() -> QWidget* {
        form->SelectFrame(0);
        TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
        property.SetFrame(MessageDocument().frames.at(0).get());
        property.show();
        return &property;
    };
    EXPECT_TRUE(Walk("BFrame Property", background));

    auto frameTools = [this](int index) {
        return [this, index]() -> QWidget* {
            form->SelectFrame(index);
            Current()->RefreshTools();
            return Current();
        };
    };
    for (int index : {0, 1, 2}) Walk("frame " + std::to_string(index), frameTools(index));

    auto graphic = [this, &items]() -> QWidget* {
        form->SelectFrame(2);
        Current()->setFocus();
        TGraphicFrameEditor* editor = Current()->GraphicEditor();
        if (editor->Selected() == nullptr && editor->ItemList()->Count() > 0)
            editor->Select(editor->ItemList()->Items(0));
        form->EditTools().TimerTimer();
        items.show();
        items.TimerTimer();
        return &items;
    };
    EXPECT_TRUE(Walk("Graphic Frame", graphic));
    EXPECT_TRUE(WalkActions("graphic item menu", [this, &graphic] {
        graphic();
        return Current()->GraphicEditor()->PopupMenu()->actions();
    }));
    // The graphic frame's items dragged with the mouse: one step a drag.
    EXPECT_TRUE(Check("graphic item drag", [this, &graphic] {
        graphic();
        TGraphicFrameEditor* editor = Current()->GraphicEditor();
        EGraphicFrameItem* item = editor->Selected();
        ASSERT_NE(item, nullptr);
        const int sx = form->PixelScaleX(), sy = form->PixelScaleY();
        const QPoint from((item->x + 1) * sx, (item->y + 1) * sy);
        QTest::mouseMove(editor, from);
        QTest::mousePress(editor, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 3; ++step) QTest::mouseMove(editor, from + QPoint(step * sx, step * sy));
        QTest::mouseRelease(editor, Qt::LeftButton, {}, from + QPoint(3 * sx, 3 * sy));
    }));

    auto textTools = [this]() -> QWidget* {
        form->SelectFrame(1);
        EWorkBuffer& grid = EditorState().grid;
        grid.currentLine = 0;
        grid.selection.startLine = grid.selection.endLine = 0;
        grid.selection.startCell = 0;
        grid.selection.endCell = 1;
        return &form->FormatCommands().ToolPanel();
    };
    EXPECT_TRUE(Walk("text tools", textTools));

    TFrameSelectForm& inspector = form->EditTools().FrameSelectForm();
    auto selectInInspector = [this, &inspector]() -> QWidget* {
        // The inspector sits in a dock of the main window.
        inspector.parentWidget()->show();
        inspector.show();
        inspector.UpdateFrameList();
        inspector.FrameListBox()->clearSelection();
        inspector.FrameListBox()->setCurrentRow(1);
        inspector.FrameListBox()->item(1)->setSelected(true);
        return &inspector;
    };
    selectInInspector();
    inspector.CopyFrames();
    EXPECT_TRUE(Walk("Frame Inspector", selectInInspector)) << unchanged;
    EXPECT_TRUE(WalkActions("Frame Inspector menu", [&inspector, &selectInInspector] {
        selectInInspector();
        return inspector.findChild<QMenuBar*>()->actions().front()->menu()->actions();
    }));

    // The Edit and Frame menus, and the commands the window carries
    // (shortcuts without a menu item).
    EXPECT_TRUE(WalkActions("menu", [this, &textTools] {
        textTools();
        QList<QAction*> commands = form->EditMenu()->actions();
        for (QAction* entry : form->menuBar()->actions())
            if (entry->menu() && entry->menu()->actions().contains(form->findChild<QAction*>("AddFrame1")))
                commands += entry->menu()->actions();
        commands += form->actions();
        return commands;
    }));

    // File > Merge: the frames of another message of this sign come in.
    SavedBytes();
    const std::filesystem::path road = form->CurrentFileName();
    const std::string other = fixture.folder + "OTHER" + road.extension().string();
    std::filesystem::copy_file(road, other, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(Check("File > Merge", [this, &other] {
        fixture.fileNames.push_back(other);
        Trigger("Merge1");
    }));
}

// Ctrl+Z in a side window's text box is the composer's Undo: it takes back
// the last change of the message alone, not the box's own run of typing.
TEST_F(ChangeRoadTest, CtrlZInASideWindowsTextTakesBackTheLastChangeAlone) {
    holdTimer1 = true;
    StartFourColourSign();
    TGraphicFrameItemEditForm& items = AddGraphicFrame();
    items.NewTextBtnClick();
    items.TimerTimer();
    struct TBox {
        const char* window;
        std::function<QPlainTextEdit*()> show;
    };
    const std::vector<TBox> boxes = {
        {"BFrame Property",
         [this] {
             form->SelectFrame(0);
             TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
             property.SetFrame(MessageDocument().frames.at(0).get());
             property.show();
             return property.TextEdit();
         }},
        {"Graphic Frame",
         [this, &items] {
             form->SelectFrame(1);
             Current()->setFocus();
             TGraphicFrameEditor* editor = Current()->GraphicEditor();
             if (editor->Selected() == nullptr) editor->Select(editor->ItemList()->Items(0));
             form->EditTools().TimerTimer();
             items.show();
             items.TimerTimer();
             return items.TextEdit();
         }},
    };
    for (const TBox& box : boxes) {
        SCOPED_TRACE(box.window);
        QPlainTextEdit* text = box.show();
        text->setFocus();
        QTest::keyClicks(text, "HELLOX");
        const std::vector<uint8_t> before = Snapshot();
        const QString shown = text->toPlainText();
        const int undos = form->Undo().count;
        QTest::keyClicks(text, "Y");
        ASSERT_EQ(form->Undo().count, undos + 1);
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(form->Undo().count, undos);
        text = box.show();
        EXPECT_EQ(text->toPlainText(), shown);
        // Redo is no command of the composer: it changes nothing.
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(form->Undo().count, undos);
    }
}

// Typing in a fixed frame widens the text frames after it; one Undo takes
// the typing back in all of them.
TEST_F(ChangeRoadTest, UndoOfTypingInAFixedFrameTakesBackTheOffsetsOfTheFramesAfterIt) {
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    form->findChild<QToolButton*>("FixBtn")->click();
    ASSERT_EQ(EditorState().CurrentFrame()->type, kFrameFixed);
    // A frame added after a fixed frame starts where its text ends.
    Trigger("AddFrame1");
    form->SelectFrame(1);
    const std::vector<uint8_t> before = Snapshot();
    const int16_t offset = MessageDocument().frames[2]->fixedOffset;
    TypeText("W");
    ASSERT_NE(MessageDocument().frames[2]->fixedOffset, offset);
    Trigger("MenuItemUndo");
    EXPECT_EQ(MessageDocument().frames[2]->fixedOffset, offset);
    EXPECT_EQ(LineText(1, 0), "A");
    EXPECT_EQ(Snapshot(), before);
}

// The item editor over a graphic frame is made anew when Undo reads the
// frame's record again: it holds no item of the record that went.
TEST_F(ChangeRoadTest, AfterUndoTheGraphicItemEditorHoldsOnlyTheRestoredItems) {
    holdTimer1 = true;
    StartFourColourSign();
    TGraphicFrameItemEditForm& items = AddGraphicFrame();
    EFrame* frame = EditorState().CurrentFrame();
    // A step of the frame with no items, then an item.
    form->Undo().SaveFrame(EditorState());
    items.NewTextBtnClick();
    ASSERT_EQ(frame->items->Count(), 1);
    Trigger("MenuItemUndo");
    ASSERT_EQ(MessageDocument().frames[1]->type, kFrameGraphic) << "Undo takes back the item, not the graphic frame";
    TGraphicFrameEditor* editor = Current()->GraphicEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ItemList(), MessageDocument().frames[1]->items.get());
    EXPECT_EQ(editor->ItemList()->Count(), 0);
    EXPECT_EQ(editor->Selected(), nullptr);
    // A drag where the item and its handle were changes nothing.
    const QPoint at(4 * form->PixelScaleX(), 4 * form->PixelScaleY());
    QTest::mousePress(editor, Qt::LeftButton, {}, at);
    QTest::mouseMove(editor, at + QPoint(form->PixelScaleX() * 2, 0));
    QTest::mouseRelease(editor, Qt::LeftButton, {}, at + QPoint(form->PixelScaleX() * 2, 0));
    EXPECT_EQ(MessageDocument().frames[1]->items->Count(), 0);
}

// A key that changes no text of a graphic item (End) leaves the saved
// message unmarked.
TEST_F(ChangeRoadTest, AKeyThatChangesNoGraphicTextLeavesTheMessageUnmarked) {
    holdTimer1 = true;
    StartFourColourSign();
    TGraphicFrameItemEditForm& items = AddGraphicFrame();
    items.NewTextBtnClick();
    items.TimerTimer();
    SavedBytes();
    const int undos = form->Undo().count;
    items.TextEdit()->setFocus();
    QTest::keyClick(items.TextEdit(), Qt::Key_End);
    EXPECT_FALSE(form->MessageChanged());
    EXPECT_EQ(form->Undo().count, undos);
    QTest::keyClick(items.TextEdit(), Qt::Key_Z);
    EXPECT_TRUE(form->MessageChanged());
    EXPECT_EQ(form->Undo().count, undos + 1);
}

// Frames copied on a sign of another size or colours are not pasted: the
// operator is told why, and the message stays as it was.
TEST_F(ChangeRoadTest, FramesOfAnotherSignAreNotPasted) {
    Start();
    form->AdoptSignGeometry(253, 128, 32);
    form->StartNewMessage();
    Trigger("AddAFrame1");
    TypeText("BIG");
    TFrameSelectForm& inspector = form->EditTools().FrameSelectForm();
    inspector.show();
    inspector.UpdateFrameList();
    inspector.FrameListBox()->item(1)->setSelected(true);
    inspector.CopyFrames();
    form->AdoptSignGeometry(253, 80, 16);
    form->StartNewMessage();
    SavedBytes();
    const std::vector<uint8_t> before = Snapshot();
    const int undos = form->Undo().count;
    fixture.messages.clear();
    inspector.UpdateFrameList();
    inspector.PasteFrames();
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_NE(fixture.messages[0].text.find("32 X 128"), std::string::npos) << fixture.messages[0].text;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(form->Undo().count, undos);
    EXPECT_FALSE(form->MessageChanged());
    // On a sign of the same size they are pasted.
    form->AdoptSignGeometry(253, 128, 32);
    form->StartNewMessage();
    const size_t frames = MessageDocument().frames.size();
    inspector.UpdateFrameList();
    inspector.PasteFrames();
    EXPECT_EQ(MessageDocument().frames.size(), frames + 1);
}

}  // namespace
