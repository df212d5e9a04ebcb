// The main window driven as an operator drives it: menus, keys, dialogs.
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_util.h"
#include "base/program_files.h"
#include "base/text.h"
#include "composer/settings/reconst.h"
#include "composer/app/main_form_send.h"
#include "composer/settings/language.h"
#include "composer/settings/ui_hooks.h"
#include "composer/frames/anim_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/more_hotkeys_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "preview/simulator_form.h"
#include "signlink/transfer_log.h"
#include "composer/app/tests/main_form_fixture.h"
#include "schedlink/windows/tests/forms_test_support.h"

namespace {

// A fresh start succeeds (status 1, where the damaged-setup starts below give 0) and holds one
// background frame. File > New keeps that single frame, clears the changed flag and leaves nothing
// to undo. The frame type that Add Frame produces depends on the frame it follows.
TEST_F(MainFormTest, ANewMessageIsOneBackgroundFrame) {
    Start();
    EXPECT_EQ(form->ProgramDataStatus(), 1);
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(MessageDocument().frames[0]->type, kFrameBackground);
    Trigger("MenuItemNewFile");
    // The bracket reads rows X width. With the default geometry this is 16X80; after 14 rows at
    // width 80 are adopted further down, it reads 14X80.
    EXPECT_EQ(form->windowTitle().toStdString(), "NEW.S8B - Nuvix Message Composer  [16X80] ");
    EXPECT_FALSE(form->MessageChanged());
    EXPECT_EQ(form->Data().undo->count, 0);
    // Add Frame after a background frame gives another one; Add AFrame a text frame.
    Trigger("AddFrame1");
    // Frame 0 is the background frame, so Add Frame appends another background frame at index 1.
    EXPECT_EQ(MessageDocument().frames[1]->type, kFrameBackground);
    Trigger("AddAFrame1");
    EXPECT_EQ(MessageDocument().frames[2]->type, kFrameText);
    // The text frame just added becomes the current one, at index 2 after frames 0 and 1.
    EXPECT_EQ(EditorState().CurrentIndex(), 2);
    // The message-file association of a two-line sign.
    TRegistryStore store(fixture.folder + "registry.ini");
    // The key is the message extension under the classes root, and its value is the program's
    // class name.
    EXPECT_EQ(store.ReadString("HKEY_CLASSES_ROOT\\.S8B", ""), "SIGNCOMPOSER");
}

// Typing, undo, a save with a wrong extension, the header bytes, and a reopen that brings back
// whole cells, including a cell's other fields and not only its character.
TEST_F(MainFormTest, TypedTextIsSavedAndReadBackToTheSameCells) {
    Start();
    Trigger("AddAFrame1");
    TypeText("Hi there");
    ASSERT_EQ(EditorState().grid.count[0], 8);
    const ETextCell typed = EditorState().grid.cells[0][1];
    EXPECT_TRUE(form->MessageChanged());
    // Backspace removes the last 'e'. The Undo that follows must restore it, or LineText would
    // read only seven characters.
    QTest::keyClick(Current(), Qt::Key_Backspace);
    Trigger("MenuItemUndo");
    // Frame 1 is the text frame, since frame 0 is the start's background frame.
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
    // Bytes 0 and 1 are read as a little-endian 16-bit value. Byte 6 and the values at bytes 8-9
    // and byte 10 follow the same pattern; 80 and 16 are the width and rows shown as [16X80] in
    // the title.
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 405);
    EXPECT_EQ(bytes[6], 253);
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), 80);
    EXPECT_EQ(bytes[10], 16);
    // The file ends in the four characters "FILE", checked as a string built from the last four
    // bytes.
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "FILE");

    // New, then Open: the same frames and cells come back.
    Trigger("MenuItemNewFile");
    // New drops the two-frame message back to the single background frame.
    EXPECT_EQ(MessageDocument().frames.size(), 1u);
    fixture.fileNames.push_back(saved);
    Trigger("Open1");
    // Both frames come back: the background frame and the text frame.
    ASSERT_EQ(MessageDocument().frames.size(), 2u);
    EXPECT_EQ(MessageDocument().frames[1]->type, kFrameText);
    EXPECT_EQ(LineText(1, 0), "Hi there");
    // Selecting frame 1 loads it into the editor grid, so the grid cell can be compared with the
    // copy taken before saving.
    form->SelectFrame(1);
    EXPECT_EQ(EditorState().grid.cells[0][1], typed);
    EXPECT_EQ(form->CurrentFileName(), saved);
    // An opened file starts with an empty undo history, even though typing and undo happened
    // before it.
    EXPECT_EQ(form->Data().undo->count, 0);
    // Save on an opened file writes it again without asking.
    TypeText("!");
    Trigger("Save1");
    EXPECT_TRUE(fixture.fileNames.empty());
    // The bytes differ from the first save because of the extra "!" cell.
    EXPECT_NE(ReadBytes(saved), bytes);
}

