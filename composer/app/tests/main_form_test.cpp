// The main window driven as an operator drives it: menus, keys, dialogs.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTimer>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <fstream>

#include "base/ini_file.h"
#include "base/registry.h"
#include "composer/signdialogs/gvar_edit_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/settings/about_box.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/app/main_form.h"
#include "composer/settings/overwrite_query_form.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/reconst.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/undo_manager.h"
#include "composer/testsupport/composer_fixture.h"
#include "composer/frames/edit_tools.h"
#include "composer/app/format_commands.h"
#include "composer/frames/logo_select_form.h"
#include "composer/text/tool_panel.h"
#include "composer/app/media_menu.h"
#include "composer/frames/frame_pickers.h"
#include "preview/media_browse_form.h"
#include "base/stream.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/message_document.h"
#include "model/message_file.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MainFormTest : public ::testing::Test {
protected:
    void Start(const std::string& commandLineFile = "") {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        options.commandLineFile = commandLineFile;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (form) {
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
        InstallLanguage("ENGLISH");
    }
    void Trigger(const char* name) {
        QAction* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
    EFrameControl* Current() { return form->FrameControl(EditorState().CurrentIndex()); }
    void TypeText(const char* text) {
        EFrameControl* control = Current();
        control->setFocus();
        QTest::keyClicks(control, text);
    }
    std::string LineText(int frame, int line) {
        EWorkBuffer g;
        EFrame* f = MessageDocument().frames[static_cast<size_t>(frame)].get();
        if (f == EditorState().CurrentFrame()) EditorState().Compile();
        g.currentFrame = f;
        f->message.ToWorkBuffer(g);
        std::string s;
        for (int i = 0; i < g.count[static_cast<size_t>(line)]; ++i)
            s += static_cast<char>(g.cells[static_cast<size_t>(line)][static_cast<size_t>(i)].code);
        return s;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};

TEST_F(MainFormTest, ANewMessageIsOneBackgroundFrame) {
    Start();
    EXPECT_EQ(form->ProgramDataStatus(), 1);
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(MessageDocument().frames[0]->type, kFrameBackground);
    Trigger("MenuItemNewFile");
    EXPECT_EQ(form->windowTitle().toStdString(), "NEW.S8B - Nuvix Message Composer  [16X80] ");
    EXPECT_FALSE(form->MessageChanged());
    EXPECT_EQ(form->Data().undo->count, 0);
    // Add Frame after a background frame gives another one; Add AFrame a text frame.
    Trigger("AddFrame1");
    EXPECT_EQ(MessageDocument().frames[1]->type, kFrameBackground);
    Trigger("AddAFrame1");
    EXPECT_EQ(MessageDocument().frames[2]->type, kFrameText);
    EXPECT_EQ(EditorState().CurrentIndex(), 2);
    // The message-file association of a two-line sign.
    TRegistryStore store(fixture.folder + "registry.ini");
    EXPECT_EQ(store.ReadString("HKEY_CLASSES_ROOT\\.S8B", ""), "SIGNCOMPOSER");
}

TEST_F(MainFormTest, TypedTextIsSavedAndReadBackToTheSameCells) {
    Start();
    Trigger("AddAFrame1");
    TypeText("Hi there");
    ASSERT_EQ(EditorState().grid.count[0], 8);
    const ETextCell typed = EditorState().grid.cells[0][1];
    EXPECT_TRUE(form->MessageChanged());
    QTest::keyClick(Current(), Qt::Key_Backspace);
    Trigger("MenuItemUndo");
    EXPECT_EQ(LineText(1, 0), "Hi there");
    // Save asks for a name; the typed extension gives way to the sign's.
    fixture.fileNames.push_back(fixture.folder + "hello.txt");
    Trigger("Save1");
    const std::string saved = fixture.folder + "hello.S8B";
    EXPECT_EQ(form->CurrentFileName(), saved);
    EXPECT_FALSE(form->MessageChanged());
    EXPECT_EQ(form->windowTitle().toStdString(), "hello.S8B - Nuvix Message Composer  [16X80] ");
    const std::vector<uint8_t> bytes = ReadBytes(saved);
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 405);
    EXPECT_EQ(bytes[6], 253);
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), 80);
    EXPECT_EQ(bytes[10], 16);
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "FILE");

    // New, then Open: the same frames and cells come back.
    Trigger("MenuItemNewFile");
    EXPECT_EQ(MessageDocument().frames.size(), 1u);
    fixture.fileNames.push_back(saved);
    Trigger("Open1");
    ASSERT_EQ(MessageDocument().frames.size(), 2u);
    EXPECT_EQ(MessageDocument().frames[1]->type, kFrameText);
    EXPECT_EQ(LineText(1, 0), "Hi there");
    form->SelectFrame(1);
    EXPECT_EQ(EditorState().grid.cells[0][1], typed);
    EXPECT_EQ(form->CurrentFileName(), saved);
    EXPECT_EQ(form->Data().undo->count, 0);
    // Save on an opened file writes it again without asking.
    TypeText("!");
    Trigger("Save1");
    EXPECT_TRUE(fixture.fileNames.empty());
    EXPECT_NE(ReadBytes(saved), bytes);
}

