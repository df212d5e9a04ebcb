// The main window driven through its menus, its strip and its view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QAction>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QDialog>
#include <QLabel>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <signal.h>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "graphic_fixture.h"
#include "base/tests/user_files_check.h"
#include "winkit/tests/writing_commands.h"
#include "question_recorder.h"
#include "graphicmaker/app/animate_form.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/app/language.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/app/query_file_save_form.h"
#include "graphicmaker/app/query_image_size_form.h"
#include "graphicmaker/app/swap_color_form.h"
#include "graphicmaker/app/view_widgets.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/tests/gif_bytes.h"
#include "graphicmaker/tools/color_option_frame.h"
#include "model/image_format.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0038;    // 4-colour red
constexpr uint32_t kGreen = 0xFF00B800;  // 4-colour green

void Trigger(TMainForm& form, const char* name) {
    QAction* action = form.Action(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
}

// Marks frame i with a pixel at (i, 0) so frames can be told apart.
void MarkFrames(gm::ZolImageList& frames) {
    for (int i = 0; i < frames.Count(); ++i) frames.Item(i)->Bitmap().SetPixel(i, 0, kRed);
}

int MarkOf(const gm::ZolImage& frame) {
    for (int x = 0; x < frame.Width(); ++x)
        if (frame.Bitmap().Pixel(x, 0) == kRed) return x;
    return -1;
}

TEST(MainForm, StartsWithOneFrameOfTheDefaultSizeAndTheSavedZoom) {
    TGraphicFixture f;
    TIniFile ini(f.folder + "GRAPHICMAKER.INI");
    ini.WriteInteger("SYSTEM", "DefaultWidth", 40);
    ini.WriteInteger("SYSTEM", "DefaultHeight", 16);
    ini.WriteInteger("SYSTEM", "Scale", 4);
    TMainForm& form = f.Open();
    EXPECT_EQ(form.windowTitle(), "Nuvix Graphic Creator- Untitled");
    ASSERT_EQ(f.Frames().Count(), 1);
    EXPECT_EQ(f.Frames().Item(0)->Width(), 40);
    EXPECT_EQ(f.Frames().Item(0)->Height(), 16);
    EXPECT_TRUE(form.Action("MenuItem4X")->isChecked());
    EXPECT_FALSE(form.Action("Import1")->isVisible());
    EXPECT_FALSE(form.Action("InternationalText1")->isVisible());
    EXPECT_EQ(form.DrawImage()->size(), QSize(200, 80));
    EXPECT_EQ(form.Action("Open1")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(form.Action("MenuItemUndo")->shortcut(), QKeySequence("Ctrl+Z"));

    Trigger(form, "MenuItemOriginal");
    EXPECT_EQ(f.Data().ZoomFactor, 2);
    EXPECT_EQ(form.DrawImage()->size(), QSize(80, 32));
    form.SetZoom(4);
    for (const char* name : {"MenuItemOriginal", "MenuItem2X", "MenuItem4X", "MenuItem6X", "MenuItem8X"})
        EXPECT_FALSE(form.Action(name)->isChecked()) << name;
    f.form.reset();
    EXPECT_EQ(TIniFile(f.folder + "GRAPHICMAKER.INI").ReadInteger("SYSTEM", "Scale", -1), 3)
        << "zoom 4 is written as scale 3";
}

TEST(MainForm, EveryShortcutShownInTheMenusBelongsToOneCommand) {
    // The key a menu item shows, set as its shortcut or written after a tab
    // in its text, runs that item alone.
    TGraphicFixture f;
    TMainForm& form = f.Open();
    std::map<QString, QStringList> owners;
    for (QMenu* menu : form.menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu()) continue;
            QSet<QString> keys;
            if (!action->shortcut().isEmpty()) keys << action->shortcut().toString();
            const qsizetype tab = action->text().indexOf('\t');
            if (tab >= 0) keys << QKeySequence(action->text().mid(tab + 1)).toString();
            for (const QString& key : keys) owners[key] << action->objectName();
        }
    for (const auto& [key, names] : owners) EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(", ").toStdString();
    EXPECT_EQ(owners[QKeySequence("Ctrl+X").toString()], QStringList{"MenuItemCut"});
    EXPECT_EQ(form.Action("Clear1")->text(), "Clear");
}

TEST(MainForm, OpensWithinTheScreensWorkAreaCentredOnIt) {
    TGraphicFixture f;
    TMainForm::TOptions options;
    options.programFolder = f.folder;
    options.workingFolder = f.folder;
    TMainForm form(options);
    form.ApplyStartSettings();
    form.show();
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().x() << "," << form.frameGeometry().y()
                                                    << " " << form.frameGeometry().width() << "x"
                                                    << form.frameGeometry().height();
    EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 2);
}

TEST(MainForm, ImportIsOfferedWhenTheComposerSwitchesItOn) {
    TGraphicFixture f;
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true);
    TMainForm& form = f.Open();
    EXPECT_TRUE(form.Action("Import1")->isVisible());
}

TEST(MainForm, ViewShowsEveryPixelAsABlockWithAGridLine) {
    QImage frame(2, 1, QImage::Format_ARGB32);
    frame.setPixel(0, 0, kRed);
    frame.setPixel(1, 0, kGreen);
    const QImage view = RenderZoomedView(frame, 2, 1, 3);
    ASSERT_EQ(view.size(), QSize(6, 3));
    EXPECT_EQ(view.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(view.pixel(1, 0), qRgb(128, 128, 128));
    EXPECT_EQ(view.pixel(1, 1), kRed);
    EXPECT_EQ(view.pixel(2, 2), kRed);
    EXPECT_EQ(view.pixel(3, 1), qRgb(128, 128, 128));
    EXPECT_EQ(view.pixel(4, 1), kGreen);
}

TEST(MainForm, FrameCommandsAndUndo) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    Trigger(form, "NewImage1");
    Trigger(form, "RepeatImage1");
    Trigger(form, "NewImage1");
    Trigger(form, "NewImage1");
    ASSERT_EQ(f.Frames().Count(), 5);
    MarkFrames(f.Frames());
    form.SelectFrame(4);
    Trigger(form, "RmoveAllEvenFrames1");
    ASSERT_EQ(f.Frames().Count(), 3);
    EXPECT_EQ(MarkOf(*f.Frames().Item(0)), 0);
    EXPECT_EQ(MarkOf(*f.Frames().Item(1)), 2);
    EXPECT_EQ(MarkOf(*f.Frames().Item(2)), 4);
    EXPECT_EQ(f.Data().CurrentFrameIndex, 2);
    EXPECT_EQ(form.ImageGrid()->ColumnCount(), 3);

    // Remove through the frame menu, then undo brings it back in place.
    form.SelectFrame(1);
    Trigger(form, "Remove1");
    ASSERT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(MarkOf(*f.Frames().Item(1)), 4);
    form.SelectFrame(0);
    Trigger(form, "MenuItemUndo");
    ASSERT_EQ(f.Frames().Count(), 3);
    EXPECT_EQ(MarkOf(*f.Frames().Item(1)), 2);
    EXPECT_EQ(f.Data().CurrentFrameIndex, 1);
    Trigger(form, "MenuItemUndo");
    EXPECT_EQ(f.Frames().Count(), 5);
    EXPECT_TRUE(f.Data().ImageModified) << "the frame commands and Undo mark the document modified";
}

TEST(MainForm, OneFrameLeftIsClearedInsteadOfRemoved) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    MarkFrames(f.Frames());
    f.Frames().Item(0)->Bitmap().SetPixel(3, 3, kGreen);
    Trigger(form, "Remove1");
    ASSERT_EQ(f.Frames().Count(), 1);
    EXPECT_TRUE(f.Frames().Item(0)->IsEmpty());
    f.Frames().Item(0)->Bitmap().SetPixel(3, 3, kGreen);
    Trigger(form, "RmoveAllEvenFrames1");
    ASSERT_EQ(f.Frames().Count(), 1);
    EXPECT_TRUE(f.Frames().Item(0)->IsEmpty());
}

// Answers the size dialog with the given size.
std::function<int(QDialog&)> AnswerSize(TMainForm& form, int width, int height) {
    return [&form, width, height](QDialog& d) {
        form.QueryImageSizeForm().WidthEdit()->setValue(width);
        form.QueryImageSizeForm().HeightEdit()->setValue(height);
        d.accept();
        return int(QDialog::Accepted);
    };
}

TEST(MainForm, ResizeKeepsThePictureTopLeftAndUndoGivesTheOldSize) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    f.Frames().Item(0)->Bitmap().SetPixel(63, 63, kRed);
    f.modalSteps.push_back(AnswerSize(form, 80, 70));
    Trigger(form, "Resize1");
    const gm::ZolImage& frame = *f.Frames().Item(0);
    ASSERT_EQ(frame.Width(), 80);
    ASSERT_EQ(frame.Height(), 70);
    EXPECT_EQ(frame.Bitmap().Pixel(63, 63), kRed);
    EXPECT_EQ(frame.Bitmap().Pixel(79, 69), gm::kBlack32);
    EXPECT_EQ(f.Data().DefaultWidth, 80);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
    Trigger(form, "MenuItemUndo");
    EXPECT_EQ(f.Frames().Item(0)->Width(), 64);
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(63, 63), kRed);
}

TEST(MainForm, StripSelectsFramesAndShowsTheirSize) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    Trigger(form, "NewImage1");
    Trigger(form, "NewImage1");
    f.Frames().Item(2)->Resize(64, 32);
    form.RefreshFrameStrip();
    form.show();
    TFrameStrip* strip = form.ImageGrid();
    const QPoint third(2 * (strip->CellSize().width() + 1) + 10, 10);
    EXPECT_EQ(strip->HintAt(third), "3: 32X64");
    QTest::mouseClick(strip, Qt::LeftButton, {}, third);
    EXPECT_EQ(f.Data().CurrentFrameIndex, 2);
    EXPECT_EQ(strip->Selected(), 2);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.Data().CurrentFrameIndex, 0);
    // The Delete key on the strip removes the current frame.
    strip->setFocus();
    QTest::keyClick(strip, Qt::Key_Delete);
    EXPECT_EQ(f.Frames().Count(), 2);
}

