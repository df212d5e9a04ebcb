#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <vector>

#include "base/report.h"
#include "base/stream.h"
#include "base/tests/user_files_check.h"
#include "winkit/tests/damage_walk.h"
#include "model/image_format.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"
#include "signviewer/signviewer_form.h"
#include "winkit/file_dialog.h"
#include "winkit/message_boxes.h"
#include "winkit/modal_run.h"
#include "winkit/tests/dialog_wait_walk.h"
#include "winkit/tests/writing_commands.h"

namespace {

struct TBox {
    std::string text, caption;
};

class SignviewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ProgramData();
        // The program folder holds the fonts of the build; messages are
        // written into a folder of the test's own.
        folder = std::string(SIGN_FONT_DIR) + "/";
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            boxes.push_back({text, caption});
        });
    }
    void TearDown() override {
        SetReportHandler({});
        MessageDocument().Clear();
        ReleaseLineImages();
        ProgramData() = saved;
    }

    // A message file of one text frame holding "HI" with the codes, for a
    // sign of width x lines rows of 8; its logo table names the first
    // picture of the picture file when one is given.
    std::string WriteMessage(const std::string& name, int32_t width, int32_t lines, const std::string& codes,
                             const std::string& pictureFile = {}) {
        TProgramData& pd = ProgramData();
        pd.SignWidth = width;
        pd.SignLines = lines;
        pd.RowHeight = 8;
        MessageDocument().Clear();
        auto frame = std::make_unique<EFrame>(width, lines);
        EWorkBuffer text;
        for (int i = 0; i < 2; ++i) {
            text.cells[0][i].code = static_cast<uint8_t>("HI"[i]);
            text.cells[0][i].color = 200;
            text.cells[0][i].font = 1;
            text.cells[0][i].charColors = MakeColorPair(0x00FFFF, kKeyColor);
        }
        text.count[0] = 2;
        text.SetFunctionString(0, codes);
        frame->message.FromWorkBuffer(text);
        MessageDocument().frames.push_back(std::move(frame));
        if (!pictureFile.empty()) {
            EXPECT_EQ(MessageDocument().logos.UsePictureByNumber(pictureFile, 0), 0);
        }
        const std::string path = temp.File(name + pd.GetMessageFileExt());
        SaveMessageFile(path, TLinkSettings{});
        MessageDocument().Clear();
        return path;
    }

    // Runs the form's play on a clock that moves 5 ms a pump; onPump runs
    // on every pump with the form.
    void Run(TSignviewerForm& form, std::function<void(TSignviewerForm&)> onPump = {}) {
        TSimulatorHooks& h = form.Simulator().Engine().Hooks();
        h.clock = [this] { return now; };
        h.pump = [this, &form, onPump] {
            now += 5;
            QApplication::processEvents();
            if (onPump) onPump(form);
        };
        form.Timer1Timer();
    }

    // Plays the form's message and, at its 50th pump, triggers every
    // enabled command of its windows (the hidden form and the preview), each
    // followed by afterEach, then presses Esc; the pumps the play took.
    int TriggerEveryCommandWhilePlaying(TSignviewerForm& form, std::function<void()> afterEach = {}) {
        std::vector<QAction*> commands = winkit_test::EveryCommand(&form);
        for (QAction* a : winkit_test::EveryCommand(&form.Simulator())) commands.push_back(a);
        int pumps = 0;
        Run(form, [&](TSignviewerForm& f) {
            if (++pumps != 50) return;
            for (QAction* action : commands) {
                if (!action->isEnabled()) continue;
                SCOPED_TRACE(action->objectName().toStdString() + " " + action->text().toStdString());
                action->trigger();
                QApplication::processEvents();
                if (afterEach) afterEach();
            }
            QTest::keyClick(&f.Simulator(), Qt::Key_Escape);
        });
        return pumps;
    }

    TProgramData saved;
    TTempFolder temp;
    std::string folder;
    std::vector<TBox> boxes;
    uint64_t now = 0;
};

