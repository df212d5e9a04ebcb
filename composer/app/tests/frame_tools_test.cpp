// A frame's tools by the kind of frame, the position list and the back-logo
// animation, Cut and Undo, the picture uses of deleted logo cells, and the
// text tools that follow the caret and take the selection back.
#include "main_form_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>

#include "composer/frames/bframe_logo_select_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/frame_select_form.h"
#include "composer/frames/function_form.h"
#include "composer/frames/fun_box.h"
#include "composer/frames/gvar_select_form.h"
#include "composer/text/text_attributes.h"
#include "model/animation.h"
#include "window_checks.h"

namespace {

// What a frame control shows of its tools: A, B, how many of the four
// back-logo controls, the function box, any split button.
struct TToolsShown {
    bool a, b;
    int backLogo;
    bool funBox, splits;
    bool operator==(const TToolsShown& o) const {
        return a == o.a && b == o.b && backLogo == o.backLogo && funBox == o.funBox && splits == o.splits;
    }
};

std::ostream& operator<<(std::ostream& out, const TToolsShown& t) {
    return out << "A " << t.a << " B " << t.b << " back-logo " << t.backLogo << " functions " << t.funBox << " splits "
               << t.splits;
}

TToolsShown ToolsShown(EFrameControl* c) {
    auto shown = [c](QWidget* w) { return w->isVisibleTo(c); };
    int backLogo = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{c->BKButton(), c->SpeedLabel(), c->SpeedUpDown(), c->PositionList()})
        backLogo += shown(w) ? 1 : 0;
    bool splits = false;
    for (QToolButton* b : c->findChildren<QToolButton*>("SplitButton")) splits = splits || shown(b);
    return {shown(c->AButton()), shown(c->BButton()), backLogo, shown(c->FunBox()), splits};
}

class FrameToolsTest : public MainFormTest {
protected:
    TToolPanel& Panel() { return form->FormatCommands().ToolPanel(); }
    void Activate() {
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
    }
    // The edit commands follow the selection within a moment, as a person
    // sees them in the menu.
    void WaitForCommand(const char* name) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->findChild<QAction*>(name)->isEnabled(); }, 60000)) << name;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Current(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // The built-in item the font list shows.
    TFontListItem ShownFont() {
        const std::string name = Panel().FontComboBox()->currentText().toStdString();
        for (const TFontListItem& item : BuiltInFontItems(false))
            if (item.name == name) return item;
        ADD_FAILURE() << "no built-in font shown: " << name;
        return {};
    }
    void ChooseFont(const char* name) {
        const int index = Panel().FontComboBox()->findText(name);
        ASSERT_GE(index, 0) << name;
        Panel().FontComboBox()->setCurrentIndex(index);
    }
    // The typed character and the boxes agree: font list and foreground.
    void ExpectBoxesShow(const ETextCell& cell, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Panel().ForeBox()->Colour() == static_cast<uint32_t>(cell.charColors >> 32); }, 60000));
        const TFontListItem shown = ShownFont();
        const int mode = (cell.flags & kFlagSpecialFont1) ? 1 : (cell.flags & kFlagSpecialFont5) ? 2 : 0;
        EXPECT_EQ(shown.autoSize, mode);
        if (mode == 0) {
            EXPECT_EQ(shown.code, cell.FontNumber());
        }
    }
    // A click behind the end of the bottom line puts the caret there.
    void ClickBottomLineEnd() {
        const QRect area = Current()->DrawingArea();
        QTest::mouseClick(Current(), Qt::LeftButton, {}, QPoint(area.right() - 2, area.bottom() - 2));
        QApplication::processEvents();
    }
    static const ETextCell& CellAt(int line, int cell) {
        return EditorState().grid.cells[static_cast<size_t>(line)][static_cast<size_t>(cell)];
    }
};


// Picks an entry of a dropped-down list with a click, as a person does. The
// list takes no click within a double-click time of dropping down (a timer
// of its own, which a busy machine may run late): the click is repeated
// until the list has closed.
bool ClickListEntry(QAbstractItemView* view, const QModelIndex& entry) {
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    return QTest::qWaitFor(
        [&] {
            if (view->isVisible()) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
            return !view->isVisible();
        },
        60000);
}
}  // namespace

