// The main window's frame-kind commands and its two previews, driven
// through the window's menus, shortcuts and buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "base/stream.h"
#include "model/file_container.h"
#include "model/message_file.h"
#include "base/text.h"
#include "base/file_util.h"
#include "composer/frames/anim_form.h"
#include "composer/settings/composer_settings.h"
#include "composer/frames/edit_tools.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_commands.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_pickers.h"
#include "composer/frames/function_form.h"
#include "composer/app/main_form.h"
#include "composer/settings/undo_manager.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/animation.h"
#include "model/frame.h"
#include "model/image_format.h"
#include "model/palettes.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/sub_files.h"
#include "preview/simulator_form.h"

namespace {

// Tests that drive a fresh main window over the fixture's program folder, covering the frame-kind
// commands and the two previews. SetUp replaces both simulators' clock, pump and effect hooks: the
// clock reads the test's `now`, each pump adds 5 to it, processes events and then runs `onPump`,
// and each finished effect appends its letter to `effects`. Any code a test puts in `onPump`
// therefore runs in the middle of a play. Dialogs are answered through SetModalHook, and file
// choices are queued in the fixture's fileNames. Each message box is captured in fixture.messages,
// where Shown looks for it.
class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        // Events are processed so the window is shown and laid out before the tests give its
        // frames focus or send it keys.
        QApplication::processEvents();
        // Both simulators run on a clock that moves on every pass of their
        // loops, so plays end without waiting.
        for (TSimulatorForm* s : {&Commands().MainSimulator(), &Commands().PreviewAllSimulator()}) {
            // Both simulators get the same hooks, so either preview plays against the test's
            // clock.
            TSimulatorHooks& h = s->Engine().Hooks();
            // Only the pump moves `now`, so time passes only as fast as the play loop turns.
            h.clock = [this] { return now; };
            h.pump = [this] {
                // Any wait on the clock ends after a bounded number of pumps. For example, a span
                // of 100 units is used up after 20 pumps.
                now += 5;
                QApplication::processEvents();
                if (onPump) {
                    // `onPump` is copied before it is called, so a step that reassigns or clears
                    // `onPump` does not destroy the callable while it is running.
                    auto step = onPump;
                    step();
                }
            };
            // The bool and bitmap are ignored. Only the order of effect letters is kept, for
            // example "wUwU" for two passes over frames with codes "w" and "U".
            h.effectDone = [this](char letter, bool, const JBitmap&) { effects += letter; };
        }
    }
    void TearDown() override {
        // `onPump` is cleared first, so pumps run while the window closes do not call a lambda
        // that captures the finished test's locals.
        onPump = nullptr;
        // The modified flag is reset so that a test's edits do not leave the message marked as
        // changed when the form is closed.
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }

    TFrameCommands& Commands() { return form->FrameCommands(); }
    // The current index is read again on every call, because adding a frame moves it to the new
    // frame's control.
    EFrameControl* Current() { return form->FrameControl(EditorState().CurrentIndex()); }
    QScrollBar* StripScrollBar() {
        // Only a direct child of the central widget is searched, so a scroll bar of the same name
        // deeper in the widget tree is not found.
        return form->centralWidget()->findChild<QScrollBar*>("ScrollBar1", Qt::FindDirectChildrenOnly);
    }
    EFrame* CurrentFrame() { return EditorState().CurrentFrame(); }

    // A text frame after the current one holding the text on its bottom
    // line with the function codes.
    void AddTextFrame(const char* text, const std::string& codes) {
        // The new frame follows the current one and becomes current, so Current() now returns its
        // control.
        form->AddAFrame1Click();
        Current()->setFocus();
        QTest::keyClicks(Current(), text);
        EditorState().grid.SetFunctionString(0, codes);
        EditorState().Compile();
    }
    // Ctrl and a letter typed into the current frame.
    void Shortcut(Qt::Key key) {
        // The window is made active and the frame is given focus before the key is sent, so the
        // Ctrl combination is handled by the window's actions from inside the frame control.
        form->activateWindow();
        Current()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(Current(), key, Qt::ControlModifier);
        // Events are processed after the key so that the triggered command has run before the
        // caller checks its effects.
        QApplication::processEvents();
    }
    bool Shown(const std::string& text, const std::string& caption) const {
        // Both the text and the caption must match exactly. Any message captured since the fixture
        // was made, or since the test last cleared the list, counts.
        for (const TShownMessage& m : fixture.messages)
            if (m.text == text && m.caption == caption) return true;
        return false;
    }
    // Writes n pictures of 4 by 4 pixels, named P1 to Pn, with every pixel set to 1, into one file
    // in the kImagePlanes2Scrambled format. The name may contain a subfolder, which must already
    // exist. The full path is returned.
    std::string WritePictures(const std::string& name, int n) {
        std::vector<TImagePicture> pictures;
        for (int i = 0; i < n; ++i) pictures.push_back({"P" + std::to_string(i + 1), 4, 4, std::vector<uint32_t>(16, 1)});
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, pictures);
        const std::string path = fixture.folder + name;
        s.SaveToFile(path);
        return path;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
    // The clock starts at 1000. EscInTheMainWindowStopsPreviewFrame measures its bound from this
    // value.
    uint64_t now = 1000;
    // This is called at the end of every pump. When it is empty, a play just runs until it ends.
    std::function<void()> onPump;
    std::string effects;
};

