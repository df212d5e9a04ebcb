// The text tools, the European picker, zoom, the sign setup and the
// external-font commands of the main window, driven as an operator drives
// them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "base/ini_file.h"
#include "composer/settings/change_size_form.h"
#include "composer/frames/colour_box.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/logo_select_form.h"
#include "composer/settings/editor_state.h"
#include "composer/text/european_input_form.h"
#include "composer/text/font_file_forms.h"
#include "composer/app/format_commands.h"
#include "composer/frames/frame_control.h"
#include "composer/app/main_form.h"
#include "composer/text/text_attributes.h"
#include "composer/text/tool_panel.h"
#include "composer/settings/undo_manager.h"
#include "composer/testsupport/composer_fixture.h"
#include "base/stream.h"
#include "model/ext_fonts.h"
#include "model/frame.h"
#include "model/ptn_font.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "signlink/file_helpers.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Fixture shared by every test here: it builds a program folder through TComposerFixture, opens
// the main window on it, and offers helpers that reach the current frame's text grid and the tool
// panel.
class FormatToolsTest : public ::testing::Test {
protected:
    // Rebuilds from scratch on each call. The window is destroyed before the fixture, so a window
    // never outlives the folder it was opened on. A test may call this again with another
    // geometry.
    void Start(const TSignGeometry& geometry = TComposerFixture::DefaultGeometry()) {
        form.reset();
        fixture.reset();
        fixture = std::make_unique<TComposerFixture>(geometry);
        TMainForm1::TOptions options;
        options.programFolder = fixture->folder;
        form = std::make_unique<TMainForm1>(options);
        // The window is sized and shown so that frames get real widths, which the zoom test
        // compares. processEvents lets layout run before the first action is triggered.
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        // A new message is one background frame; text goes into a text frame.
        form->findChild<QAction*>("AddAFrame1")->trigger();
        // Adding the frame marks the message as changed. Clearing that flag gives each test a
        // clean start; for example, the sign-setup test expects MessageChanged() to be false
        // afterwards.
        form->SetMessageChanged(false);
        QApplication::processEvents();
    }
    // The hooks are reset so a later test never calls a lambda whose captured locals are gone. The
    // null check on form lets this run twice, once from the loop at the end of the editor test and
    // once from gtest.
    void TearDown() override {
        SetColourDialogHook(nullptr);
        TFormatCommands::SetRunAndWaitHook(nullptr);
        if (form) {
            // Cleared before close so the window closes with no modified message pending.
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
        fixture.reset();
    }
    TToolPanel& Panel() { return form->FormatCommands().ToolPanel(); }
    // The frame control at the index EditorState reports as current. Every text helper below works
    // on this frame.
    EFrameControl* Current() { return form->FrameControl(EditorState().CurrentIndex()); }
    void TypeText(const char* text) {
        // QTest::keyClicks sends its events straight to the given widget. Focusing it first makes
        // the frame take the keys as it would when the operator types.
        Current()->setFocus();
        QTest::keyClicks(Current(), text);
    }
    // Selects cells first .. last of grid line 0.
    void SelectCells(int first, int last) {
        // Writes the selection straight into the work buffer, on currentLine rather than a fixed
        // line. first and last are both inclusive, so SelectCells(0, 1) covers two cells.
        EWorkBuffer& g = EditorState().grid;
        g.selection.startLine = g.currentLine;
        g.selection.startCell = first;
        g.selection.endLine = g.currentLine;
        g.selection.endCell = last;
    }
    // Cell n of the current line.
    ETextCell& Cell(int n) {
        EWorkBuffer& g = EditorState().grid;
        return g.cells[static_cast<size_t>(g.currentLine)][static_cast<size_t>(n)];
    }
    // Number of cells filled on the current line, read from the buffer's per-line count.
    int Count() { return EditorState().grid.count[static_cast<size_t>(EditorState().grid.currentLine)]; }
    // Returns -1 when the name is not in the font list.
    int ItemOf(const char* name) { return Panel().FontComboBox()->findText(name); }
    void ChooseFont(const char* name) {
        const int item = ItemOf(name);
        // An ASSERT inside a void helper ends only the helper, not the test. The streamed name
        // says which font was missing.
        ASSERT_GE(item, 0) << name;
        Panel().FontComboBox()->setCurrentIndex(item);
    }
    void Click(const char* name) {
        // Buttons are looked up by object name; a null result means the panel has no button of
        // that name.
        QToolButton* b = Panel().Button(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    std::unique_ptr<TComposerFixture> fixture;
    std::unique_ptr<TMainForm1> form;
};

// ---------------------------------------------------------------- fonts

TEST_F(FormatToolsTest, OneSetupMenuHoldsSignSetupAndHelpStaysLast) {
    Start();
    // Top-level menu bar actions in their order, so back() is the last menu.
    const QList<QAction*> menus = form->menuBar()->actions();
    int setups = 0;
    for (QAction* a : menus)
        if (a->text() == "&Setup") ++setups;
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(menus.back()->text().toStdString(), "&Help");
    QAction* signSetup = form->findChild<QAction*>("ChangeSize1");
    ASSERT_NE(signSetup, nullptr);
    // associatedObjects lists the widgets the action was added to. Its first entry must be the
    // Setup menu for the check below.
    ASSERT_FALSE(signSetup->associatedObjects().isEmpty());
    auto* setupMenu = qobject_cast<QMenu*>(signSetup->associatedObjects().front());
    ASSERT_NE(setupMenu, nullptr);
    EXPECT_EQ(setupMenu->title().toStdString(), "&Setup");
}

TEST_F(FormatToolsTest, TheFontListFollowsTheSignsRows) {
    Start();
    QComboBox* list = Panel().FontComboBox();
    // With the default geometry the list holds 12 built-in entries, so the first imported font
    // lands at item 12, as the import test checks.
    ASSERT_EQ(Panel().BuiltInFontCount(), 12);
    EXPECT_EQ(list->itemText(0), "Draft AUTO");
    EXPECT_EQ(list->itemText(11), "Draft 4X7");
    // A new sign starts in font 1 with "Draft AUTO".
    EXPECT_EQ(ProgramData().CurrentFontNumber, 1);
    EXPECT_EQ(ProgramData().CurrentSpecialFontMode, 1);
    // Keys do not choose in the list.
    list->setFocus();
    // A Down key on a focused combo box would normally step to the next item. Staying at item 0
    // shows that keys are kept from choosing.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 0);

    TSignGeometry seven = TComposerFixture::DefaultGeometry();
    seven.sevenRow = true;
    seven.rowHeight = 7;
    form.reset();
    Start(seven);
    // On a seven-row sign only 3 built-in fonts remain. "Draft 4X7" moves to item 1, and the
    // special font mode starts at 0 instead of 1.
    EXPECT_EQ(Panel().BuiltInFontCount(), 3);
    EXPECT_EQ(Panel().FontComboBox()->itemText(1), "Draft 4X7");
    EXPECT_EQ(ProgramData().CurrentSpecialFontMode, 0);
}

TEST_F(FormatToolsTest, Draft4x7KeepsFontNineOnlyWhereItHasTheGlyph) {
    Start();
    // 'A' exists in font 9 and 'M' does not. This gives the test one cell that can take font 9 and
    // one that cannot.
    ASSERT_TRUE(Font9HasGlyph('A'));
    ASSERT_FALSE(Font9HasGlyph('M'));
    ChooseFont("Letter 16");
    TypeText("AM");
    SelectCells(0, 1);
    // Read before the change so the check can require exactly one undo step for the whole two-cell
    // selection.
    const int32_t undoBefore = form->Undo().count;
    ChooseFont("Draft 4X7");
    // 'A' takes font 9 and 'M' falls back to font 1 instead of keeping Letter 16.
    EXPECT_EQ(Cell(0).FontNumber(), 9);
    EXPECT_EQ(Cell(1).FontNumber(), 1);
    EXPECT_EQ(form->Undo().count, undoBefore + 1);
    EXPECT_TRUE(form->MessageChanged());
}

TEST_F(FormatToolsTest, AutoModesKeepTheFontCodeAndSetTheirFlag) {
    Start();
    ChooseFont("Letter 16");
    TypeText("AB");
    // Letter 16 stores font number 4 in the cell.
    EXPECT_EQ(Cell(0).FontNumber(), 4);
    SelectCells(0, 1);
    ChooseFont("Draft AUTO");
    // An AUTO choice keeps the cell's font code 4 and only adds its flag.
    EXPECT_EQ(Cell(0).FontNumber(), 4);
    EXPECT_EQ(Cell(0).flags & kFlagSpecialFont1, kFlagSpecialFont1);
    ChooseFont("Letter AUTO");
    // Masking both flags shows that Letter AUTO sets its own flag and clears Draft AUTO's flag, so
    // the two never coexist on a cell.
    EXPECT_EQ(Cell(1).flags & (kFlagSpecialFont1 | kFlagSpecialFont5), kFlagSpecialFont5);
    ChooseFont("Letter 16");
    // Choosing a fixed font clears both AUTO flags.
    EXPECT_EQ(Cell(0).flags & (kFlagSpecialFont1 | kFlagSpecialFont5), 0);
}

TEST_F(FormatToolsTest, WithoutSelectionToolsChangeOnlyTheAttributes) {
    Start();
    ChooseFont("Letter 16");
    TypeText("A B");
    EWorkBuffer& g = EditorState().grid;
    // A default-constructed TSelection counts as no selection.
    g.selection = EWorkBuffer::TSelection();
    const ETextCell before = Cell(0);
    const int32_t undoBefore = form->Undo().count;
    Click("BoldBtn");
    // Letter 8 is font number 2, as the check on CurrentFontNumber shows.
    ChooseFont("Letter 8");
    EXPECT_TRUE(ProgramData().CurrentBold);
    EXPECT_EQ(ProgramData().CurrentFontNumber, 2);
    // Whole-cell comparison: neither Bold nor the font choice touched the typed text, and no undo
    // step was added.
    EXPECT_EQ(Cell(0), before);
    EXPECT_EQ(form->Undo().count, undoBefore);
    // A space cell inside a selection keeps its attributes.
    Cell(1) = ETextCell();
    Cell(1).code = kCellSpace;
    SelectCells(0, 2);
    Click("FlashBtn");
    EXPECT_EQ(Cell(0).flags & kFlagFlash, kFlagFlash);
    EXPECT_EQ(Cell(2).flags & kFlagFlash, kFlagFlash);
    EXPECT_EQ(Cell(1).flags & kFlagFlash, 0);
}

// ---------------------------------------------------------------- colours and toggles

TEST_F(FormatToolsTest, ColourBoxesPickOnlyInTheColourModesThatHaveAPicker) {
    TSignGeometry g = TComposerFixture::DefaultGeometry();
    // A colour mode in which, per this test, none of the three colour boxes opens a picker.
    g.colorMode = 2;
    Start(g);
    int asked = 0;
    // The hook counts each request and answers with 0x00FF00 and true, as if the operator picked
    // that colour and pressed OK.
    SetColourDialogHook([&asked](uint32_t& c) {
        ++asked;
        c = 0x00FF00;
        return true;
    });
    Panel().ForeComboBoxClick();
    Panel().BackComboBoxMouseUp();
    Panel().ShadowColorComboMouseUp();
    // None of the three box entry points asked for a colour in this mode.
    EXPECT_EQ(asked, 0);
    // The tool panel's boxes are the only colour boxes of the window.
    const QList<QToolButton*> foreBoxes = form->findChildren<QToolButton*>("ForeComboBox");
    ASSERT_EQ(foreBoxes.size(), 1);
    EXPECT_EQ(foreBoxes.front(), Panel().ForeBox());
    // "T" works in every mode.
    Click("SpeedButton17");
    // The upper 32 bits of CurrentCharColors hold the foreground. The "T" button stores kKeyColor
    // there, and the box then shows "TR".
    EXPECT_EQ(ProgramData().CurrentCharColors >> 32, kKeyColor);
    EXPECT_EQ(Panel().ForeBox()->text(), "TR");

    form.reset();
    Start();  // RGB true
    TypeText("A");
    SelectCells(0, 0);
    Panel().ForeComboBoxClick();
    EXPECT_EQ(asked, 1);
    // The picked colour lands in the upper 32 bits of the selected cell's charColors, and the box
    // text is cleared.
    EXPECT_EQ(Cell(0).charColors >> 32, 0x00FF00u);
    EXPECT_EQ(Panel().ForeBox()->text(), "");
    // -1 clears the shadow colours to 0. A real colour such as 0x123456 is stored shifted into the
    // upper half, giving 0x123456 << 32.
    Panel().ShadowColorComboForeColor(-1);
    EXPECT_EQ(Cell(0).shadowColors, 0u);
    Panel().ShadowColorComboForeColor(0x123456);
    EXPECT_EQ(Cell(0).shadowColors, static_cast<uint64_t>(0x123456) << 32);
}

TEST_F(FormatToolsTest, ShadowOutlineAndRandomShareOneGroup) {
    Start();
    Click("OutlineBtn");
    EXPECT_TRUE(ProgramData().CurrentOutline);
    Click("ShadowBtn");
    EXPECT_TRUE(ProgramData().CurrentShadow);
    // Pressing Shadow releases Outline in both places: in the current attributes and in the
    // button's checked state.
    EXPECT_FALSE(ProgramData().CurrentOutline);
    EXPECT_FALSE(Panel().Button("OutlineBtn")->isChecked());
    Click("RandomBtn");
    Click("ShadowBtn");
    // Only the look of Random was released.
    EXPECT_FALSE(Panel().Button("RandomBtn")->isChecked());
    // Shadow unchecked only the Random button. The random-colour attribute itself stays on.
    EXPECT_TRUE(ProgramData().CurrentRandomColor);

    // Releasing Random gives the selection the current foreground colour.
    TypeText("AB");
    SelectCells(0, 1);
    // Forced to checked so that the click below toggles it off, taking the release path.
    Panel().Button("RandomBtn")->setChecked(true);
    Click("RandomBtn");
    EXPECT_FALSE(ProgramData().CurrentRandomColor);
    // The current foreground, taken from the upper 32 bits, which both selected cells must now
    // carry.
    const uint64_t fore = ProgramData().CurrentCharColors >> 32;
    EXPECT_EQ(Cell(0).charColors >> 32, fore);
    EXPECT_EQ(Cell(1).charColors >> 32, fore);
}

// ---------------------------------------------------------------- European characters

TEST_F(FormatToolsTest, EuropeanGridInsertsItsCharacterWithTheChosenFontAndBold) {
    Start();
    Click("EUBtn");
    TEuropeanInputForm& eu = Panel().EuropeanInputForm();
    ASSERT_TRUE(eu.isVisible());
    // The picker grid holds 48 character pictures.
    ASSERT_EQ(eu.Pictures().size(), 48u);
    ChooseFont("Letter AUTO");
    Click("BoldBtn");
    Click("ShadowBtn");
    // Focus stays on the frame so the character picked in the picker window goes into it.
    Current()->setFocus();
    // CellRect gives the rectangle of grid cell (3, 2). Clicking its centre picks that cell's
    // character, stored as code 143.
    QTest::mouseClick(eu.StringGrid1(), Qt::LeftButton, {}, eu.CellRect(3, 2).center());
    EXPECT_EQ(Cell(0).code, 143);
    // The whole flags value is fixed, so the active Shadow tool left no mark on the picked
    // character, and its shadow colours stay 0.
    EXPECT_EQ(Cell(0).flags, 9);
    EXPECT_EQ(Cell(0).shadowColors, 0u);
    // A typed character does take the shadow.
    TypeText("A");
    EXPECT_EQ(Cell(1).flags & kFlagShadow, kFlagShadow);
    // Two cells: the picked character and the typed 'A'.
    EXPECT_EQ(Count(), 2);
    // Closing the window releases the button.
    eu.close();
    EXPECT_FALSE(Panel().Button("EUBtn")->isChecked());
}

TEST_F(FormatToolsTest, EuropeanGridInsertsNothingIntoAnAnimationFrame) {
    Start();
    // The frame type is set directly, and the grid click is called without a mouse event. The
    // count staying 0 shows the guard on the frame type.
    EditorState().CurrentFrame()->type = kFrameAnimation;
    Panel().EuropeanInputForm().StringGrid1Click(0, 0);
    EXPECT_EQ(Count(), 0);
}

// ---------------------------------------------------------------- zoom

TEST_F(FormatToolsTest, ZoomStepsByTwoBetweenTwoAndSixteen) {
    Start();
    TFormatCommands& c = form->FormatCommands();
    EXPECT_EQ(c.ZoomLabel()->text(), "4x");
    // Frame width at 4x, kept to prove that zooming in widens the frame.
    const int width4 = Current()->width();
    c.SpeedButton8Click();
    EXPECT_EQ(c.ZoomLabel()->text(), "6x");
    EXPECT_EQ(form->Data().settings.yScale, 6);
    EXPECT_GT(Current()->width(), width4);
    // From 6x, five of these eight clicks reach 16x. The last three leave it there, since
    // ZoomedIn(16) is 16.
    for (int i = 0; i < 8; ++i) c.SpeedButton8Click();
    EXPECT_EQ(c.ZoomLabel()->text(), "16x");
    EXPECT_EQ(c.HiddenZoomLabel()->text(), "16x");
    // From 16x, seven clicks reach 2x, and the last two stay there, since ZoomedOut(2) is 2.
    for (int i = 0; i < 9; ++i) c.SpeedButton7Click();
    EXPECT_EQ(c.ZoomLabel()->text(), "2x");

    // An odd scale from the settings stays, and so does a vertical scale
    // of its own: a click that changes nothing changes neither.
    form.reset();
    {
        // The block ends the TIniFile before the new window opens on the same folder and reads
        // these keys.
        TIniFile ini(fixture->folder + "signcomposer.ini");
        ini.WriteInteger("EDITOR", "XSCALE", 5);
        ini.WriteInteger("EDITOR", "YSCALE", 3);
    }
    TMainForm1::TOptions options;
    options.programFolder = fixture->folder;
    form = std::make_unique<TMainForm1>(options);
    ASSERT_EQ(form->Data().settings.xScale, 5);
    ASSERT_EQ(form->Data().settings.yScale, 3);
    // Tries both directions. For an odd scale of 5 neither button moves, and yScale keeps its own
    // value 3, unlike at 6x above where it followed.
    for (bool in : {true, false}) {
        in ? form->FormatCommands().SpeedButton8Click() : form->FormatCommands().SpeedButton7Click();
        EXPECT_EQ(form->FormatCommands().ZoomLabel()->text(), "5x");
        EXPECT_EQ(form->Data().settings.xScale, 5);
        EXPECT_EQ(form->Data().settings.yScale, 3);
    }
}

TEST(ZoomSteps, OnlyEvenScalesMove) {
    // Even scales step by 2 and are clamped to 2..16. An odd scale such as 5 is returned
    // unchanged, and ScaleOfLabel parses the number in front of "x".
    EXPECT_EQ(ZoomedIn(16), 16);
    EXPECT_EQ(ZoomedIn(14), 16);
    EXPECT_EQ(ZoomedOut(2), 2);
    EXPECT_EQ(ZoomedOut(4), 2);
    EXPECT_EQ(ZoomedIn(5), 5);
    EXPECT_EQ(ScaleOfLabel("12x"), 12);
}

// ---------------------------------------------------------------- sign setup

class SignSetupCommandTest : public FormatToolsTest {
protected:
    // Answers the next sign-setup dialog with the entries and OK.
    void AnswerSetup(const QString& height, const QString& width, int rows, int colour) {
        // Dialogs other than TChangeSizeForm get 0. rows and colour are button ids in the two
        // radio groups. The entries are read back after OK because the dialog may rewrite them.
        SetModalHook([=](QDialog& dialog) {
            auto* d = dynamic_cast<TChangeSizeForm*>(&dialog);
            if (d == nullptr) return 0;
            d->sHeight()->setText(height);
            d->sWidth()->setText(width);
            d->RadioGroup1()->button(rows)->setChecked(true);
            d->RadioGroupColor()->button(colour)->setChecked(true);
            d->findChild<QPushButton*>("Button1")->click();
            shownHeight = d->sHeight()->text();
            shownWidth = d->sWidth()->text();
            return dialog.result();
        });
    }
    // Entries as the dialog showed them after OK, which the entry-check test compares with the
    // corrected values.
    QString shownHeight, shownWidth;
};

TEST_F(SignSetupCommandTest, SixteenByEightyRed256WritesTheHeaderAndStartsANewMessage) {
    Start();
    // The queued Yes answers the confirmation question that follows the dialog.
    fixture->answers.push_back(TReportAnswer::Yes);
    AnswerSetup("16", "80", 0, 1);
    form->FormatCommands().ChangeSize1Click();
    ASSERT_EQ(fixture->questions.size(), 1u);
    EXPECT_EQ(fixture->questions[0].text, "Do you want to change to 16 X 80 and Red 256 colors.");
    // A height of 16 with 8-pixel rows gives 2 sign lines.
    EXPECT_EQ(ProgramData().SignLines, 2);
    EXPECT_EQ(ProgramData().RowHeight, 8);
    EXPECT_EQ(ProgramData().SignColorMode, 252);
    EXPECT_EQ(ProgramData().GetMessageFileExt(), ".S8B");
    const std::vector<uint8_t> dat = ReadBytes(fixture->folder + "SIGNCOMPOSER.DAT");
    ASSERT_GE(dat.size(), 11u);
    const std::vector<uint8_t> header(dat.begin(), dat.begin() + 11);
    // The expected bytes contain the width 80, the 2 lines and the colour mode 252 checked above.
    EXPECT_EQ(header, (std::vector<uint8_t>{80, 0, 0, 0, 2, 0, 0, 0, 252, 0, 0}));
    // The graphic creator's hand-over files follow the new sign.
    EXPECT_EQ(ReadBytes(fixture->folder + "graphicmaker.dat"), (std::vector<uint8_t>{252, 0, 0, 0}));
    TIniFile ini(fixture->folder + "GRAPHICMAKER.INI");
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultWidth", 0), 80);
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultHeight", 0), 16);
    EXPECT_FALSE(ini.ReadBool("SYSTEM", "LCAP_SIGN", true));
    EXPECT_TRUE(ini.ReadBool("SYSTEM", "ImportEnabled", false));
    // The new message is a single frame named NEW with the new extension, and it starts unchanged.
    EXPECT_EQ(form->Data().newFileName, "NEW.S8B");
    EXPECT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_FALSE(form->MessageChanged());
}

// After a new sign setup the Open dialog offers no file name: the file
// last opened was one of the old sign.
TEST_F(SignSetupCommandTest, AfterANewSignSetupTheOpenDialogOffersNoFileName) {
    Start();
    form->AddAFrame1Click();
    TypeText("A");
    const std::string saved = fixture->folder + "kept.S8B";
    // Each queued name answers one file dialog: this one the save, the next one the first Open.
    fixture->fileNames.push_back(saved);
    ASSERT_TRUE(form->Save1Click());
    fixture->fileNames.push_back(saved);
    form->Open1Click();
    ASSERT_EQ(form->CurrentFileName(), saved);
    // No name is queued, so the dialog is cancelled. offeredNames still records the name it
    // suggested, which is the saved file.
    form->Open1Click();  // cancelled
    ASSERT_EQ(fixture->offeredNames.back(), saved);
    fixture->answers.push_back(TReportAnswer::Yes);
    AnswerSetup("32", "80", 0, 1);
    form->FormatCommands().ChangeSize1Click();
    // Height 32 gives 4 lines of 8-pixel rows.
    ASSERT_EQ(ProgramData().SignLines, 4);
    form->Open1Click();  // cancelled
    EXPECT_EQ(fixture->offeredNames.back(), "");
    // The remembered last message name is cleared along with the suggestion.
    EXPECT_EQ(form->Data().prefs.lastMsgName, "");
}

TEST_F(SignSetupCommandTest, EntriesAreCorrectedAndCheckedBeforeTheDialogCloses) {
    Start();
    struct Case {
        QString height, width;
        int rows;
        QString height2, width2;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"-3", "80", 0, "1", "80", "Height must be the multiple of 8"},
        {"-3", "80", 1, "1", "80", "Height must be the multiple of 7"},
        {"200", "80", 1, "192", "80", "Height must be the multiple of 7"},
        {"0", "5", 0, "0", "8", "Height can not be zero..."},
        {"16", "100000000", 0, "16", "100000000", "Width can not be more than 1024"},
    };
    for (const Case& c : cases) {
        // Only messages are cleared between rows. questions must stay empty through every row, so
        // no failing entry ever reaches the confirmation.
        fixture->messages.clear();
        AnswerSetup(c.height, c.width, c.rows, 0);
        form->FormatCommands().ChangeSize1Click();
        EXPECT_EQ(shownHeight, c.height2) << c.height.toStdString();
        EXPECT_EQ(shownWidth, c.width2);
        ASSERT_EQ(fixture->messages.size(), 1u) << c.height.toStdString();
        EXPECT_EQ(fixture->messages[0].text, c.message);
        EXPECT_EQ(fixture->messages[0].caption, "ERROR");
        EXPECT_TRUE(fixture->questions.empty());
    }
    // A width of 7 stays; the widest is 1024.
    TChangeSizeForm& dialog = form->FormatCommands().ChangeSizeForm();
    // Drives the dialog without the modal hook: FormShow, then the entries, then OK called
    // directly. A width of 7 with height 16 is accepted as it is.
    dialog.FormShow();
    dialog.sHeight()->setText("16");
    dialog.sWidth()->setText("7");
    dialog.RadioGroup1()->button(0)->setChecked(true);
    dialog.Button1Click();
    EXPECT_TRUE(dialog.Accepted);
    EXPECT_EQ(dialog.WidthPixels, 7);
}

TEST_F(SignSetupCommandTest, NoLeavesTheSignAndAMonochromeSignOpensOnRgb) {
    TSignGeometry g = TComposerFixture::DefaultGeometry();
    g.colorMode = 2;
    Start(g);
    TypeText("A");
    const std::vector<uint8_t> before = ReadBytes(fixture->folder + "SIGNCOMPOSER.DAT");
    int shownColour = -1;
    // Records which colour button the dialog opened with, then presses OK unchanged.
    SetModalHook([&shownColour](QDialog& dialog) {
        auto* d = dynamic_cast<TChangeSizeForm*>(&dialog);
        shownColour = d->RadioGroupColor()->checkedId();
        d->findChild<QPushButton*>("Button1")->click();
        return dialog.result();
    });
    fixture->answers.push_back(TReportAnswer::No);
    form->FormatCommands().ChangeSize1Click();
    EXPECT_EQ(shownColour, 0);
    // After No, the dialog's colour mode reads 253, while the sign keeps mode 2. The data file is
    // byte for byte the same, and the typed cell is still there.
    EXPECT_EQ(form->FormatCommands().ChangeSizeForm().ColorMode, 253);
    EXPECT_EQ(ProgramData().SignColorMode, 2);
    EXPECT_EQ(ReadBytes(fixture->folder + "SIGNCOMPOSER.DAT"), before);
    EXPECT_EQ(Count(), 1);
}

// ---------------------------------------------------------------- external fonts

class ExtFontCommandTest : public FormatToolsTest {
protected:
    std::string MakeFont(const std::string& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        // Any existing copy is overwritten. folder must end in a separator, since the path is a
        // plain concatenation, as in stuck + "/".
        std::filesystem::copy_file(std::string(SIGN_RESOURCE_DIR) + "FONT1.PTN", folder + name,
                                   std::filesystem::copy_options::overwrite_existing);
        return folder + name;
    }
    // Answers the import window with a path and OK.
    void AnswerImport(const std::string& path) {
        // Fills the import window's file name and presses its OK button.
        SetModalHook([path](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("FileNameEdit")->setText(QString::fromStdString(path));
            dialog.findChild<QPushButton*>("BitBtn1")->click();
            return dialog.result();
        });
    }
    void AnswerSelect(const std::string& name) {
        SetModalHook([name](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("FontCombo");
            // A name missing from the list gives index -1, which leaves the combo with no current
            // item.
            combo->setCurrentIndex(combo->findText(QString::fromStdString(name)));
            dialog.findChild<QPushButton*>("Button1")->click();
            return dialog.result();
        });
    }
};

TEST_F(ExtFontCommandTest, ImportCopiesTheFontAndListsItOnce) {
    Start();
    const std::string source = MakeFont(fixture->folder + "fonts/", "BIG.PTN");
    TFormatCommands& c = form->FormatCommands();
    AnswerImport(source);
    // The import copies the file into extFontFolder and appends its name to the font list after
    // the 12 built-ins.
    c.ImportFontFile2Click();
    EXPECT_TRUE(std::filesystem::exists(form->Data().extFontFolder + "BIG.PTN"));
    ASSERT_EQ(Panel().FontNameList(), std::vector<std::string>{"BIG.PTN"});
    EXPECT_EQ(Panel().FontComboBox()->itemText(12), "BIG.PTN");
    AnswerImport(source);
    c.ImportFontFile2Click();
    // Importing the same file again leaves 13 entries, and it asks exactly once whether to replace
    // the existing font.
    EXPECT_EQ(Panel().FontComboBox()->count(), 13);
    // The font imported already is replaced only when the operator agrees.
    ASSERT_EQ(fixture->questions.size(), 1u);
    EXPECT_NE(fixture->questions[0].text.find("BIG.PTN already exists"), std::string::npos);

    // Choosing it gives the cells its list index, font 0.
    ChooseFont("BIG.PTN");
    // An external font is stored as font 0 together with its 1-based position in the external
    // list, here 1.
    EXPECT_EQ(ProgramData().CurrentFontNumber, 0);
    EXPECT_EQ(ProgramData().CurrentExtFontIndex, 1);
    TypeText("A");
    EXPECT_EQ(Cell(0).extFont, 1);
    // The message names the font it uses.
    const std::string saved = fixture->folder + "withfont.S8B";
    fixture->fileNames.push_back(saved);
    form->findChild<QAction*>("SaveAs1")->trigger();
    const std::vector<uint8_t> bytes = ReadBytes(saved);
    // The expected run is the font name preceded by the values 1 and 7: one font in the list, and
    // the 7 characters of "BIG.PTN".
    const std::string list = std::string("\x01\x00\x00\x00\x07\x00", 6) + "BIG.PTN";
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), list.begin(), list.end()), bytes.end());

    // Not from the font folder itself.
    AnswerImport(form->Data().extFontFolder + "BIG.PTN");
    c.ImportFontFile2Click();
    ASSERT_FALSE(fixture->messages.empty());
    EXPECT_EQ(fixture->messages.back().text, "Cannot Import Font from " + form->Data().extFontFolder + "...");
    // A file name without a folder.
    AnswerImport("BIG.PTN");
    c.ImportFontFile2Click();
    EXPECT_EQ(fixture->messages.back().text, "Please assign Folder name...");

    // The open message uses the font: deleting it asks first, and No keeps it.
    for (const TReportAnswer answer : {TReportAnswer::No, TReportAnswer::Yes}) {
        fixture->questions.clear();
        fixture->answers = {answer};
        AnswerSelect("BIG.PTN");
        c.DeleteImportedfile1Click();
        ASSERT_EQ(fixture->questions.size(), 1u);
        EXPECT_NE(fixture->questions[0].text.find("BIG.PTN"), std::string::npos);
        EXPECT_EQ(std::filesystem::exists(form->Data().extFontFolder + "BIG.PTN"), answer == TReportAnswer::No);
    }
}