TEST_F(FrameToolsTest, EachKindOfFrameShowsItsOwnToolsAndACallFrameKeepsA) {
    Start();
    EMessageDocument& doc = MessageDocument();
    Trigger("AddAFrame1");
    TypeText("text");
    Trigger("AddAFrame1");
    ASSERT_TRUE(EditorState().CurrentFrame()->MakeCallFrame("SUBA", 3, doc.subFiles));
    EditorState().Reload();
    Trigger("AddAFrame1");
    {
        EFrame* frame = EditorState().CurrentFrame();
        const int slot = doc.animations.Add(std::make_unique<ANIMA>());
        EWorkBuffer grid;
        grid.Clear();
        ETextCell cell;
        cell.code = kCellAnimation;
        cell.color = static_cast<uint8_t>(slot);
        grid.cells[static_cast<size_t>(grid.LineCount() - 1)][0] = cell;
        grid.count[static_cast<size_t>(grid.LineCount() - 1)] = 1;
        frame->message.FromWorkBuffer(grid);
        frame->type = kFrameAnimation;
        EditorState().Reload();
    }
    // The frames as a message file gives them back.
    SaveAndOpenAgain(fixture.folder + "kinds.S8B");
    ASSERT_EQ(doc.frames.size(), 4u);
    ASSERT_EQ(doc.frames[2]->type, kFrameCall);
    ASSERT_EQ(doc.frames[3]->type, kFrameAnimation);
    const struct {
        int frame;
        TToolsShown shown;
    } rows[] = {
        {0, {true, true, 4, true, false}},    // background frame
        {1, {true, true, 4, true, true}},     // text frame
        {2, {true, false, 0, false, false}},  // call frame: A makes it a text frame again
        {3, {false, false, 0, false, false}}, // animation frame
    };
    for (const auto& row : rows) EXPECT_EQ(ToolsShown(form->FrameControl(row.frame)), row.shown) << "frame " << row.frame;

    // A on the call frame asks, then gives a text frame with every tool.
    EFrameControl* call = form->FrameControl(2);
    doc.frames[2]->logoPosition = 1;
    doc.frames[2]->logoSpeed = 60;
    fixture.answers.push_back(TReportAnswer::Yes);
    call->AButton()->click();
    ASSERT_FALSE(fixture.questions.empty());
    EXPECT_EQ(fixture.questions.back().text, "Text will be cleared, click yes to continue.");
    EXPECT_EQ(doc.frames[2]->type, kFrameText);
    EXPECT_EQ(doc.frames[2]->logoPosition, 5);
    EXPECT_EQ(doc.frames[2]->logoSpeed, 3);
    EXPECT_EQ(ToolsShown(call), (TToolsShown{true, true, 4, true, true}));
}

TEST_F(FrameToolsTest, TheDroppedDownPositionListHoldsTheBackLogoAnimation) {
    Start();
    Trigger("AddAFrame1");
    Activate();
    QTimer* timer = form->findChild<QTimer*>("BackLogoTimer");
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    QComboBox* list = Current()->PositionList();
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 60000));
    EXPECT_FALSE(timer->isActive());
    // Choosing an entry stores it and lets the animation run again.
    EXPECT_TRUE(ClickListEntry(view, list->model()->index(1, 0)));
    EXPECT_EQ(EditorState().CurrentFrame()->logoPosition, 1);
    EXPECT_TRUE(timer->isActive());
    // Leaving the list without a choice does the same.
    list->showPopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 60000));
    EXPECT_FALSE(timer->isActive());
    list->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer->isActive(); }, 60000));
}

TEST_F(FrameToolsTest, NumberingTheFramesRestartsEveryBackLogoAnimation) {
    Start();
    Trigger("AddAFrame1");
    for (int i = 0; i < 2; ++i) {
        MessageDocument().frames[static_cast<size_t>(i)]->backLogo = 0;
        form->FrameControl(i)->repaint();
        form->FrameControl(i)->repaint();
        ASSERT_GT(form->FrameControl(i)->BackLogoStep(), 0) << i;
    }
    form->ArrangeFrames();  // lays out the strip and numbers the frames
    for (int i = 0; i < 2; ++i) EXPECT_EQ(form->FrameControl(i)->BackLogoStep(), 0) << i;
}

