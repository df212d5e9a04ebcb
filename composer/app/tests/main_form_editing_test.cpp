// The main window's frames edited as an operator edits them: lines,
// selections, graphic items, merging, the sign sizes, the first start and
// the files shipped beside the program.
#include "composer/app/tests/progress_watch.h"
#include "composer/app/tests/main_form_fixture.h"

#include <QProgressBar>

#include "composer/app/media_menu.h"
#include "model/message_file.h"
#include "preview/progress_form.h"

namespace {

TEST_F(MainFormTest, SplitButtonsJoinAndSeparateLines) {
    Start();
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    QTest::keyClick(control, Qt::Key_Up);
    QTest::keyClicks(control, "top");
    EXPECT_EQ(LineText(1, 1), "top");
    auto* split = control->findChild<QToolButton*>("SplitButton");
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(split->isChecked());
    split->click();  // join: the text moves to the group's bottom line
    EXPECT_FALSE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 0), "top");
    EXPECT_EQ(EditorState().grid.currentLine, 0);
    QTest::keyClick(control, Qt::Key_Up);
    EXPECT_EQ(EditorState().grid.currentLine, 0);
    split->click();
    EXPECT_TRUE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 1), "top");
}

TEST_F(MainFormTest, AClickPlacesTheCaretAndADragOutMovesIt) {
    Start();
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    QTest::keyClicks(control, "abcdef");
    const QRect area = control->DrawingArea();
    // A click at the left end of the bottom line's text.
    const int sx = form->PixelScaleX();
    const int start = form->Editor().LineStart(0);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(area.left() + start * sx + 1, area.bottom() - 2));
    EXPECT_EQ(EditorState().grid.cursor[0], 0);
    EXPECT_EQ(EditorState().grid.selection.endLine, -1);
    // Dragging out to the right walks the caret right every 330 ms.
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(area.left() + start * sx + 1, area.bottom() - 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(area.right() + 20, area.bottom() - 2),
                     control->mapToGlobal(QPointF(area.right() + 20, area.bottom() - 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    // At least two steps of the walk, however busy the machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return EditorState().grid.cursor[0] >= 2; }, 60000));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(area.right() + 20, area.bottom() - 2));
    EXPECT_GE(EditorState().grid.cursor[0], 2);
}

}  // namespace

namespace {

// A drag from one line to another selects across the lines; Delete then
// takes the whole selection, and leaving the frame puts it aside.
TEST_F(MainFormTest, ADragSelectsAcrossLines) {
    Start();
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Up);
    QTest::keyClicks(control, "ABC");
    QTest::keyClick(control, Qt::Key_Down);
    QTest::keyClicks(control, "DEF");
    ASSERT_EQ(LineText(1, 1), "ABC");
    ASSERT_EQ(LineText(1, 0), "DEF");
    // The LED point of a caret position, found through the editor's own
    // hit test.
    auto point = [&](int wantLine, int wantCell) {
        const QRect area = control->DrawingArea();
        const int sx = form->PixelScaleX(), sy = form->PixelScaleY();
        const int y = wantLine == 1 ? 1 : ProgramData().SignHeight() - 2;
        for (int x = 0; x < ProgramData().SignWidth; ++x) {
            int line = -1, cell = -1;
            form->Editor().HitTest(x, y, line, cell);
            if (line == wantLine && cell == wantCell) return QPoint(area.left() + x * sx + sx / 2, area.top() + y * sy + sy / 2);
        }
        ADD_FAILURE() << "no point for line " << wantLine << " cell " << wantCell;
        return QPoint();
    };
    const QPoint from = point(1, 1), to = point(0, 2);
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), control->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    const EWorkBuffer::TSelection selection = EditorState().grid.selection;
    EXPECT_EQ(selection.startLine, 1);
    EXPECT_EQ(selection.startCell, 1);
    // The cell under the pointer ends the selection.
    EXPECT_EQ(selection.endLine, 0);
    EXPECT_EQ(selection.endCell, 2);

    // Another control takes the focus: the selection is put aside.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(control, &leave);
    EXPECT_EQ(EditorState().grid.savedSelection.endLine, 0);
    EXPECT_FALSE(EditorState().grid.HasSelection());

    // A menu taking the keys for a while leaves it in place.
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    QApplication::sendEvent(control, &move);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(control, &menu);
    EXPECT_TRUE(EditorState().grid.HasSelection());

    // A new drag and Delete take "BC", the line end and "DEF".
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    QApplication::sendEvent(control, &move);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    QTest::keyClick(control, Qt::Key_Delete);
    EXPECT_EQ(LineText(1, 1) + LineText(1, 0), "A");
}