// Two work buffers count as equal when every line up to kMaxLines has the same count, scroll,
// cursor and function string, and the same cells up to that count. Cells past a line's count are
// ignored. The current line, the current frame and all four selection bounds must also match.
bool SameGrid(const EWorkBuffer& a, const EWorkBuffer& b) {
    for (int l = 0; l < EWorkBuffer::kMaxLines; ++l) {
        const size_t i = static_cast<size_t>(l);
        if (a.count[i] != b.count[i] || a.scroll[i] != b.scroll[i] || a.cursor[i] != b.cursor[i] ||
            a.functions[i] != b.functions[i])
            return false;
        for (int c = 0; c < a.count[i]; ++c)
            if (a.cells[i][static_cast<size_t>(c)] != b.cells[i][static_cast<size_t>(c)]) return false;
    }
    return a.currentLine == b.currentLine && a.currentFrame == b.currentFrame &&
           a.selection.startLine == b.selection.startLine && a.selection.endLine == b.selection.endLine &&
           a.selection.startCell == b.selection.startCell && a.selection.endCell == b.selection.endCell;
}

// ---------------------------------------------------------------- commands

TEST_F(FrameCommandsTest, CommandsCarryTheirCaptionsAndShortcuts) {
    struct TRow {
        QAction* action;
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible;
    };
    // A `visible` value of false means the command is reachable only through its shortcut. The
    // Graphic and BFrame rows expect to be in no menu at all.
    const TRow rows[] = {
        {Commands().Functions1(), "Functions1", "&Functions", "Ctrl+F", true},
        {Commands().Animation1(), "Animation1", "&Animation", "Ctrl+A", true},
        {Commands().Graphic1(), "Graphic1", "Graphic", "Ctrl+G", false},
        {Commands().BFrame1(), "BFrame1", "BFrame", "Ctrl+B", false},
        {Commands().Preview1(), "Preview1", "&Preview Frame", "", true},
        {Commands().PreviewAll1(), "PreviewAll1", "Preview &All", "", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.action->objectName(), row.name);
        EXPECT_EQ(row.action->text(), row.caption);
        // An empty shortcut string gives an empty QKeySequence, so the two preview commands must
        // have no shortcut.
        EXPECT_EQ(row.action->shortcut(), QKeySequence(row.shortcut));
        bool inMenu = false;
        // Only the direct actions of each top-level menu are searched. An action placed in a
        // submenu would count as not in a menu.
        for (QAction* menu : form->menuBar()->actions())
            if (menu->menu() && menu->menu()->actions().contains(row.action)) inMenu = true;
        EXPECT_EQ(inMenu, row.visible);
    }
    QToolButton* button = form->findChild<QToolButton*>("SpeedButton15");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Preview All Frames");
    // The Preview All button must sit inside the StandardTool toolbar, not only somewhere in the
    // window.
    EXPECT_TRUE(form->findChild<QToolBar*>("StandardTool")->isAncestorOf(button));
}