// Opening a message deletes nothing it did not make: a file "C:/EXTFONT.CFG"
// under the current folder (the name the message keeps its font list
// under) is the operator's and stays.
TEST_F(MainFormTest, OpeningAMessageLeavesAnExtFontFileOfTheCurrentFolder) {
    // Saving first puts a real message file on disk to open. The working folder is then pointed at
    // the fixture folder, so that the relative name "C:/EXTFONT.CFG" lands inside it.
    Start();
    const std::string saved = fixture.folder + "fonts.S8B";
    fixture.fileNames.push_back(saved);
    Trigger("Save1");
    ASSERT_TRUE(FileExists(saved));
    // The working folder is kept so it can be restored right after the open, before any check
    // runs.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(fixture.folder)));
    // A folder literally named "C:" lets the relative path "C:/EXTFONT.CFG" exist on this file
    // system.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(fixture.folder + "C:")));
    std::ofstream(fixture.folder + "C:/EXTFONT.CFG", std::ios::binary) << "mine";
    fixture.fileNames.push_back(saved);
    Trigger("Open1");
    QDir::setCurrent(before);
    EXPECT_EQ(form->CurrentFileName(), saved);
    // The four bytes written above must still be there after the open.
    EXPECT_EQ(ReadBytes(fixture.folder + "C:/EXTFONT.CFG"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
}

// LastMsgName is written before Start so that the start reads it. It must be the first name that
// the Open dialog proposes.
TEST_F(MainFormTest, OpenOffersTheFileLastOpenedThenTheNameLastChosen) {
    const std::string last = fixture.folder + "last.S8B";
    TIniFile(fixture.folder + "signcomposer.ini").WriteString("PREFERENCE", "LastMsgName", last);
    Start();
    // No path is queued, so the dialog returns nothing and the open is dropped.
    // fixture.offeredNames still records the name the dialog proposed.
    Trigger("Open1");  // cancelled
    ASSERT_EQ(fixture.offeredNames.size(), 1u);
    EXPECT_EQ(fixture.offeredNames.back(), last);
    Trigger("AddAFrame1");
    // One typed character gives the message something to save.
    TypeText("x");
    const std::string saved = fixture.folder + "chosen.S8B";
    // After the save and reopen, "chosen.S8B" is both the current file and the last name the
    // operator picked.
    SaveAndOpenAgain(saved);
    ASSERT_EQ(form->CurrentFileName(), saved);
    Trigger("Open1");  // cancelled
    // The name proposed on this later open is the file just saved, not the LastMsgName from the
    // settings.
    EXPECT_EQ(fixture.offeredNames.back(), saved);
}

// A tool bar hidden or shown through the tool bar area's own menu takes
// its View menu item's check mark with it.
TEST_F(MainFormTest, TheViewMenuChecksFollowTheBars) {
    // Each row pairs a tool bar with its View menu action, both found by object name.
    Start();
    const struct {
        const char* bar;
        const char* item;
    } rows[] = {{"StandardTool", "MenuItemStandardTool"}, {"HotkeyTool", "HotkeyTool1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bar);
        auto* bar = form->findChild<QToolBar*>(row.bar);
        auto* item = form->findChild<QAction*>(row.item);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(item, nullptr);
        // The two passes hide the bar and then show it again. A timer tick is run by hand before
        // each comparison, because Timer1 is a real timer and is not driven here.
        for (int i = 0; i < 2; ++i) {
            bar->toggleViewAction()->trigger();
            form->Timer1Timer();
            EXPECT_EQ(item->isChecked(), !bar->isHidden());
        }
        // The menu item still works both ways.
        item->trigger();
        EXPECT_EQ(item->isChecked(), !bar->isHidden());
        item->trigger();
        EXPECT_EQ(item->isChecked(), !bar->isHidden());
    }
    // The bars' context menu names each bar it offers: the two of the View
    // menu, and no entry without a text.
    std::unique_ptr<QMenu> menu(form->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    // Hidden actions and separators are left out, so only the offered bar names remain, in menu
    // order.
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator()) offered << action->text();
    EXPECT_EQ(offered, QStringList({"Standard Tool", "Hotkey Tool"}));
}

// Nine Add AFrame triggers make ten frames, with frame 9 current. The window shows fewer than nine
// frames at a time, so scrolling to the top pushes frame 9 out of view.
TEST_F(MainFormTest, ScrollingTheCurrentFrameOutOfViewMakesTheFirstShownFrameCurrent) {
    Start();
    for (int i = 0; i < 9; ++i) Trigger("AddAFrame1");
    ASSERT_EQ(EditorState().CurrentIndex(), 9);
    // Only a direct child of the central widget named ScrollBar1 counts; other scroll bars further
    // down are ignored.
    auto* bar = form->centralWidget()->findChild<QScrollBar*>("ScrollBar1", Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    ASSERT_LT(form->VisibleFrameCount(), 9);
    // Scrolling to 0 makes frame 0 the first frame shown. The current frame is no longer visible,
    // so frame 0 becomes current.
    bar->setValue(0);
    EXPECT_EQ(EditorState().firstShownFrame, 0);
    EXPECT_EQ(EditorState().CurrentIndex(), 0);
    // In view, the current frame stays current.
    form->SelectFrame(1);
    // At value 1, frame 1 is the first frame shown and is still visible, so it stays current
    // instead of being replaced.
    bar->setValue(1);
    EXPECT_EQ(EditorState().CurrentIndex(), 1);
}

TEST_F(MainFormTest, SaveAsAsksBeforeOverwriting) {
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    const std::string target = fixture.folder + "a.S8B";
    // The temporary stream writes the 3 bytes "old" and closes at the end of the statement.
    std::ofstream(target) << "old";
    // BitBtn2 and BitBtn3 both decline the overwrite. The file keeps its 3 bytes and the message
    // stays unsaved.
    for (const char* answer : {"BitBtn2", "BitBtn3"}) {
        fixture.fileNames.push_back(target);
        fixture.dialogButtons.push_back(answer);
        Trigger("SaveAs1");
        EXPECT_EQ(ReadBytes(target).size(), 3u) << answer;
        EXPECT_TRUE(form->MessageChanged());
    }
    fixture.fileNames.push_back(target);
    // BitBtn1 accepts: the message replaces the 3 bytes and the changed flag clears.
    fixture.dialogButtons.push_back("BitBtn1");
    Trigger("SaveAs1");
    EXPECT_GT(ReadBytes(target).size(), 3u);
    EXPECT_FALSE(form->MessageChanged());
    // The query's label names the file without its folder, followed by " Exist!!".
    EXPECT_EQ(form->OverwriteQueryForm().findChild<QLabel*>("Label1")->text(), "a.S8B  Exist!!");
}

// The typed "keep" marks the message changed, so Open asks the save question before it asks for a
// file. The first queued button, BitBtn2, declines the save.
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
    // The failed open leaves both frames, the text, and the unsaved name NEW.S8B as they were, and
    // leaves the window not busy.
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
    // A name without an extension gets ".S8B" added, which is the file opened below.
    fixture.fileNames.push_back(fixture.folder + "seven");
    Trigger("Save1");
    form->AdoptSignGeometry(253, 96, 16);
    Trigger("MenuItemNewFile");
    const std::string file = fixture.folder + "seven.S8B";
    // No: nothing changes.
    fixture.fileNames.push_back(file);
    // No answer is queued, so the geometry question is declined. The question names the file's 14
    // by 80, and the width stays 96.
    Trigger("Open1");
    ASSERT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(fixture.questions[0].caption, "Warning");
    EXPECT_NE(fixture.questions[0].text.find("14 X 80   RGB true Colors"), std::string::npos);
    EXPECT_EQ(ProgramData().SignWidth, 96);
    // Yes: two lines of seven rows.
    fixture.fileNames.push_back(file);
    // Yes adopts the file's geometry: width 80 and 14 rows, split as 2 lines of 7 rows each (2 x 7
    // = 14).
    fixture.answers.push_back(TReportAnswer::Yes);
    Trigger("Open1");
    EXPECT_EQ(ProgramData().SignWidth, 80);
    EXPECT_EQ(ProgramData().SignLines, 2);
    EXPECT_EQ(ProgramData().RowHeight, 7);
    EXPECT_EQ(LineText(1, 0), "seven");
    EXPECT_EQ(form->windowTitle().toStdString(), "seven.S8B - Nuvix Message Composer  [14X80] ");
}

// The file is saved under the default geometry. The setup file is then rewritten for 3 lines, and
// the file is passed on the command line of a new start.
TEST_F(MainFormTest, CommandLineFileOfAnotherGeometryIsOfferedOnce) {
    Start();
    Trigger("AddAFrame1");
    TypeText("cmd");
    fixture.fileNames.push_back(fixture.folder + "cmd.S8B");
    Trigger("Save1");
    form.reset();
    // ProgramData outlives the window, so its changed flag is cleared before the next start.
    ProgramData().MessageModified = 0;
    // A 3-line sign now; the file has 2 lines.
    TSignGeometry g = TComposerFixture::DefaultGeometry();
    g.lines = 3;
    // WriteFileAtomic replaces the setup file that the next Start reads, changing only the line
    // count from the default geometry.
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(g, {}));
    fixture.answers.push_back(TReportAnswer::Yes);
    Start(fixture.folder + "cmd.S8B");
    // The file is opened at the main window's first timer tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.questions.empty(); }, 60000));
    EXPECT_EQ(fixture.questions.size(), 1u);
    // The queued Yes adopted the file's 2 lines over the setup's 3.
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
    // From the newly added last frame, a plain Return adds one more frame, giving 4.
    QTest::keyClick(Current(), Qt::Key_Return);  // line 0 of the last frame
    EXPECT_EQ(MessageDocument().frames.size(), 4u);
    // Page Up moves from frame 3 to frame 2. Ctrl+D then deletes that frame, and Undo brings it
    // back.
    QTest::keyClick(Current(), Qt::Key_PageUp);
    EXPECT_EQ(EditorState().CurrentIndex(), 2);
    QTest::keyClick(Current(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(MessageDocument().frames.size(), 3u);
    Trigger("MenuItemUndo");
    EXPECT_EQ(MessageDocument().frames.size(), 4u);
}

// Button2 on the delete query keeps the frame: the Add AFrame that follows gives 2 frames, not 1.
// Button1 then confirms the delete.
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
    // Ctrl+D on the last remaining frame leaves exactly one frame, and that frame is a background
    // frame.
    QTest::keyClick(Current(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(MessageDocument().frames[0]->type, kFrameBackground);
}

// Frame 1 holds "ab", and the two Add Frame triggers after a text frame add text frames 2 and 3.
// Fixing frame 1 marks it kFrameFixed and frame 2 kFrameFixedEnd. A second fix moves the end
// marker onto frame 1 and returns frame 2 to kFrameText.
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
    // Forty W keys fill frame 3's line. The refusal leaves the frame a text frame and shows the
    // quoted message.
    for (int i = 0; i < 40; ++i) QTest::keyClick(Current(), Qt::Key_W);
    form->FixBtnClick();
    EXPECT_EQ(frames[3]->type, kFrameText);
    EXPECT_EQ(fixture.messages.back().text, "Line is too wide to be a fix frame!!");
}

TEST_F(MainFormTest, CloseQueryCancelKeepsTheWindowOpen) {
    Start();
    Trigger("AddAFrame1");
    TypeText("x");
    // BitBtn3 cancels the save question: close() returns false and the window stays, not busy.
    // BitBtn2 then closes without saving.
    fixture.dialogButtons.push_back("BitBtn3");
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Busy());
    fixture.dialogButtons.push_back("BitBtn2");
    EXPECT_TRUE(form->close());
    // The settings file is written at close.
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SIGN", "InternetPort", ""), "8331");
    // The form is destroyed here so TearDown does not close it a second time.
    form.reset();
}

TEST_F(MainFormTest, ClosingWithOneSignSizeLeavesTheSetupFile) {
    // The setup file's bytes are read before Start so the later comparison covers everything the
    // window does.
    const std::vector<uint8_t> before = ReadBytes(fixture.folder + "SIGNCOMPOSER.DAT");
    Start();
    // With one sign size, the Sign Size menu is hidden.
    EXPECT_FALSE(form->findChild<QMenu*>("SignSize1")->menuAction()->isVisible());
    form->AdoptSignGeometry(253, 96, 24);
    // Clearing the changed flag lets the close go through without a save question. After adopting
    // 96 by 24, the setup file must still match its earlier bytes exactly.
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    EXPECT_EQ(ReadBytes(fixture.folder + "SIGNCOMPOSER.DAT"), before);
}

TEST_F(MainFormTest, HelpOpensTheShippedManualInTheBrowser) {
    Start();
    Trigger("SigncomposerHelp");
    // fixture.urls records each address handed to the browser instead of opening it.
    ASSERT_EQ(fixture.urls.size(), 1u);
    EXPECT_NE(fixture.urls[0].find("help/signcomposer.html"), std::string::npos);
    EXPECT_EQ(fixture.urls[0].rfind("file://", 0), 0u);
}

TEST_F(MainFormTest, AboutShowsVersionAndBuildDate) {
    Start();
    Trigger("About2");
    // fixture.dialogs.back() names the dialog shown last.
    EXPECT_EQ(fixture.dialogs.back(), "AboutBox");
    EXPECT_EQ(form->AboutBox().VersionCaption().toStdString(), "Version 4.94     (2014.05.19)");
}

TEST_F(MainFormTest, QueriesAnswerAsTheirButtons) {
    Start();
    // With no queued button the dialog ends as if its close box was used, and Execute returns 0.
    // BitBtn1 gives 1, BitBtn2 gives 2, and BitBtn3 gives 0 like the close box.
    EXPECT_EQ(form->QuerySaveForm().Execute(), 0);  // close box
    fixture.dialogButtons.push_back("BitBtn1");
    EXPECT_EQ(form->QuerySaveForm().Execute(), 1);
    fixture.dialogButtons.push_back("BitBtn2");
    EXPECT_EQ(form->QuerySaveForm().Execute(), 2);
    fixture.dialogButtons.push_back("BitBtn3");
    EXPECT_EQ(form->QuerySaveForm().Execute(), 0);
    for (const char* b : {"BitBtn2", "BitBtn3"}) {
        fixture.dialogButtons.push_back(b);
        // On the overwrite query, both BitBtn2 and BitBtn3 give false.
        EXPECT_FALSE(form->OverwriteQueryForm().Execute("f"));
    }
}

// The save question names what comes after it: only a close speaks of
// closing the composer.
TEST_F(MainFormTest, TheSaveQuestionAsksAboutWhatReplacesTheMessage) {
    Start();
    // OTHER gets the current file's extension, so it opens as a message when the start passes its
    // name.
    const std::string other = fixture.folder + "OTHER" + ExtractFileExt(form->CurrentFileName());
    {
        TLinkSettings link;
        SaveMessageFile(other, link);
    }
    std::vector<std::string> asked;
    // The hook records the label text of each save question and rejects every dialog. Rejecting
    // cancels, so the window and the changed message both survive every row.
    SetModalHook([&asked](QDialog& dialog) {
        if (dialog.objectName() == "QuerySaveForm")
            asked.push_back(dialog.findChild<QLabel*>()->text().toStdString());
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    const struct {
        const char* how;
        std::function<void()> run;
        const char* question;
    } rows[] = {
        {"File > New", [&] { Trigger("MenuItemNewFile"); },
         "Do you want to save the file before starting a new message?"},
        {"File > Open", [&] { Trigger("Open1"); }, "Do you want to save the file before opening another message?"},
        {"a later start's file", [&] { form->OpenCommandLineFile(other); },
         "Do you want to save the file before opening another message?"},
        {"the window's close", [&] { form->close(); }, "Do you want to save file before closing SignComposer?"},
    };
    // Typed text makes the message changed, so every row reaches the save question.
    Trigger("AddAFrame1");
    TypeText("A");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        asked.clear();
        row.run();
        QApplication::processEvents();
        // Exactly one question is recorded per row, and its text names what would follow it.
        EXPECT_EQ(asked, std::vector<std::string>{row.question});
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->MessageChanged());
    }
}

// Save As asks before replacing any file of the chosen name, one spelt
// otherwise or one that cannot be read too; No keeps it as it was.
TEST_F(MainFormTest, SaveAsAsksBeforeReplacingAnyFileOfTheChosenName) {
    Start();
    Trigger("AddAFrame1");
    TypeText("A");
    // The extension is taken from the current name so both rows match the sign's message type.
    const std::string ext = ExtractFileExt(form->CurrentFileName());
    const struct {
        const char* why;
        std::string stored, chosen;
        bool unreadable;
    } rows[] = {
        {"spelt otherwise", "other" + QString::fromStdString(ext).toLower().toStdString(), "OTHER" + ext, false},
        {"that cannot be read", "LOCKED" + ext, "LOCKED" + ext, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Every file opens for the superuser.
        if (row.unreadable && ::geteuid() == 0) continue;
        const std::string stored = fixture.folder + row.stored;
        WriteFileAtomic(stored, std::vector<uint8_t>{1, 2, 3});
        if (row.unreadable) ::chmod(stored.c_str(), 0);
        fixture.dialogs.clear();
        fixture.fileNames.push_back(fixture.folder + row.chosen);
        fixture.dialogButtons.push_back("BitBtn2");  // No
        Trigger("SaveAs1");
        ::chmod(stored.c_str(), 0644);
        // Exactly one overwrite query is shown in each case, because the dialog list was cleared
        // before the trigger.
        EXPECT_EQ(std::count(fixture.dialogs.begin(), fixture.dialogs.end(), std::string("OverwriteQueryForm")), 1);
        EXPECT_EQ(ReadBytes(stored), (std::vector<uint8_t>{1, 2, 3}));
        // No second file beside it under the name as chosen.
        if (row.chosen != row.stored) {
            // This check applies only where the two spellings differ. Declining must not have
            // created a separate file under the chosen spelling.
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(fixture.folder + row.chosen)));
        }
        EXPECT_TRUE(form->MessageChanged());
    }
}

// Switching to French changes resource strings, action texts, the checked language item and the
// stored LANGUAGE setting.
TEST_F(MainFormTest, FrenchTextsComeThroughTheTranslation) {
    Start();
    Trigger("French1");
    EXPECT_EQ(LoadResStd(sNotMoreThen255), "Impossible de saisir plus de 255 caractères...");
    // The sign-size question names the colour mode in French too.
    EXPECT_EQ(Format(LoadResStd(sChangeColor).c_str(), 32, 128, ColorModeText(253, false).c_str()),
              "Voulez-vous passer à 32X128, en couleurs vraies RVB ?");
    EXPECT_EQ(form->findChild<QAction*>("Open1")->text().toStdString(), "&Ouvrir");
    EXPECT_TRUE(form->findChild<QAction*>("French1")->isChecked());
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SYSTEM", "LANGUAGE", ""), "FRENCH");
    // The hotkey panel's "More..." and the express keys' default caption
    // follow the language and fit their buttons; a stored caption stays.
    std::vector<QPushButton*>& hotkeys = form->Sending().hotkeyButtons;
    ASSERT_EQ(hotkeys.size(), 9u);
    // A hint stored for express key 1 must survive both language switches on button 7, while the
    // default captions on buttons 5 and 6 change.
    form->Sending().expressKeys.Get(1).hint = "Sale";
    form->SetUpHotkeyCaptions();
    EXPECT_EQ(hotkeys[5]->text().toStdString(), "Plus...");
    EXPECT_EQ(hotkeys[5]->toolTip().toStdString(), "Plus de raccourcis...");
    EXPECT_EQ(hotkeys[6]->text().toStdString(), "Msg. exp.");
    EXPECT_EQ(hotkeys[7]->text().toStdString(), "Sale");
    form->show();
    QApplication::processEvents();
    // CutOffTexts lists texts that do not fit their widgets, so an empty list means every French
    // caption fits.
    EXPECT_EQ(forms_test::CutOffTexts({form->findChild<QWidget*>("HotkeyPanel")}), std::vector<std::string>{});
    Trigger("English1");
    EXPECT_EQ(LoadResStd(sNotMoreThen255), "Can not type more than 255 characters...");
    EXPECT_EQ(Format(LoadResStd(sChangeColor).c_str(), 32, 128, ColorModeText(253, false).c_str()),
              "Do you want to change to 32X128  RGB true Colors?");
    EXPECT_EQ(form->findChild<QAction*>("Open1")->text().toStdString(), "&Open");
    // The English captions come back with the switch alone, without another call to
    // SetUpHotkeyCaptions.
    EXPECT_EQ(hotkeys[5]->text().toStdString(), "More...");
    EXPECT_EQ(hotkeys[6]->text().toStdString(), "Exp. Msg.");
    EXPECT_EQ(hotkeys[7]->text().toStdString(), "Sale");
}

// French reaches Qt's own buttons and dialogs, the windows made before the
// switch and those made after it, the link's progress and log lines, and
// the transfer library, which reads the language from signscheduler.ini.
TEST_F(MainFormTest, FrenchReachesQtTheToolWindowsTheLinkAndTheLibrary) {
    // English at start whatever the system's language.
    TIniFile(fixture.folder + "signcomposer.ini").WriteString("SYSTEM", "LANGUAGE", "ENGLISH");
    // The token list, hotkeys and preview windows are made before the switch, and the animation
    // form after it. Both kinds must show French.
    Start();
    TTokenSelectForm tokens;
    TMoreHotkeysForm hotkeys;
    TSimulatorForm preview;
    const auto schedulerLanguage = [this] {
        return TIniFile(fixture.folder + "signscheduler.ini").ReadString("Setup", "LANGUAGE", "");
    };
    // The language is also written to signscheduler.ini under Setup, which the transfer library
    // reads.
    EXPECT_EQ(schedulerLanguage(), "ENGLISH");
    Trigger("French1");
    QApplication::processEvents();
    EXPECT_EQ(schedulerLanguage(), "FRENCH");

    // Qt's own Yes and No buttons and the colour dialog's title switch along with the program's
    // texts.
    QMessageBox question(QMessageBox::Question, "Q", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), "&Oui");
    EXPECT_EQ(question.button(QMessageBox::No)->text(), "&Non");
    EXPECT_EQ(QColorDialog().windowTitle().toStdString(), "Sélectionner une couleur");

    auto* list = tokens.findChild<QListWidget*>("TokenListBox");
    ASSERT_NE(list, nullptr);
    // Items 0 and 6 are checked in the token list, which was built while the language was English.
    EXPECT_EQ(list->item(0)->text().toStdString(), "Nom du jour");
    EXPECT_EQ(list->item(6)->text().toStdString(), "Heure - 24H");
    EXPECT_EQ(hotkeys.windowTitle().toStdString(), "Touches de raccourci");
    // The longest of the preview's titles that the sign's width shows.
    EXPECT_TRUE(preview.windowTitle().startsWith(QString::fromUtf8("Aperçu"))) << preview.windowTitle().toStdString();

    TAnimForm animation;
    QStringList captions;
    for (QLabel* l : animation.findChildren<QLabel*>()) captions << l->text();
    for (const char* french : {"Vitesse :", "Répéter :", "Attente", "Pas V.", "Pas H.", "De", "À"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(french))) << french << ": " << captions.join('|').toStdString();
    EXPECT_EQ(animation.findChild<QToolButton*>("FileBtn")->text().toStdString(), "Insérer un fichier");
    EXPECT_EQ(animation.findChild<QToolButton*>("MoveBtn")->text().toStdString(), "Déplacer");
    EXPECT_EQ(animation.findChild<QPushButton*>("ImportBtn")->text().toStdString(), "IMPORTER");
    EXPECT_EQ(animation.findChild<QPushButton*>("ExportBtn")->text().toStdString(), "EXPORTER");

    TScheduleEditForm schedule(*form->Data().sendLink);
    QString headings;
    // Columns 1 to 13 of the schedule grid are read in order, each followed by "|".
    for (int c = 1; c <= 13; ++c) headings += schedule.ScheduleGrid->horizontalHeaderItem(c)->text() + "|";
    EXPECT_EQ(headings.toStdString(), "Date début|Date fin|Heure début|Heure fin|Type|D|L|M|M|J|V|S|Message 1|");

    // The frame strip's insert button shows its whole word.
    auto* insert = form->findChild<QToolButton*>("SpeedButton9");
    ASSERT_NE(insert, nullptr);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(insert->text().toStdString(), "Insérer");
    // The button is at least as wide as its text's pixel width in its own font, so "Insérer" is
    // not clipped.
    EXPECT_GE(insert->width(), insert->fontMetrics().horizontalAdvance(insert->text()));

    // The older signs' progress window and log.
    TInformationForm information;
    // The English status passed in is shown translated.
    information.ShowStatus("Waking up the target display ID 3...");
    EXPECT_EQ(information.LabelStatus->text().toStdString(), "Réveil de l'afficheur cible ID 3...");
    EXPECT_EQ(information.CancelButton->text().toStdString(), "&Annuler");
    information.hide();
    // Log lines are translated as they are written, so the latest entry carries the French
    // wording.
    WriteLogLine("Wake up Sign error...");
    ASSERT_FALSE(LogList().empty());
    EXPECT_NE(LogList().back().find("Erreur de réveil de l'enseigne..."), std::string::npos) << LogList().back();

    Trigger("English1");
    QApplication::processEvents();
    EXPECT_EQ(schedulerLanguage(), "ENGLISH");
    // The token list made before either switch follows the return to English as well.
    EXPECT_EQ(list->item(6)->text().toStdString(), "Time - 24H");
    EXPECT_EQ(QMessageBox(QMessageBox::Question, "Q", "?", QMessageBox::Yes).button(QMessageBox::Yes)->text(), "&Yes");
    WriteLogLine("Wake up Sign error...");
    EXPECT_NE(LogList().back().find("Wake up Sign error..."), std::string::npos) << LogList().back();
}

// The default skin name is stored at the first start. A shipped skin is applied by name and checks
// its menu item. An unknown name changes nothing. A skin file placed in the program folder applies
// and unchecks both shipped items.
TEST_F(MainFormTest, SkinsComeFromTheProgramFolderOrTheShippedOnes) {
    Start();
    // A shipped skin is kept by its name, as at the first start.
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SETUP", "SkinFile", ""), kDefaultSkinName);
    form->ApplySkin("iTunes.skn");
    EXPECT_EQ(form->SkinFile(), "iTunes.skn");
    EXPECT_TRUE(form->findChild<QAction*>("MenuItemSkin2")->isChecked());
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemSkin1")->isChecked());
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SETUP", "SkinFile", ""), "iTunes.skn");
    form->ApplySkin("NoSuchSkin.skn");
    EXPECT_EQ(form->SkinFile(), "iTunes.skn");
    std::ofstream(fixture.folder + "Mine.skn") << "QWidget { }";
    form->ApplySkin("Mine.skn");
    EXPECT_EQ(form->SkinFile(), "Mine.skn");
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemSkin1")->isChecked());
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemSkin2")->isChecked());

    // Skin > "...": a file that is no style sheet is refused with a word and
    // nothing changes; a skin elsewhere is kept by its path.
    QDir().mkpath(QString::fromStdString(fixture.folder + "elsewhere"));
    const std::string other = fixture.folder + "elsewhere/Other.skn";
    std::ofstream(other) << "/* mine */\nQPushButton { color: #202020; border: 1px solid rgb(1, 2, 3); }\n";
    const std::vector<std::pair<std::string, std::string>> notSkins = {
        {"picture.skn", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"notes.skn", "Remember to send the message at noon."},
        {"empty.skn", ""},
        {"open.skn", "QWidget { color: red;"},
        {"code.skn", "int main() { return 0; }"},
    };
    QString chosen;
    SetFileRequestHook([&chosen](TFileDialogKind, const QString&, const QString&, const QString&) { return chosen; });
    // Each file that is not a skin gives one ERROR message starting with its name, and leaves both
    // the skin in use and its setting as Mine.skn.
    for (const auto& [name, bytes] : notSkins) {
        SCOPED_TRACE(name);
        const std::string path = fixture.folder + "elsewhere/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        chosen = QString::fromStdString(path);
        fixture.messages.clear();
        Trigger("LonghornSlate1");
        ASSERT_EQ(fixture.messages.size(), 1u);
        EXPECT_EQ(fixture.messages[0].caption, "ERROR");
        EXPECT_EQ(fixture.messages[0].text.rfind(name + " is not a skin", 0), 0u) << fixture.messages[0].text;
        EXPECT_EQ(form->SkinFile(), "Mine.skn");
        EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SETUP", "SkinFile", ""), "Mine.skn");
    }
    chosen = QString::fromStdString(other);
    fixture.messages.clear();
    // A valid style sheet outside the program folder is kept, and stored, by its full path.
    Trigger("LonghornSlate1");
    // The hook is removed so later file requests are not answered with this test's path.
    SetFileRequestHook(nullptr);
    EXPECT_TRUE(fixture.messages.empty());
    EXPECT_EQ(form->SkinFile(), other);
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SETUP", "SkinFile", ""), other);
}

// The test makes its own window without the shared fixture, so this start can fail. A three-byte
// setup file fails the start with status 0 and the corruption message. The shown window then
// closes itself within the 60-second wait.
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 60000));
}