TEST_F(MainFormTest, DeleteRemovesTheSelectedItemOfAGraphicFrame) {
    Start();
    Trigger("AddAFrame1");
    EFrame* frame = EditorState().CurrentFrame();
    ASSERT_TRUE(frame->MakeGraphicFrame());
    Current()->RefreshTools();
    TGraphicFrameEditor* editor = Current()->GraphicEditor();
    ASSERT_NE(editor, nullptr);
    Current()->setFocus();
    editor->AddItem(std::make_unique<GTextItem>());
    editor->AddItem(std::make_unique<GTextItem>());
    ASSERT_EQ(frame->items->Count(), 2);
    EGraphicFrameItem* first = frame->items->Items(0);
    QTest::keyClick(Current(), Qt::Key_Delete);
    ASSERT_EQ(frame->items->Count(), 1);
    EXPECT_EQ(frame->items->Items(0), first);
    EXPECT_EQ(editor->Selected(), nullptr);
    // Nothing selected: nothing more goes.
    QTest::keyClick(Current(), Qt::Key_Delete);
    EXPECT_EQ(frame->items->Count(), 1);
}

TEST_F(MainFormTest, TheSpeedControlSetsTheBackLogoSpeed) {
    Start();
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    EFrame* frame = MessageDocument().frames[1].get();
    EXPECT_EQ(control->SpeedUpDown()->value(), 19);  // speed 3
    EXPECT_EQ(control->SpeedLabel()->text().toStdString(), "30");
    const std::pair<int, const char*> cases[] = {{0, "1/10"}, {9, "1"}, {10, "2"}, {19, "30"}};
    for (const auto& [position, label] : cases) {
        control->SpeedUpDown()->setValue(position);
        EXPECT_EQ(frame->logoSpeed, SpeedAtPosition(position));
        EXPECT_EQ(control->SpeedLabel()->text().toStdString(), label);
    }
    control->SpeedUpDown()->setValue(10);
    EXPECT_EQ(form->BackLogoTimerInterval(), 500);
}

TEST_F(MainFormTest, AddedAndInsertedFramesTakeTheDefaultLineFunctions) {
    Start();
    Trigger("AddAFrame1");
    form->Data().prefs.useDefaultFunction = true;
    form->Data().prefs.lineFunctions[0] = "T2";
    form->Data().prefs.lineFunctions[1] = "";
    auto functions = [](int index) {
        EFrame* f = MessageDocument().frames[static_cast<size_t>(index)].get();
        if (f == EditorState().CurrentFrame()) EditorState().Compile();
        EWorkBuffer g;
        g.currentFrame = f;
        f->message.ToWorkBuffer(g);
        return g.FunctionString(0) + "|" + g.FunctionString(1);
    };
    Trigger("AddFrame1");
    ASSERT_EQ(MessageDocument().frames.size(), 3u);
    EXPECT_EQ(functions(2), "T2|");
    form->SelectFrame(1);
    Trigger("InsertFrame1");
    ASSERT_EQ(MessageDocument().frames.size(), 4u);
    EXPECT_EQ(EditorState().CurrentIndex(), 1);
    EXPECT_EQ(functions(1), "T2|");
    // The frame it was inserted before keeps its own (none).
    EXPECT_EQ(functions(2), "|");
}

