// The walk of every window the composer opens (the walker is shared by the
// programs): the windows are found by triggering every action of the main
// window (its menus, its tool bars, the menus of its tools) in each kind of
// frame, with the dialog hook noting each dialog; in each window every
// widget with a user property or a change signal of its own is driven
// through its own API. Each change is one undoable step marked changed: X
// asks, one Undo gives back the file's bytes from before, and nothing else
// changed. A control that changes
// nothing is declared below with its reason. The same walk runs with the
// undo folder unwritable: every change is still marked and undoable, and
// the file's error is shown. The frames of the strip, which the program
// draws itself, are driven with a drag and with keys.
#include "composer/app/tests/main_form_fixture.h"

#include <QFontDialog>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "composer/frames/bframe_property_form.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/graphic_item_edit_form.h"
#include "composer/app/format_commands.h"
#include "composer/frames/frame_commands.h"
#include "preview/simulator_form.h"
#include "signlink/schedlink_api.h"
#include "winkit/tests/change_walk.h"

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
    {"MainForm1/EFrame:drag", "selects cells of the frame's text; a frame without text shows no cells"},
    {"MainForm1/EFrame:key*", "a key on a frame that takes no text here: the background frame, a graphic frame, "
                              "or Delete and Return where the line holds nothing more to take"},
    {"MainForm1@2/*", "a graphic frame takes no text cells: the tool panel changes nothing there"},
};

// Commands that put another message in place of this one (after the save
// question), with the reason: no step of this message.
const std::map<std::string, std::string> kReplaceTheMessage = {
    {"MenuItemNewFile", "a new message (the save tests)"},
    {"SpeedButton1", "New: a new message (the save tests)"},
    {"Open1", "opens another message (the save tests)"},
};

uint8_t NoSign(int32_t, const char*) { return 0; }

class ChangeWalkTest : public MainFormTest,
                       public winkit_test::TChangeWalk,
                       public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    static constexpr int kShards = 4;
    void SetUp() override {
        declared = {kNotTriggered, kWindowsThatEditNoMessage, kWindowsNotWalked, kControlsThatChangeNothing};
        actionsThatReplaceTheDocument = kReplaceTheMessage;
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
    }
    void TearDown() override {
        SetColourDialogHook(nullptr);
        SetSendQelFileHandler(nullptr);
        TFormatCommands::SetRunAndWaitHook(nullptr);
        MainFormTest::TearDown();
    }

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

    // The composer's part of the walk.
    QWidget* MainWindow() override { return form.get(); }
    // Dialogs are noted and answered: a font picked, any other cancelled.
    void InstallDialogs(std::function<bool(QDialog&)> first) override {
        SetModalHook([this, first](QDialog& dialog) {
            fixture.dialogs.push_back(dialog.objectName().toStdString());
            if (first(dialog)) return dialog.result();
            if (auto* fonts = qobject_cast<QFontDialog*>(&dialog)) {
                fonts->setCurrentFont(QFont("Courier", 11));
                dialog.accept();
            } else {
                dialog.reject();
            }
            return dialog.result();
        });
    }
    std::vector<uint8_t> DocumentState() override { return Snapshot(); }
    // Saves the message into its file and gives the file's bytes.
    std::vector<uint8_t> SavedFile() override {
        if (!std::filesystem::exists(form->CurrentFileName())) fixture.fileNames.push_back(fixture.folder + "ROAD");
        EXPECT_TRUE(form->Save1Click()) << form->CurrentFileName();
        return ReadBytes(form->CurrentFileName());
    }
    bool Marked() override { return form->MessageChanged(); }
    bool ExitAsks() override { return CloseAsks(); }
    size_t Replies() override { return fixture.questions.size() + fixture.messages.size(); }
    int UndoSteps() override { return form->Undo().count; }
    void Undo() override { Trigger("MenuItemUndo"); }
    // Every change goes by the road; with the undo folder unwritable, the
    // undo file's error is shown.
    std::function<void(bool)> AlsoCheck() override {
        const int offRoad = form->Undo().offRoadChanges;
        const size_t messages = fixture.messages.size();
        return [this, offRoad, messages](bool changed) {
            EXPECT_EQ(form->Undo().offRoadChanges, offRoad) << "the change goes by the road";
            if (!changed || !std::get<1>(GetParam())) return;
            bool shown = false;
            for (size_t i = messages; i < fixture.messages.size(); ++i)
                shown = shown || fixture.messages[i].text.find("UNDO") != std::string::npos;
            EXPECT_TRUE(shown) << "the undo file's error is shown";
        };
    }
    // The contexts are the frames: each is selected as the operator would,
    // and the tools follow it.
    int Contexts() override { return static_cast<int>(MessageDocument().frames.size()); }
    void ShowContext(int index) override {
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
};

TEST_P(ChangeWalkTest, EveryControlOfEveryWindowIsOneMarkedUndoableStep) {
    Prepare();
    // The windows of a shard.
    const std::vector<winkit_test::TWalkedWindow> windows = WalkEveryWindow(std::get<0>(GetParam()), kShards);
    EXPECT_GT(windows.size(), 3u);
}

// Every command of the window (its menus, its tool bars, the menus of its
// tools), named or not, in each kind of frame, its dialogs answered as the
// walk answers them: one that changes the message is one marked undoable
// step, one that changes nothing marks nothing. The commands that change
// the message are named, so that a walk that stops reaching them fails.
TEST_P(ChangeWalkTest, EveryCommandIsOneMarkedUndoableStep) {
    Prepare();
    const std::vector<std::string> changed = WalkEveryAction(std::get<0>(GetParam()), kShards);
    std::string names;
    for (const std::string& c : changed) names += c + "\n";
    std::cout << "The commands that changed the message:\n" << names;
    EXPECT_FALSE(changed.empty()) << "no command of this part changed the message";
}

INSTANTIATE_TEST_SUITE_P(Windows, ChangeWalkTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return "Part" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "UndoFolderUnwritable" : "");
                         });

}  // namespace
