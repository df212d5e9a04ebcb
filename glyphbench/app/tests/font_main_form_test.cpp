// The font editor's main window driven through its menus, view and
// dialogs: the command line, the font commands, the settings and the
// window's differences from the graphic creator.
#include <gtest/gtest.h>

#include <QComboBox>
#include <map>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>
#include <QDir>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "font_window_fixture.h"
#include "graphicmaker/app/tests/question_recorder.h"
#include "base/tests/user_files_check.h"
#include "winkit/tests/writing_commands.h"
#include "glyphbench/default_stamps.h"
#include "glyphbench/font_document.h"
#include "glyphbench/import_font_form.h"
#include "base/stream.h"
#include "graphicmaker/app/language.h"
#include "graphicmaker/app/ui_hooks.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "model/image_format.h"

namespace {

// Builds a modal step for the fixture's modalSteps queue. It clicks the push button that has this
// object name and then returns the dialog's result, so the code that opened the dialog sees the
// answer that button gives. The button must exist under that exact name.
std::function<int(QDialog&)> Press(const char* button) {
    return [button](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        return dialog.result();
    };
}

// Checks whether text ends with end. The size test comes first so the compare start, text.size() -
// end.size(), can never wrap below zero. For example, "abc" ends with "bc": 3 >= 2, and compare(1,
// 2, "bc") is 0.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A font named on the command line is not loaded when the window is built. It opens on the first
// tick, with no question and no file dialog, and a second parameter is ignored.
TEST(FontWindow, CommandLineOpensTheFirstParameterOnTheFirstTickWithoutAskingOnly) {
    // One and two parameters: the second is ignored.
    for (int count : {1, 2}) {
        // Labels each failure with 1 or 2, the number of parameters in that round.
        SCOPED_TRACE(count);
        TFontWindowFixture f;
        // The fixture's WriteFont is used here with a name, a glyph width, a glyph height and a
        // glyph count, as the checks below read them back: 5 x 7 and 144 glyphs.
        const std::string path = f.WriteFont("SMALL.PTN", 5, 7, 144);
        QStringList parameters{QString::fromStdString(path)};
        if (count == 2) parameters << QString::fromStdString(f.WriteFont("OTHER.PTN", 12, 20, 3));
        gb::TMainForm& form = f.Open(parameters);
        // Before the first tick the window still holds the blank untitled document with its one
        // frame.
        EXPECT_EQ(f.Caption(), "Nuvix Font Editor- Untitled");
        EXPECT_EQ(f.Frames().Count(), 1);
        // This tick is the point where the command-line font is read.
        f.ShowAndTick();
        EXPECT_TRUE(f.messages.empty());
        EXPECT_EQ(f.fileDialogs, 0);
        EXPECT_TRUE(EndsWith(f.Caption(), path)) << f.Caption();
        // Asserted so that the glyph-size and ink checks below only run on a font that really
        // loaded.
        ASSERT_EQ(f.Frames().Count(), 144);
        EXPECT_EQ(f.Data().DefaultWidth, 5);
        EXPECT_EQ(f.Data().DefaultHeight, 7);
        EXPECT_TRUE(f.IsInk(3, 3, 0));
        EXPECT_FALSE(f.IsInk(3, 2, 0));
        // A font just read from disk must not count as unsaved, or closing would ask about it.
        EXPECT_FALSE(f.Data().ImageModified);
        EXPECT_EQ(gm::CurrentTool, form.Tool(TMainForm::btnPen));
        EXPECT_EQ(f.Data().CurrentFrameIndex, 0);
    }
}

// A command-line font that does not exist gives exactly one ERROR message. The blank 64 x 64 glyph
// named LOGO0001 stays, and the caption stays Untitled.
TEST(FontWindow, CommandLineWithAMissingFontTellsOnceAndKeepsTheBlankGlyph) {
    TFontWindowFixture f;
    f.Open({QString::fromStdString(f.folder + "NOFONT.PTN")});
    f.ShowAndTick();
    // Three more ticks after the first: the message must not come back on later ticks.
    for (int i = 0; i < 3; ++i) f.form->Timer1Timer();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, f.folder + "NOFONT.PTN does not exist.");
    EXPECT_EQ(f.messages[0].caption, "ERROR");
    ASSERT_EQ(f.Frames().Count(), 1);
    EXPECT_EQ(std::string(f.Frames().Item(0)->Name()), "LOGO0001");
    EXPECT_EQ(f.Frames().Item(0)->Width(), 64);
    EXPECT_EQ(f.Frames().Item(0)->Height(), 64);
    EXPECT_EQ(f.Caption(), "Nuvix Font Editor- Untitled");
}