TEST(MainFormStart, TwentyFiveLinesAreRefusedNamingTheLimit) {
    TSignGeometry g = TComposerFixture::DefaultGeometry();
    g.lines = 25;
    TComposerFixture fixture(g);
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    EXPECT_EQ(form.ProgramDataStatus(), -2);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_NE(fixture.messages[0].text.find("at most 24 lines"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(MainFormTest, MergeInsertsTheOtherFilesFramesAfterTheCurrentOne) {
    Start();
    Trigger("AddAFrame1");
    TypeText("one");
    Trigger("AddAFrame1");
    TypeText("two");
    fixture.fileNames.push_back(fixture.folder + "other");
    Trigger("Save1");
    // Merging the open file into itself is refused.
    fixture.fileNames.push_back(fixture.folder + "other.S8B");
    Trigger("Merge1");
    EXPECT_EQ(fixture.messages.back().text, "Can not merge self ...");
    EXPECT_EQ(MessageDocument().frames.size(), 3u);

    Trigger("MenuItemNewFile");
    Trigger("AddAFrame1");
    TypeText("mine");
    Trigger("AddAFrame1");
    TypeText("last");
    form->SelectFrame(1);
    fixture.fileNames.push_back(fixture.folder + "other.S8B");
    Trigger("Merge1");
    ASSERT_EQ(MessageDocument().frames.size(), 6u);
    EXPECT_EQ(LineText(1, 0), "mine");
    EXPECT_EQ(LineText(3, 0), "one");
    EXPECT_EQ(LineText(4, 0), "two");
    EXPECT_EQ(LineText(5, 0), "last");
    EXPECT_EQ(EditorState().CurrentIndex(), 1);
    EXPECT_TRUE(form->MessageChanged());
}

}  // namespace

namespace {

TEST_F(MainFormTest, TheAButtonAsksBeforeItMakesATextFrame) {
    Start();
    Trigger("AddAFrame1");
    EFrame* frame = MessageDocument().frames[1].get();
    frame->type = kFrameCall;
    frame->logoPosition = 1;
    frame->logoSpeed = 60;
    EFrameControl* control = Current();
    control->AButton()->click();  // No: nothing changes
    EXPECT_EQ(frame->type, kFrameCall);
    ASSERT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(fixture.questions[0].text, "Text will be cleared, click yes to continue.");
    EXPECT_EQ(fixture.questions[0].caption, "Query");
    fixture.answers.push_back(TReportAnswer::Yes);
    control->AButton()->click();
    EXPECT_EQ(frame->type, kFrameText);
    EXPECT_EQ(frame->logoPosition, 5);
    EXPECT_EQ(frame->logoSpeed, 3);
    EXPECT_TRUE(control->AButton()->isChecked());
    // B makes it a background frame after the same question.
    fixture.answers.push_back(TReportAnswer::Yes);
    control->BButton()->click();
    EXPECT_EQ(frame->type, kFrameBackground);
    EXPECT_TRUE(control->BButton()->isChecked());
}

}  // namespace

namespace {

TEST(MainFormSignSize, TheSignSizeMenuSwitchesTheSign) {
    const TSignGeometry g = TComposerFixture::DefaultGeometry();
    TComposerFixture fixture(g, {{80, 2, 253, 0, 0, 0}, {128, 4, 253, 0, 0, 0}});
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->show();
    QMenu* menu = form->findChild<QMenu*>("SignSize1");
    ASSERT_TRUE(menu->menuAction()->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_EQ(menu->actions()[1]->text().toStdString(), "32 X 128  253 Colors");
    menu->actions()[0]->trigger();  // the checked size: nothing
    EXPECT_TRUE(fixture.questions.empty());
    // Another size, but the changed message's save question is cancelled.
    ProgramData().MessageModified = 1;
    fixture.answers.push_back(TReportAnswer::Yes);
    fixture.dialogButtons.push_back("BitBtn3");
    menu->actions()[1]->trigger();
    EXPECT_EQ(fixture.questions.back().text, "Do you want to change to 32X128  RGB true Colors?");
    EXPECT_EQ(ProgramData().SignWidth, 80);
    EXPECT_FALSE(form->Busy());
    // Yes and Don't save: a new message for the 4-line sign.
    fixture.answers.push_back(TReportAnswer::Yes);
    fixture.dialogButtons.push_back("BitBtn2");
    menu->actions()[1]->trigger();
    EXPECT_EQ(ProgramData().SignWidth, 128);
    EXPECT_EQ(ProgramData().SignLines, 4);
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_EQ(form->windowTitle().toStdString(), "NEW.S8D - Nuvix Message Composer  [32X128] ");
    // Closing writes the new geometry into the set-up file's header.
    form->close();
    form.reset();
    TSignGeometry read;
    std::vector<TSignSize> sizes;
    EXPECT_EQ(ReadSignSetupFile(fixture.folder + "SIGNCOMPOSER.DAT", read, sizes), kSetupReady);
    EXPECT_EQ(read.width, 128);
    EXPECT_EQ(read.lines, 4);
    EXPECT_EQ(sizes.size(), 2u);
}

}  // namespace

TEST_F(MainFormTest, SignMenuOpensTheVariableTableAndTheTableIsKeptAtTheEnd) {
    Start();
    bool tableShown = false;
    SetModalHook([&](QDialog& dialog) {
        auto* table = qobject_cast<TGVAREditForm*>(&dialog);
        if (!table) return 0;
        tableShown = true;
        table->VarEditGrid->item(0, 1)->setText("42");
        table->BitBtn1->click();
        return dialog.result();
    });
    Trigger("SendVariables1");
    ASSERT_TRUE(tableShown);
    EXPECT_EQ(form->SignMenu().GlobalVariables()[0].value, "42");
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("GVAR", "S00", ""), "42");
}

// ---------------------------------------------------------------- work kept

// Joining two lines that hold text exchanges them and asks nothing: the
// group shows the text that was on top, the other text stays hidden in its
// line, and the next split shows both again, also after a save.
TEST_F(MainFormTest, JoiningLinesThatHoldTextLosesNothingAndTheNextSplitShowsBoth) {
    Start();
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    QTest::keyClicks(control, "low");
    QTest::keyClick(control, Qt::Key_Up);
    QTest::keyClicks(control, "top");
    auto* split = control->findChild<QToolButton*>("SplitButton");
    ASSERT_NE(split, nullptr);
    fixture.questions.clear();
    split->click();
    EXPECT_TRUE(fixture.questions.empty());
    EXPECT_FALSE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 0), "top");
    EXPECT_EQ(LineText(1, 1), "low");
    EXPECT_TRUE(form->MessageChanged());
    const std::string path = fixture.folder + "joined.S8B";
    fixture.fileNames.push_back(path);
    Trigger("Save1");
    fixture.fileNames.push_back(path);
    Trigger("Open1");
    form->SelectFrame(1);
    EXPECT_FALSE(MessageDocument().frames[1]->IsSplit(0));
    Current()->findChild<QToolButton*>("SplitButton")->click();
    EXPECT_TRUE(fixture.questions.empty());
    EXPECT_TRUE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 1), "top");
    EXPECT_EQ(LineText(1, 0), "low");
}