TEST_F(MainFormTest, SaveAsAsksBeforeOverwriting) {
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    const std::string target = fixture.folder + "a.S8B";
    std::ofstream(target) << "old";
    for (const char* answer : {"BitBtn2", "BitBtn3"}) {
        fixture.fileNames.push_back(target);
        fixture.dialogButtons.push_back(answer);
        Trigger("SaveAs1");
        EXPECT_EQ(ReadBytes(target).size(), 3u) << answer;
        EXPECT_TRUE(form->MessageChanged());
    }
    fixture.fileNames.push_back(target);
    fixture.dialogButtons.push_back("BitBtn1");
    Trigger("SaveAs1");
    EXPECT_GT(ReadBytes(target).size(), 3u);
    EXPECT_FALSE(form->MessageChanged());
    EXPECT_EQ(form->OverwriteQueryForm().findChild<QLabel*>("Label1")->text(), "a.S8B  Exist!!");
}

TEST_F(MainFormTest, AForeignFileGivesAnErrorAndLeavesTheMessage) {
    Start();
    Trigger("AddAFrame1");
    TypeText("keep");
    const std::string bad = fixture.folder + "bad.S8B";
    std::ofstream(bad) << "this is no message file at all";
    fixture.dialogButtons.push_back("BitBtn2");  // don't save
    fixture.fileNames.push_back(bad);
    Trigger("Open1");
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_EQ(MessageDocument().frames.size(), 2u);
    EXPECT_EQ(LineText(1, 0), "keep");
    EXPECT_EQ(form->CurrentFileName(), fixture.folder + "NEW.S8B");
    EXPECT_FALSE(form->Busy());
}

TEST_F(MainFormTest, OpenAdoptsAnotherGeometryWhenTheOperatorAgrees) {
    Start();
    form->AdoptSignGeometry(253, 80, 14);
    Trigger("MenuItemNewFile");
    Trigger("AddAFrame1");
    TypeText("seven");
    fixture.fileNames.push_back(fixture.folder + "seven");
    Trigger("Save1");
    form->AdoptSignGeometry(253, 96, 16);
    Trigger("MenuItemNewFile");
    const std::string file = fixture.folder + "seven.S8B";
    // No: nothing changes.
    fixture.fileNames.push_back(file);
    Trigger("Open1");
    ASSERT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(fixture.questions[0].caption, "Warning");
    EXPECT_NE(fixture.questions[0].text.find("14 X 80   RGB true Colors"), std::string::npos);
    EXPECT_EQ(ProgramData().SignWidth, 96);
    // Yes: two lines of seven rows.
    fixture.fileNames.push_back(file);
    fixture.answers.push_back(TReportAnswer::Yes);
    Trigger("Open1");
    EXPECT_EQ(ProgramData().SignWidth, 80);
    EXPECT_EQ(ProgramData().SignLines, 2);
    EXPECT_EQ(ProgramData().RowHeight, 7);
    EXPECT_EQ(LineText(1, 0), "seven");
    EXPECT_EQ(form->windowTitle().toStdString(), "seven.S8B - Nuvix Message Composer  [14X80] ");
}