// At start the editor writes COLOR 4 into the shared settings file, whatever was there before. At
// exit it writes the glyph size of the last font opened and the scale of the last view chosen.
TEST(FontWindow, StartWritesColourFourAndExitWritesTheLastFontsGlyphSize) {
    TFontWindowFixture f;
    // COLOR is seeded with 9 so that reading 4 afterwards proves the start wrote it.
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteInteger("SYSTEM", "COLOR", 9);
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteInteger("SYSTEM", "Scale", 4);
    const std::string path = f.WriteFont("F16X24.PTN", 16, 24, 10);
    f.Open();
    EXPECT_EQ(TIniFile(f.folder + "GRAPHICMAKER.INI").ReadInteger("SYSTEM", "COLOR", 0), 4);
    EXPECT_EQ(f.Data().ColorMode, 2);
    EXPECT_EQ(f.Data().ZoomFactor, 5);
    f.form->show();
    // Queues the answer for the next file dialog. OpenFont1 takes this path.
    f.fileNames.push_back(QString::fromStdString(path));
    f.form->Action("OpenFont1")->trigger();
    EXPECT_EQ(f.Frames().Count(), 10);
    f.form->Action("MenuItem8X")->trigger();
    f.form->Action("Exit1")->trigger();
    // Destroys the form before the settings file is read, so nothing written while the window is
    // torn down is still pending.
    f.form.reset();
    TIniFile ini(f.folder + "GRAPHICMAKER.INI");
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultWidth", 0), 16);
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "DefaultHeight", 0), 24);
    // The 8X view chosen just before Exit is what gets saved as Scale.
    EXPECT_EQ(ini.ReadInteger("SYSTEM", "Scale", 0), 8);
}

// Open Font starts in the MESSAGEDIR that SIGNCOMPOSER.INI names and offers only the PTN pattern.
// A chosen name that does not exist is refused with one message, and the blank document stays.
TEST(FontWindow, OpenFontStartsInTheComposersMessageFolderAndRefusesAMissingFile) {
    TFontWindowFixture f;
    TIniFile(f.folder + "SIGNCOMPOSER.INI").WriteString("PREFERENCE", "MESSAGEDIR", f.folder + "fonts");
    f.Open();
    QString folderSeen, filterSeen;
    // The hook stands in for the file dialog. It records the folder and filter it is given and
    // answers with a file that was never written.
    gm::SetFileNameHook([&](gm::TFileDialogKind, const QString& folder, const QString&, const QString& filter) {
        folderSeen = folder;
        filterSeen = filter;
        return QString::fromStdString(f.folder + "GONE.PTN");
    });
    f.form->Action("OpenFont1")->trigger();
    // rfind(prefix, 0) == 0 is a starts-with check, so the folder may go on past "fonts".
    EXPECT_EQ(folderSeen.toStdString().rfind(f.folder + "fonts", 0), 0u) << folderSeen.toStdString();
    // The file dialog shows the pattern once, after the name.
    EXPECT_EQ(filterSeen.toStdString(), "FONT files (*.PTN)");
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, f.folder + "GONE.PTN does not exist.");
    EXPECT_EQ(f.Frames().Count(), 1);
}

// The first queued name answers the save dialog and the second answers the open dialog, so this
// order matters. The untitled font is saved as MINE.PTN, with the extension added, before
// OTHER.PTN is opened.
TEST(FontWindow, YesToTheSaveQueryOfAnUntitledFontSavesItWhereChosen) {
    TFontWindowFixture f;
    const std::string other = f.WriteFont("OTHER.PTN", 8, 8, 2);
    f.Open();
    f.form->show();
    f.Click(3, 4);
    ASSERT_TRUE(f.Data().ImageModified);
    const std::string saved = f.folder + "MINE";
    // Answers the save-before-open question with Yes.
    f.modalSteps.push_back(Press("YesButton"));
    f.fileNames.push_back(QString::fromStdString(saved));
    f.fileNames.push_back(QString::fromStdString(other));
    f.form->Action("OpenFont1")->trigger();
    // Saved with the extension added, then the chosen font opened.
    const TPtnFont font = LoadPtnFontFile(saved + ".PTN");
    EXPECT_EQ(font.width, 64);
    EXPECT_EQ(font.height, 64);
    ASSERT_EQ(font.GlyphCount(), 1);
    // Glyph code 33 holds the blank document's only frame. Its one inked pixel, from Click(3, 4),
    // is read back at (3, 4) and not at its neighbour (4, 4).
    EXPECT_TRUE(PtnGlyphBit(font.Glyph(33), font.RowBytes(), 3, 4));
    EXPECT_FALSE(PtnGlyphBit(font.Glyph(33), font.RowBytes(), 4, 4));
    EXPECT_TRUE(EndsWith(f.Caption(), other));
    EXPECT_EQ(f.Frames().Count(), 2);
}