namespace {
// A message file of 300 empty frames, "long.S8B" in the folder, written
// from the window's message, which is then one frame again.
std::string WriteLongMessage(TMainForm1& form, const std::string& folder) {
    auto& frames = MessageDocument().frames;
    while (frames.size() < 300) {
        frames.push_back(std::make_unique<EFrame>());
        frames.back()->SetFrameSize(ProgramData().SignWidth, ProgramData().SignLines);
    }
    const std::string path = folder + "long.S8B";
    SaveMessageFile(path, form.Data().sendLink->GetLinkSettings());
    frames.resize(1);
    form.SetMessageChanged(false);
    return path;
}
}  // namespace

// A long message opens behind a progress window that names it, moves its
// bar as the frames are laid out and is gone when the message shows.
TEST_F(MainFormTest, ALongMessageOpensBehindAProgressWindow) {
    Start();
    const std::string path = WriteLongMessage(*form, fixture.folder);
    TProgressForm& progress = form->MediaMenu().ProgressForm();
    TProgressWatch watch(progress);
    fixture.fileNames.push_back(path);
    Trigger("Open1");
    EXPECT_EQ(MessageDocument().frames.size(), 300u);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"shown Opening long.S8B (300 frames)...", "hidden at 100"}));
    EXPECT_TRUE(watch.paintedOnScreen) << "the window stayed blank";
    EXPECT_FALSE(progress.isVisible());
}