TEST_F(MainFormTest, CommandLineFileOfAnotherGeometryIsOfferedOnce) {
    Start();
    Trigger("AddAFrame1");
    TypeText("cmd");
    fixture.fileNames.push_back(fixture.folder + "cmd.S8B");
    Trigger("Save1");
    form.reset();
    ProgramData().MessageModified = 0;
    // A 3-line sign now; the file has 2 lines.
    TSignGeometry g = TComposerFixture::DefaultGeometry();
    g.lines = 3;
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(g, {}));
    fixture.answers.push_back(TReportAnswer::Yes);
    Start(fixture.folder + "cmd.S8B");
    QTest::qWait(500);
    EXPECT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(ProgramData().SignLines, 2);
    EXPECT_EQ(form->CurrentFileName(), fixture.folder + "cmd.S8B");
    EXPECT_EQ(LineText(1, 0), "cmd");
}

TEST_F(MainFormTest, EnterOnTheBottomLineOfTheLastFrameAddsAFrame) {
    Start();
    Trigger("AddAFrame1");
    EXPECT_EQ(MessageDocument().frames.size(), 2u);
    QTest::keyClick(Current(), Qt::Key_Up);
    ASSERT_EQ(EditorState().grid.currentLine, 1);
    QTest::keyClick(Current(), Qt::Key_Return);  // line 1: moves down only
    EXPECT_EQ(MessageDocument().frames.size(), 2u);
    QTest::keyClick(Current(), Qt::Key_Up);
    QTest::keyClick(Current(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(MessageDocument().frames.size(), 3u);
    QTest::keyClick(Current(), Qt::Key_Return);  // line 0 of the last frame
    EXPECT_EQ(MessageDocument().frames.size(), 4u);
    QTest::keyClick(Current(), Qt::Key_PageUp);
    EXPECT_EQ(EditorState().CurrentIndex(), 2);
    QTest::keyClick(Current(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(MessageDocument().frames.size(), 3u);
    Trigger("MenuItemUndo");
    EXPECT_EQ(MessageDocument().frames.size(), 4u);
}

TEST_F(MainFormTest, DeletingTheOnlyFrameLeavesABackgroundFrame) {
    Start();
    fixture.dialogButtons.push_back("Button2");
    Trigger("DeleteFrame1");
    EXPECT_EQ(fixture.dialogs.back(), "QueryDeleteForm");
    Trigger("AddAFrame1");
    EXPECT_EQ(MessageDocument().frames.size(), 2u);
    fixture.dialogButtons.push_back("Button1");
    Trigger("DeleteFrame1");
    EXPECT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(EditorState().CurrentIndex(), 0);
    QTest::keyClick(Current(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(MessageDocument().frames[0]->type, kFrameBackground);
}

TEST_F(MainFormTest, FixFrameRunAndItsRefusal) {
    Start();
    Trigger("AddAFrame1");
    TypeText("ab");
    Trigger("AddFrame1");
    Trigger("AddFrame1");
    form->SelectFrame(1);
    form->FixBtnClick();
    auto& frames = MessageDocument().frames;
    EXPECT_EQ(frames[1]->type, kFrameFixed);
    EXPECT_EQ(frames[2]->type, kFrameFixedEnd);
    form->FixBtnClick();
    EXPECT_EQ(frames[1]->type, kFrameFixedEnd);
    EXPECT_EQ(frames[2]->type, kFrameText);
    // A line as wide as the sign cannot be fixed.
    form->SelectFrame(3);
    for (int i = 0; i < 40; ++i) QTest::keyClick(Current(), Qt::Key_W);
    form->FixBtnClick();
    EXPECT_EQ(frames[3]->type, kFrameText);
    EXPECT_EQ(fixture.messages.back().text, "Line is too wide to be a fix frame!!");
}

TEST_F(MainFormTest, CloseQueryCancelKeepsTheWindowOpen) {
    Start();
    Trigger("AddAFrame1");
    TypeText("x");
    fixture.dialogButtons.push_back("BitBtn3");
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Busy());
    fixture.dialogButtons.push_back("BitBtn2");
    EXPECT_TRUE(form->close());
    // The settings file is written at close.
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SIGN", "InternetPort", ""), "8331");
    form.reset();
}

TEST_F(MainFormTest, ClosingWithOneSignSizeLeavesTheSetupFile) {
    const std::vector<uint8_t> before = ReadBytes(fixture.folder + "SIGNCOMPOSER.DAT");
    Start();
    EXPECT_FALSE(form->findChild<QMenu*>("SignSize1")->menuAction()->isVisible());
    form->AdoptSignGeometry(253, 96, 24);
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    EXPECT_EQ(ReadBytes(fixture.folder + "SIGNCOMPOSER.DAT"), before);
}

TEST_F(MainFormTest, HelpOpensTheShippedManualInTheBrowser) {
    Start();
    Trigger("SigncomposerHelp");
    ASSERT_EQ(fixture.urls.size(), 1u);
    EXPECT_NE(fixture.urls[0].find("help/signcomposer.html"), std::string::npos);
    EXPECT_EQ(fixture.urls[0].rfind("file://", 0), 0u);
}

TEST_F(MainFormTest, AboutShowsVersionAndBuildDate) {
    Start();
    Trigger("About2");
    EXPECT_EQ(fixture.dialogs.back(), "AboutBox");
    EXPECT_EQ(form->AboutBox().VersionCaption().toStdString(), "Version 4.94     (2014.05.19)");
}

TEST_F(MainFormTest, QueriesAnswerAsTheirButtons) {
    Start();
    EXPECT_EQ(form->QuerySaveForm().Execute(), 0);  // close box
    fixture.dialogButtons.push_back("BitBtn1");
    EXPECT_EQ(form->QuerySaveForm().Execute(), 1);
    fixture.dialogButtons.push_back("BitBtn2");
    EXPECT_EQ(form->QuerySaveForm().Execute(), 2);
    fixture.dialogButtons.push_back("BitBtn3");
    EXPECT_EQ(form->QuerySaveForm().Execute(), 0);
    for (const char* b : {"BitBtn2", "BitBtn3"}) {
        fixture.dialogButtons.push_back(b);
        EXPECT_FALSE(form->OverwriteQueryForm().Execute("f"));
    }
}

TEST_F(MainFormTest, FrenchTextsComeThroughTheTranslation) {
    Start();
    Trigger("French1");
    EXPECT_EQ(LoadResStd(sNotMoreThen255), "Impossible de saisir plus de 255 caractères...");
    EXPECT_EQ(form->findChild<QAction*>("Open1")->text().toStdString(), "&Ouvrir");
    EXPECT_TRUE(form->findChild<QAction*>("French1")->isChecked());
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SYSTEM", "LANGUAGE", ""), "FRENCH");
    Trigger("English1");
    EXPECT_EQ(LoadResStd(sNotMoreThen255), "Can not type more than 255 characters...");
    EXPECT_EQ(form->findChild<QAction*>("Open1")->text().toStdString(), "&Open");
}

TEST_F(MainFormTest, SkinsComeFromTheProgramFolderOrTheShippedOnes) {
    Start();
    form->ApplySkin("iTunes.skn");
    EXPECT_EQ(form->SkinFile(), std::string(SIGN_RESOURCE_DIR) + "skins/iTunes.skn");
    EXPECT_TRUE(form->findChild<QAction*>("MenuItemSkin2")->isChecked());
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemSkin1")->isChecked());
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SETUP", "SkinFile", ""), form->SkinFile());
    form->ApplySkin("NoSuchSkin.skn");
    EXPECT_EQ(form->SkinFile(), std::string(SIGN_RESOURCE_DIR) + "skins/iTunes.skn");
    std::ofstream(fixture.folder + "Mine.skn") << "QWidget { }";
    form->ApplySkin("Mine.skn");
    EXPECT_EQ(form->SkinFile(), fixture.folder + "Mine.skn");
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemSkin1")->isChecked());
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemSkin2")->isChecked());
}

TEST(MainFormStart, ADamagedSetupFileEndsTheProgram) {
    TComposerFixture fixture;
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", std::vector<uint8_t>{1, 2, 3});
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    EXPECT_EQ(form.ProgramDataStatus(), 0);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages[0].text,
              "Cannot open SignComposer due to Corrupted SignComposer.DAT! Reinstall SignComposer to fix it.");
    form.show();
    QTest::qWait(50);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace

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
    QTest::qWait(800);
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
    EXPECT_EQ(selection.endLine, 0);
    EXPECT_EQ(selection.endCell, 1);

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

    // A new drag and Delete take "BC", the line end and "DE".
    QTest::mousePress(control, Qt::LeftButton, {}, from);
    QApplication::sendEvent(control, &move);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to);
    QTest::keyClick(control, Qt::Key_Delete);
    EXPECT_EQ(LineText(1, 1) + LineText(1, 0), "AF");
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

TEST_F(MainFormTest, JoiningLinesThatHoldTextAsksAndUndoBringsTheTextBack) {
    Start();
    Trigger("AddAFrame1");
    EFrameControl* control = Current();
    QTest::keyClicks(control, "low");
    QTest::keyClick(control, Qt::Key_Up);
    QTest::keyClicks(control, "top");
    auto* split = control->findChild<QToolButton*>("SplitButton");
    ASSERT_NE(split, nullptr);
    // No: the lines stay apart with their texts.
    split->click();
    ASSERT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(fixture.questions[0].text, "Text will be cleared, click yes to continue.");
    EXPECT_TRUE(split->isChecked());
    EXPECT_TRUE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 1), "top");
    EXPECT_EQ(LineText(1, 0), "low");
    // Yes: one line; Undo is offered and brings both lines back.
    fixture.answers.push_back(TReportAnswer::Yes);
    split->click();
    EXPECT_FALSE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 0), "top");
    QAction* undo = form->findChild<QAction*>("MenuItemUndo");
    ASSERT_TRUE(undo->isEnabled());
    Trigger("MenuItemUndo");
    EXPECT_TRUE(MessageDocument().frames[1]->IsSplit(0));
    EXPECT_EQ(LineText(1, 1), "top");
    EXPECT_EQ(LineText(1, 0), "low");
    EXPECT_TRUE(Current()->findChild<QToolButton*>("SplitButton")->isChecked());
    // Lines without text to lose join without a question.
    fixture.questions.clear();
    Trigger("AddAFrame1");
    Current()->findChild<QToolButton*>("SplitButton")->click();
    EXPECT_TRUE(fixture.questions.empty());
    EXPECT_FALSE(MessageDocument().frames[2]->IsSplit(0));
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
    Start(cut);
    QTest::qWait(300);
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
    TMemoryStream s;
    std::vector<uint32_t> values(static_cast<size_t>(8 * 8), 3);
    WriteImageFile(s, kImagePlanes2Scrambled, {{"BLOCK", 8, 8, values}});
    const std::string path = fixture.folder + "BLOCK.CX4";
    s.SaveToFile(path);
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

TEST(MainFormSignSize, TheSignSizeMenuStaysAfterAMessageIsOpened) {
    TComposerFixture fixture(TComposerFixture::DefaultGeometry(), {{80, 2, 253, 0, 0, 0}, {128, 4, 253, 0, 0, 0}});
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    auto form = std::make_unique<TMainForm1>(options);
    form->show();
    QMenu* menu = form->findChild<QMenu*>("SignSize1");
    ASSERT_TRUE(menu->menuAction()->isVisible());
    form->AddAFrame1Click();
    fixture.fileNames.push_back(fixture.folder + "m.S8B");
    form->findChild<QAction*>("Save1")->trigger();
    fixture.fileNames.push_back(fixture.folder + "m.S8B");
    form->findChild<QAction*>("Open1")->trigger();
    ASSERT_EQ(form->CurrentFileName(), fixture.folder + "m.S8B");
    EXPECT_TRUE(menu->menuAction()->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    ProgramData().MessageModified = 0;
    form->close();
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