// Save Font on an untitled font opens the file dialog once. With no name queued, nothing is
// written, the name stays Untitled and the unsaved mark stays.
TEST(FontWindow, CancelledSaveFontOfAnUntitledFontWritesNothingAndKeepsTheMark) {
    TFontWindowFixture f;
    f.Open();
    f.Click(1, 1);
    ASSERT_TRUE(f.Data().ImageModified);
    f.form->Action("SaveFont")->trigger();
    EXPECT_EQ(f.fileDialogs, 1);
    // The glyphs drawn are still unsaved: closing must go on asking.
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_EQ(f.Data().DocumentName, "Untitled");
    // No PTN file of any name appeared in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(f.folder)).entryList({"*.PTN"}).size(), 0);
}

// When Yes to the close question is followed by a cancelled save (an empty answer) or a failed one
// (a folder that does not exist), the window stays open with its glyphs and its unsaved mark. Open
// Font stops in the same way. A save that works lets the window close.
TEST(FontWindow, YesToTheCloseQuestionWithACancelledOrFailedSaveKeepsTheWindowAndTheGlyphs) {
    TFontWindowFixture f;
    f.Open();
    f.form->show();
    f.Click(3, 4);
    ASSERT_TRUE(f.IsInk(0, 3, 4));
    for (const QString& answer : {QString(), QString::fromStdString(f.folder + "no/such/folder/MINE.PTN")}) {
        f.modalSteps.push_back(Press("YesButton"));
        f.fileNames.push_back(answer);
        // close() returns false because the window refused to close.
        EXPECT_FALSE(f.form->close());
        EXPECT_TRUE(f.form->isVisible());
        EXPECT_TRUE(f.Data().ImageModified);
        EXPECT_TRUE(f.IsInk(0, 3, 4));
        EXPECT_EQ(f.Data().DocumentName, "Untitled");
    }
    // Opening another font stops the same way.
    const std::string other = f.WriteFont("OTHER.PTN", 8, 8, 2);
    f.modalSteps.push_back(Press("YesButton"));
    f.fileNames.push_back(QString());
    f.fileNames.push_back(QString::fromStdString(other));
    f.form->Action("OpenFont1")->trigger();
    EXPECT_TRUE(f.IsInk(0, 3, 4));
    EXPECT_EQ(f.Data().DocumentName, "Untitled");
    // The OTHER.PTN answer was never taken, because the open stopped at the failed save. Clearing
    // it keeps it from becoming the save name in the close below.
    f.fileNames.clear();
    // A save that works lets the window close.
    f.modalSteps.push_back(Press("YesButton"));
    f.fileNames.push_back(QString::fromStdString(f.folder + "MINE.PTN"));
    EXPECT_TRUE(f.form->close());
    // The file written on close holds the one glyph of the untitled font.
    EXPECT_EQ(LoadPtnFontFile(f.folder + "MINE.PTN").GlyphCount(), 1);
}

// The form is built directly with its own options rather than through Open, so its first placement
// is measured. The frame must lie inside the screen's available area and be centred on it.
TEST(FontWindow, OpensWithinTheScreensWorkAreaCentredOnIt) {
    TFontWindowFixture f;
    TMainForm::TOptions options;
    options.programFolder = f.folder;
    options.workingFolder = f.folder;
    gb::TMainForm form(options, {});
    form.show();
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().x() << "," << form.frameGeometry().y();
    // A Manhattan distance of 2 leaves room for integer rounding of the two centres.
    EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 2);
}

// Save Font writes back into the file that was opened and clears the mark. Save Font As writes the
// same bytes under the new name and takes that name. A save into a folder path fails with one
// message and leaves the mark.
TEST(FontWindow, SaveFontWritesTheNamedFontAndSaveFontAsRenamesIt) {
    TFontWindowFixture f;
    const std::string path = f.WriteFont("NAMED.PTN", 9, 12, 5);
    f.Open({QString::fromStdString(path)});
    f.ShowAndTick();
    f.form->SelectFrame(2);
    f.Click(8, 11);
    f.form->Action("SaveFont")->trigger();
    EXPECT_FALSE(f.Data().ImageModified);
    TPtnFont font = LoadPtnFontFile(path);
    ASSERT_EQ(font.GlyphCount(), 5);
    // Frame 2 is read back as glyph code 35, two past the 33 that frame 0 takes.
    EXPECT_TRUE(PtnGlyphBit(font.Glyph(35), font.RowBytes(), 8, 11));

    const std::string copy = f.folder + "COPY.PTN";
    f.fileNames.push_back(QString::fromStdString(copy));
    f.form->Action("SaveFontAs")->trigger();
    EXPECT_EQ(f.Data().DocumentName, copy);
    EXPECT_EQ(f.Caption(), "Nuvix Font Editor- " + copy);
    EXPECT_EQ(LoadPtnFontFile(copy).data, font.data);

    // A folder cannot be written as a font: the message, and the mark stays.
    f.Click(0, 0);
    // The document name is pointed at a folder, so the save that follows must fail.
    f.Data().DocumentName = f.folder;
    f.form->Action("SaveFont")->trigger();
    EXPECT_EQ(f.messages.size(), 1u);
    EXPECT_TRUE(f.Data().ImageModified);
}