TEST_F(SignviewerTest, WithoutParametersShowsTheUsage) {
    TSignviewerForm form({}, folder);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Signviewer    [XXX.S89]");
    EXPECT_EQ(boxes[0].caption, "SYSTEM");
    EXPECT_TRUE(form.Done());
    EXPECT_NE(form.ExitCode(), 0);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(ProgramData().PreviewMode, 1);
}

TEST_F(SignviewerTest, ThePixelScaleComesFromTheProgramFolderItWasGivenNotFromBesideTheProgram) {
    // The installed layout: the fonts beside the program, the composer's
    // settings in its own program folder.
    TTempFolder settings;
    {
        std::ofstream ini(settings.File("SignComposer.ini"));
        ini << "[EDITOR]\nXSCALE=7\nYSCALE=3\n";
    }
    TSignviewerForm form({}, folder, settings.Path());
    EXPECT_EQ(ProgramData().PixelScaleX, 7);
    EXPECT_EQ(ProgramData().PixelScaleY, 3);
    EXPECT_EQ(ProgramData().ProgramFolder, folder);
}

// The window speaks the language the composer and the scheduler chose for
// the folder (signscheduler.ini, as the transfer library reads it).
TEST_F(SignviewerTest, ThePreviewTitleFollowsTheLanguageOfTheProgramFolder) {
    TTempFolder settings;
    {
        std::ofstream ini(settings.File("signscheduler.ini"));
        ini << "[SETUP]\nLANGUAGE=FRENCH\n";
    }
    {
        TSignviewerForm form({}, folder, settings.Path());
        // The longest of the preview's titles that the sign's width shows.
        EXPECT_TRUE(form.Simulator().windowTitle().startsWith(QString::fromUtf8("Aperçu")))
            << form.Simulator().windowTitle().toStdString();
    }
    TSignviewerForm english({}, folder);
    EXPECT_TRUE(english.Simulator().windowTitle().startsWith("Preview")) << english.Simulator().windowTitle().toStdString();
}

TEST_F(SignviewerTest, PlaysEachFileAtItsOwnSizeAndReportsMissingOnes) {
    const std::string a = WriteMessage("SMALL", 32, 1, "w1");
    const std::string b = WriteMessage("LARGE", 64, 2, "w1");
    TSignviewerForm form(QStringList{QString::fromStdString(a), "NOFILE.S8A", QString::fromStdString(b)}, folder);
    EXPECT_TRUE(form.Timer1->isActive());
    std::set<std::pair<int, int>> sizes;
    form.Simulator().Engine().Hooks().present = [&](const JBitmap&) {
        sizes.insert({form.Simulator().width(), form.Simulator().height()});
    };
    Run(form);
    EXPECT_TRUE(form.Done());
    // The scale is 4 when the composer's settings do not say otherwise.
    EXPECT_TRUE(sizes.count({32 * 4, 8 * 4})) << sizes.size();
    EXPECT_TRUE(sizes.count({64 * 4, 16 * 4}));
    // A name without a folder is looked for in the program folder.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, folder + "NOFILE.S8A is not Exist!");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(form.ExitCode(), kViewerFileFailed);
    EXPECT_FALSE(form.Simulator().isVisible());
}

// A folder named on the command line is told as a folder, by its name, and
// the files after it still play.
TEST_F(SignviewerTest, AFolderIsToldAsAFolderNotAsAMissingFile) {
    const std::string a = WriteMessage("AFTER", 32, 1, "w1");
    TTempFolder named;
    const std::string path = named.File("");
    int played = 0;
    TSignviewerForm form(QStringList{QString::fromStdString(path), QString::fromStdString(a)}, folder);
    form.Simulator().Engine().Hooks().effectDone = [&](char, bool, const JBitmap&) { ++played; };
    Run(form);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, path + " is a folder, not a message file.");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(form.ExitCode(), kViewerFileFailed);
    EXPECT_EQ(played, 1);
}