// A width the composer cannot lay out ends the start with the value named,
// instead of the start laying out a sign of that width.
TEST(MainFormStart, ASetupFileWithAWidthOutsideTheRangeIsDamagedNamingTheWidth) {
    TComposerFixture fixture;
    TSignGeometry huge;
    // The width is far outside 1 to 1024. The message names both the value and that range.
    huge.width = 100000000;
    WriteFileAtomic(fixture.folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(huge, {}));
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    EXPECT_EQ(form.ProgramDataStatus(), 0);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages[0].text,
              "Cannot open SignComposer due to Corrupted SignComposer.DAT! Reinstall SignComposer to fix it.\n"
              "It holds a sign size the composer cannot use: width 100000000 (1 to 1024).");
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 60000));
}

TEST(MainFormStart, AMissingSetupFileIsToldByItsFileErrorAloneAndEndsTheProgram) {
    TComposerFixture fixture;
    // The result of the delete is discarded, since only the file's absence matters.
    static_cast<void>(DeleteFile(fixture.folder + "SIGNCOMPOSER.DAT"));
    // No shipped copy beside the program either.
    SetSiblingProgramFolder(fixture.folder + "nowhere/");
    TMainForm1::TOptions options;
    options.programFolder = fixture.folder;
    TMainForm1 form(options);
    SetSiblingProgramFolder(std::string());
    EXPECT_EQ(form.ProgramDataStatus(), 0);
    // Exactly one message names the file and does not call it corrupted.
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_NE(fixture.messages[0].text.find("SIGNCOMPOSER.DAT"), std::string::npos);
    EXPECT_EQ(fixture.messages[0].text.find("Corrupted"), std::string::npos);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 60000));
}

}  // namespace