// A font opened through a symbolic link is saved into the file the link
// leads to, and the link stays a link.
TEST(FontWindow, SaveFontOfAFontOpenedThroughALinkWritesTheFileItLeadsTo) {
    // A font opened through a symbolic link is saved into the file the link points to, and the
    // link itself is left as a link.
    TFontWindowFixture f;
    const std::string real = f.WriteFont("REAL.PTN", 9, 12, 5);
    const std::string link = f.folder + "LINK.PTN";
    // The target is relative, so it resolves beside the link, in the fixture folder.
    ASSERT_EQ(::symlink("REAL.PTN", link.c_str()), 0);
    f.Open({QString::fromStdString(link)});
    f.ShowAndTick();
    f.form->SelectFrame(2);
    f.Click(8, 11);
    f.form->Action("SaveFont")->trigger();
    EXPECT_FALSE(f.Data().ImageModified);
    struct stat st {};
    // lstat looks at the link itself without following it, so S_ISLNK shows it was not replaced by
    // a plain file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const TPtnFont font = LoadPtnFontFile(real);
    EXPECT_TRUE(PtnGlyphBit(font.Glyph(35), font.RowBytes(), 8, 11));
}

// A PTN file with its last 3 bytes cut off is refused completely: one message, the blank document,
// and neither the caption nor the document name takes the file. A later Save Font asks for a new
// name instead of writing over the cut file.
TEST(FontWindow, AFontCutShortIsRefusedWholeAndNeverSavedOver) {
    TFontWindowFixture f;
    const std::string path = f.WriteFont("CUT.PTN", 8, 8, 10);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    const uintmax_t cutSize = std::filesystem::file_size(path);
    // The recorder exists before anything runs, so any replace question asked at any point is
    // caught.
    TQuestionRecorder asked;
    gb::TMainForm& form = f.Open();
    form.show();
    f.fileNames.push_back(QString::fromStdString(path));
    form.Action("OpenFont1")->trigger();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].text.find("CUT.PTN: the file ends inside glyph"), std::string::npos) << f.messages[0].text;
    EXPECT_EQ(f.Frames().Count(), 1);
    EXPECT_NE(f.Data().DocumentName, path);
    EXPECT_EQ(f.Caption().find("CUT.PTN"), std::string::npos) << f.Caption();

    // Save Font asks for a name (cancelled): the cut file stays as it is.
    form.Action("SaveFont")->trigger();
    // The cut file keeps its size, so nothing was written into it.
    EXPECT_EQ(std::filesystem::file_size(path), cutSize);
    EXPECT_TRUE(asked.questions.empty());
}

// The import dialog's font list must start on an entry of its own list. findText returns -1 when
// the starting text is not among the entries.
TEST(FontWindow, ImportWindowsFontStartsWithAFontOfItsOwnList) {
    TFontWindowFixture f;
    gb::TMainForm& form = f.Open();
    form.show();
    QString start;
    int found = -1;
    // This step reads the combo box and rejects the dialog, so nothing is imported.
    f.modalSteps.push_back([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("FontCombo");
        start = combo->currentText();
        found = combo->findText(start, Qt::MatchExactly);
        return int(QDialog::Rejected);
    });
    form.Action("ImportWindowsFont1")->trigger();
    EXPECT_FALSE(start.isEmpty());
    EXPECT_GE(found, 0) << start.toStdString() << " is not among the installed fonts listed";
}

// Importing at 12 x 16 replaces the opened font with an untitled, modified font of 144 glyphs and
// selects the pen. Closing the dialog without Import changes nothing.
TEST(FontWindow, ImportWindowsFontMarksTheUntitledFontModified) {
    TFontWindowFixture f;
    const std::string path = f.WriteFont("OLD.PTN", 8, 8, 3);
    f.Open({QString::fromStdString(path)});
    f.ShowAndTick();
    f.modalSteps.push_back([](QDialog& dialog) {
        dialog.findChild<QSpinBox*>("WidthEdit")->setValue(12);
        dialog.findChild<QSpinBox*>("HeightEdit")->setValue(16);
        QTest::mouseClick(dialog.findChild<QPushButton*>("ImportBtn"), Qt::LeftButton);
        return dialog.result();
    });
    f.form->Action("ImportWindowsFont1")->trigger();
    EXPECT_EQ(f.Caption(), "Nuvix Font Editor- Untitled");
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_EQ(f.Frames().Count(), 144);
    EXPECT_EQ(f.Data().DefaultWidth, 12);
    EXPECT_EQ(f.Data().DefaultHeight, 16);
    // The cell is 24 x 32, twice 12 x 16, because the glyphs are under 32 rows high (see the next
    // test).
    EXPECT_EQ(f.form->ImageGrid()->CellSize(), QSize(24, 32));
    EXPECT_EQ(gm::CurrentTool, f.form->Tool(TMainForm::btnPen));

    // Closed without Import: nothing changes.
    f.Data().ImageModified = false;
    f.form->Action("ImportWindowsFont1")->trigger();
    EXPECT_EQ(f.Frames().Count(), 144);
    EXPECT_FALSE(f.Data().ImageModified);
}