TEST_F(ExtFontCommandTest, DeleteAndEditWorkOnTheImportedFonts) {
    Start();
    TFormatCommands& c = form->FormatCommands();
    // With no imported fonts, deleting only reports that, with the caption Info.
    c.DeleteImportedfile1Click();
    ASSERT_EQ(fixture->messages.size(), 1u);
    EXPECT_EQ(fixture->messages[0].text, "No Imported Font available...");
    EXPECT_EQ(fixture->messages[0].caption, "Info");

    MakeFont(form->Data().extFontFolder, "A.PTN");
    MakeFont(form->Data().extFontFolder, "B.PTN");
    // Rescans the font folder, so both copied files appear in the list.
    Panel().BuildFontList();
    ASSERT_EQ(Panel().FontNameList().size(), 2u);

    std::string ran, argument;
    // Records the program and its argument instead of starting anything. Returning true reports a
    // run that ended.
    TFormatCommands::SetRunAndWaitHook(
        [&](const std::string& program, const std::string& arg, const std::function<void()>&) {
            ran = program;
            argument = arg;
            return true;
        });
    AnswerSelect("B.PTN");
    c.EditImportedFont1Click();
    // The font editor beside the composer, not in its program folder.
    EXPECT_EQ(ran, fixture->programs.Program("glyphbench"));
    EXPECT_EQ(argument, form->Data().extFontFolder + "B.PTN");

    AnswerSelect("A.PTN");
    c.DeleteImportedfile1Click();
    EXPECT_FALSE(std::filesystem::exists(form->Data().extFontFolder + "A.PTN"));
    EXPECT_EQ(Panel().FontNameList(), std::vector<std::string>{"B.PTN"});
    // 12 built-in fonts plus B.PTN.
    EXPECT_EQ(Panel().FontComboBox()->count(), 13);

    // A font that cannot be deleted (here a folder that holds a file, which
    // no remove takes, even the superuser's) stays on the list, and the
    // operator is told, naming it.
    const std::string stuck = form->Data().extFontFolder + "STUCK.PTN";
    std::filesystem::create_directories(stuck);
    MakeFont(stuck + "/", "INSIDE.PTN");
    // Adds the name without rescanning, so the list holds an entry whose path is a folder.
    Panel().AddExtFontName("STUCK.PTN");
    fixture->messages.clear();
    AnswerSelect("STUCK.PTN");
    c.DeleteImportedfile1Click();
    EXPECT_TRUE(std::filesystem::exists(stuck));
    // The entry that could not be deleted stays in place and keeps its order after B.PTN.
    EXPECT_EQ(Panel().FontNameList(), (std::vector<std::string>{"B.PTN", "STUCK.PTN"}));
    ASSERT_EQ(fixture->messages.size(), 1u);
    EXPECT_NE(fixture->messages[0].text.find("STUCK.PTN"), std::string::npos) << fixture->messages[0].text;
    EXPECT_EQ(fixture->messages[0].icon, TReportIcon::Error);
}