TEST_F(SignviewerTest, ANameWithoutAFolderIsTakenFromTheProgramFolderNotFromBesideTheProgramOrTheCurrentFolder) {
    // The program folder holds one message, the current folder another;
    // the fonts (and the program file) lie in a third.
    TTempFolder programFolder, current;
    const std::string inFolder = WriteMessage("INFOLDER", 32, 1, "w1");
    const std::string inCurrent = WriteMessage("INCURRENT", 32, 1, "w1");
    const std::string ext = ProgramData().GetMessageFileExt();
    std::filesystem::copy_file(inFolder, programFolder.File("INFOLDER" + ext));
    std::filesystem::copy_file(inCurrent, current.File("INCURRENT" + ext));
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(current.Path());
    int played = 0;
    {
        TSignviewerForm form(QStringList{QString::fromStdString("INFOLDER" + ext),
                                         QString::fromStdString("INCURRENT" + ext)},
                             folder, programFolder.Path());
        form.Simulator().Engine().Hooks().effectDone = [&](char, bool, const JBitmap&) { ++played; };
        Run(form);
        EXPECT_EQ(form.ExitCode(), kViewerFileFailed);
    }
    std::filesystem::current_path(startFolder);
    EXPECT_EQ(played, 1) << "the file of the program folder plays";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, programFolder.File("INCURRENT" + ext) + " is not Exist!");
}

TEST_F(SignviewerTest, AllFilesPlayedExitsWithZeroAndEscEndsTheRun) {
    const std::string a = WriteMessage("ONE", 32, 1, "w2");
    {
        TSignviewerForm form(QStringList{QString::fromStdString(a)}, folder);
        Run(form);
        EXPECT_EQ(form.ExitCode(), kViewerPlayed);
        EXPECT_TRUE(boxes.empty());
    }
    const std::string b = WriteMessage("TWO", 32, 1, "w30");
    int played = 0;
    TSignviewerForm form(QStringList{QString::fromStdString(b), QString::fromStdString(b), QString::fromStdString(b)},
                         folder);
    form.Simulator().Engine().Hooks().effectDone = [&](char, bool, const JBitmap&) { ++played; };
    int pumps = 0;
    Run(form, [&pumps](TSignviewerForm& f) {
        if (++pumps == 100) QTest::keyClick(&f.Simulator(), Qt::Key_Escape);
    });
    EXPECT_TRUE(form.Simulator().StopRequested());
    EXPECT_EQ(played, 1) << "the other two files are not played";
    EXPECT_LT(now, 30000u);
    EXPECT_EQ(form.ExitCode(), kViewerPlayed);
}

// No command of the preview program writes or removes a file without a
// question: every action of its windows (the hidden form and the preview)
// is run while a message plays, and then Esc, with the file dialog
// answering an existing file and every question answered No; the folder
// of the settings and that of the message stay as they were.
TEST_F(SignviewerTest, NoCommandWritesOrRemovesAFileWithoutAQuestion) {
    TTempFolder settings;
    {
        std::ofstream(settings.File("signcomposer.ini")) << "[EDITOR]\nXSCALE=2\nYSCALE=2\n";
        std::ofstream(settings.File("signscheduler.ini")) << "[SETUP]\nLANGUAGE=ENGLISH\n";
    }
    const std::string message = WriteMessage("WALK", 32, 1, "w30");
    SetQuestionHandler([](const std::string&, const std::string&, TReportButtons) { return TReportAnswer::No; });
    winkit::SetFileDialogHook([&message](const winkit::TFileRequest&) { return QString::fromStdString(message); });
    const TFolderSnapshot settingsFolder(settings.Path()), messageFolder(temp.Path());
    {
        TSignviewerForm form(QStringList{QString::fromStdString(message)}, folder, settings.Path());
        const int pumps = TriggerEveryCommandWhilePlaying(form, [&] {
            EXPECT_TRUE(settingsFolder.Changed().empty() && messageFolder.Changed().empty());
        });
        EXPECT_GE(pumps, 50) << "the commands ran while the message played";
        EXPECT_TRUE(form.Done());
    }
    winkit::SetFileDialogHook(nullptr);
    SetQuestionHandler(nullptr);
    EXPECT_TRUE(settingsFolder.Changed().empty()) << ::testing::PrintToString(settingsFolder.Changed());
    EXPECT_TRUE(messageFolder.Changed().empty()) << ::testing::PrintToString(messageFolder.Changed());
}