TEST(MainForm, StripFrameCoversOrFlipsTheSelectedCellAndTheHintCanBeOff) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    f.Frames().Item(0)->Bitmap().Clear(kRed);
    form.show();
    TFrameStrip* strip = form.ImageGrid();
    const QSize cell = strip->CellSize();
    ASSERT_GT(cell.width(), 12);
    ASSERT_GT(cell.height(), 12);
    const int w = cell.width(), h = cell.height();
    // The 6-pixel pen on the cell inset by 3 covers columns and rows 0 to 5
    // and w - 7 to w - 2.
    const struct {
        QPoint at;
        QRgb covered, flipped;
    } points[] = {
        {QPoint(0, 0), 0x0000FF, 0xFF00C7},
        {QPoint(5, h / 2), 0x0000FF, 0xFF00C7},
        {QPoint(w - 2, h - 2), 0x0000FF, 0xFF00C7},
        {QPoint(w / 2, h - 7), 0x0000FF, 0xFF00C7},
        // Inside and outside the frame the picture shows as it is.
        {QPoint(6, 6), 0xFF0038, 0xFF0038},
        {QPoint(w - 8, h - 8), 0xFF0038, 0xFF0038},
        {QPoint(w - 1, h / 2), 0xFF0038, 0xFF0038},
    };
    EXPECT_FALSE(strip->XorFrame());
    QImage shot = strip->grab().toImage();
    for (const auto& p : points) EXPECT_EQ(shot.pixel(p.at) & 0xFFFFFF, p.covered) << p.at.x() << "," << p.at.y();
    strip->SetXorFrame(true);
    shot = strip->grab().toImage();
    for (const auto& p : points) EXPECT_EQ(shot.pixel(p.at) & 0xFFFFFF, p.flipped) << p.at.x() << "," << p.at.y();

    // The mouse over a cell shows its hint unless the hint is switched off.
    int hovered = 0;
    QObject::connect(strip, &TFrameStrip::Hovered, [&hovered] { ++hovered; });
    strip->SetShowHint(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }, 60000));
    QTest::mouseMove(strip, QPoint(10, 10));
    EXPECT_FALSE(QToolTip::isVisible());
    strip->SetShowHint(true);
    QTest::mouseMove(strip, QPoint(12, 12));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "1: 64X64");
    EXPECT_EQ(hovered, 2);
}

TEST(MainForm, SaveOpenAndTheSaveQuery) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    Trigger(form, "NewImage1");
    f.Frames().Item(1)->Bitmap().SetPixel(2, 3, kGreen);
    f.Data().ImageModified = true;
    const std::string path = f.folder + "LOGO.CX4";
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    f.fileNames.push_back(QString::fromStdString(path));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(FileExists(path));
    EXPECT_FALSE(f.Data().ImageModified);
    EXPECT_EQ(f.Data().DocumentName, path);
    EXPECT_EQ(form.windowTitle(), QString::fromStdString("Nuvix Graphic Creator- " + path));

    // New file asks about the changes first; Cancel keeps everything.
    f.Data().ImageModified = true;
    f.modalSteps.push_back([&](QDialog&) {
        QTest::mouseClick(form.QueryFileSaveForm().CancelButton(), Qt::LeftButton);
        return 0;
    });
    Trigger(form, "Newfile1");
    EXPECT_EQ(f.Frames().Count(), 2);
    // No: the new document has one frame of the chosen size.
    f.modalSteps.push_back([&](QDialog&) {
        QTest::mouseClick(form.QueryFileSaveForm().NoButton(), Qt::LeftButton);
        return 0;
    });
    f.modalSteps.push_back(AnswerSize(form, 32, 16));
    Trigger(form, "Newfile1");
    ASSERT_EQ(f.Frames().Count(), 1);
    EXPECT_EQ(f.Frames().Item(0)->Width(), 32);
    EXPECT_EQ(f.Data().DocumentName, "Untitled");

    f.fileNames.push_back(QString::fromStdString(path));
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(f.Frames().Item(1)->Bitmap().Pixel(2, 3), kGreen);
    EXPECT_EQ(f.Data().CurrentFrameIndex, 0);
    EXPECT_FALSE(f.Data().ImageModified);

    f.fileNames.push_back(QString::fromStdString(f.folder + "missing.CX4"));
    Trigger(form, "Open1");
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back(), "File not exists");
    // A FIFO under the name is named as what it is, and never opened.
    const std::string fifo = f.folder + "PIPE.CX4";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    f.fileNames.push_back(QString::fromStdString(fifo));
    Trigger(form, "Open1");
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back(), fifo + " is not a regular file: it cannot be opened.");
    ASSERT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(f.Frames().Count(), 2);
}

TEST(MainForm, AFourColourFileOpenedInNineColoursIsSavedAsCx9) {
    QTemporaryDir files;
    const std::string path = [&files] {
        TGraphicFixture f;
        f.Open();
        f.Frames().Item(0)->Bitmap().SetPixel(1, 1, kRed);
        const std::string p = files.path().toStdString() + "/four.CX4";
        gm::SaveImageFile(p);
        return p;
    }();
    TGraphicFixture f(9);
    TMainForm& form = f.Open();
    f.fileNames.push_back(QString::fromStdString(path));
    Trigger(form, "Open1");
    EXPECT_EQ(f.Data().DocumentName, ChangeFileExt(path, ".CX9")) << (f.messages.empty() ? "" : f.messages[0]);
    EXPECT_EQ(f.Frames().Count(), 1);
}

// Save As with a name typed without its extension, over an existing
// picture: the extension is added before the question, No keeps the file
// and Yes replaces it; nothing else in the folder changes.
TEST(MainForm, SaveAsAsksBeforeReplacingAPictureNamedWithoutItsExtension) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    const std::vector<uint8_t> theirs{'t', 'h', 'e', 'i', 'r', 's'};
    WriteFileAtomic(f.folder + "keep.CX4", theirs);
    TQuestionRecorder asked;
    for (const TReportAnswer answer : {TReportAnswer::No, TReportAnswer::Yes}) {
        asked.answer = answer;
        asked.questions.clear();
        const TFolderSnapshot folder(f.folder);
        f.fileNames.push_back(QString::fromStdString(f.folder + "keep"));
        Trigger(form, "SaveAs1");
        ASSERT_EQ(asked.questions.size(), 1u);
        EXPECT_NE(asked.questions[0].find("keep.CX4"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(f.folder + "keep.CX4") != theirs, answer == TReportAnswer::Yes);
        folder.ExpectOnlyChosenOrAsked({}, asked.questions);
        EXPECT_FALSE(FileExists(f.folder + "keep"));
    }
}

TEST(MainForm, ATrueColourPictureSavedInNineColoursAsksAndTakesTheNearestColours) {
    TGraphicFixture f(9);
    const std::string path = f.folder + "colours.CXT";
    {
        TImagePicture picture;
        picture.name = "LOGO0001";
        picture.width = 3;
        picture.height = 1;
        // Cyan, magenta and the nine-colour yellow, as the file holds them.
        picture.values = {0xFFFF00, 0xFF00FF, 0x00FFFF};
        TFileStream stream(path, fmCreate);
        WriteImageFile(stream, kImageTrueColour, {picture});
    }
    std::vector<std::string> questions;
    TReportAnswer answer = TReportAnswer::No;
    SetQuestionHandler([&](const std::string& text, const std::string&, TReportButtons) {
        questions.push_back(text);
        return answer;
    });
    TMainForm& form = f.Open();
    f.fileNames.push_back(QString::fromStdString(path));
    Trigger(form, "Open1");
    const std::string saved = ChangeFileExt(path, ".CX9");
    ASSERT_EQ(f.Data().DocumentName, saved);
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(0, 0) & 0xFFFFFFu, 0x00FFFFu);

    // No: nothing is written and the picture keeps its colours.
    Trigger(form, "Save1");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FALSE(FileExists(saved));
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(0, 0) & 0xFFFFFFu, 0x00FFFFu);
    f.fileNames.push_back(QString::fromStdString(f.folder + "other.CX9"));
    Trigger(form, "SaveAs1");
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(FileExists(f.folder + "other.CX9"));

    // Yes: the frames take the nearest colours of the mode, and the file
    // reopens in exactly the colours shown.
    answer = TReportAnswer::Yes;
    Trigger(form, "Save1");
    EXPECT_EQ(questions.size(), 3u);
    ASSERT_TRUE(FileExists(saved));
    const TBitmap32 shown = f.Frames().Item(0)->Bitmap();
    for (int x = 0; x < 3; ++x) EXPECT_GE(gm::ColourToCode(WinColor(shown.Pixel(x, 0))), 0) << x;
    EXPECT_EQ(shown.Pixel(2, 0) & 0xFFFFFFu, 0xFFFF00u) << "a colour of the mode stays";
    f.fileNames.push_back(QString::fromStdString(saved));
    Trigger(form, "Open1");
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(x, 0) & 0xFFFFFFu, shown.Pixel(x, 0) & 0xFFFFFFu) << x;
    // Colours of the mode alone: no question.
    Trigger(form, "Save1");
    EXPECT_EQ(questions.size(), 3u);
    SetQuestionHandler(nullptr);
}

// A picture opened through a symbolic link (docs/LINK.CX4 leading to
// real/REAL.CX4) is saved into the file the link leads to: the link stays
// a link, and the real file holds the drawing.
TEST(MainForm, SavingAPictureOpenedThroughALinkWritesTheFileItLeadsTo) {
    QTemporaryDir files;
    const std::string root = files.path().toStdString() + "/";
    ASSERT_TRUE(ForceDirectories(root + "docs") && ForceDirectories(root + "real"));
    const std::string real = root + "real/REAL.CX4", link = root + "docs/LINK.CX4";
    {
        TGraphicFixture f;
        f.Open();
        gm::SaveImageFile(real);
    }
    ASSERT_EQ(::symlink("../real/REAL.CX4", link.c_str()), 0);
    const std::vector<uint8_t> before = ReadWholeFile(real);
    TGraphicFixture f;
    TMainForm& form = f.Open();
    f.fileNames.push_back(QString::fromStdString(link));
    Trigger(form, "Open1");
    ASSERT_EQ(f.Data().DocumentName, link);
    f.Frames().Item(0)->Bitmap().SetPixel(1, 1, f.Data().Palette32.at(2));
    f.Data().ImageModified = true;
    Trigger(form, "Save1");
    EXPECT_FALSE(f.Data().ImageModified);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ReadWholeFile(real), before);
    EXPECT_EQ(ListFolder(root + "docs"), std::vector<std::string>{"LINK.CX4"});
    EXPECT_EQ(ListFolder(root + "real"), std::vector<std::string>{"REAL.CX4"});
}