// Once the font editor has ended, the frames draw the font as the editor
// left it: a glyph it changed shows changed, and a font that no longer
// reads is said, naming it, and its old glyphs are not kept. The editor
// here is a stand-in that writes the font file.
TEST_F(ExtFontCommandTest, TheFramesDrawTheFontAsTheEditorLeftIt) {
    const struct {
        const char* name;
        const char* edit;  // "fill": the glyph of 'A' filled; "cut": the file cut short; "none"
    } rows[] = {{"the glyph changed", "fill"}, {"the file cut short", "cut"}, {"nothing changed", "none"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts a fresh fixture and window, so the rows never share a font file or a
        // message.
        Start();
        const std::string font = MakeFont(form->Data().extFontFolder, "B.PTN");
        Panel().BuildFontList();
        ChooseFont("B.PTN");
        TypeText("A");
        ASSERT_EQ(Cell(0).extFont, 1);
        const QImage old = Current()->FramePicture();
        // Counts the pixels that are not black. This shows whether the 'A' drawn with the font got
        // more lit.
        const auto lit = [](const QImage& picture) {
            int n = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) != qRgb(0, 0, 0);
            return n;
        };
        ASSERT_GT(lit(old), 0);

        const std::vector<uint8_t> bytes = ReadWholeFile(font);
        // The hook plays the editor: it writes the edited bytes over the font at the path it was
        // given, then returns true as if the editor had ended.
        TFormatCommands::SetRunAndWaitHook([&](const std::string&, const std::string& path, const std::function<void()>&) {
            std::vector<uint8_t> edited = bytes;
            if (std::string(row.edit) == "fill") {
                // The glyph's bytes where the file holds them, every pixel lit.
                const TPtnFont read = ReadSignFont(bytes, "B.PTN");
                const uint8_t* glyph = read.Glyph('A');
                const auto at = std::search(edited.begin(), edited.end(), glyph, glyph + read.GlyphSize());
                EXPECT_NE(at, edited.end());
                if (at != edited.end()) std::fill(at, at + read.GlyphSize(), uint8_t{0xFF});
            } else if (std::string(row.edit) == "cut") {
                // Three bytes are too few for the font to read, which drives the error path.
                edited.resize(3);
            }
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(edited.data()), static_cast<std::streamsize>(edited.size()));
            return true;
        });
        fixture->messages.clear();
        AnswerSelect("B.PTN");
        form->FormatCommands().EditImportedFont1Click();
        // Lets the reload after the editor's end take effect before the frame picture is taken.
        QApplication::processEvents();
        const auto* fonts = dynamic_cast<const ExtFontManager*>(MessageDocument().extFonts);
        ASSERT_NE(fonts, nullptr);
        const QImage now = Current()->FramePicture();
        if (std::string(row.edit) == "fill") {
            // The streamed text is evaluated only when the check fails, which is when the list is
            // not empty.
            EXPECT_TRUE(fixture->messages.empty()) << fixture->messages[0].text;
            EXPECT_GT(lit(now), lit(old));
            const uint8_t* glyph = fonts->Item(1).Glyph('A');
            ASSERT_NE(glyph, nullptr);
            // Every byte of the reloaded glyph for 'A' is 0xFF, matching what the hook wrote.
            EXPECT_EQ(std::count(glyph, glyph + fonts->Item(1).glyphSize, uint8_t{0xFF}), fonts->Item(1).glyphSize);
        } else if (std::string(row.edit) == "cut") {
            ASSERT_EQ(fixture->messages.size(), 1u);
            EXPECT_NE(fixture->messages[0].text.find("B.PTN"), std::string::npos) << fixture->messages[0].text;
            EXPECT_EQ(fixture->messages[0].icon, TReportIcon::Error);
            // The font that no longer reads keeps no data, so its old glyphs are not drawn.
            EXPECT_FALSE(fonts->Item(1).HasData());
        } else {
            EXPECT_TRUE(fixture->messages.empty()) << fixture->messages[0].text;
            EXPECT_EQ(now, old);
        }
        // Ends this row's window and fixture before the next row's Start. The later call from
        // gtest finds no window and does nothing more.
        TearDown();
    }
}