// Every wait inside a dialog that a command of the preview's windows opens
// while a message plays: every button of such a dialog is pressed, and each
// wait that starts takes nothing in the dialog or in the preview's window.
// (The preview's commands open no dialog today: the walk finds none, and
// finds any that a command opens later.)
TEST_F(SignviewerTest, EveryWaitInsideADialogOfItsCommandsTakesNothing) {
    TTempFolder settings;
    std::ofstream(settings.File("signcomposer.ini")) << "[EDITOR]\nXSCALE=2\nYSCALE=2\n";
    const std::string message = WriteMessage("WALK", 32, 1, "w30");
    SetQuestionHandler([](const std::string&, const std::string&, TReportButtons) { return TReportAnswer::No; });
    winkit::SetFileDialogHook([](const winkit::TFileRequest&) { return QString(); });
    {
        TSignviewerForm form(QStringList{QString::fromStdString(message)}, folder, settings.Path());
        wait_walk::TDialogWalk walk(form.Simulator());
        int dialogs = 0;
        walk.dialogsShown = [&dialogs] { return dialogs; };
        winkit::SetModalHook([&](QDialog& d) {
            ++dialogs;
            return walk.Run(d);
        });
        const int pumps = TriggerEveryCommandWhilePlaying(form);
        winkit::SetModalHook(nullptr);
        EXPECT_GE(pumps, 50) << "the commands ran while the message played";
        wait_walk::ExpectNoWaitTookAnything(walk);
        std::string pressed;
        for (const std::string& where : walk.walked) pressed += where + " ";
        std::cout << "dialog buttons pressed: " << (pressed.empty() ? "none" : pressed) << "\n";
    }
    winkit::SetFileDialogHook(nullptr);
    SetQuestionHandler(nullptr);
}