// The frame inspector lists every frame of the message after each command
// that adds, inserts, deletes or brings back frames.
TEST_F(FrameToolsTest, TheFrameInspectorListsTheFramesAfterEveryFrameCommand) {
    Start();
    Trigger("MenuItemFrameInspector");
    QListWidget* list = form->EditTools().FrameSelectForm().FrameListBox();
    ASSERT_EQ(list->count(), 1);
    Trigger("AddFrame1");
    EXPECT_EQ(list->count(), 2) << "Add Frame";
    Trigger("InsertFrame1");
    EXPECT_EQ(list->count(), 3) << "Insert Frame";
    fixture.dialogButtons.push_back("Button1");  // Yes
    Trigger("DeleteFrame1");
    ASSERT_EQ(MessageDocument().frames.size(), 2u);
    EXPECT_EQ(list->count(), 2) << "Delete Frame";
    Trigger("MenuItemUndo");
    ASSERT_EQ(MessageDocument().frames.size(), 3u);
    EXPECT_EQ(list->count(), 3) << "Undo";
}

TEST_F(FrameToolsTest, UndoAfterCutGivesBackTheCutLineAndKeepsTheEditBeforeIt) {
    // Typing and pasting are each undone by their own step, not by the cut's.
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "paste" : "typing");
        Start();
        Trigger("AddAFrame1");
        Activate();
        Current()->setFocus();
        Key(Qt::Key_Up);
        TypeText("ONE");
        Key(Qt::Key_Down);
        TypeText("TWO");
        if (paste) {
            Key(Qt::Key_Home);
            Key(Qt::Key_End, Qt::ShiftModifier);
            WaitForCommand("MenuItemCopy");
            Key(Qt::Key_C, Qt::ControlModifier);
            ClickBottomLineEnd();
            WaitForCommand("MenuItemPaste");
            Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeText("Q");
        }
        const std::string second = paste ? "TWOTWO" : "TWOQ";
        ASSERT_EQ(LineText(1, 0), second);
        Key(Qt::Key_Up);
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
        WaitForCommand("MenuItemCut");
        Key(Qt::Key_X, Qt::ControlModifier);
        ASSERT_EQ(LineText(1, 1), "");
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(LineText(1, 1), "ONE");
        EXPECT_EQ(LineText(1, 0), second);
        // The step before the cut is still there, for the edit before it.
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(LineText(1, 1), "ONE");
        EXPECT_EQ(LineText(1, 0), "TWO");
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }
}

TEST_F(FrameToolsTest, ADeletedOrCutLogoGivesUpItsPictureUseAndUndoTakesItBack) {
    Start();
    const std::string path = WriteBlockPicture();
    Trigger("AddAFrame1");
    Activate();
    TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
    chooser.ShowLogos();
    chooser.ChooseFile(path);
    chooser.BitBtn1Click();
    chooser.hide();
    EWorkBuffer& grid = EditorState().grid;
    ASSERT_EQ(grid.count[0], 1);
    const ETextCell logo = grid.cells[0][0];
    ASSERT_EQ(logo.code, kCellLogo);
    auto uses = [&logo] {
        ELogoFile* file = MessageDocument().logos.File(logo.color);
        return file == nullptr ? -1 : static_cast<int>(file->entries[logo.font].useCount);
    };
    ASSERT_EQ(uses(), 1);
    Current()->setFocus();
    TypeText("ab");
    auto selectLine = [this] {
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
    };
    selectLine();
    Key(Qt::Key_Delete);
    EXPECT_EQ(grid.count[0], 0);
    EXPECT_EQ(uses(), 0);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(EditorState().grid.count[0], 3);
    EXPECT_EQ(uses(), 1);
    selectLine();
    WaitForCommand("MenuItemCut");
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(EditorState().grid.count[0], 0);
    EXPECT_EQ(uses(), 0);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EditorState().grid.count[0], 3);
    EXPECT_EQ(uses(), 1);
    // One character before the caret, the logo, with Backspace.
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(EditorState().grid.count[0], 2);
    EXPECT_EQ(uses(), 0);
}