// A long message merged shows its progress the same way.
TEST_F(MainFormTest, ALongMessageMergesBehindAProgressWindow) {
    Start();
    const std::string path = WriteLongMessage(*form, fixture.folder);
    form->SelectFrame(0);
    TProgressForm& progress = form->MediaMenu().ProgressForm();
    TProgressWatch watch(progress);
    fixture.fileNames.push_back(path);
    Trigger("Merge1");
    EXPECT_EQ(MessageDocument().frames.size(), 301u);
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"shown Merging long.S8B (301 frames)...", "hidden at 100"}));
    EXPECT_TRUE(watch.paintedOnScreen);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(MainFormTest, OpenWithUnsavedChangesAsksOnceAndCancelKeepsTheMessage) {
    Start();
    Trigger("AddAFrame1");
    TypeText("saved");
    fixture.fileNames.push_back(fixture.folder + "other.S8B");
    Trigger("Save1");
    Trigger("MenuItemNewFile");
    Trigger("AddAFrame1");
    TypeText("unsaved");
    // Cancel: no file dialog, nothing changes.
    fixture.dialogs.clear();
    fixture.dialogButtons.push_back("BitBtn3");
    fixture.fileNames.push_back(fixture.folder + "other.S8B");
    Trigger("Open1");
    EXPECT_EQ(fixture.dialogs.size(), 1u);
    EXPECT_EQ(fixture.fileNames.size(), 1u);
    EXPECT_EQ(LineText(1, 0), "unsaved");
    EXPECT_TRUE(form->MessageChanged());
    // Don't save: the one question, then the file opens.
    fixture.dialogs.clear();
    fixture.dialogButtons.push_back("BitBtn2");
    fixture.dialogButtons.push_back("BitBtn3");  // would cancel a second question
    Trigger("Open1");
    EXPECT_EQ(fixture.dialogs.size(), 1u);
    EXPECT_EQ(form->CurrentFileName(), fixture.folder + "other.S8B");
    EXPECT_EQ(LineText(1, 0), "saved");
    fixture.dialogButtons.clear();
}

TEST_F(MainFormTest, ACutShortMessageLeavesTheOpenMessageAndSaveNeverPointsAtIt) {
    Start();
    Trigger("AddAFrame1");
    TypeText("whole message");
    const std::string good = fixture.folder + "good.S8B";
    fixture.fileNames.push_back(good);
    Trigger("Save1");
    const std::vector<uint8_t> bytes = ReadBytes(good);
    ASSERT_GT(bytes.size(), 100u);
    const std::string cut = fixture.folder + "cut.S8B";
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), 100);
    }
    TypeText("!");
    fixture.dialogButtons.push_back("BitBtn2");  // don't save
    fixture.fileNames.push_back(cut);
    Trigger("Open1");
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_NE(fixture.messages.back().text.find("cut.S8B read error..."), std::string::npos);
    EXPECT_EQ(LineText(1, 0), "whole message!");
    EXPECT_EQ(form->CurrentFileName(), good);
    EXPECT_EQ(form->windowTitle().toStdString(), "good.S8B - Nuvix Message Composer  [16X80] ");
    EXPECT_FALSE(form->Busy());
    // Save writes the message that stayed open to its own file.
    Trigger("Save1");
    EXPECT_EQ(ReadBytes(cut).size(), 100u);
    EXPECT_NE(ReadBytes(good), bytes);
    // The same from the command line: the new message is not tied to the file.
    form.reset();
    ProgramData().MessageModified = 0;
    const size_t messagesBefore = fixture.messages.size();
    Start(cut);
    // The file is read at the main window's first timer tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.messages.size() > messagesBefore; }, 60000));
    EXPECT_NE(form->CurrentFileName(), cut);
    fixture.fileNames.push_back(fixture.folder + "elsewhere.S8B");
    Trigger("AddAFrame1");
    TypeText("x");
    Trigger("Save1");
    EXPECT_EQ(ReadBytes(cut).size(), 100u);
    EXPECT_TRUE(FileExists(fixture.folder + "elsewhere.S8B"));
}

// ---------------------------------------------------------------- first use