namespace {

// Where -> text of every menu and menu item of the window's menu bar.
std::map<std::string, QString> MenuTexts(QMenuBar& bar) {
    // Keys are position paths such as "menu 0 / 3 / 1", so the English and French maps line up by
    // place, not by text. Separators are skipped but still use up a number. On the bar, only
    // actions with a menu are counted.
    std::map<std::string, QString> texts;
    std::function<void(QMenu*, const std::string&)> walk = [&](QMenu* menu, const std::string& where) {
        texts[where] = menu->title();
        int n = 0;
        for (QAction* a : menu->actions()) {
            const std::string here = where + " / " + std::to_string(n++);
            if (a->menu()) walk(a->menu(), here);
            else if (!a->isSeparator()) texts[here] = a->text();
        }
    };
    int n = 0;
    for (QAction* a : bar.actions())
        if (a->menu()) walk(a->menu(), "menu " + std::to_string(n++));
    return texts;
}

// Every menu caption takes French, except names and words that are the
// same in both languages.
TEST_F(MainFormTest, EveryMenuCaptionSpeaksFrench) {
    // English is captured, French captured, and the language switched back before comparing.
    Start();
    const std::map<std::string, QString> english = MenuTexts(*form->menuBar());
    Trigger("French1");
    const std::map<std::string, QString> french = MenuTexts(*form->menuBar());
    Trigger("English1");
    // Names, and words that French writes the same.
    const std::set<QString> alike = {"&Logo", "&Animation", "iTunes", "Slate", "..."};
    std::vector<std::string> same;
    for (const auto& [where, text] : english) {
        const auto other = french.find(where);
        // Items that start with "Interne&t : " are skipped along with the words that are the same
        // in both languages.
        if (alike.count(text) || text.startsWith("Interne&t : ")) continue;
        // A position missing from the French map counts as untranslated, the same as an unchanged
        // text.
        if (other == french.end() || other->second == text) same.push_back(where + ": " + text.toStdString());
    }
    EXPECT_EQ(same, std::vector<std::string>{});
}

}  // namespace