TEST(MainForm, StripThumbnailsStretchThePictureIntoTheWholeCell) {
    // A 64 x 64 picture opened where new pictures are 80 x 16: its
    // thumbnail fills the wide cell.
    QTemporaryDir files;
    const std::string path = [&files] {
        TGraphicFixture f;
        f.Open();
        f.Frames().Item(0)->Bitmap().FillRect(TRect{32, 0, 64, 64}, kRed);
        const std::string p = files.path().toStdString() + "/square.CX4";
        gm::SaveImageFile(p);
        return p;
    }();
    TGraphicFixture f;
    TIniFile ini(f.folder + "GRAPHICMAKER.INI");
    ini.WriteInteger("SYSTEM", "DefaultWidth", 80);
    ini.WriteInteger("SYSTEM", "DefaultHeight", 16);
    TMainForm& form = f.Open();
    form.show();
    EXPECT_EQ(form.ImageGrid()->PictureRect(0), QRect(0, 0, 80, 16)) << "the new picture fills its cell";
    f.fileNames.push_back(QString::fromStdString(path));
    Trigger(form, "Open1");
    ASSERT_EQ(f.Frames().Item(0)->Width(), 64);
    EXPECT_EQ(form.ImageGrid()->CellSize(), QSize(80, 16));
    EXPECT_EQ(form.ImageGrid()->PictureRect(0), QRect(0, 0, 80, 16));
    // The picture's left half black, its right half red, across the cell
    // (inside the selection frame's band).
    const QImage strip = form.ImageGrid()->grab().toImage();
    EXPECT_EQ(strip.pixel(7, 8) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(strip.pixel(38, 8) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(strip.pixel(41, 8) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(strip.pixel(72, 8) & 0xFFFFFF, kRed & 0xFFFFFF);
}

TEST(MainForm, SaveOfAPictureOpenedFromAnotherModesFileAsksBeforeReplacingAFileNotOpened) {
    // In nine colours a .CX4 file is saved as .CX9 beside it: an existing
    // .CX9 the user did not open is replaced only on Yes.
    QTemporaryDir files;
    const std::string cx4 = files.path().toStdString() + "/a.CX4";
    const std::string cx9 = files.path().toStdString() + "/a.CX9";
    const std::string fresh4 = files.path().toStdString() + "/b.CX4";
    {
        TGraphicFixture f;
        f.Open();
        gm::SaveImageFile(cx4);
        gm::SaveImageFile(fresh4);
    }
    std::ofstream(cx9, std::ios::binary) << "another picture file";
    const std::vector<uint8_t> other = ReadWholeFile(cx9);
    TQuestionRecorder asked;
    const std::vector<std::string>& questions = asked.questions;
    TGraphicFixture f(9);
    TMainForm& form = f.Open();
    f.fileNames.push_back(QString::fromStdString(cx4));
    Trigger(form, "Open1");
    ASSERT_EQ(f.Data().DocumentName, cx9);
    f.Frames().Item(0)->Bitmap().SetPixel(1, 1, f.Data().Palette32.at(2));
    f.Data().ImageModified = true;

    // No: nothing is written, and the change stays marked.
    Trigger(form, "Save1");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(cx4), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find(cx9), std::string::npos) << questions[0];
    EXPECT_EQ(ReadWholeFile(cx9), other);
    EXPECT_TRUE(f.Data().ImageModified);
    // Yes: the file is replaced; it is the document's file from then on.
    asked.answer = TReportAnswer::Yes;
    Trigger(form, "Save1");
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(ReadWholeFile(cx9), other);
    EXPECT_FALSE(f.Data().ImageModified);
    f.Data().ImageModified = true;
    Trigger(form, "Save1");
    EXPECT_EQ(questions.size(), 2u);

    // Without a file of the new name there is nothing to ask.
    f.fileNames.push_back(QString::fromStdString(fresh4));
    Trigger(form, "Open1");
    Trigger(form, "Save1");
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(FileExists(ChangeFileExt(fresh4, ".CX9")));
}

TEST(MainForm, SaveOfAPictureOpenedFromAFileOfTheColourModeWritesThatFileWhateverTheCaseOfItsExtension) {
    for (const char* name : {"a.cx9", "b.Cx9", "c.CX9"}) {
        SCOPED_TRACE(name);
        QTemporaryDir files;
        const std::string path = files.path().toStdString() + "/" + name;
        TGraphicFixture f(9);
        TMainForm& form = f.Open();
        gm::SaveImageFile(path);
        f.fileNames.push_back(QString::fromStdString(path));
        Trigger(form, "Open1");
        f.Frames().Item(0)->Bitmap().SetPixel(1, 1, f.Data().Palette32.at(2));
        f.Data().ImageModified = true;
        Trigger(form, "Save1");
        EXPECT_EQ(f.Data().DocumentName, path);
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files).size(), 1) << "no file beside it";
        gm::ELogoFile saved(path, false);
        ASSERT_GE(saved.Count(), 1);
        EXPECT_EQ(saved.GetFrame(0)->Pixel(1, 1) & 0xFFFFFF, f.Data().Palette32.at(2) & 0xFFFFFF) << "the change is in it";
    }
}

TEST(MainForm, SaveOfAnUntitledDocumentCancelledKeepsTheChangesMarked) {
    // Clearing the mark here would let the window close without asking and
    // lose the drawing.
    TGraphicFixture f;
    TMainForm& form = f.Open();
    f.Data().ImageModified = true;
    Trigger(form, "Save1");
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_EQ(f.Data().DocumentName, "Untitled");
}

// The swap dialog's answer: red for green.
std::function<int(QDialog&)> ChooseRedAndGreen(TMainForm& form) {
    return [&form](QDialog& d) {
        form.SwapColorForm().ComboColor1()->setCurrentIndex(2);
        form.SwapColorForm().ComboColor2()->setCurrentIndex(1);
        d.accept();
        return int(QDialog::Accepted);
    };
}

TEST(MainForm, SwapColourInAllFramesOrInOne) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    Trigger(form, "NewImage1");
    f.Frames().Item(0)->Bitmap().SetPixel(0, 0, kRed);
    f.Frames().Item(1)->Bitmap().SetPixel(0, 0, kRed);
    const auto chooseRedAndGreen = ChooseRedAndGreen(form);
    f.modalSteps.push_back(chooseRedAndGreen);
    Trigger(form, "SwapColorAllframe1");
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(0, 0) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(f.Frames().Item(1)->Bitmap().Pixel(0, 0) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(f.Data().Undo->Count(), 2);
    f.modalSteps.push_back(chooseRedAndGreen);
    Trigger(form, "Swapcolor1");
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(0, 0) & 0xFFFFFF, kRed & 0xFFFFFF) << "the current frame";
    EXPECT_EQ(f.Frames().Item(1)->Bitmap().Pixel(0, 0) & 0xFFFFFF, kGreen & 0xFFFFFF);
    EXPECT_EQ(f.Data().Undo->Count(), 3) << "the frame's swap is a step of its own";
}

// The swapped colour shows in the frame strip and the animation player as
// on the canvas, though the swap writes its pixels with alpha 0.
TEST(MainForm, SwappedColoursShowInTheStripAndThePlayer) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    f.Frames().Item(0)->Bitmap().Clear(kRed);
    f.modalSteps.push_back(ChooseRedAndGreen(form));
    Trigger(form, "SwapColorAllframe1");
    const QRgb green = kGreen & 0xFFFFFF;
    ASSERT_EQ(f.Frames().Item(0)->Bitmap().Pixel(0, 0) & 0xFFFFFF, green);
    const QSize cell = form.ImageGrid()->CellSize();
    EXPECT_EQ(form.ImageGrid()->grab().toImage().pixel(cell.width() / 2, cell.height() / 2) & 0xFFFFFF, green);
    Trigger(form, "MenuItemAnimate");
    TAnimateForm& animate = form.AnimateForm();
    ASSERT_TRUE(animate.isVisible());
    animate.Play();
    animate.TimerTimer();
    EXPECT_EQ(animate.Picture().pixel(0, 0) & 0xFFFFFF, green);
}

class ImportTest : public ::testing::Test {
protected:
    TGraphicFixture f;

    void SetUp() override { TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true); }

    void Import(const std::string& path, bool original) {
        TMainForm& form = *f.form;
        f.modalSteps.push_back([&form, path, original](QDialog&) {
            TImportImageForm& dialog = form.ImportImageForm();
            dialog.FileNameEdit()->setText(QString::fromStdString(path));
            (original ? dialog.OriginalImageBtn() : dialog.FitImageBtn())->setChecked(true);
            QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
            return dialog.result();
        });
        Trigger(form, "Import1");
    }

    // A new document of one blank frame, which gives way to what is
    // imported.
    void NewDocument(int width, int height) {
        f.Frames().Clear();
        f.Frames().AddNew(width, height);
        f.Data().CurrentFrameIndex = 0;
    }
};

TEST_F(ImportTest, AThreeFrameImageFileReplacesTheEmptyStartFrame) {
    TMainForm& form = f.Open();
    Trigger(form, "NewImage1");
    Trigger(form, "NewImage1");
    MarkFrames(f.Frames());
    const std::string path = f.folder + "THREE.CX4";
    gm::SaveImageFile(path);
    Trigger(form, "Newfile1");  // the save question cancelled: nothing changes
    ASSERT_EQ(f.Frames().Count(), 3);
    f.modalSteps.push_back([&form](QDialog&) {
        QTest::mouseClick(form.QueryFileSaveForm().NoButton(), Qt::LeftButton);
        return 0;
    });
    f.modalSteps.push_back([](QDialog& d) {
        d.accept();
        return int(QDialog::Accepted);
    });
    Trigger(form, "Newfile1");
    ASSERT_EQ(f.Frames().Count(), 1);
    Import(path, false);
    ASSERT_EQ(f.Frames().Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MarkOf(*f.Frames().Item(i)), i);
    EXPECT_EQ(f.Data().CurrentFrameIndex, 2);
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
}

// A typed path that does not exist imports nothing, not even the working
// folder's file of the same name, and says so.
TEST_F(ImportTest, ATypedPathThatDoesNotExistImportsNothing) {
    TMainForm& form = f.Open();
    Trigger(form, "NewImage1");
    MarkFrames(f.Frames());
    gm::SaveImageFile(f.folder + "SAME.CX4");
    f.messages.clear();
    Import(f.folder + "elsewhere/SAME.CX4", false);
    EXPECT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(f.messages, std::vector<std::string>{f.folder + "elsewhere/SAME.CX4 does not exist."});
}

TEST_F(ImportTest, ALargePictureIsShrunkWithAWarningOrFittedWithout) {
    f.Open();
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string path = f.folder + "big.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    f.Frames().Item(0)->Bitmap().SetPixel(0, 0, kRed);  // not empty: stays
    Import(path, true);
    ASSERT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(f.Data().CurrentFrameIndex, 0) << "a single picture becomes the current frame";
    EXPECT_EQ(f.Frames().Item(0)->Width(), 256);
    EXPECT_EQ(f.Frames().Item(0)->Height(), 128);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "Image size is greater than 64K, use 256*128 instead");
    Import(path, false);
    EXPECT_EQ(f.Frames().Item(0)->Width(), 256) << "fitted to the current frame";
    EXPECT_EQ(f.Frames().Item(0)->Height(), 128);
    EXPECT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.Frames().Count(), 3);
}