// A file that cannot be played is told in one box, is not played, and the
// run ends with the code of a failed file.
TEST_F(SignviewerTest, AFileThatCannotBePlayedIsToldOnceAndNotPlayed) {
    const std::string whole = WriteMessage("WHOLE", 80, 2, "");
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(bytes.size() / 2);
    const struct {
        const char* what;
        std::string path;
        std::string text;
    } cases[] = {
        {"another kind", temp.Write("BAD.S8A", {0x34, 0x12, 0, 0, 0, 0, 0, 0}), temp.File("BAD.S8A") + " Not a valid QEL file..."},
        {"cut short", temp.Write("CUT.S8B", bytes), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        bool shown = false;
        TSignviewerForm form(QStringList{QString::fromStdString(c.path)}, folder);
        Run(form, [&shown](TSignviewerForm& f) { shown = shown || f.Simulator().isVisible(); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "ERROR");
        if (!c.text.empty()) EXPECT_EQ(boxes[0].text, c.text);
        else EXPECT_EQ(boxes[0].text, c.path + " read error...");
        EXPECT_FALSE(shown);
        EXPECT_EQ(form.ExitCode(), kViewerFileFailed);
    }
}

// The damage walk of the command line: a message file named on it, in every
// form of damage, is told in one box that names it and is not played; the
// run ends with the failure code, the file stays as it was, and nothing
// hangs on a FIFO. (The viewer reads a file by its header, whatever its
// extension, so the sign's own message extension stands for all; the walk
// knows no count field of the message file to raise, so that form is left
// out.)
TEST_F(SignviewerTest, EveryDamagedFileOnTheCommandLineIsNamedAndNotPlayed) {
    const std::string whole = WriteMessage("WHOLE", 80, 2, "");
    const std::string good = damage_walk::ReadBytes(whole);
    const std::string foreign = "BM" + std::string(60, '\x11');
    const std::string path = temp.File("D" + ProgramData().GetMessageFileExt());
    for (const damage_walk::TDamageForm& damage : damage_walk::DamageForms(good, foreign)) {
        SCOPED_TRACE(damage.name);
        damage_walk::Clear(path);
        damage.make(path);
        const std::string before = damage_walk::Fingerprint(path);
        boxes.clear();
        bool shown = false;
        TSignviewerForm form(QStringList{QString::fromStdString(path)}, folder);
        {
            damage_walk::TFifoFeeder feeder(path, good);
            Run(form, [&shown](TSignviewerForm& f) { shown = shown || f.Simulator().isVisible(); });
        }
        std::string said;
        for (const TBox& b : boxes) said += b.caption + ": " + b.text + "\n";
        ASSERT_EQ(boxes.size(), 1u) << said;
        EXPECT_EQ(boxes[0].caption, "ERROR");
        EXPECT_NE(boxes[0].text.find(path), std::string::npos) << said;
        EXPECT_FALSE(shown);
        EXPECT_EQ(form.ExitCode(), kViewerFileFailed);
        EXPECT_EQ(damage_walk::Fingerprint(path), before);
        std::printf("  signviewer FILE  %-28s refused\n", damage.name.c_str());
    }
    damage_walk::Clear(path);
}

// A picture file the message names that is no longer one (written over
// after the message was saved): the box tells it in the language of the
// program folder, as the program shows its boxes.
TEST_F(SignviewerTest, AWrongPictureFileIsToldInTheLanguageOfTheProgramFolder) {
    TTempFolder settings;
    {
        std::ofstream ini(settings.File("signscheduler.ini"));
        ini << "[SETUP]\nLANGUAGE=FRENCH\n";
    }
    // The program folder holds the error picture that stands for a wrong
    // file (else a box says it is missing).
    ProgramData().ProgramFolder = folder;
    TImagePicture picture;
    picture.name = "P0";
    picture.width = 8;
    picture.height = 4;
    picture.values.assign(32, 1);
    TMemoryStream image;
    WriteImageFile(image, kImagePlanes2Scrambled, {picture});
    const std::string pictureFile = temp.File("ARROW.CX4");
    image.SaveToFile(pictureFile);
    const std::string message = WriteMessage("LOGO", 32, 1, "w1", pictureFile);
    ASSERT_TRUE(boxes.empty());
    temp.Write("ARROW.CX4", std::vector<uint8_t>(64, 'x'));

    TSignviewerForm form(QStringList{QString::fromStdString(message)}, folder, settings.Path());
    winkit::InstallReportBoxes(nullptr);
    std::vector<std::string> seen;
    bool shot = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible()) continue;
            seen.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
            if (!shot) {
                QDir().mkpath(SIGN_SCREENSHOT_DIR);
                shot = box->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/signviewer_wrong_logo_box_fr.png");
            }
            box->accept();
        }
    });
    poll.start(10);
    Run(form);
    poll.stop();
    EXPECT_EQ(seen, std::vector<std::string>{"ERREUR: " + pictureFile + " Format de fichier LOGO incorrect !"});
    EXPECT_TRUE(shot);
    EXPECT_TRUE(form.Done());
}

TEST_F(SignviewerTest, Screenshot) {
    const std::string a = WriteMessage("SHOT", 48, 2, "T0w5");
    TSignviewerForm form(QStringList{QString::fromStdString(a)}, folder);
    bool saved = false;
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    form.Simulator().Engine().Hooks().effectDone = [&](char letter, bool, const JBitmap&) {
        if (letter == 'T' && !saved) {
            form.Simulator().repaint();
            saved = form.Simulator().grab().save(QString(SIGN_SCREENSHOT_DIR) + "/signviewer.png");
        }
    };
    Run(form);
    EXPECT_TRUE(saved);
}

}  // namespace