TEST_F(ExtFontCommandTest, SavingWithoutExternalFontsStoresACountOfZero) {
    Start();
    TypeText("A");
    const std::string path = fixture->folder + "plain.S8B";
    fixture->fileNames.push_back(path);
    form->findChild<QAction*>("SaveAs1")->trigger();
    const std::vector<uint8_t> b = ReadBytes(path);
    // The C++ escape leaves a single backslash, so this matches the name as it is stored in the
    // file.
    const std::string name = "C:\\EXTFONT.CFG";
    const auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
    ASSERT_NE(at, b.end());
    const size_t p = static_cast<size_t>(at - b.begin()) + name.size();
    // Makes sure all eight bytes after the name lie within the file before they are copied.
    ASSERT_LE(p + 8, b.size());
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 8)),
              (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0}));
}

// ---------------------------------------------------------------- logos and the counter

TEST_F(FormatToolsTest, InsertLogoPutsADefaultLogoCellAtTheCaret) {
    Start();
    // Two 4x4 pictures with every value 1, written to a logo file in the kImagePlanes2Scrambled
    // format.
    std::vector<TImagePicture> pictures(2);
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].name = "L" + std::to_string(i);
        pictures[i].width = 4;
        pictures[i].height = 4;
        pictures[i].values.assign(16, 1);
    }
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, pictures);
    const std::string path = fixture->folder + "logo.CX4";
    s.SaveToFile(path);
    TypeText("A");
    const int32_t undoBefore = form->Undo().count;
    // The picture chooser inserts picture 1 of the file.
    form->EditTools().LogoSelectForm().insertLogo(path, 1);
    EXPECT_EQ(form->Undo().count, undoBefore + 1);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Cell(1).code, kCellLogo);
    // The cell's color field holds the logo file's index and its font field holds the picture's
    // index, both matching the document's current logo selection.
    EXPECT_EQ(Cell(1).color, MessageDocument().logos.currentFile);
    EXPECT_EQ(Cell(1).font, MessageDocument().logos.currentPicture);
    EXPECT_EQ(MessageDocument().logos.FindFile(path), Cell(1).color);

    // The logo takes none of the text attributes, so that it neither
    // flashes nor is drawn bold.
    Click("BoldBtn");
    Click("FlashBtn");
    Panel().ForeComboBoxForeColor(0x0000FF);
    ASSERT_TRUE(ProgramData().CurrentFlash && ProgramData().CurrentBold);
    form->EditTools().LogoSelectForm().insertLogo(path, 0);
    ASSERT_EQ(Count(), 3);
    // A default cell with only the logo code, file index and picture index filled in. Equality
    // shows that the Bold, Flash and foreground colour set just before were not applied.
    ETextCell expected;
    expected.code = kCellLogo;
    expected.color = Cell(2).color;
    expected.font = Cell(2).font;
    EXPECT_EQ(Cell(2), expected);
    EXPECT_EQ(Cell(2).flags, 0);
}