TEST_F(MainFormTest, TheAButtonOnANewMessageGivesTheFormatToolsAtOnce) {
    Start();
    ASSERT_EQ(MessageDocument().frames[0]->type, kFrameBackground);
    QToolButton* bold = form->FormatCommands().ToolPanel().findChild<QToolButton*>("BoldBtn");
    ASSERT_NE(bold, nullptr);
    // The operator is on the background frame: no text tools there.
    form->SelectFrame(0);
    EXPECT_FALSE(bold->isEnabled());
    fixture.answers.push_back(TReportAnswer::Yes);
    Current()->AButton()->click();
    ASSERT_EQ(MessageDocument().frames[0]->type, kFrameText);
    EXPECT_TRUE(bold->isEnabled());
    EXPECT_TRUE(form->findChild<QAction*>("MenuItemLogoBrowse")->isEnabled());
    // And B takes them away again.
    fixture.answers.push_back(TReportAnswer::Yes);
    Current()->BButton()->click();
    EXPECT_FALSE(bold->isEnabled());
}

TEST_F(MainFormTest, ALogoInsertedOnABackgroundFrameSaysWhyAndOnATextFrameShowsAtOnce) {
    Start();
    const std::string path = WriteBlockPicture();
    TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
    chooser.ShowLogos();
    chooser.ChooseFile(path);
    // The background frame: nothing goes in, and the status line says why.
    chooser.BitBtn1Click();
    EXPECT_EQ(EditorState().grid.count[0], 0);
    EXPECT_NE(form->statusBar()->currentMessage().toStdString().find("text frame"), std::string::npos);
    // A text frame: the picture is in the frame's drawing without another action.
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    const QImage before = control->grab().toImage();
    chooser.ShowLogos();
    chooser.BitBtn1Click();
    ASSERT_EQ(EditorState().grid.count[0], 1);
    const QImage after = control->grab().toImage();
    EXPECT_NE(after, before);
}

namespace {

// A message of another size, made by a composer set up for a 4-line sign.
std::vector<uint8_t> MessageOfAFourLineSign() {
    TSignGeometry four = TComposerFixture::DefaultGeometry();
    four.width = 128;
    four.lines = 4;
    TComposerFixture other(four);
    TMainForm1::TOptions options;
    options.programFolder = other.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->show();
    form->AddAFrame1Click();
    QTest::keyClicks(form->FrameControl(1), "four");
    other.fileNames.push_back(other.folder + "four.S8D");
    form->findChild<QAction*>("Save1")->trigger();
    form->close();
    form.reset();
    return ReadBytes(other.folder + "four.S8D");
}

}  // namespace

TEST(MainFormSignSize, OpeningAMessageOfAnotherSizeLeavesTheSignSetupFile) {
    const std::vector<uint8_t> message = MessageOfAFourLineSign();
    ASSERT_GT(message.size(), 14u);
    TComposerFixture fixture(TComposerFixture::DefaultGeometry(), {{80, 2, 253, 0, 0, 0}, {128, 4, 253, 0, 0, 0}});
    WriteFileAtomic(fixture.folder + "four.S8D", message);
    const std::vector<uint8_t> setup = ReadBytes(fixture.folder + "SIGNCOMPOSER.DAT");
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->show();
    QMenu* menu = form->findChild<QMenu*>("SignSize1");
    ASSERT_TRUE(menu->menuAction()->isVisible());
    fixture.fileNames.push_back(fixture.folder + "four.S8D");
    fixture.answers.push_back(TReportAnswer::Yes);
    form->findChild<QAction*>("Open1")->trigger();
    ASSERT_EQ(form->CurrentFileName(), fixture.folder + "four.S8D");
    ASSERT_EQ(ProgramData().SignLines, 4);
    // The sign follows the message now, not the sign setup: the sizes of
    // the setup are no longer offered, and closing leaves its file as it was.
    EXPECT_FALSE(menu->menuAction()->isVisible());
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    EXPECT_EQ(ReadBytes(fixture.folder + "SIGNCOMPOSER.DAT"), setup);
}