TEST_F(FrameCommandsTest, GraphicShortcutMakesAnEmptyFrameAGraphicFrameOnly) {
    // Graphic frames are made on signs of up to four colours.
    ProgramData().SignColorMode = cmFourColour;
    // An empty new frame is the only kind the Graphic command accepts here.
    form->AddAFrame1Click();
    Current()->setFocus();
    Shortcut(Qt::Key_G);
    ASSERT_EQ(CurrentFrame()->type, kFrameGraphic);
    const EWorkBuffer& grid = EditorState().grid;
    ASSERT_EQ(grid.count[0], 1);
    ETextCell logo;
    logo.code = kCellLogo;
    EXPECT_EQ(grid.cells[0][0], logo);
    EXPECT_TRUE(form->MessageChanged());

    // A frame with text is refused and stays as it was.
    AddTextFrame("AB", "");
    Shortcut(Qt::Key_G);
    EXPECT_EQ(CurrentFrame()->type, kFrameText);
    EXPECT_TRUE(Shown("This frame is not empty!!", "ERROR"));
    EXPECT_EQ(EditorState().grid.count[0], 2);
}

TEST_F(FrameCommandsTest, BFrameShortcutDoesNothing) {
    form->AddAFrame1Click();
    Current()->setFocus();
    // The modified flag is cleared after the frame is added, so MessageChanged can only turn true
    // if the Ctrl+B shortcut itself marks the message as changed.
    ProgramData().MessageModified = 0;
    const int frames = EditorState().FrameCount();
    Shortcut(Qt::Key_B);
    EXPECT_EQ(CurrentFrame()->type, kFrameText);
    EXPECT_EQ(EditorState().FrameCount(), frames);
    EXPECT_FALSE(form->MessageChanged());
}

TEST_F(FrameCommandsTest, AnimationRefusesAFrameWithText) {
    AddTextFrame("AB", "");
    const int animations = MessageDocument().animations.Count();
    Shortcut(Qt::Key_A);
    EXPECT_TRUE(Shown("Not a empty frame for Animation!!", "ERROR"));
    EXPECT_EQ(CurrentFrame()->type, kFrameText);
    EXPECT_EQ(MessageDocument().animations.Count(), animations);
    // The refusal comes before the animation editor, so no dialog was opened.
    EXPECT_TRUE(fixture.dialogs.empty());
}

TEST_F(FrameCommandsTest, CancelledAnimationEditorRemovesTheNewAnimation) {
    form->AddAFrame1Click();
    Current()->setFocus();
    const int animations = MessageDocument().animations.Count();
    // The undo count is taken before the command, so the test can check that a cancelled editor
    // leaves no undo step.
    const int undos = form->Undo().count;
    Shortcut(Qt::Key_A);  // the fixture cancels every dialog
    // Exactly one dialog, the animation editor, was shown and cancelled.
    ASSERT_EQ(fixture.dialogs.size(), 1u);
    EXPECT_EQ(MessageDocument().animations.Count(), animations);
    EXPECT_EQ(CurrentFrame()->type, kFrameText);
    EXPECT_TRUE(CurrentFrame()->IsEmpty());
    EXPECT_EQ(form->Undo().count, undos);
}