// File > Open of what it cannot open whole, a FIFO under a message's name
// or a message that holds no frames, says so naming the file, never waits
// on the FIFO, and leaves the open message as it was.
TEST_F(MainFormTest, OpenRefusesAFifoOrAMessageWithoutFramesWithAWord) {
    // An empty message is saved by moving the frames out, saving with none, and moving them back.
    // The open message keeps its single frame.
    Start();
    const std::string empty = fixture.folder + "EMPTY.S8B";
    {
        auto frames = std::move(MessageDocument().frames);
        MessageDocument().frames.clear();
        TLinkSettings link;
        SaveMessageFile(empty, link);
        MessageDocument().frames = std::move(frames);
    }
    const std::string fifo = fixture.folder + "PIPE.S8B";
    // mkfifo makes a FIFO under a message's name.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A writer holds the FIFO open: a reader that opened it would not wait
    // for one, so the old fault shows as a wrong answer, not a hang.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // The current name is kept so each refused open can be shown to leave it unchanged.
    const std::string before = form->CurrentFileName();
    const struct {
        std::string path;
        const char* why;
    } rows[] = {{empty, "holds no frames"}, {fifo, "not a regular file"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        fixture.messages.clear();
        fixture.fileNames.push_back(row.path);
        Trigger("Open1");
        // Each refusal gives exactly one message, naming both the path and the reason.
        ASSERT_EQ(fixture.messages.size(), 1u);
        EXPECT_NE(fixture.messages[0].text.find(row.path), std::string::npos) << fixture.messages[0].text;
        EXPECT_NE(fixture.messages[0].text.find(row.why), std::string::npos) << fixture.messages[0].text;
        EXPECT_EQ(form->CurrentFileName(), before);
        EXPECT_EQ(MessageDocument().frames.size(), 1u);
    }
    ::close(writer);
}