// Glyphs under 32 rows get cells of twice their size, and glyphs of 32 rows or more are shown at
// their own size. For example, 20 x 31 gets 40 x 62, while 20 x 32 stays 20 x 32.
TEST(FontWindow, FrameGridCellsAreDoubledBelowThirtyTwoRows) {
    const struct {
        int width, height;
        QSize cell;
    } cases[] = {{10, 16, QSize(20, 32)}, {5, 7, QSize(10, 14)}, {20, 31, QSize(40, 62)},
                 {20, 32, QSize(20, 32)}, {48, 64, QSize(48, 64)}};
    for (const auto& c : cases) {
        TFontWindowFixture f;
        f.Open({QString::fromStdString(f.WriteFont("G.PTN", c.width, c.height, 4))});
        f.ShowAndTick();
        EXPECT_EQ(f.form->ImageGrid()->CellSize(), c.cell) << c.width << "x" << c.height;
        // A right click beside the cells does nothing.
        QTest::mouseClick(f.form->ImageGrid(), Qt::RightButton, {}, QPoint(c.cell.width() * 4 + 10, 2));
        EXPECT_FALSE(f.form->ImagePropMenu()->isVisible());
        // The mouse over a glyph shows no hint; the selected glyph shows
        // through its frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }, 60000));
        QTest::mouseMove(f.form->ImageGrid(), QPoint(c.cell.width() / 2, c.cell.height() / 2));
        EXPECT_FALSE(QToolTip::isVisible());
        EXPECT_TRUE(f.form->ImageGrid()->XorFrame());
    }
}