TEST_F(FrameCommandsTest, AcceptedAnimationMakesAnAnimationFrameAndEditingRefreshesItsStepCount) {
    const TProgramData& pd = ProgramData();
    const std::string pictures = WritePictures("FIVE.CXT", 5);
    form->AddAFrame1Click();
    Current()->setFocus();
    int steps = 1;
    // For each dialog, the hook inserts the picture file `steps` times and then clicks OK. The
    // test changes `steps` before opening the second dialog.
    SetModalHook([&](QDialog& d) {
        auto& a = static_cast<TAnimForm&>(d);
        for (int i = 0; i < steps; ++i) a.InsertFile(pictures);
        a.OkBtn()->click();
        return d.result();
    });
    Commands().Animation1()->trigger();
    ASSERT_EQ(CurrentFrame()->type, kFrameAnimation);
    const size_t top = static_cast<size_t>(pd.SignLines - 1);
    const EWorkBuffer& grid = EditorState().grid;
    ASSERT_EQ(grid.count[top], 1);
    const ETextCell cell = grid.cells[top][0];
    EXPECT_EQ(cell.code, 231);
    // The cell's colour field holds the animation's slot in the document's list, and its font
    // field mirrors the step count.
    const ANIMA* animation = MessageDocument().animations.Items(cell.color);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(cell.font, animation->stepCount);
    // The file holds five pictures, but inserting it once adds a single step.
    EXPECT_EQ(animation->stepCount, 1);
    EXPECT_EQ(cell.operand, 0);
    EXPECT_EQ(cell.flags, 0);
    // The view covers the whole sign. For example, a sign 96 wide with 2 lines of 8 rows gives
    // viewX2 = 95 and viewY2 = 15.
    EXPECT_EQ(animation->viewX2, pd.SignWidth - 1);
    EXPECT_EQ(animation->viewY2, pd.SignLines * pd.RowHeight - 1);
    EXPECT_TRUE(form->MessageChanged());

    // Editing it again keeps the number and refreshes the step count.
    const int count = MessageDocument().animations.Count();
    // The second dialog opens on the existing animation. One more insert makes two steps, so the
    // font becomes 2 while the slot and the list count stay the same.
    steps = 1;  // one more step
    Shortcut(Qt::Key_A);
    EXPECT_EQ(MessageDocument().animations.Count(), count);
    EXPECT_EQ(EditorState().grid.cells[top][0].color, cell.color);
    EXPECT_EQ(EditorState().grid.cells[top][0].font, 2);
}

// An animation exported to a .ZAN file carries its step pictures, and
// importing it into another message brings them along: with the picture
// files moved away, the saved message holds the pictures. A step picture
// found nowhere is named when the animation is exported.
TEST_F(FrameCommandsTest, AnImportedAnimationKeepsItsPicturesAndAnExportNamesAMissingOne) {
    // The pictures go into a subfolder, which WritePictures needs to exist.
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    const std::string pictures = WritePictures("pics/RUN.CXT", 3);
    const std::string zan = fixture.folder + "RUN.ZAN";
    std::function<void(TAnimForm&)> inDialog;
    // Each animation dialog runs the current `inDialog` step and is then accepted with OK,
    // whatever that step did.
    SetModalHook([&](QDialog& d) {
        inDialog(static_cast<TAnimForm&>(d));
        static_cast<TAnimForm&>(d).OkBtn()->click();
        return d.result();
    });
    inDialog = [&](TAnimForm& a) {
        a.InsertFile(pictures);
        // The .ZAN path is queued as the fixture's answer to the file chooser that the export
        // opens.
        fixture.fileNames.push_back(zan);
        a.findChild<QPushButton*>("ExportBtn")->click();
    };
    form->AddAFrame1Click();
    Commands().Animation1()->trigger();
    ASSERT_TRUE(FileExists(zan));

    // Another message, the picture file gone.
    ASSERT_TRUE(DeleteFile(pictures));
    // The modified flag is cleared so that starting a new message does not stop at the changed
    // one.
    ProgramData().MessageModified = 0;
    form->StartNewMessage();
    form->AddAFrame1Click();
    // Messages are cleared so that only the import and the save can add one.
    fixture.messages.clear();
    inDialog = [&](TAnimForm& a) {
        fixture.fileNames.push_back(zan);
        a.findChild<QPushButton*>("ImportBtn")->click();
    };
    Commands().Animation1()->trigger();
    ASSERT_EQ(CurrentFrame()->type, kFrameAnimation);
    EXPECT_TRUE(fixture.messages.empty()) << fixture.messages.front().text;
    const std::string saved = fixture.folder + "IMPORTED.S8B";
    // The save path is queued for the file chooser opened by Save.
    fixture.fileNames.push_back(saved);
    ASSERT_TRUE(form->Save1Click());
    EMessageDocument read;
    TLinkSettings link;
    // The saved file is read back into a fresh document, away from the form's state.
    ASSERT_TRUE(LoadMessageFile(saved, link, read));
    // Slot 0 is used because the new message holds only the imported animation.
    const ANIMA* animation = read.animations.Items(0);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->stepCount, 1);
    // The container is searched by the picture's full path, and the name it stores is upper-cased.
    const TFileContainerItem* item = read.container.FindItem(pictures);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, UpperCase(pictures));
    EXPECT_GT(item->Size(), 0);

    // A step whose picture is nowhere: the export names it.
    const std::string lost = fixture.folder + "pics/LOST.CXT";
    // Inside this dialog the new picture exists only on disk. Clearing the container and then
    // deleting the file leaves the step's picture in neither place when the export runs.
    inDialog = [&](TAnimForm& a) {
        a.InsertFile(WritePictures("pics/LOST.CXT", 1));
        ProgramData().MessageModified = 0;
        MessageDocument().container.Clear();
        static_cast<void>(DeleteFile(lost));
        fixture.messages.clear();
        fixture.fileNames.push_back(fixture.folder + "LOST.ZAN");
        a.findChild<QPushButton*>("ExportBtn")->click();
    };
    form->AddAFrame1Click();
    Commands().Animation1()->trigger();
    // The export reports an error whose text contains the lost picture's full path.
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_NE(fixture.messages.back().text.find(lost), std::string::npos) << fixture.messages.back().text;
}