TEST(MainFormFirstStart, TheWindowOpensOnTheScreenWithItsToolWindowsAboveItOnly) {
    TComposerFixture fixture;
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->show();
    QApplication::processEvents();
    // No saved bounds: most of the screen, centred, its frame inside.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    // (The small test screen is narrower than the toolbars: only the
    // height leaves room around the window.)
    EXPECT_GE(frame.x(), screen.x());
    EXPECT_GT(frame.y(), screen.y()) << frame.y();
    EXPECT_LE(frame.bottom(), screen.bottom());
    EXPECT_LT(frame.height(), screen.height());
    // The token and media windows float above the main window, not above
    // its dialogs and the rest of the desktop.
    const QWidget* floating[] = {&form->EditTools().TokenSelectForm(), &form->MediaMenu().MediaBrowseForm()};
    for (const QWidget* w : floating) {
        EXPECT_EQ(w->parentWidget(), form.get()) << w->objectName().toStdString();
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool)) << w->objectName().toStdString();
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << w->objectName().toStdString();
    }
    form->close();
}

// Start, close, start: the window opens where it was closed; a stored
// place off the screen's work area is brought inside, frame and all.
TEST(MainFormBounds, TheWindowOpensWhereItWasClosedAndOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct TCase {
        const char* name;
        QRect stored;
        bool kept;  // the stored place lies well inside the work area
    };
    const TCase cases[] = {
        {"inside", QRect(area.x() + 40, area.y() + 60, 500, 350), true},
        {"above and left", QRect(area.x() - 5000, area.y() - 20, 500, 350), false},
        {"below and right", QRect(area.right() + 5000, area.bottom() + 5000, 500, 350), false},
        {"partly below", QRect(area.x() + 40, area.bottom() - 40, 500, 350), false},
    };
    for (const TCase& c : cases) {
        TComposerFixture fixture;
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            ini.WriteInteger("APPLICATION", "AppLeft", c.stored.x());
            ini.WriteInteger("APPLICATION", "AppTop", c.stored.y());
            ini.WriteInteger("APPLICATION", "AppWidth", c.stored.width());
            ini.WriteInteger("APPLICATION", "AppHeight", c.stored.height());
        }
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        QRect first;
        for (int start = 0; start < 2; ++start) {
            auto form = std::make_unique<TMainForm1>(options);
            form->show();
            QApplication::processEvents();
            // (The test screen may be narrower than the window's tool bars
            // allow it to be: then only its left edge is on the screen.)
            const QRect frame = form->frameGeometry();
            EXPECT_GE(frame.left(), area.left()) << c.name << " start " << start;
            EXPECT_GE(frame.top(), area.top()) << c.name << " start " << start;
            EXPECT_LE(frame.bottom(), area.bottom()) << c.name << " start " << start;
            if (frame.width() <= area.width()) {
                EXPECT_LE(frame.right(), area.right()) << c.name;
            }
            if (c.kept) {
                EXPECT_EQ(form->geometry().y(), c.stored.y()) << c.name;
                if (frame.width() <= area.width()) {
                    EXPECT_EQ(form->geometry().x(), c.stored.x()) << c.name;
                }
            }
            if (start == 0) {
                first = form->geometry();
            } else {
                EXPECT_EQ(form->geometry(), first) << c.name;
            }
            ProgramData().MessageModified = 0;
            form->close();
        }
        const TIniFile ini(fixture.folder + "signcomposer.ini");
        EXPECT_EQ(QRect(ini.ReadInteger("APPLICATION", "AppLeft", 0), ini.ReadInteger("APPLICATION", "AppTop", 0),
                        ini.ReadInteger("APPLICATION", "AppWidth", 0), ini.ReadInteger("APPLICATION", "AppHeight", 0)),
                  first)
            << c.name;
    }
}

TEST(ShippedFiles, TheErrorLogoLiesBesideTheProgramAsAPicture) {
    const std::string path = std::string(SIGN_RESOURCE_DIR) + "ErrorLogo9.nsg";
    ASSERT_TRUE(FileExists(path));
    TComposerFixture fixture;
    // The installed layout: the program lies beside its shipped files.
    SetSiblingProgramFolder(SIGN_RESOURCE_DIR);
    ELogoFile file(path);
    EXPECT_EQ(file.status, lfOk);
    ASSERT_EQ(file.pictureCount, 1);
    file.UsePictureByNumber(0);
    const TBitmap* picture = file.GetPictureBitmap(0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 16);
    EXPECT_EQ(picture->Height(), 16);
    EXPECT_TRUE(fixture.messages.empty());
}