// Lists the visible, non-separator items of each menu, checks the shortcuts that must and must not
// exist, and sends a real Ctrl+S key. The second fixture, with its own folder, turns on the
// international setting to show the International Text item.
TEST(FontWindow, MenusHoldOnlyTheFontEditorsCommands) {
    TFontWindowFixture f;
    gb::TMainForm& form = f.Open();
    auto shown = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) texts << a->text();
        return texts;
    };
    // The menu's object name is used exactly as the form spells it.
    EXPECT_EQ(shown(form.Menu("FIle1")),
              (QStringList{"Open Font", "Import Windows Font", "Save Font", "Save Font As", "E&xit"}));
    EXPECT_EQ(shown(form.Menu("Edit1")), (QStringList{"&Undo", "Cu&t", "&Copy", "&Paste"}));
    EXPECT_EQ(shown(form.Menu("View1")), (QStringList{"Original", "2X", "4X", "6X", "8X"}));
    EXPECT_EQ(shown(form.Menu("Tool1")), (QStringList{"Swap Color (All frame)", "&Rotate Image"}));
    EXPECT_TRUE(form.Menu("Tool1")->menuAction()->isVisible());
    EXPECT_FALSE(form.Menu("New1")->menuAction()->isVisible());
    // No manual: Help holds About alone.
    EXPECT_EQ(shown(form.Menu("Help")), (QStringList{"&About"}));
    EXPECT_EQ(form.Action("MenuItemUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(form.Action("Open1")->shortcut().isEmpty());
    EXPECT_TRUE(form.Action("Save1")->shortcut().isEmpty());
    // Ctrl+S saves the font.
    EXPECT_EQ(form.Action("SaveFont")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QSignalSpy saves(form.Action("SaveFont"), &QAction::triggered);
    form.show();
    form.activateWindow();
    // The key is only delivered to an active window. The assert stops the test rather than count a
    // key that was never delivered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    // The ink is the fore colour; the stamp panel opens image files.
    EXPECT_EQ(gm::ForeColor, TColor(0x3800FF));

    // A separate fixture gets its own settings file, so the LANGUAGE setting does not touch the
    // first window.
    TFontWindowFixture g;
    TIniFile(g.folder + "GRAPHICMAKER.INI").WriteBool("LANGUAGE", "INTERNATIONAL", true);
    gb::TMainForm& international = g.Open();
    EXPECT_TRUE(international.Action("InternationalText1")->isVisible());
}

// A manual is placed under help/ in a temporary program folder, and the URL hook records every
// file the program would open. Help must stay hidden and open nothing.
TEST(FontWindow, HelpOffersOnlyTheAboutBoxAndOpensNoManual) {
    // Even with a manual lying in help/ beside the program, the font
    // editor's Help item stays hidden and does nothing.
    TFontWindowFixture f;
    gb::TMainForm& form = f.Open();
    QTemporaryDir programs;
    const std::string bin = programs.path().toStdString() + "/";
    EXPECT_TRUE(ForceDirectories(bin + "help"));
    std::ofstream(bin + "help/graphicmaker.html") << "<html></html>";
    SetSiblingProgramFolder(bin);
    std::vector<std::string> opened;
    gm::SetOpenUrlHook([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    });
    EXPECT_FALSE(form.Action("Help2")->isVisible());
    form.Action("Help2")->trigger();
    // Both hooks are reset before the checks, so this global state is restored even when a check
    // below fails.
    gm::SetOpenUrlHook(nullptr);
    SetSiblingProgramFolder("");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(f.messages.empty());
}

// Each glyph keeps its own undo history. Undo on frame 0 takes back only the stroke on frame 0 and
// leaves frame 1's stroke in place. Remove clears a glyph where it stands, as one more step of
// that glyph's history.
TEST(FontWindow, UndoWorksOnTheCurrentGlyphsOwnHistory) {
    TFontWindowFixture f;
    f.Open({QString::fromStdString(f.WriteFont("U.PTN", 8, 8, 2))});
    f.ShowAndTick();
    QAction* undo = f.form->Action("MenuItemUndo");
    // The tick refreshes whether Undo is enabled, so each check of isEnabled comes after a tick.
    f.form->Timer1Timer();
    EXPECT_FALSE(undo->isEnabled());
    f.Click(1, 1);
    f.form->SelectFrame(1);
    f.Click(2, 2);
    f.form->Timer1Timer();
    EXPECT_TRUE(undo->isEnabled());
    f.form->SelectFrame(0);
    undo->trigger();
    EXPECT_FALSE(f.IsInk(0, 1, 1));
    EXPECT_TRUE(f.IsInk(1, 2, 2));
    // Frame 0 had one step, so once it is undone nothing is left to undo there.
    EXPECT_FALSE(undo->isEnabled());

    // There is no whole-list snapshot (there is no such list): Remove
    // clears the glyph in its place, as a step of the glyph's own history.
    EXPECT_EQ(f.Data().Undo, nullptr);
    ASSERT_TRUE(f.IsInk(0, 0, 0));
    f.form->Action("Remove1")->trigger();
    EXPECT_EQ(f.Frames().Count(), 2);
    EXPECT_TRUE(f.Frames().Item(0)->IsEmpty());
    f.form->Timer1Timer();
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    // Undoing Remove brings the glyph's ink back and keeps the count at 2.
    EXPECT_EQ(f.Frames().Count(), 2);
    EXPECT_TRUE(f.IsInk(0, 0, 0));
    EXPECT_TRUE(f.IsInk(1, 2, 2));
}

}  // namespace

namespace {

// Writes a file in the given format code holding one 3 x 2 picture named STAMP, with one value for
// each of its six pixels, and returns the path.
std::string WriteStamps(const std::string& path, uint16_t code) {
    TImagePicture picture;
    picture.name = "STAMP";
    picture.width = 3;
    picture.height = 2;
    picture.values = {1, 1, 1, 0, 1, 0};
    TFileStream stream(path, fmCreate);
    WriteImageFile(stream, code, {picture});
    return path;
}

// A default stamp file in true colour is refused at start, and a file in the planes format is
// loaded through the stamp panel. A true-colour file loaded later is refused with a message and
// leaves the panel empty.
TEST(FontWindow, StampPanelReadsImageFilesUnderTheFontEditorsRules) {
    TFontWindowFixture f;
    WriteStamps(f.folder + "Default.cx4", kImageTrueColour);
    gb::TMainForm& form = f.Open();
    auto* stamp = static_cast<gm::MarkTool*>(form.Tool(TMainForm::btnMark));
    // A true-colour default stamp file is refused at start.
    EXPECT_TRUE(stamp->Stamps.empty());
    // The start-up refusal goes to startMessages, not to messages.
    ASSERT_EQ(f.startMessages.size(), 1u);
    EXPECT_EQ(f.startMessages[0].text, f.folder + "Default.cx4: Wrong LOGO file format !");
    form.show();

    QString filterSeen;
    const std::string good = WriteStamps(f.folder + "GOOD.CX4", kImagePlanes2Scrambled);
    gm::SetToolOpenFileHook([&](const QString&, const QString& filter) {
        filterSeen = filter;
        return QString::fromStdString(good);
    });
    // The mark tool is chosen first so that its option frame's load button can be reached.
    QTest::mouseClick(form.ToolButton("MarkToolBtn"), Qt::LeftButton);
    QTest::mouseClick(form.MarkOptionFrame()->findChild<QPushButton*>("LoadMarkFileBtn"), Qt::LeftButton);
    // The filter string is expected exactly as shown, typo and all.
    EXPECT_EQ(filterSeen, "Zol FIles(*.CX4, *.CX9)|*.CX4;*.CX9");
    ASSERT_EQ(stamp->Stamps.size(), 1u);
    EXPECT_EQ(stamp->Stamps[0]->Width(), 3);

    const std::string bad = WriteStamps(f.folder + "BAD.CX4", kImageTrueColour);
    gm::SetToolOpenFileHook([&](const QString&, const QString&) { return QString::fromStdString(bad); });
    f.messages.clear();
    QTest::mouseClick(form.MarkOptionFrame()->findChild<QPushButton*>("LoadMarkFileBtn"), Qt::LeftButton);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].text, bad + ": Wrong LOGO file format !");
    // The failed load also drops the GOOD stamp loaded before it, so the panel ends with no
    // stamps.
    EXPECT_TRUE(stamp->Stamps.empty());
    gm::SetToolOpenFileHook(nullptr);
}

}  // namespace