TEST_F(ImportTest, TallAndWidePicturesOpenAndImportWithTheWholePictureInTheView) {
    // The view is grown before anything is drawn from it: the pen selected
    // by Open and Import draws the view while the new frame is current.
    const QSize sizes[] = {{1, 65535}, {65535, 1}, {120, 540}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        TGraphicFixture g;
        TIniFile(g.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true);
        TMainForm& form = g.Open();
        form.show();
        // A picture file and a PNG of that size, green in their last pixel.
        const std::string file = g.folder + "TALL.CX4", png = g.folder + "tall.png";
        {
            gm::ZolImageList one;
            one.AddNew(size.width(), size.height());
            one.Item(0)->Bitmap().SetPixel(size.width() - 1, size.height() - 1, kGreen);
            gm::SaveFourColourFile(file, one);
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::black);
            picture.setPixel(size.width() - 1, size.height() - 1, kGreen);
            ASSERT_TRUE(picture.save(QString::fromStdString(png)));
        }
        const int z = g.Data().ZoomFactor;
        auto expectWholeInView = [&] {
            ASSERT_EQ(g.Data().CurrentFrame()->Width(), size.width());
            ASSERT_EQ(g.Data().CurrentFrame()->Height(), size.height());
            const QImage view = form.DrawImage()->Picture();
            ASSERT_EQ(view.size(), size * z);
            EXPECT_EQ(view.pixel(view.width() - 1, view.height() - 1), kGreen) << "the last pixel shows";
        };
        g.fileNames.push_back(QString::fromStdString(file));
        Trigger(form, "Open1");
        expectWholeInView();

        TMainForm* window = &form;
        g.modalSteps.push_back([window, png](QDialog&) {
            TImportImageForm& dialog = window->ImportImageForm();
            dialog.FileNameEdit()->setText(QString::fromStdString(png));
            dialog.OriginalImageBtn()->setChecked(true);
            QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
            return dialog.result();
        });
        Trigger(form, "Import1");
        EXPECT_EQ(g.Frames().Count(), 2);
        expectWholeInView();
        EXPECT_TRUE(g.messages.empty()) << g.messages.front();
    }
}

TEST_F(ImportTest, AnUnreadableFileKeepsTheStartFrame) {
    f.Open();
    const std::string path = f.folder + "bad.CX4";
    std::ofstream(path) << "not an image file at all";
    Import(path, false);
    EXPECT_EQ(f.Frames().Count(), 1);
    EXPECT_FALSE(f.messages.empty());
}

}  // namespace

namespace {

// The texts the window and its dialogs show, by object.
std::map<std::string, QString> ShownTexts(TMainForm& form) {
    std::map<std::string, QString> texts;
    std::vector<QWidget*> windows{&form};
    for (QDialog* d : form.findChildren<QDialog*>()) windows.push_back(d);
    int n = 0;
    for (QWidget* w : windows) {
        const std::string where = w->metaObject()->className();
        texts[where + " title"] = w->windowTitle();
        for (QAction* a : w->findChildren<QAction*>())
            if (!a->isSeparator() && a->isVisible()) texts[where + " action " + a->objectName().toStdString()] = a->text();
        for (QMenu* m : w->findChildren<QMenu*>()) texts[where + " menu " + m->objectName().toStdString()] = m->title();
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            texts[where + " button " + b->objectName().toStdString() + std::to_string(n++)] = b->text() + b->toolTip();
        for (QLabel* l : w->findChildren<QLabel*>())
            texts[where + " label " + l->objectName().toStdString() + std::to_string(n++)] = l->text();
    }
    return texts;
}

TEST(MainForm, FrenchLeavesNoEnglishText) {
    SetGraphicResourceFolder(SIGN_RESOURCE_DIR);
    std::map<std::string, QString> english;
    {
        TGraphicFixture f;
        english = ShownTexts(f.Open());
    }
    TGraphicFixture f;
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteString("SYSTEM", "LANGUAGE", "FRENCH");
    TMainForm& form = f.Open();
    // The dialogs take their texts when the language change reaches them.
    QApplication::processEvents();
    const std::map<std::string, QString> french = ShownTexts(form);
    for (const auto& [where, text] : english) {
        const auto found = french.find(where);
        // Words alike in French, names and figures.
        static const std::set<QString> same{"&OK",   "...",      "Original", "Ellipse",  "EllipseEllipse",
                                            "Opaque", "Horizontal", "Vertical", "DEFAULT"};
        if (found == french.end() || text.size() < 3 || same.count(text) || text.startsWith("Version") ||
            text.contains('%'))
            continue;
        EXPECT_NE(found->second.toStdString(), text.toStdString()) << where << ": still English";
    }
    // Word by word too: a translated caption may still end in an English
    // word (the name of an unsaved document).
    // Names, and words alike in both languages (compared in lower case).
    static const std::set<QString> names{"nuvix",  "zol",     "files",    "pelk",     "logo",     "avi",
                                         "plavo",  "video",   "version",  "image",    "index",    "original",
                                         "opaque", "default", "ellipse", "ellipseellipse", "horizontal", "vertical"};
    const QRegularExpression wordBreak("[^A-Za-z]+");
    for (const auto& [where, text] : english) {
        const auto found = french.find(where);
        if (found == french.end() || text.contains('%')) continue;
        const QStringList frenchWords = found->second.split(wordBreak, Qt::SkipEmptyParts);
        for (const QString& word : text.split(wordBreak, Qt::SkipEmptyParts))
            if (word.size() >= 5 && !names.count(word.toLower()) && frenchWords.contains(word))
                ADD_FAILURE() << where << ": \"" << word.toStdString() << "\" still English in \""
                              << found->second.toStdString() << "\"";
    }
    EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
    QApplication::processEvents();
}

// In French Qt's own windows (questions, colour and font dialogs) and the
// names of the palette's colours are French too.
TEST(MainForm, FrenchReachesQtsOwnWindowsAndTheColourNames) {
    SetGraphicResourceFolder(SIGN_RESOURCE_DIR);
    TGraphicFixture f(9);
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteString("SYSTEM", "LANGUAGE", "FRENCH");
    TMainForm& form = f.Open();
    QApplication::processEvents();
    QMessageBox question(QMessageBox::Question, "Q", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text(), "&Oui");
    EXPECT_EQ(question.button(QMessageBox::No)->text(), "&Non");
    EXPECT_EQ(QColorDialog().windowTitle().toStdString(), "Sélectionner une couleur");
    EXPECT_EQ(QFontDialog().windowTitle().toStdString(), "Choisir une police");
    TColorOptionFrame& colours = *form.ColorOptionFrame();
    EXPECT_EQ(colours.CellName(2, 0).toStdString(), "COULEUR 2");
    EXPECT_TRUE(colours.ColorName().startsWith("COULEUR ")) << colours.ColorName().toStdString();
    EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
    QApplication::processEvents();
    EXPECT_EQ(QMessageBox(QMessageBox::Question, "Q", "?", QMessageBox::Yes).button(QMessageBox::Yes)->text(), "&Yes");
    EXPECT_EQ(colours.CellName(2, 0).toStdString(), "COLOR 2");
    EXPECT_TRUE(colours.ColorName().startsWith("COLOR ")) << colours.ColorName().toStdString();
}

TEST(MainForm, FrenchFromTheComposersLanguageSetting) {
    SetGraphicResourceFolder(SIGN_RESOURCE_DIR);
    TGraphicFixture f;
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteString("SYSTEM", "LANGUAGE", "FRENCH");
    TMainForm& form = f.Open();
    EXPECT_EQ(form.Action("Open1")->text(), "&Ouvrir un fichier");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Nuvix Créateur graphique - Sans titre"));
    EXPECT_EQ(form.ToolButton("PenToolBtn")->toolTip(), "Crayon");
    EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
    QApplication::processEvents();
    EXPECT_EQ(form.Action("Open1")->text(), "&Open file");
}

}  // namespace

namespace {

TEST(MainForm, AFileThatIsNotAPictureFileKeepsTheOpenDocumentAndItsName) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, QPoint(7, 7));
    Trigger(form, "NewImage1");
    const std::string saved = f.folder + "MINE.CX4";
    f.fileNames.push_back(QString::fromStdString(saved));
    Trigger(form, "Save1");
    ASSERT_EQ(f.Data().DocumentName, saved);
    QTest::mouseClick(form.DrawImage(), Qt::LeftButton, {}, QPoint(13, 13));
    ASSERT_TRUE(f.Data().ImageModified);
    const uint32_t drawn = f.Frames().Item(f.Data().CurrentFrameIndex)->Bitmap().Pixel(4, 4);
    ASSERT_NE(drawn, f.Frames().Item(1)->Bitmap().Pixel(4, 4));

    // A text file, a picture file cut short inside its picture, and a
    // header without pictures.
    const std::string text = f.folder + "NOTES.CX4";
    std::ofstream(text) << "These are notes, not a picture at all.\n";
    std::vector<uint8_t> whole = ReadWholeFile(saved);
    const std::string cut = f.folder + "CUT.CX4";
    WriteFileAtomic(cut, whole.data(), whole.size() - 10);
    const std::string empty = f.folder + "EMPTY.CX4";
    WriteFileAtomic(empty, whole.data(), 128);
    // Junk after the last picture: fewer bytes than a picture's header, and
    // a header's worth of zeros (a picture of no size).
    std::vector<uint8_t> tail = whole;
    for (const char c : std::string("JUNK!")) tail.push_back(static_cast<uint8_t>(c));
    const std::string junk = f.folder + "JUNK.CX4";
    WriteFileAtomic(junk, tail);
    tail = whole;
    tail.resize(whole.size() + 14, 0);
    const std::string zeros = f.folder + "ZEROS.CX4";
    WriteFileAtomic(zeros, tail);
    struct Case {
        std::string path, reason;
    };
    for (const Case& c : {Case{text, "Wrong LOGO file format !"}, Case{cut, "Stream read error"},
                          Case{empty, "holds no pictures"}, Case{junk, "bytes after its last picture"},
                          Case{zeros, "has no size"}}) {
        f.messages.clear();
        // No: the changes are not saved, and the open file must not be lost
        // either.
        f.modalSteps.push_back([&](QDialog&) {
            QTest::mouseClick(form.QueryFileSaveForm().NoButton(), Qt::LeftButton);
            return 0;
        });
        f.fileNames.push_back(QString::fromStdString(c.path));
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(f.messages.size(), 1u) << c.path;
        EXPECT_NE(f.messages[0].find(c.path), std::string::npos) << f.messages[0];
        EXPECT_NE(f.messages[0].find("not a picture file, or no longer a whole one"), std::string::npos)
            << f.messages[0];
        EXPECT_NE(f.messages[0].find(c.reason), std::string::npos) << f.messages[0];
        EXPECT_EQ(f.Data().DocumentName, saved);
        EXPECT_EQ(form.windowTitle(), QString::fromStdString("Nuvix Graphic Creator- " + saved));
        ASSERT_EQ(f.Frames().Count(), 2);
        EXPECT_EQ(f.Frames().Item(f.Data().CurrentFrameIndex)->Bitmap().Pixel(4, 4), drawn);
        EXPECT_TRUE(f.Data().ImageModified);
    }
    // Save writes the document that is still open, to its own file; the
    // files that could not be read are untouched.
    const std::vector<uint8_t> textBefore = ReadWholeFile(text);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadWholeFile(text), textBefore);
    EXPECT_FALSE(f.Data().ImageModified);
    // The document still works.
    for (const char* name : {"NewImage1", "RepeatImage1", "Remove1", "RmoveAllEvenFrames1", "MenuItemUndo", "Resize1",
                             "Swapcolor1", "TextAnimateframes1", "MenuItemAnimate"})
        form.Action(name)->trigger();
    form.Timer1Timer();
}