TEST_F(FrameCommandsTest, AnimationInAMessageWith255AnimationsIsRefused) {
    EAnimList& list = MessageDocument().animations;
    // Animations are added until Add returns a negative slot, which fills the list to its limit.
    while (list.Add(std::make_unique<ANIMA>()) >= 0) {
    }
    ASSERT_EQ(list.Count(), 255);
    form->AddAFrame1Click();
    Shortcut(Qt::Key_A);
    EXPECT_TRUE(Shown("No more animations fit into this message (255 at most)!!", "ERROR"));
    // The limit is checked before the editor opens, so no dialog was shown.
    EXPECT_TRUE(fixture.dialogs.empty());
    EXPECT_EQ(CurrentFrame()->type, kFrameText);
    EXPECT_EQ(list.Count(), 255);
}

TEST_F(FrameCommandsTest, FunctionsShortcutEditsTheCurrentLinesCodes) {
    AddTextFrame("AB", "");
    std::string shown = "-";
    std::string typed = "Tw3";
    // The hook records what the dialog's edit showed and types `typed`. An empty `typed` rejects
    // the dialog, and any other text clicks OK.
    SetModalHook([&](QDialog& d) {
        auto& f = static_cast<TFunctionForm&>(d);
        shown = f.Edit1()->text().toStdString();
        f.Edit1()->setText(QString::fromStdString(typed));
        if (typed.empty())
            d.reject();
        else
            d.findChild<QPushButton*>("OKBtn")->click();
        return d.result();
    });
    // The flag is cleared so that MessageChanged reflects only the accepted function edit.
    ProgramData().MessageModified = 0;
    Shortcut(Qt::Key_F);
    // The frame was added with an empty function string, so the dialog opens empty.
    EXPECT_EQ(shown, "");
    EXPECT_EQ(EditorState().grid.FunctionString(0), "Tw3");
    EXPECT_TRUE(form->MessageChanged());
    // Cancel keeps the string.
    typed.clear();
    Shortcut(Qt::Key_F);
    EXPECT_EQ(shown, "Tw3");
    EXPECT_EQ(EditorState().grid.FunctionString(0), "Tw3");
    // Undo brings the empty string back.
    form->MenuItemUndoClick();
    EXPECT_EQ(EditorState().grid.FunctionString(0), "");
}