// Every command of the menus that writes a file the operator names (found
// by its mark), pointed at the name of an existing font and of every other
// kind: it asks before replacing it, and with No nothing in the folder
// changes. Every other command of the window, whatever its name, given the
// same names: no file of them is written or removed without a question.
TEST(FontWindow, EveryWritingCommandAsksBeforeReplacingAndWithNoChangesNothing) {
    // Every writing command is pointed at a base name, taken, that exists in every listed
    // extension. Each must ask a question naming the file, and after No no taken file may change.
    // All other commands are then run the same way through the shared helper.
    TFontWindowFixture f;
    f.Open();
    f.form->show();
    const std::string taken = f.folder + "taken";
    f.WriteFont("taken.PTN", 8, 8, 2);
    // Each extra kind is a one-byte file, so a replace is seen as a change in the folder snapshot.
    for (const char* ext : {"", ".CX4", ".CXT", ".txt", ".TTF"}) WriteFileAtomic(taken + ext, std::vector<uint8_t>{'t'});
    int commands = 0;
    // Runs a command after an edit: the questions it asked, and the files
    // of the given names it changed.
    auto run = [&](QAction* action, std::vector<std::string>& questions) {
        ++commands;
        // The column cycles through 2, 3, 4, 5, 6, 1 as commands grows, so consecutive runs ink
        // different pixels and each one starts from a modified font.
        f.Click(1 + commands % 6, 1);
        EXPECT_TRUE(f.Data().ImageModified);
        TQuestionRecorder asked;
        // Four copies, so up to four file dialogs opened by one command are all answered with the
        // taken name.
        for (int i = 0; i < 4; ++i) f.fileNames.push_back(QString::fromStdString(taken));
        const TFolderSnapshot folder(f.folder);
        action->trigger();
        QApplication::processEvents();
        // Answers the command did not take are dropped so they cannot feed the next command.
        f.fileNames.clear();
        // A command that hid the window is shown again so the next click has a visible target.
        if (!f.form->isVisible()) f.form->show();
        questions = asked.questions;
        std::vector<std::string> changed;
        // Only files whose names start with taken count, so changes to other files, such as
        // settings, are ignored.
        for (const std::string& name : folder.Changed())
            if (name.rfind("taken", 0) == 0) changed.push_back(name);
        return changed;
    };
    for (QAction* action : winkit_test::WritingCommands(f.form->menuBar())) {
        SCOPED_TRACE(action->text().toStdString());
        std::vector<std::string> questions;
        const std::vector<std::string> changed = run(action, questions);
        EXPECT_FALSE(questions.empty()) << "nothing was asked";
        for (const std::string& q : questions) EXPECT_NE(q.find("taken"), std::string::npos) << q;
        EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
    }
    EXPECT_GE(commands, 2) << "Save Font and Save Font As";
    const auto runOne = [&](QAction* action) {
        std::vector<std::string> questions;
        return run(action, questions);
    };
    // Runs the remaining menu commands through runOne, leaving out the editor's list of excluded
    // commands.
    winkit_test::ExpectNoCommandWritesWithoutAQuestion(f.form.get(), winkit_test::EditorCommandsLeftOut(), 8u, runOne);
}