TEST(MainForm, YesToTheCloseQuestionWithACancelledOrFailedSaveKeepsTheWindowAndTheDrawing) {
    TGraphicFixture f;
    TMainForm& form = f.OpenWithADrawing();
    ASSERT_TRUE(f.Data().ImageModified);
    const TBitmap32 drawing = f.Frames().Item(0)->Bitmap();
    auto yes = [&](QDialog&) {
        QTest::mouseClick(form.QueryFileSaveForm().YesButton(), Qt::LeftButton);
        return 0;
    };
    // Save As cancelled, then a folder that does not exist.
    for (const QString& answer : {QString(), QString::fromStdString(f.folder + "no/such/folder/LOGO.CX4")}) {
        f.modalSteps.push_back(yes);
        f.fileNames.push_back(answer);
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(f.Data().ImageModified);
        EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(2, 2), drawing.Pixel(2, 2));
        EXPECT_EQ(f.Data().DocumentName, "Untitled");
    }
    // New and Open stop the same way.
    f.modalSteps.push_back(yes);
    Trigger(form, "Newfile1");
    f.modalSteps.push_back(yes);
    Trigger(form, "Open1");
    EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(2, 2), drawing.Pixel(2, 2));
    EXPECT_TRUE(f.modalSteps.empty());
    // A save that works lets the window close.
    const std::string path = f.folder + "LOGO.CX4";
    f.modalSteps.push_back(yes);
    f.fileNames.push_back(QString::fromStdString(path));
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(FileExists(path));
}

}  // namespace

namespace {

// A window that varies what the font editor varies.
class TReducedForm : public TMainForm {
public:
    using TMainForm::TMainForm;
    std::vector<std::string> opened;
    bool OpenDocument(const std::string& path) override {
        opened.push_back(path);
        Data().Images->AddNew(8, 12);
        return true;
    }
    std::string DefaultExtension() const override { return "PTN"; }
    QSize StripCellSize() const override { return QSize(2 * Data().DefaultWidth, 2 * Data().DefaultHeight); }
};

TEST(MainForm, AReducedFormWithItsOwnColourModeCaptionAndFiles) {
    TGraphicFixture f;
    TMainForm::TOptions options;
    options.workingFolder = f.folder;
    options.programFolder = f.folder;
    options.colorMode = 2;
    options.captionPrefix = "Nuvix Font Editor- ";
    f.WriteColourMode(9);
    TReducedForm form(options);
    EXPECT_EQ(f.Data().ColorMode, 2);
    EXPECT_EQ(form.windowTitle(), "Nuvix Font Editor- Untitled");
    form.Action("Import1")->setVisible(false);
    form.Menu("New1")->menuAction()->setVisible(false);
    const std::string path = f.folder + "FONT.PTN";
    std::ofstream(path) << "x";
    f.fileNames.push_back(QString::fromStdString(path));
    form.Open1Click();
    ASSERT_EQ(form.opened.size(), 1u);
    EXPECT_EQ(f.Data().DocumentName, path);
    form.RefreshFrameStrip();
    EXPECT_EQ(form.ImageGrid()->CellSize(), QSize(2 * 64, 2 * 64));
}

}  // namespace

#include "base/registry.h"

namespace {

TEST(MainForm, InternationalTextNeedsTheFrameworkAndTakesItsPicture) {
    TGraphicFixture f;
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("LANGUAGE", "INTERNATIONAL", true);
    const std::string registry = f.folder + "registry.ini";
    qputenv("SIGN_REGISTRY_FILE", QByteArray::fromStdString(registry));
    TMainForm& form = f.Open();
    EXPECT_TRUE(form.Action("InternationalText1")->isVisible());
    form.Action("InternationalText1")->trigger();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "Error! .NET 1.1 is not installed.");

    TRegistryStore(registry).WriteInteger(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install", 1);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 56));
    ASSERT_TRUE(picture.save(QString::fromStdString(f.folder + "picture.bmp")));
    // The program leaves its picture in the working folder.
    const std::string program = f.folder + "worldtyper.exe";
    std::ofstream(program) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\ncp picture.bmp _IMGSAVE.bmp\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    form.Action("InternationalText1")->trigger();
    qunsetenv("SIGN_REGISTRY_FILE");
    ASSERT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(f.Frames().Item(1)->Width(), 20);
    EXPECT_EQ(f.Frames().Item(1)->Bitmap().Pixel(3, 3), kRed);
    EXPECT_TRUE(f.Data().ImageModified);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
    EXPECT_TRUE(FileExists(f.folder + "_IMGSAVE.bmp")) << "the picture stays";
}

}  // namespace

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "base/program_files.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/zol_image.h"

namespace {

// The installed layout: the programs with their skins and stamps in one
// folder, the composer's program folder (where the graphic creator is
// started) in another.
class StartedByTheComposer : public ::testing::Test {
protected:
    void SetUp() override {
        SetGraphicResourceFolder(SIGN_RESOURCE_DIR);
        bin = programs.path().toStdString() + "/";
        EXPECT_TRUE(ForceDirectories(bin + "skins"));
        std::ofstream(bin + "skins/Plain.skn") << "QMainWindow { background: rgb(1, 2, 3); }";
        SetSiblingProgramFolder(bin);
        saved = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(f.folder));
    }
    void TearDown() override {
        QDir::setCurrent(saved);
        SetSiblingProgramFolder("");
        EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
        qApp->setStyleSheet(QString());
    }
    // Four-colour stamps of the given sizes as a file.
    static void WriteStamps(const std::string& path, std::initializer_list<int> sizes) {
        gm::ZolImageList frames;
        for (int size : sizes) frames.AddNew(size, size);
        gm::SaveFourColourFile(path, frames);
    }

    TGraphicFixture f;
    QTemporaryDir programs;
    std::string bin;
    QString saved;
};

TEST_F(StartedByTheComposer, AFolderLaidOutAsASavedSignSetupGivesPicturesOfTheSignsSize) {
    // The tool scripts/run.sh lays the local composer's folder out with:
    // the local sign (80 columns, 2 lines of 8 rows, RGB) as its Sign Setup
    // leaves it.
    QProcess tool;
    tool.start(SIGN_COMPOSER_FILES_TOOL, {"--sign-setup", QString::fromStdString(f.folder)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(FileExists(f.folder + "SIGNCOMPOSER.DAT"));
    TMainForm& form = f.Open();
    EXPECT_EQ(f.Data().ColorMode, 253);
    EXPECT_EQ(f.Frames().Item(0)->Width(), 80);
    EXPECT_EQ(f.Frames().Item(0)->Height(), 16);
    EXPECT_TRUE(form.Action("Import1")->isVisible());
    f.form.reset();

    // A folder that holds a sign already keeps it; the hand-over follows it.
    std::vector<uint8_t> setup = ReadWholeFile(f.folder + "SIGNCOMPOSER.DAT");
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteInteger("SYSTEM", "DefaultHeight", 64);
    tool.start(SIGN_COMPOSER_FILES_TOOL, {"--sign-setup", QString::fromStdString(f.folder)});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(ReadWholeFile(f.folder + "SIGNCOMPOSER.DAT"), setup);
    EXPECT_EQ(TIniFile(f.folder + "GRAPHICMAKER.INI").ReadInteger("SYSTEM", "DefaultHeight", 0), 16);
}

TEST_F(StartedByTheComposer, ItTakesTheLanguageImportSwitchAndSkinOfTheFolderItIsStartedIn) {
    // What the composer writes there before it starts the program.
    TIniFile ini(f.folder + "GRAPHICMAKER.INI");
    ini.WriteString("SYSTEM", "LANGUAGE", "FRENCH");
    ini.WriteBool("SYSTEM", "ImportEnabled", true);
    TIniFile(f.folder + "signcomposer.ini").WriteString("SETUP", "SkinFile", "Plain.skn");
    // As the program starts without --program-folder.
    TMainForm form(TMainForm::TOptions{});
    form.ApplyStartSettings();
    EXPECT_EQ(FindShippedFile("skins/Plain.skn", std::string()), bin + "skins/Plain.skn");
    EXPECT_EQ(TIniFile(f.folder + "signcomposer.ini").ReadString("SETUP", "SkinFile", ""), "Plain.skn");
    EXPECT_EQ(std::string(QDir::currentPath().toStdString() + "/"), f.folder);
    EXPECT_EQ(f.Data().ProgramFolder, f.folder);
    EXPECT_TRUE(form.Action("Import1")->isVisible());
    EXPECT_EQ(form.Action("Open1")->text(), "&Ouvrir un fichier");
    EXPECT_TRUE(qApp->styleSheet().contains("rgb(1, 2, 3)")) << qApp->styleSheet().toStdString();
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(LoadGraphicSkin(bin + "skins/Plain.skn"));
    EXPECT_TRUE(qApp->styleSheet().contains("rgb(1, 2, 3)")) << qApp->styleSheet().toStdString();
}

TEST_F(StartedByTheComposer, StampsComeFromTheWorkingFolderElseFromBesideTheProgram) {
    WriteStamps(bin + "Default.cx4", {8, 8, 8});
    {
        TMainForm form(TMainForm::TOptions{});
        EXPECT_EQ(static_cast<gm::MarkTool*>(form.Tool(TMainForm::btnMark))->Stamps.size(), 3u);
        EXPECT_TRUE(f.messages.empty()) << f.messages.front();
    }
    WriteStamps(f.folder + "Default.cx4", {6});
    TMainForm form(TMainForm::TOptions{});
    EXPECT_EQ(static_cast<gm::MarkTool*>(form.Tool(TMainForm::btnMark))->Stamps.size(), 1u);
}

// Help opens the shipped manual in the desktop's browser, and says so when
// there is no manual or no browser to show it.
TEST_F(StartedByTheComposer, HelpOpensTheShippedManual) {
    std::vector<std::string> opened;
    bool browser = true;
    gm::SetOpenUrlHook([&](const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        return browser;
    });
    TMainForm form(TMainForm::TOptions{});
    f.messages.clear();
    form.Help2Click();
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0].rfind("Help file graphicmaker.html not found", 0), 0u) << f.messages[0];
    EXPECT_TRUE(ForceDirectories(bin + "help"));
    std::ofstream(bin + "help/graphicmaker.html") << "<html></html>";
    f.messages.clear();
    form.Help2Click();
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
    browser = false;
    form.Help2Click();
    gm::SetOpenUrlHook(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>(2, bin + "help/graphicmaker.html"));
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "The manual could not be opened: the desktop's browser could not show\n" + bin +
                                 "help/graphicmaker.html");
}