TEST_F(FrameCommandsTest, CallFrameDialogNamesTheCalledFileAndIsPrefilledNextTime) {
    form->AddAFrame1Click();
    Current()->setFocus();
    std::string shownName = "-";
    int shownLoops = -1;
    // The hook records the name and loop count the dialog opened with, then enters SUB1 and 3.
    // Clicking BitBtn2 accepts the dialog, as the frame becomes a call frame afterwards.
    SetModalHook([&](QDialog& d) {
        auto& c = static_cast<TCallFrameDialog&>(d);
        shownName = c.Edit1()->text().toStdString();
        shownLoops = c.Edit2()->value();
        c.Edit1()->setText("SUB1");
        c.Edit2()->setValue(3);
        d.findChild<QPushButton*>("BitBtn2")->click();
        return d.result();
    });
    Commands().CallFrame1()->trigger();
    ASSERT_EQ(CurrentFrame()->type, kFrameCall);
    EXPECT_EQ(shownName, "");
    // A new call frame starts with one loop.
    EXPECT_EQ(shownLoops, 1);
    const size_t top = static_cast<size_t>(ProgramData().SignLines - 1);
    const ETextCell cell = EditorState().grid.cells[top][0];
    EXPECT_EQ(cell.code, kCellCall);
    // The call cell's font field holds the loop count, and its colour field holds the sub-file's
    // slot.
    EXPECT_EQ(cell.font, 3);
    ASSERT_NE(MessageDocument().subFiles.Items(cell.color), nullptr);
    EXPECT_EQ(MessageDocument().subFiles.Items(cell.color)->name, "SUB1");
    // Calling the command again on the same call frame reopens the dialog, now filled from the
    // frame.
    Commands().CallFrame1()->trigger();
    EXPECT_EQ(shownName, "SUB1");
    EXPECT_EQ(shownLoops, 3);

    // A frame with text is not turned into a call.
    AddTextFrame("AB", "");
    Commands().CallFrame1()->trigger();
    EXPECT_TRUE(Shown("This frame is not empty!!", "ERROR"));
    EXPECT_EQ(CurrentFrame()->type, kFrameText);
}

// ---------------------------------------------------------------- previews

TEST_F(FrameCommandsTest, PreviewFrameLocksTheEditorAndLeavesTheWorkBufferUnchanged) {
    AddTextFrame("HELLO", "Tw2");
    // Moving the cursor left leaves it away from the end of the line, so SameGrid also checks that
    // the preview restores the cursor position.
    QTest::keyClick(Current(), Qt::Key_Left);
    EWorkBuffer before = EditorState().grid;
    std::vector<bool> menusBefore;
    for (QAction* menu : form->menuBar()->actions()) menusBefore.push_back(menu->isEnabled());
    bool sawLocked = false;
    bool closeRefused = false;
    int shownIndex = -1;
    const int current = EditorState().CurrentIndex();
    // Only the first pump checks the locked state and tries the refused actions. Later pumps
    // return at once, so the preview can finish.
    onPump = [&] {
        if (sawLocked) return;
        sawLocked = true;
        TSimulatorForm& s = Commands().MainSimulator();
        EXPECT_TRUE(s.isVisible());
        EXPECT_TRUE(s.Playing());
        EXPECT_TRUE(Commands().Playing());
        EXPECT_TRUE(Commands().BackImageFrozen());
        for (QAction* menu : form->menuBar()->actions()) EXPECT_FALSE(menu->isEnabled());
        for (int i = 0; i < form->FrameControlCount(); ++i) EXPECT_FALSE(form->FrameControl(i)->isVisible());
        EXPECT_FALSE(form->findChild<QToolBar*>("StandardTool")->isEnabled());
        // Frame Up, closing and a second preview are refused while it plays.
        QTest::mouseClick(form->findChild<QToolButton*>("FrameUpBtn"), Qt::LeftButton);
        shownIndex = EditorState().CurrentIndex();
        // close() returns false when the window refuses to close, which must happen while a
        // preview plays.
        closeRefused = !form->close();
        // A second preview requested while the first plays is expected to show the "press [ESC]"
        // warning.
        Commands().Preview1Click();
    };
    Commands().Preview1()->trigger();
    EXPECT_TRUE(sawLocked);
    EXPECT_EQ(shownIndex, current);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Shown("Please press [ESC] to stop Preview window first!!", "Warning"));
    // Each letter code of "Tw2" reports its effect once, and the digit adds no letter.
    EXPECT_EQ(effects, "Tw");
    // The editor is back as it was.
    EXPECT_TRUE(SameGrid(EditorState().grid, before));
    EXPECT_FALSE(Commands().MainSimulator().isVisible());
    EXPECT_FALSE(Commands().BackImageFrozen());
    std::vector<bool> menusAfter;
    for (QAction* menu : form->menuBar()->actions()) menusAfter.push_back(menu->isEnabled());
    EXPECT_EQ(menusAfter, menusBefore);
    EXPECT_TRUE(Current()->isVisible());
    EXPECT_TRUE(form->findChild<QToolBar*>("StandardTool")->isEnabled());
    // Its picture shows the frame's text.
    const QImage& picture = Commands().MainSimulator().Picture();
    bool lit = false;
    // Any pixel with a grey level above 100 counts as lit text on the simulator's picture.
    for (int y = 0; y < picture.height() && !lit; ++y)
        for (int x = 0; x < picture.width() && !lit; ++x) lit = qGray(picture.pixel(x, y)) > 100;
    EXPECT_TRUE(lit);
}