// On a French desktop every writing command (found by its mark with the
// program in French), pointed at the name of an existing font, asks in
// the program's boxes in French: the question and its caption, and no
// other text of the write road is left in English.
TEST(FontWindow, EveryWritingCommandAsksInFrench) {
    // With the program switched to French, each writing command pointed at an existing file must
    // show its boxes in French, with no English text from the write path. The language is set back
    // to English and the question handler is cleared at the end, so later tests see the default
    // state.
    SetGraphicResourceFolder(QString::fromUtf8(SIGN_FONT_DIR) + "/");
    TFontWindowFixture f;
    f.Open();
    f.form->show();
    const std::string taken = f.folder + "taken";
    f.WriteFont("taken.PTN", 8, 8, 2);
    for (const char* ext : {"", ".CX4", ".CXT"}) WriteFileAtomic(taken + ext, std::vector<uint8_t>{'t'});
    ASSERT_TRUE(InstallGraphicLanguage("FRENCH"));
    // The menus take their French texts.
    QApplication::processEvents();
    // The commands are collected after the switch to French, since they are found by their mark
    // with the program in French.
    const std::vector<QAction*> commands = winkit_test::WritingCommands(f.form->menuBar());
    gm::InstallMessageBoxes(f.form.get());
    QStringList asked;
    int n = 0;
    for (QAction* action : commands) {
        SCOPED_TRACE(action->text().toStdString());
        // 2 + n gives each command its own pixel, so each one starts from an unsaved font.
        f.Click(2 + n++, 1);
        for (int i = 0; i < 4; ++i) f.fileNames.push_back(QString::fromStdString(taken));
        const winkit_test::TShownBoxes shown;
        action->trigger();
        QApplication::processEvents();
        f.fileNames.clear();
        EXPECT_FALSE(shown.boxes.isEmpty()) << "nothing was asked";
        for (const QString& box : shown.boxes)
            EXPECT_FALSE(winkit_test::ShowsTheWriteRoadsEnglish(box)) << box.toStdString();
        asked << shown.boxes;
    }
    EXPECT_GE(commands.size(), 2u) << "Save Font and Save Font As";
    // Somewhere among the recorded boxes, the text Avertissement| must be followed directly by the
    // taken path.
    EXPECT_TRUE(asked.join('\n').contains(QString::fromUtf8("Avertissement|") + QString::fromStdString(taken)))
        << asked.join('\n').toStdString();
    SetQuestionHandler(nullptr);
    EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
    QApplication::processEvents();
}

namespace {

// Each stamp shipped with the editor, put on a glyph, is saved as the glyph
// shows it: every pixel shown in a colour other than the background is ink
// in the font read back, and every other pixel is not; the glyph shows only
// the font's two colours.
TEST(FontWindow, EveryShippedStampIsSavedAsTheGlyphShowsIt) {
    // Every shipped stamp is stamped into its own 16 x 16 cell of a single glyph that is four
    // cells wide. The font is saved, and every pixel shown is compared with the bit read back.
    TFontWindowFixture f;
    gb::WriteDefaultStampFiles(f.folder);
    const size_t count = gb::DefaultStampPictures().size();
    constexpr int kCell = 16, kColumns = 4;
    // The row count is rounded up. For example, 9 stamps give (9 + 3) / 4 = 3 rows, so the glyph
    // is 64 x 48.
    const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
    const std::string path = f.WriteFont("STAMPS.PTN", kCell * kColumns, kCell * rows, 1);
    f.Open({QString::fromStdString(path)});
    f.ShowAndTick();
    auto* stamp = static_cast<gm::MarkTool*>(f.form->Tool(TMainForm::btnMark));
    ASSERT_EQ(stamp->Stamps.size(), count);
    // The glyph starts all black so that every non-black pixel comes from a stamp.
    f.Frames().Item(0)->Bitmap().Clear(gm::kBlack32);
    QTest::mouseClick(f.form->ToolButton("MarkToolBtn"), Qt::LeftButton);
    const int z = f.Data().ZoomFactor;
    for (size_t k = 0; k < count; ++k) {
        // Each stamp in a cell of its own, centred on it.
        stamp->StampIndex = static_cast<int32_t>(k);
        // The point is the cell centre in glyph pixels, times the zoom, plus half a zoom step to
        // land inside that screen block. For example, k = 5 at z = 5 is column 1, row 1: (16 + 8)
        // * 5 + 2 = 122 on both axes.
        const QPoint at((int(k) % kColumns * kCell + kCell / 2) * z + z / 2, (int(k) / kColumns * kCell + kCell / 2) * z + z / 2);
        // The pointer is moved to the spot before the press, as a user's would be.
        QTest::mouseMove(f.form->DrawImage(), at);
        QTest::mouseClick(f.form->DrawImage(), Qt::LeftButton, {}, at);
    }
    f.form->Action("SaveFont")->trigger();
    EXPECT_TRUE(f.messages.empty());
    const TPtnFont font = LoadPtnFontFile(path);
    const TBitmap32& shown = f.Frames().Item(0)->Bitmap();
    for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE("stamp " + std::to_string(k));
        int ink = 0;
        const int left = int(k) % kColumns * kCell, top = int(k) / kColumns * kCell;
        for (int y = top; y < top + kCell; ++y)
            for (int x = left; x < left + kCell; ++x) {
                // The alpha byte is forced to opaque so the comparison looks only at colour.
                const uint32_t pixel = shown.Pixel(x, y) | 0xFF000000u;
                EXPECT_TRUE(pixel == gm::kBlack32 || pixel == gb::GlyphInkPixel()) << x << "," << y;
                const bool saved = PtnGlyphBit(font.Glyph(kPtnFirstGlyphCode), font.RowBytes(), x, y);
                EXPECT_EQ(saved, pixel != gm::kBlack32) << x << "," << y;
                ink += saved;
            }
        // Each cell must hold at least one inked bit, so a stamp that was never put down fails
        // here.
        EXPECT_GT(ink, 0) << "the stamp was put down";
    }
}

}  // namespace