// Ctrl+C in the terminal (SIGINT) and a kill (SIGTERM) close the window as
// its close button does: the save question comes, its Cancel keeps the
// window and the drawing, and No closes it. A signal while a dialog is open
// waits for the dialog, and the question follows it.
TEST(MainForm, ACloseSignalAsksTheSaveQuestionFirst) {
    TGraphicFixture f;
    TMainForm& form = f.OpenWithADrawing();
    ASSERT_TRUE(f.Data().ImageModified);
    const TBitmap32 drawing = f.Frames().Item(0)->Bitmap();
    int questions = 0;
    auto answer = [&](QAbstractButton* button) { return ClickStep(button, questions); };
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        questions = 0;
        f.modalSteps.push_back(answer(form.QueryFileSaveForm().CancelButton()));
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return questions == 1; }, 60000));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(f.Data().ImageModified);
        EXPECT_EQ(f.Frames().Item(0)->Bitmap().Pixel(2, 2), drawing.Pixel(2, 2));
    }
    // During the About box: nothing is asked until it has ended.
    questions = 0;
    bool waitedForTheDialog = false;
    f.modalSteps.push_back([&](QDialog& dialog) {
        dialog.hide();
        dialog.setModal(true);
        dialog.show();
        EXPECT_EQ(::raise(SIGTERM), 0);
        waitedForTheDialog = QTest::qWaitFor([&] { return form.CloseWaiting(); }, 60000);
        EXPECT_EQ(questions, 0);
        EXPECT_TRUE(form.isVisible());
        return 0;
    });
    f.modalSteps.push_back(answer(form.QueryFileSaveForm().NoButton()));
    Trigger(form, "Help1");
    EXPECT_TRUE(waitedForTheDialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 60000));
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(form.CloseWaiting());
}

// A modal step for a dialog of a writing command (the converter): its
// first two edits are given the source and the target, and its button that
// writes is pressed, whatever its language (another dialog's first button).
std::function<int(QDialog&)> WriteInto(const std::string& source, const std::string& target) {
    return [source, target](QDialog& dialog) {
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        if (edits.size() >= 2) {
            edits[0]->setText(QString::fromStdString(source));
            edits[1]->setText(QString::fromStdString(target));
        }
        const std::vector<QPushButton*> writing = winkit_test::WritingButtons(&dialog);
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        if (!writing.empty())
            writing.front()->click();
        else if (!buttons.isEmpty())
            buttons.first()->click();
        return int(QDialog::Rejected);
    };
}

}  // namespace

// Every command of the menus that writes a file the operator names (found
// by the mark the program gives it: Save, Save As, the video converter),
// pointed at a name whose files already exist in every kind the program
// writes: it asks before replacing one, and with No nothing in the folder
// changes (no file replaced, added or removed). Every other command of the
// window, whatever its name, given the same names: no file of them is
// written or removed without a question.
TEST(MainForm, EveryWritingCommandAsksBeforeReplacingAndWithNoChangesNothing) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    const std::string taken = f.folder + "taken";
    const std::vector<uint8_t> theirs{'t', 'h', 'e', 'i', 'r', 's'};
    for (const char* ext : {"", ".CX4", ".CX9", ".CXT", ".CRGB", ".ANI", ".KRM", ".AVI", ".BMP", ".PNG", ".txt"})
        WriteFileAtomic(taken + ext, theirs);
    WriteFileAtomic(f.folder + "clip.avi",
                    std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 1, 2});
    // Runs a command on an unsaved picture: the questions it asked, and the
    // files of the given names it changed.
    auto run = [&](QAction* action, std::vector<std::string>& questions) {
        Trigger(form, "Newfile1");
        f.Frames().Item(0)->Bitmap().SetPixel(1, 1, kRed);
        f.Data().ImageModified = true;
        TQuestionRecorder asked;
        for (int i = 0; i < 4; ++i) f.fileNames.push_back(QString::fromStdString(taken));
        // A dialog of its own (the converter) is given the source and the
        // taken name.
        f.modalSteps.push_back(WriteInto(f.folder + "clip.avi", taken + ".KRM"));
        const TFolderSnapshot folder(f.folder);
        action->trigger();
        QApplication::processEvents();
        f.modalSteps.clear();
        f.fileNames.clear();
        if (!form.isVisible()) form.show();
        questions = asked.questions;
        std::vector<std::string> changed;
        for (const std::string& name : folder.Changed())
            if (name.rfind("taken", 0) == 0 || name == "clip.avi") changed.push_back(name);
        return changed;
    };
    int commands = 0;
    for (QAction* action : winkit_test::WritingCommands(form.menuBar())) {
        SCOPED_TRACE(action->text().toStdString());
        ++commands;
        std::vector<std::string> questions;
        const std::vector<std::string> changed = run(action, questions);
        EXPECT_FALSE(questions.empty()) << "nothing was asked";
        for (const std::string& q : questions) EXPECT_NE(q.find("taken"), std::string::npos) << q;
        EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
    }
    EXPECT_GE(commands, 3) << "Save, Save As and the video converter";
    const auto runOne = [&](QAction* action) {
        std::vector<std::string> questions;
        return run(action, questions);
    };
    winkit_test::ExpectNoCommandWritesWithoutAQuestion(&form, winkit_test::EditorCommandsLeftOut(), 15u, runOne);
}

// On a French desktop every writing command (found by its mark with the
// program in French), pointed at a name whose files exist, asks in the
// program's boxes in French: the question and its caption, and no other
// text of the write road is left in English.
TEST(MainForm, EveryWritingCommandAsksInFrench) {
    SetGraphicResourceFolder(SIGN_RESOURCE_DIR);
    TGraphicFixture f;
    TMainForm& form = f.Open();
    const std::string taken = f.folder + "taken";
    for (const char* ext : {"", ".CX4", ".CX9", ".CXT", ".CRGB", ".ANI", ".KRM", ".AVI"})
        WriteFileAtomic(taken + ext, std::vector<uint8_t>{'t'});
    WriteFileAtomic(f.folder + "clip.avi", std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 1, 2});
    ASSERT_TRUE(InstallGraphicLanguage("FRENCH"));
    // The menus take their French texts.
    QApplication::processEvents();
    const std::vector<QAction*> commands = winkit_test::WritingCommands(form.menuBar());
    gm::InstallMessageBoxes(&form);
    QStringList asked;
    for (QAction* action : commands) {
        SCOPED_TRACE(action->text().toStdString());
        Trigger(form, "Newfile1");
        f.Frames().Item(0)->Bitmap().SetPixel(1, 1, kRed);
        f.Data().ImageModified = true;
        for (int i = 0; i < 4; ++i) f.fileNames.push_back(QString::fromStdString(taken));
        f.modalSteps.push_back(WriteInto(f.folder + "clip.avi", taken + ".KRM"));
        const winkit_test::TShownBoxes shown;
        action->trigger();
        QApplication::processEvents();
        f.modalSteps.clear();
        f.fileNames.clear();
        EXPECT_FALSE(shown.boxes.isEmpty()) << "nothing was asked";
        for (const QString& box : shown.boxes)
            EXPECT_FALSE(winkit_test::ShowsTheWriteRoadsEnglish(box)) << box.toStdString();
        asked << shown.boxes;
    }
    EXPECT_GE(commands.size(), 3u) << "Save, Save As and the video converter";
    EXPECT_TRUE(asked.join('\n').contains(QString::fromUtf8("Avertissement|") + QString::fromStdString(taken)))
        << asked.join('\n').toStdString();
    SetQuestionHandler(nullptr);
    EXPECT_TRUE(InstallGraphicLanguage("ENGLISH"));
    QApplication::processEvents();
}

namespace {

// A picture file of n records of 8 x 1 pixels, two planes (code 92), the
// first pixel of record k lit when k is odd.
std::string WriteManyPictures(const std::string& path, int n) {
    std::string bytes(128, '\0');
    bytes[0] = 92;
    for (int k = 0; k < n; ++k) {
        const std::string name = "P" + std::to_string(1000000 + k).substr(0, 7);
        bytes.append(name, 0, 8);
        const char header[6] = {8, 0, 1, 0, 1, 0};
        bytes.append(header, 6);
        bytes.push_back(k % 2 ? '\x80' : '\0');
        bytes.push_back('\0');
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return bytes;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of more pictures than a document holds: Open says what it left
// out, and Save or Save As over that file asks first (No leaves the file
// whole); the same document saved elsewhere, or once written over, asks no
// more.
// Opens a file of 300 pictures of that name and gives its bytes.
std::string OpenManyPictures(TGraphicFixture& f, TMainForm& form, const std::string& path) {
    const std::string bytes = WriteManyPictures(path, 300);
    f.fileNames.push_back(QString::fromStdString(path));
    Trigger(form, "Open1");
    EXPECT_EQ(f.Frames().Count(), gm::kMaxFrames);
    return bytes;
}

TEST(MainForm, AFileOfMorePicturesThanADocumentHoldsIsNeverCutShortWithoutAQuestion) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    const std::string path = f.folder + "MANY.CX4";
    const std::string bytes = OpenManyPictures(f, form, path);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].find("holds 300 pictures"), std::string::npos) << f.messages[0];
    EXPECT_NE(f.messages[0].find("The 45 after them are left out"), std::string::npos) << f.messages[0];
    f.Frames().Item(0)->Bitmap().SetPixel(3, 0, kGreen);
    f.Data().ImageModified = true;
    {
        TQuestionRecorder no;
        Trigger(form, "Save1");
        f.fileNames.push_back(QString::fromStdString(path));
        Trigger(form, "SaveAs1");
        ASSERT_EQ(no.questions.size(), 2u);
        for (const std::string& q : no.questions) EXPECT_NE(q.find("the 45 left out are lost"), std::string::npos) << q;
        EXPECT_EQ(FileBytes(path), bytes);
        EXPECT_TRUE(f.Data().ImageModified);
    }
    // Elsewhere: nothing to ask.
    {
        TQuestionRecorder none;
        f.fileNames.push_back(QString::fromStdString(f.folder + "OTHER.CX4"));
        Trigger(form, "SaveAs1");
        EXPECT_TRUE(none.questions.empty());
    }
    f.fileNames.push_back(QString::fromStdString(path));
    {
        TQuestionRecorder yes;
        yes.answer = TReportAnswer::Yes;
        Trigger(form, "SaveAs1");
        EXPECT_EQ(yes.questions.size(), 1u);
        EXPECT_EQ(gm::ELogoFile(path).Count(), gm::kMaxFrames);
    }
    // Written over: the file now holds the document.
    f.Data().ImageModified = true;
    TQuestionRecorder none;
    Trigger(form, "Save1");
    EXPECT_TRUE(none.questions.empty());
    EXPECT_FALSE(f.Data().ImageModified);
}