TEST_F(FrameCommandsTest, EscInTheMainWindowStopsPreviewFrame) {
    AddTextFrame("AB", "w30");
    int pumps = 0;
    onPump = [&] {
        // Esc goes to the main window, not to the simulator, on the 20th pump.
        if (++pumps == 20) QTest::keyClick(form.get(), Qt::Key_Escape);
    };
    Commands().Preview1()->trigger();
    EXPECT_TRUE(Commands().MainSimulator().StopRequested());
    // At 5 per pump, Esc arrives with `now` near 1100. Staying below 31000 shows the play stopped
    // instead of running out its wait.
    EXPECT_LT(now, 1000u + 30000u);
    EXPECT_FALSE(Commands().Playing());
}

TEST_F(FrameCommandsTest, EachFramesPreviewButtonPlaysThatFrame) {
    AddTextFrame("AB", "Tw1");
    EFrameControl* control = Current();
    ASSERT_NE(control->PreviewButton(), nullptr);
    EXPECT_EQ(control->PreviewButton()->toolTip().toStdString(), "Preview Frame");
    bool played = false;
    // The flag turns true on any pump where the main simulator is playing, so it only proves that
    // a play happened at some point.
    onPump = [&] { played = played || Commands().MainSimulator().Playing(); };
    QTest::mouseClick(control->PreviewButton(), Qt::LeftButton);
    EXPECT_TRUE(played);
    EXPECT_EQ(effects, "Tw");
    EXPECT_FALSE(Commands().Playing());
}

TEST_F(FrameCommandsTest, CallAndAnimationFramesShowWhatTheyPlay) {
    EMessageDocument& doc = MessageDocument();
    // A call frame: the sub-file and the loop count.
    form->AddAFrame1Click();
    EFrame* call = CurrentFrame();
    ASSERT_TRUE(call->MakeCallFrame("SUBA", 3, doc.subFiles));
    // Reload makes the frame controls show the call frame that was just built.
    EditorState().Reload();
    EFrameControl* callControl = Current();
    EXPECT_EQ(callControl->PlaceholderTexts(), (QStringList{"CALL: SUBA", "Loop: 3"}));

    // An animation frame: its step count, or an external file's name.
    auto frameOfAnimation = [&](std::unique_ptr<ANIMA> animation, uint8_t steps) {
        const int slot = doc.animations.Add(std::move(animation));
        form->AddAFrame1Click();
        EFrame* frame = CurrentFrame();
        EWorkBuffer grid;
        grid.Clear();
        ETextCell cell;
        cell.code = kFrameAnimation;
        cell.color = static_cast<uint8_t>(slot);
        cell.font = steps;
        grid.cells[static_cast<size_t>(grid.LineCount() - 1)][0] = cell;
        grid.count[static_cast<size_t>(grid.LineCount() - 1)] = 1;
        frame->message.FromWorkBuffer(grid);
        frame->type = kFrameAnimation;
        EditorState().Reload();
        return Current();
    };
    EFrameControl* own = frameOfAnimation(std::make_unique<ANIMA>(), 4);
    EXPECT_EQ(own->PlaceholderTexts(), (QStringList{"ANIMATION", "Total: 4"}));
    auto external = std::make_unique<ANIMA>();
    // The external tag makes the control show the base name of the file, here WAVE.ZAN, with an
    // empty second line instead of a step count.
    external->tag = kAnimaExternalTag;
    external->fileName = "C:\\ANIM\\WAVE.ZAN";
    EFrameControl* outside = frameOfAnimation(std::move(external), 0);
    EXPECT_EQ(outside->PlaceholderTexts(), (QStringList{"WAVE.ZAN", ""}));

    // A frame that is not being edited reads its own text.
    ASSERT_NE(EditorState().CurrentFrame(), call);
    EXPECT_EQ(callControl->PlaceholderTexts(), (QStringList{"CALL: SUBA", "Loop: 3"}));
    EXPECT_EQ(own->PlaceholderTexts(), (QStringList{"ANIMATION", "Total: 4"}));
    // After its tools are refreshed, the external animation frame's PButton is hidden.
    outside->RefreshTools();
    EXPECT_TRUE(outside->PButton()->isHidden());
}