TEST_F(FrameToolsTest, AFontChosenWithTheMouseGoesToTheSelectedCharacters) {
    Start();
    Trigger("AddAFrame1");
    Activate();
    TypeText("ABC");
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(EditorState().grid.HasSelection());
    QComboBox* fonts = Panel().FontComboBox();
    // The press moves the focus to the list (the frame puts its selection
    // aside) and drops it down.
    QTest::mouseClick(fonts, Qt::LeftButton);
    QAbstractItemView* view = fonts->view();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 60000));
    EXPECT_TRUE(EditorState().grid.HasSelection());
    const QModelIndex letter16 = fonts->model()->index(fonts->findText("Letter 16"), 0);
    view->scrollTo(letter16);
    EXPECT_TRUE(ClickListEntry(view, letter16));
    EXPECT_EQ(fonts->currentText(), "Letter 16");
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(CellAt(0, c).FontNumber(), 4) << c;
        EXPECT_EQ(CellAt(0, c).flags & (kFlagSpecialFont1 | kFlagSpecialFont5), 0) << c;
    }
    EXPECT_EQ(LineText(1, 0), "ABC");
}

TEST_F(FrameToolsTest, TheBoxesShowWhatTheNextTypedCharacterGets) {
    Start();
    Trigger("AddAFrame1");
    Activate();
    const uint32_t green = 0x00FF00;
    ChooseFont("Letter 8");
    Panel().ForeComboBoxForeColor(green);
    TypeText("GREEN");
    ASSERT_EQ(CellAt(0, 4).FontNumber(), 2);
    const std::string path = fixture.folder + "green.S8B";
    fixture.fileNames.push_back(path);
    Trigger("Save1");

    // New: the typed text and the boxes agree.
    Trigger("MenuItemNewFile");
    Trigger("AddAFrame1");
    TypeText("n");
    ExpectBoxesShow(CellAt(0, 0), "after New");

    // Another font and colour, then the file again: typing at the end of
    // the green line continues it.
    ChooseFont("Draft 16");
    Panel().ForeComboBoxForeColor(0xFFFFFF);
    ProgramData().MessageModified = 0;
    fixture.fileNames.push_back(path);
    Trigger("Open1");
    ASSERT_EQ(LineText(1, 0), "GREEN");
    form->SelectFrame(1);
    Activate();
    ClickBottomLineEnd();
    TypeText("X");
    ASSERT_EQ(LineText(1, 0), "GREENX");
    const ETextCell& x = CellAt(0, 5);
    EXPECT_EQ(x.FontNumber(), 2);
    EXPECT_EQ(static_cast<uint32_t>(x.charColors >> 32), green);
    ExpectBoxesShow(x, "at the end of the green line");
}

TEST_F(FrameToolsTest, AfterTheFunctionDialogTheBoxesAndTypingContinueTheText) {
    Start();
    Trigger("AddAFrame1");
    Activate();
    const uint32_t red = 0x0000FF;
    ChooseFont("Letter 8");
    Panel().ForeComboBoxForeColor(red);
    TypeText("RED");
    // Opened again, the attributes are the new message's; the frame takes
    // the focus from the program, not from a click.
    SaveAndOpenAgain(fixture.folder + "red.S8B");
    form->SelectFrame(1);
    Activate();
    ASSERT_TRUE(Current()->hasFocus());
    SetModalHook([](QDialog& d) {
        static_cast<TFunctionForm&>(d).Edit1()->setText("U2");
        d.findChild<QPushButton*>("OKBtn")->click();
        return d.result();
    });
    QTest::mouseClick(Current()->FunBox(), Qt::LeftButton, {}, QPoint(4, Current()->FunBox()->height() - 4));
    ASSERT_EQ(EditorState().grid.FunctionString(0), "U2");
    ExpectBoxesShow(CellAt(0, 0), "after the function dialog");
    TypeText("X");
    ASSERT_EQ(LineText(1, 0).size(), 4u);
    const ETextCell& x = CellAt(0, EditorState().grid.cursor[0] - 1);
    EXPECT_EQ(x.FontNumber(), 2);
    EXPECT_EQ(static_cast<uint32_t>(x.charColors >> 32), red);
}