TEST_F(FormatToolsTest, TheHiddenCounterItemStoresARecordOutsideTheText) {
    Start();
    QAction* item = form->findChild<QAction*>("Couter1");
    ASSERT_NE(item, nullptr);
    // The menu item exists but is hidden, so it is triggered directly.
    EXPECT_FALSE(item->isVisible());
    item->trigger();
    // The record goes into the current line's extra bytes, not its cells, so Count() stays 0.
    const std::vector<uint8_t>& extra = EditorState().grid.extra[static_cast<size_t>(EditorState().grid.currentLine)];
    ASSERT_EQ(extra.size(), 69u);
    // The record is 69 bytes long. Its first nine are checked here: 200 is split into 200 / 16 =
    // 12 and 200 % 16 = 8, and the fifth byte is the current line number.
    EXPECT_EQ((std::vector<uint8_t>(extra.begin(), extra.begin() + 9)),
              (std::vector<uint8_t>{0, 1, 200 / 16, 200 % 16, static_cast<uint8_t>(EditorState().grid.currentLine), 205,
                                    1, 20, ' '}));
    EXPECT_EQ(Count(), 0);
}

TEST_F(FormatToolsTest, TheNewMenusAndToolsSpeakFrench) {
    Start();
    form->French1Click();
    // Lets the language change reach the menus and the tool panel before the texts are read.
    QApplication::processEvents();
    EXPECT_EQ(form->findChild<QAction*>("ChangeSize1")->text().toStdString(), "Configuration du &panneau");
    EXPECT_EQ(Panel().FontComboBox()->toolTip().toStdString(), "Polices");
    // Switching back restores the English menu text.
    form->English1Click();
    QApplication::processEvents();
    EXPECT_EQ(form->findChild<QAction*>("ChangeSize1")->text().toStdString(), "Sign Se&tup");
}

}  // namespace