// Such a file of another colour mode is saved under this mode's extension
// beside it: Open says so, and never that saving would write over it.
TEST(MainForm, AFileOfMorePicturesOfAnotherModeIsSaidToBeSavedUnderTheModesName) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    const std::string path = f.folder + "MANY.CX9";
    const std::string bytes = OpenManyPictures(f, form, path);
    const std::string saved = f.Data().DocumentName;
    ASSERT_NE(saved, path);
    ASSERT_FALSE(f.messages.empty());
    const std::string& said = f.messages[0];
    EXPECT_EQ(said.find("saving over the file"), std::string::npos) << said;
    EXPECT_NE(said.find("The 45 after them are left out"), std::string::npos) << said;
    EXPECT_NE(said.find("Save writes the 255 pictures read as " + saved), std::string::npos) << said;
    // And so it does: the file read stays whole.
    f.Data().ImageModified = true;
    TQuestionRecorder none;
    Trigger(form, "Save1");
    EXPECT_TRUE(none.questions.empty());
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(gm::ELogoFile(saved).Count(), gm::kMaxFrames);
}

// The Animate window, open beside the document, shows the document that
// Open or New file brings at once, at its size: not the old picture until
// Play.
TEST(MainForm, TheAnimateWindowShowsTheDocumentThatOpenOrNewFileBrings) {
    TGraphicFixture f;
    TMainForm& form = f.OpenWithADrawing();
    const std::string path = f.folder + "SMALL.CX4";
    WriteManyPictures(path, 3);  // 8 x 1 pictures
    struct Case {
        const char* command;
        std::function<void()> run;
        QSize size;
    };
    const Case cases[] = {
        {"Open",
         [&] {
             f.fileNames.push_back(QString::fromStdString(path));
             Trigger(form, "Open1");
         },
         {8, 1}},
        {"New file",
         [&] {
             f.modalSteps.push_back(AnswerSize(form, 32, 16));
             Trigger(form, "Newfile1");
         },
         {32, 16}},
    };
    Trigger(form, "MenuItemAnimate");
    TAnimateForm& animate = form.AnimateForm();
    ASSERT_TRUE(animate.isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The player has played the document before.
        animate.Play();
        for (int i = 0; i < 4; ++i) animate.TimerTimer();
        f.Data().ImageModified = false;
        c.run();
        ASSERT_EQ(f.Frames().Item(0)->Width(), c.size.width());
        EXPECT_EQ(animate.Picture().size(), c.size);
        EXPECT_EQ(animate.NextFrame(), 0);
    }
}

// Import of such a file says how many of its pictures it did not take.
TEST_F(ImportTest, AFileOfMorePicturesThanADocumentHoldsSaysWhatWasNotImported) {
    TMainForm& form = f.Open();
    const std::string path = f.folder + "MANY.CX4";
    WriteManyPictures(path, 300);
    f.messages.clear();
    Import(path, false);
    EXPECT_EQ(f.Frames().Count(), gm::kMaxFrames);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].find("45 of the 300 pictures"), std::string::npos) << f.messages[0];
    (void)form;
}

// A GIF that is taken in part says how many of its frames were left out and
// why, in the words of the image files' import; a frame cut short by the
// file's end is not imported, and a file that ends without its trailer is
// said to be damaged, wherever it was cut.
TEST_F(ImportTest, AGifTakenInPartSaysWhatWasNotImported) {
    struct Case {
        const char* what;
        std::string bytes;
        int imported;
        std::vector<std::string> said;
    };
    const std::string ten = gif_bytes::Animation(8, 4, 10);
    // Where the last frame's blocks start (its graphic control extension).
    const size_t lastFrame = ten.size() - 1 - (8 + 10 + gif_bytes::PictureData({0, 0, 8, 4, 1}).size());
    ASSERT_EQ(ten.substr(lastFrame, 2), std::string("\x21\xF9", 2));
    // Frames of 4096 x 4096 (a pixel drawn in each): four fill the
    // 256 MB an import holds.
    std::vector<gif_bytes::TPicture> dots;
    for (uint16_t k = 0; k < 5; ++k) dots.push_back({k, k, 1, 1, 2});
    const Case cases[] = {
        {"more frames than a document holds", gif_bytes::Animation(8, 4, 300), gm::kMaxFrames,
         {"Too many Logos...\n45 of the 300 pictures of"}},
        {"cut inside its last frame", ten.substr(0, ten.size() - 10), 9,
         {"1 of the 10 pictures of", "could not be read: the file is damaged"}},
        {"cut inside the extension before its last frame", ten.substr(0, lastFrame + 4), 9,
         {"1 of the 10 pictures of", "could not be read: the file is damaged"}},
        {"cut right after a whole frame", ten.substr(0, lastFrame), 9,
         {"does not end as a whole GIF file ends: the file is damaged. Its first 9 pictures were read"}},
        {"bytes in place of its trailer", ten.substr(0, ten.size() - 1) + "junk", 10,
         {"does not end as a whole GIF file ends: the file is damaged. Its first 10 pictures were read"}},
        {"frames too large to be held together", gif_bytes::Gif(4096, 4096, dots), 4,
         {"1 of the 5 pictures of", "the pictures of one import take at most 256 MB"}},
        {"whole", ten, 10, {}},
    };
    TMainForm& form = f.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument(8, 4);
        const std::string path = f.folder + "anim.gif";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        f.messages.clear();
        Import(path, false);
        EXPECT_EQ(f.Frames().Count(), c.imported);
        std::string all;
        for (const std::string& m : f.messages) all += m + "|";
        EXPECT_EQ(f.messages.size(), c.said.empty() ? 0u : 1u) << all;
        for (const std::string& part : c.said) EXPECT_NE(all.find(part), std::string::npos) << all;
        if (!c.said.empty()) {
            EXPECT_NE(all.find(path), std::string::npos) << "the box names the file: " << all;
        }
    }
    // The frames come in file order, each whole in its colour.
    EXPECT_NE(f.Frames().Item(0)->Bitmap().Pixel(0, 0), f.Frames().Item(1)->Bitmap().Pixel(0, 0));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(f.Frames().Item(k)->Bitmap().Pixel(7, 3) & 0xFFFFFF, f.Frames().Item(k % 3)->Bitmap().Pixel(0, 0) & 0xFFFFFF)
            << k;
    (void)form;
}

// A file that ends inside a picture, whether inside its picture or its
// header, is refused whole, as Open refuses it: nothing is imported, and the
// box names the file.
TEST_F(ImportTest, AFileThatEndsInsideAPictureIsRefusedWhole) {
    struct Case {
        const char* what;
        int records;
        int cut;  // bytes taken off the end (< 0: that many bytes of a header added)
    };
    const Case cases[] = {
        {"inside the last picture", 10, 1},
        {"inside a header after the last picture", 10, -5},
        {"inside a header after the pictures left out", 300, -5},
    };
    TMainForm& form = f.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument(8, 1);
        const std::string path = f.folder + "CUT.CX4";
        std::string bytes = WriteManyPictures(path, c.records);
        if (c.cut > 0)
            bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
        else
            bytes.append("P999999", static_cast<size_t>(-c.cut));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        f.messages.clear();
        Import(path, false);
        EXPECT_EQ(f.Frames().Count(), 1) << "the document's one frame, and no other";
        ASSERT_EQ(f.messages.size(), 1u);
        EXPECT_EQ(f.messages[0].rfind("Cannot import " + path + ":", 0), 0u) << f.messages[0];
    }
    (void)form;
}

}  // namespace