TEST_F(FrameToolsTest, AfterUndoTheBoxesAndTypingFollowTheRestoredCaret) {
    Start();
    Trigger("AddAFrame1");
    Activate();
    TypeText("ab");
    const ETextCell b = CellAt(0, 1);
    ChooseFont("Letter 8");
    Panel().ForeComboBoxForeColor(0x0000FF);
    TypeText("C");
    ASSERT_NE(CellAt(0, 2).charColors, b.charColors);
    // Cut the red C, then take back the cut and the typing.
    Key(Qt::Key_Left);
    Key(Qt::Key_End, Qt::ShiftModifier);
    WaitForCommand("MenuItemCut");
    Key(Qt::Key_X, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(LineText(1, 0), "ab");
    ASSERT_EQ(EditorState().grid.cursor[0], 2);
    ExpectBoxesShow(b, "after Undo");
    TypeText("d");
    const ETextCell& d = CellAt(0, 2);
    EXPECT_EQ(d.FontNumber(), b.FontNumber());
    EXPECT_EQ(d.flags, b.flags);
    EXPECT_EQ(d.charColors, b.charColors);
}

TEST_F(FrameToolsTest, InFrenchTheToolsSpeakFrenchAndTheirWindowsOpenWhereTheyCanBeRead) {
    Start();
    Trigger("AddAFrame1");
    EditorState().grid.SetFunctionString(0, "U2");
    EditorState().Compile();
    EXPECT_EQ(Current()->FunBox()->EntryLabels(0), QStringList{"Scroll up 2"});
    form->French1Click();
    QApplication::processEvents();
    EXPECT_EQ(Current()->FunBox()->EntryLabels(0), QStringList{QString::fromUtf8("Défiler vers le haut 2")});
    // Applied again through the function window, still in French.
    SetModalHook([](QDialog& d) {
        static_cast<TFunctionForm&>(d).Edit1()->setText("U3");
        d.findChild<QPushButton*>("OKBtn")->click();
        return d.result();
    });
    QTest::mouseClick(Current()->FunBox(), Qt::LeftButton, {}, QPoint(4, Current()->FunBox()->height() - 4));
    EXPECT_EQ(EditorState().grid.FunctionString(0), "U3");
    EXPECT_EQ(Current()->FunBox()->EntryLabels(0), QStringList{QString::fromUtf8("Défiler vers le haut 3")});

    // The variable picker: its title fits.
    TGVARSelectForm& variables = form->SignMenu().VariablePicker();
    variables.show();
    QApplication::processEvents();
    ExpectReadable(variables, "variable picker");
    variables.hide();

    // The picture chooser at its first showing.
    TLogoSelectForm& logos = form->EditTools().LogoSelectForm();
    logos.ShowLogos();
    QApplication::processEvents();
    ExpectReadable(logos, "picture chooser");
    logos.hide();

    // The background frame's window, also after it was left off the screen.
    TBFramePropertyForm& property = form->FormatCommands().BFramePropertyForm();
    form->SelectFrame(0);
    QApplication::processEvents();
    ASSERT_TRUE(property.isVisible());
    ExpectReadable(property, "background frame's window");
    const QRect area = property.screen()->availableGeometry();
    property.hide();
    property.move(area.right() - 100, area.bottom() - 60);
    property.show();
    QApplication::processEvents();
    ExpectReadable(property, "background frame's window shown again");
    property.hide();

    // The background picture chooser, a modal window.
    bool shown = false;
    SetModalHook([&](QDialog& dialog) {
        shown = true;
        dialog.show();
        QApplication::processEvents();
        ExpectReadable(dialog, "background picture chooser");
        dialog.hide();
        dialog.reject();
        return dialog.result();
    });
    EXPECT_FALSE(form->FormatCommands().BFrameLogoSelectForm().Execute(MessageDocument().frames[0].get()));
    EXPECT_TRUE(shown);
}