TEST_F(FrameCommandsTest, PreviewAllPlaysEveryFrameRepeatTimes) {
    AddTextFrame("A", "w");
    AddTextFrame("B", "U");
    // The repeat count in force, as the connection dialog or an opened
    // message file set it; the count read at start-up was another.
    form->Data().settings.repeat = 1;
    // The expected "wUwU" is two passes, so MessageRepeat sets the pass count here and
    // settings.repeat does not.
    ProgramData().MessageRepeat = 2;
    bool reentered = false;
    onPump = [&] {
        // Nothing runs until the Preview All simulator is playing, and after the first check
        // nothing runs again.
        if (reentered || !Commands().PreviewAllSimulator().Playing()) return;
        reentered = true;
        EXPECT_TRUE(Commands().PreviewAllSimulator().isVisible());
        EXPECT_TRUE(Commands().EditorDisabled());
        EXPECT_FALSE(Commands().MainSimulator().isVisible());
        // The frame strip's scroll bar is held too.
        EXPECT_FALSE(StripScrollBar()->isEnabled());
        // A second run while one plays is ignored.
        Commands().PreviewAll1Click();
    };
    QTest::mouseClick(form->findChild<QToolButton*>("SpeedButton15"), Qt::LeftButton);
    EXPECT_EQ(effects, "wUwU");
    EXPECT_FALSE(Commands().PreviewAllSimulator().isVisible());
    EXPECT_FALSE(Commands().EditorDisabled());
    EXPECT_TRUE(Current()->isVisible());
    EXPECT_TRUE(StripScrollBar()->isEnabled());
}

TEST_F(FrameCommandsTest, EscInThePreviewAllWindowEndsEveryPass) {
    AddTextFrame("A", "w5");
    AddTextFrame("B", "w5");
    form->Data().settings.repeat = 3;
    int pumps = 0;
    onPump = [&] {
        // Esc a little into the first text frame.
        const EFrame* played = Commands().PreviewAllSimulator().Engine().PlayedFrame;
        if (played && played->type == kFrameText && ++pumps == 30)
            QTest::keyClick(&Commands().PreviewAllSimulator(), Qt::Key_Escape);
    };
    Commands().PreviewAll1()->trigger();
    // Only frame A's "w" is reported. Frame B and the other two passes of repeat 3 never play.
    EXPECT_EQ(effects, "w");
    EXPECT_FALSE(Commands().PreviewAllSimulator().isVisible());
    // The next run plays again.
    onPump = nullptr;
    effects.clear();
    form->Data().settings.repeat = 1;
    Commands().PreviewAll1()->trigger();
    // With one pass, both frames play, so an earlier Esc does not block the next run.
    EXPECT_EQ(effects, "ww");
}

}  // namespace