namespace {

// New file and Resize take only sizes the colour mode's files can hold:
// the size dialog says the mode's limit where it is below its range,
// refuses a larger size with the reason and asks again.
TEST(MainForm, TheSizeDialogTakesOnlySizesTheColourModeCanSave) {
    struct Case {
        int32_t mode;
        QSize asked;
        bool limitShown;
        QSize taken;
    } cases[] = {
        {100, {300, 300}, true, {200, 200}},
        {255, {600, 400}, true, {200, 200}},
        {251, {256, 256}, true, {200, 200}},
        {100, {255, 257}, true, {255, 257}},
        {4, {600, 400}, false, {600, 400}},
        {9, {600, 400}, false, {600, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TGraphicFixture f(c.mode);
        TMainForm& form = f.Open();
        TQueryImageSizeForm& dialog = form.QueryImageSizeForm();
        std::vector<bool> limitShown;
        auto answer = [&](QSize size) {
            return [&, size](QDialog& d) {
                limitShown.push_back(dialog.findChild<QLabel*>("LimitLabel")->isVisible());
                dialog.WidthEdit()->setValue(size.width());
                dialog.HeightEdit()->setValue(size.height());
                d.accept();
                return int(QDialog::Accepted);
            };
        };
        for (const char* command : {"Newfile1", "Resize1"}) {
            SCOPED_TRACE(command);
            f.messages.clear();
            limitShown.clear();
            f.modalSteps.push_back(answer(c.asked));
            f.modalSteps.push_back(answer({200, 200}));
            Trigger(form, command);
            f.modalSteps.clear();
            EXPECT_EQ(f.Frames().Item(0)->Width(), c.taken.width());
            EXPECT_EQ(f.Frames().Item(0)->Height(), c.taken.height());
            const bool refused = c.taken != c.asked;
            EXPECT_EQ(f.messages.size(), refused ? 1u : 0u);
            if (refused) {
                EXPECT_NE(f.messages[0].find("cannot be saved in this colour mode"), std::string::npos);
            }
            ASSERT_FALSE(limitShown.empty());
            EXPECT_EQ(limitShown[0], c.limitShown);
            // What was taken saves.
            f.Data().ImageModified = true;
            f.fileNames.push_back(QString::fromStdString(f.folder + "SIZE" + std::string(command)));
            f.messages.clear();
            Trigger(form, "SaveAs1");
            EXPECT_EQ(f.messages, std::vector<std::string>{});
            EXPECT_FALSE(f.Data().ImageModified);
        }
    }
}

// A picture the colour mode cannot save is never reached unsaid: the start
// picture of a default size above the mode's limit takes the largest
// saveable size of its proportions (said once), and Open names the frames
// the mode cannot save and the way to make them saveable.
TEST(MainForm, APictureTheColourModeCannotSaveIsNeverReachedUnsaid) {
    struct Case {
        int32_t mode;
        QSize start;
        bool fitted;
    } cases[] = {
        {255, {313, 209}, true},  // 65417 points: one column more is too many
        {100, {313, 209}, true},
        {4, {600, 400}, false},
    };
    QTemporaryDir shared;
    const std::string wide = shared.path().toStdString() + "/WIDE";
    {
        // A file of 600 x 400 pictures, which four colours save.
        TGraphicFixture f(4);
        TIniFile ini(f.folder + "GRAPHICMAKER.INI");
        ini.WriteInteger("SYSTEM", "DefaultWidth", 600);
        ini.WriteInteger("SYSTEM", "DefaultHeight", 400);
        f.Open();
        f.Data().ImageModified = true;
        f.fileNames.push_back(QString::fromStdString(wide));
        Trigger(*f.form, "SaveAs1");
        ASSERT_EQ(f.messages, std::vector<std::string>{});
    }
    const std::vector<std::string> written = ListFolder(shared.path().toStdString());
    ASSERT_EQ(written.size(), 1u);
    const std::string wideFile = shared.path().toStdString() + "/" + written[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TGraphicFixture f(c.mode);
        TIniFile ini(f.folder + "GRAPHICMAKER.INI");
        ini.WriteInteger("SYSTEM", "DefaultWidth", 600);
        ini.WriteInteger("SYSTEM", "DefaultHeight", 400);
        TMainForm& form = f.Open();
        ASSERT_EQ(f.Frames().Count(), 1);
        EXPECT_EQ(f.Frames().Item(0)->Width(), c.start.width());
        EXPECT_EQ(f.Frames().Item(0)->Height(), c.start.height());
        // Said once, beside what else the start says (a missing stamp file).
        std::vector<std::string> sizeMessages;
        for (const std::string& m : f.startMessages)
            if (m.find("default picture size") != std::string::npos) sizeMessages.push_back(m);
        if (c.fitted) {
            ASSERT_EQ(sizeMessages.size(), 1u) << ::testing::PrintToString(f.startMessages);
            EXPECT_NE(sizeMessages[0].find("600 x 400"), std::string::npos) << sizeMessages[0];
            EXPECT_NE(sizeMessages[0].find("313 x 209"), std::string::npos) << sizeMessages[0];
        } else {
            EXPECT_EQ(sizeMessages, std::vector<std::string>{});
        }
        // The start picture saves.
        f.Data().ImageModified = true;
        f.fileNames.push_back(QString::fromStdString(f.folder + "START"));
        Trigger(form, "SaveAs1");
        EXPECT_EQ(f.messages, std::vector<std::string>{});

        f.fileNames.push_back(QString::fromStdString(wideFile));
        Trigger(form, "Open1");
        ASSERT_EQ(f.Frames().Item(0)->Width(), 600);
        if (c.fitted) {
            ASSERT_EQ(f.messages.size(), 1u);
            EXPECT_NE(f.messages[0].find(std::string(f.Frames().Item(0)->Name()) + " (600 x 400)"), std::string::npos)
                << f.messages[0];
            EXPECT_NE(f.messages[0].find("Resize"), std::string::npos) << f.messages[0];
        } else {
            EXPECT_EQ(f.messages, std::vector<std::string>{});
        }
    }
}

}  // namespace

#include <sys/stat.h>

namespace {

// A folder whose settings cannot be written: the start goes ahead, a start
// and exit that change no setting write nothing (the settings file keeps
// its inode), and International Text, which needs the colour mode written
// for its program, says that it cannot write it and starts nothing.
TEST(MainForm, SettingsThatCannotBeWrittenStopOnlyWhatMustWriteThem) {
    TGraphicFixture f;
    const std::string ini = f.folder + "GRAPHICMAKER.INI";
    f.Open();
    f.form.reset();
    struct stat before {};
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    f.Open();
    f.form.reset();
    struct stat after {};
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a start and an exit with no setting changed wrote the settings";

    // Nothing can be written there now, also as root.
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);
    const std::string registry = f.folder + "registry.ini";
    qputenv("SIGN_REGISTRY_FILE", QByteArray::fromStdString(registry));
    TRegistryStore(registry).WriteInteger(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install", 1);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(f.folder + "_IMGSAVE.bmp")));
    f.messages.clear();
    ASSERT_NO_THROW(f.Open());
    for (const std::string& m : f.startMessages) EXPECT_EQ(m.find("GRAPHICMAKER.INI"), std::string::npos) << m;
    f.messages.clear();
    f.form->Action("InternationalText1")->trigger();
    qunsetenv("SIGN_REGISTRY_FILE");
    EXPECT_EQ(f.Frames().Count(), 1);
    ASSERT_EQ(f.messages.size(), 1u) << ::testing::PrintToString(f.messages);
    EXPECT_NE(f.messages[0].find("GRAPHICMAKER.INI"), std::string::npos) << f.messages[0];
    std::filesystem::remove(ini);
}

}  // namespace

namespace {

// A run of the international text program that writes no picture inserts
// none: the picture an earlier run left is not taken again.
TEST(MainForm, InternationalTextTakesOnlyThePictureOfThisRun) {
    TGraphicFixture f;
    InstallTextProgram(f, "#!/bin/sh\nexit 0\n");
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(f.folder + "_IMGSAVE.bmp")));
    TMainForm& form = f.Open();
    form.Action("InternationalText1")->trigger();
    qunsetenv("SIGN_REGISTRY_FILE");
    EXPECT_EQ(f.Frames().Count(), 1);
    EXPECT_FALSE(f.Data().ImageModified);
    EXPECT_FALSE(FileExists(f.folder + "_IMGSAVE.bmp"));
    ASSERT_EQ(f.messages.size(), 1u) << ::testing::PrintToString(f.messages);
    EXPECT_NE(f.messages[0].find("left no picture"), std::string::npos) << f.messages[0];
}

// International Text waits for its program with the window disabled: a
// command's shortcut does nothing then, and a close says that it waits and
// follows once the picture is placed, through the save question.
TEST(MainForm, InternationalTextWaitsForItsProgramWithTheWindowTakingNoCommand) {
    TGraphicFixture f;
    // The program ends when the test says so (or, without a wait, on its
    // own after a minute), leaving its picture.
    InstallTextProgram(f, "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nn=0\n"
                          "while [ ! -e go ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n"
                          "cp picture.bmp _IMGSAVE.bmp\n");
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(f.folder + "picture.bmp")));
    TMainForm& form = f.Open();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    bool disabledDuringTheWait = false;
    int opens = 0;
    f.fileNames.push_back("none");
    QTimer::singleShot(0, [&] {
        disabledDuringTheWait = !form.isEnabled();
        QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
        opens = f.fileNames.empty() ? 1 : 0;
        f.messages.clear();
        form.close();
        std::ofstream(f.folder + "go") << "";
    });
    int questions = 0;
    f.modalSteps.push_back(ClickStep(form.QueryFileSaveForm().NoButton(), questions));
    form.Action("InternationalText1")->trigger();
    qunsetenv("SIGN_REGISTRY_FILE");
    EXPECT_TRUE(disabledDuringTheWait);
    EXPECT_EQ(opens, 0) << "Ctrl+O acted during the wait";
    EXPECT_EQ(f.messages, std::vector<std::string>{"The window closes when the international text program has ended."});
    // The picture was placed, then the close asked its question.
    EXPECT_EQ(f.Frames().Count(), 2);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(form.isVisible());
    f.Data().ImageModified = false;
}

// The stamp's size buttons stand side by side, each whole, under every
// shipped skin (their push buttons ask for a least width and padding).
TEST(MainForm, TheStampSizeButtonsDoNotOverlapUnderAnySkin) {
    const QString skins = QString::fromUtf8(SIGN_RESOURCE_DIR) + "skins/";
    QStringList names = QDir(skins).entryList({"*.skn"}, QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << skins.toStdString();
    names.prepend(QString());  // no skin
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        qApp->setStyleSheet(QString());
        if (!name.isEmpty()) {
            ASSERT_TRUE(LoadGraphicSkin((skins + name).toStdString()));
        }
        TGraphicFixture f;
        TMainForm& form = f.Open();
        form.show();
        form.SelectTool(TMainForm::btnMark);
        QCoreApplication::processEvents();
        TMarkOptionFrame* panel = form.MarkOptionFrame();
        ASSERT_TRUE(panel->isVisible());
        std::vector<QRect> places;
        for (const char* button : {"IncreaseBtn", "DecreaseBtn", "OriginalBtn"}) {
            auto* b = panel->findChild<QPushButton*>(button);
            ASSERT_TRUE(b) << button;
            const QRect place(b->mapTo(panel, QPoint(0, 0)), b->size());
            EXPECT_TRUE(panel->rect().contains(place)) << button;
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << button;
            for (const QRect& other : places) {
                EXPECT_FALSE(place.intersects(other)) << button;
            }
            places.push_back(place);
        }
    }
    qApp->setStyleSheet(QString());
}

}  // namespace

namespace {

// The document as its frame-list stream: names, sizes and pixels.
std::vector<uint8_t> DocumentBytes(const gm::ZolImageList& frames) {
    TMemoryStream stream;
    frames.SaveToStream(stream);
    return stream.Bytes();
}

}  // namespace

// Deletes on the frame strip of a document of large frames: the undo steps
// share the frames the Deletes leave, and Undo gives each state back
// exactly. A list that must drop its oldest steps to stay within its bytes
// says so in the status line.
TEST(MainForm, StripDeletesShareTheFramesLeftAndADroppedStepIsTold) {
    TGraphicFixture f;
    TMainForm& form = f.Open();
    f.Frames().Clear();
    constexpr int kFrames = 12;
    for (int i = 0; i < kFrames; ++i) {
        const int at = f.Frames().AddNew(600, 400);
        ASSERT_GE(at, 0);
        f.Frames().Item(at)->Bitmap().FillRect({0, 0, 10 + 40 * i, 400}, kRed);
    }
    f.Data().CurrentFrameIndex = 0;
    f.Data().Undo->Clear();
    form.RefreshFrameStrip();
    form.show();
    const uint64_t document = uint64_t(kFrames) * 600 * 400 * 4;
    TFrameStrip* strip = form.ImageGrid();
    std::vector<std::vector<uint8_t>> states;
    for (int n = 0; n < 6; ++n) {
        states.push_back(DocumentBytes(f.Frames()));
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_Delete);
    }
    ASSERT_EQ(f.Frames().Count(), kFrames - 6);
    EXPECT_EQ(f.Data().Undo->Count(), 6);
    // Six steps hold the first document once, not six times.
    EXPECT_LT(f.Data().Undo->HeldBytes(), document + document / 10) << "for a document of " << document;
    EXPECT_EQ(form.statusBar()->currentMessage().toStdString(), "");
    for (int n = 5; n >= 0; --n) {
        Trigger(form, "MenuItemUndo");
        EXPECT_TRUE(DocumentBytes(f.Frames()) == states[size_t(n)]) << n;
    }

    // A list of 3 MB holds one step of these frames: the next Delete drops
    // the older step, and the status line says so.
    f.Data().Undo = std::make_unique<gm::TUndoList>(gm::kUndoCapacity, uint64_t(3) << 20);
    strip->setFocus();
    QTest::keyClick(strip, Qt::Key_Delete);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
    EXPECT_EQ(form.statusBar()->currentMessage().toStdString(), "");
    QTest::keyClick(strip, Qt::Key_Delete);
    EXPECT_EQ(f.Data().Undo->Count(), 1);
    EXPECT_EQ(form.statusBar()->currentMessage().toStdString(),
              "The oldest undo steps were dropped: Undo keeps at most 3 MB of pictures.");
}
