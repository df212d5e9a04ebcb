// File > Export Files puts every file it lists into the folder, and the
// exported message names the files beside it, whether the folder is the
// current one the window proposes or another.
#include "composer/app/tests/commands_left_out.h"
#include "composer/app/tests/sending_fixture.h"

#include <QDir>
#include <sys/stat.h>
#include <filesystem>
#include <deque>
#include <QFile>
#include <map>
#include <set>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>

#include "base/tests/user_files_check.h"
#include "model/animation.h"
#include "model/ext_fonts.h"
#include "winkit/tests/writing_commands.h"
#include "composer/app/export_file_form.h"
#include "composer/settings/language.h"
#include "base/text.h"
#include "model/animation.h"
#include "model/back_logo_list.h"
#include "model/logo_file.h"
#include "signlink/file_helpers.h"
#include "model/image_format.h"
#include "preview/tests/video_samples.h"

namespace {

class ExportFilesTest : public SendingTest {
protected:
    void TearDown() override {
        if (!savedCurrent.isEmpty()) QDir::setCurrent(savedCurrent);
        SendingTest::TearDown();
    }
    // The writing walks' start: a message saved as msgs/mine.S8B, and a
    // folder "out/" holding files of the given names that are not the
    // composer's; returns that folder.
    std::string SavedMessageBesideTakenNames(std::initializer_list<const char*> names) {
        Start();
        EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
        Type("A");
        const std::string own = fixture.folder + "msgs/mine.S8B";
        fixture.fileNames.push_back(own);
        Trigger("SaveAs1");
        EXPECT_EQ(form->CurrentFileName(), own);
        const std::string out = fixture.folder + "out/";
        EXPECT_TRUE(ForceDirectories(out));
        for (const char* name : names) WriteFileAtomic(out + name, std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'});
        return out;
    }
    // Every modal window of a walked command: the export's is given the
    // folder and run; every other is answered No (closed when `close`).
    void ExportIntoOthersRefused(const std::string& out, bool close) {
        SetModalHook([this, out, close](QDialog& dialog) {
            fixture.dialogs.push_back(dialog.objectName().toStdString());
            if (auto* export_ = dynamic_cast<TExportFileForm*>(&dialog)) {
                export_->DirEdit->setText(QString::fromStdString(out));
                export_->BitBtn1->click();
                return static_cast<int>(QDialog::Accepted);
            }
            if (close) dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        });
    }
    // The two places an export goes to: the current folder, which the
    // window proposes (made the program folder's "work/" here), and another
    // one typed in.
    struct TPlace {
        const char* where;
        std::string dialogText;
        std::string folder;
    };
    std::vector<TPlace> Places() {
        const std::string current = fixture.folder + "work/";
        EXPECT_TRUE(ForceDirectories(current));
        savedCurrent = QDir::currentPath();
        EXPECT_TRUE(QDir::setCurrent(QString::fromStdString(current)));
        return {{"the current folder", "", QDir::currentPath().toStdString() + "/"},
                {"another folder", fixture.folder + "out", fixture.folder + "out/"}};
    }
    // An 80 x 16 picture file of one value.
    static void WritePicture(const std::string& path, uint32_t value = 1) {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"P", 80, 16, std::vector<uint32_t>(80 * 16, value)}});
        s.SaveToFile(path);
    }
    // A message "A" over the background picture, saved as msgs/mine.S8B;
    // its path.
    std::string SaveWithBackground(const std::string& back) {
        Type("A");
        EMessageDocument& doc = MessageDocument();
        doc.frames[0]->backLogo = static_cast<uint16_t>(doc.backLogos.AddFile(back));
        doc.frames[0]->firstPicture = doc.frames[0]->lastPicture = 0;
        const std::string own = fixture.folder + "msgs/mine.S8B";
        fixture.fileNames.push_back(own);
        Trigger("SaveAs1");
        EXPECT_EQ(form->CurrentFileName(), own);
        return own;
    }
    // A message, saved as msgs/mine.S8B, that shows two different pictures
    // of one name: pics/LOGO.CX4 as a logo and other/logo.cx4 as its
    // background; their paths.
    std::pair<std::string, std::string> PicturesOfOneName() {
        Start();
        EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
        EXPECT_TRUE(ForceDirectories(fixture.folder + "other"));
        EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
        const std::string logo = fixture.folder + "pics/LOGO.CX4", back = fixture.folder + "other/logo.cx4";
        WritePicture(logo, 1);
        WritePicture(back, 2);
        SaveWithBackground(back);
        EXPECT_GE(MessageDocument().logos.UsePictureByName(logo, "P"), 0);
        return {logo, back};
    }
    // A font of the font folder (a copy of FONT1.PTN) in the message's
    // list of external fonts; its path.
    std::string FontOfTheMessage(const std::string& name) {
        const std::string font = form->Data().extFontFolder + name;
        std::filesystem::create_directories(form->Data().extFontFolder);
        std::filesystem::copy_file(std::string(SIGN_RESOURCE_DIR) + "FONT1.PTN", font);
        auto* fonts = dynamic_cast<ExtFontManager*>(MessageDocument().extFonts);
        EXPECT_TRUE(fonts && fonts->AddFont(name) >= 1);
        return font;
    }
    // The message "A" saved as msgs/mine.S8B; its path.
    std::string SavedAsMine() {
        Type("A");
        EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
        const std::string own = fixture.folder + "msgs/mine.S8B";
        fixture.fileNames.push_back(own);
        Trigger("SaveAs1");
        EXPECT_EQ(form->CurrentFileName(), own);
        return own;
    }
    // The files of the program folder that the composer's own work keeps
    // (its settings, undo steps and log), relative to the test's root, each
    // with its reason.
    std::set<std::string> ProgramsOwnFiles() const {
        static const std::map<std::string, std::string> own = {
            {"signcomposer.ini", "the program's settings (its language, skin and tools shown)"},
            {"SIGNCOMPOSER.LOG", "the composer's log of its work"},
            {"NuvixSend_*", "the transfer's log of the day"},
            {"Undo/", "the undo steps of the open message"},
            {"signscheduler.ini", "the settings the transfer library shares (its language, its link)"},
            {"GRAPHICMAKER.INI", "the graphic creator's settings, made for it as the composer starts it"},
            {"graphicmaker.dat", "the graphic creator's sign size, made for it as the composer starts it"},
        };
        std::set<std::string> names;
        for (const auto& [name, reason] : own) names.insert(name);
        return names;
    }
    QString savedCurrent;
};

TEST_F(ExportFilesTest, EveryFileListedIsInTheFolderAndTheExportedMessageNamesOnlyFilesBesideIt) {
    const std::string video = TVideoSamples::Shared().Make("essai.avi", 80, 16, 10, 1, "-c:v mpeg2video");
    ASSERT_FALSE(video.empty()) << "ffmpeg made no sample video";
    Start();
    // A logo picture, a picture background and a video background, each
    // kept in a folder of its own.
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    EXPECT_TRUE(ForceDirectories(fixture.folder + "videos"));
    const std::string logo = fixture.folder + "pics/LOGO.CX4";
    const std::string back = fixture.folder + "pics/dessin.CX4";
    for (const std::string& path : {logo, back}) {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"P", 80, 16, std::vector<uint32_t>(80 * 16, 1)}});
        s.SaveToFile(path);
    }
    const std::string kept = fixture.folder + "videos/H264_essai.AVI";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(video), QString::fromStdString(kept)));
    Type("A");
    EMessageDocument& doc = MessageDocument();
    ASSERT_GE(doc.logos.UsePictureByName(logo, "P"), 0);
    Trigger("AddBFrame1");
    ASSERT_EQ(doc.frames.size(), 3u);
    const int pictureEntry = doc.backLogos.AddFile(back);
    const int videoEntry = doc.backLogos.AddFile(kept);
    for (const auto& [frame, entry] : {std::pair<EFrame*, int>{doc.frames[0].get(), pictureEntry},
                                       std::pair<EFrame*, int>{doc.frames[2].get(), videoEntry}}) {
        frame->backLogo = static_cast<uint16_t>(entry);
        frame->firstPicture = 0;
        frame->lastPicture = 0;
    }
    const std::string name = ExtractFileName(form->CurrentFileName());

    for (const TPlace& row : Places()) {
        SCOPED_TRACE(row.where);
        fixture.messages.clear();
        const std::vector<std::string> listed = ExportTo(row.dialogText);
        ASSERT_FALSE(fixture.messages.empty());
        EXPECT_EQ(fixture.messages.back().text, "Done!");
        std::set<std::string> files(listed.begin(), listed.end());
        EXPECT_EQ(files, (std::set<std::string>{"LOGO.CX4", "dessin.CX4", "H264_essai.AVI", name}));
        for (const std::string& file : listed) EXPECT_TRUE(FileExists(row.folder + file)) << file;
        EXPECT_EQ(ReadWholeFile(row.folder + "H264_essai.AVI"), ReadWholeFile(kept));

        // The exported message names the files beside it.
        ASSERT_TRUE(FileExists(row.folder + name));
        EMessageDocument exported;
        TLinkSettings link;
        ASSERT_TRUE(LoadMessageFile(row.folder + name, link, exported));
        ASSERT_EQ(exported.backLogos.Count(), 2);
        for (int i = 0; i < exported.backLogos.Count(); ++i) {
            const std::string named = exported.backLogos.Name(i);
            EXPECT_EQ(ExtractFilePath(named), row.folder) << named;
            EXPECT_TRUE(FileExists(named)) << named;
        }
        ASSERT_NE(exported.logos.File(0), nullptr);
        EXPECT_EQ(exported.logos.File(0)->path, row.folder + "LOGO.CX4");
        // The open message keeps its own names.
        EXPECT_EQ(doc.backLogos.Name(videoEntry), kept);
        EXPECT_EQ(doc.backLogos.Name(pictureEntry), back);
        EXPECT_EQ(doc.logos.File(0)->path, logo);
    }
}

// The exported message carries every picture of its text and of its
// animation's steps under the new names, whether the picture was a file or
// lived only in the message's container (its file gone from the disk); the
// ones from the container are written out beside it as well.
TEST_F(ExportFilesTest, TheExportedMessageCarriesEveryPictureAndEveryAnimationStep) {
    Start();
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    auto writePicture = [this](const char* name) {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"P", 8, 8, std::vector<uint32_t>(64, 1)}});
        const std::string path = fixture.folder + "pics/" + name;
        s.SaveToFile(path);
        return path;
    };
    const std::string onDisk = writePicture("FILE.CX4");
    const std::string carried = writePicture("GONE.CX4");
    const std::string stepOnDisk = writePicture("STEP.CXT");
    const std::string stepCarried = writePicture("GSTEP.CXT");
    Type("A");
    EMessageDocument& doc = MessageDocument();
    ASSERT_GE(doc.logos.UsePictureByName(onDisk, "P"), 0);
    ASSERT_GE(doc.logos.UsePictureByName(carried, "P"), 0);
    auto animation = std::make_unique<ANIMA>();
    for (const std::string& path : {stepOnDisk, stepCarried}) {
        CAN step;
        step.path = path;
        step.folder = ExtractDirPart(path).substr(0, 70);
        step.baseName = ExtractBaseName(path);
        step.firstPicture = step.lastPicture = 1;
        ELogoFile read(path);  // the message's container takes the picture in
        ASSERT_EQ(read.pictureCount, 1);
        ASSERT_GE(animation->AddStep(step), 0);
    }
    ASSERT_GE(doc.animations.Add(std::move(animation)), 0);
    // Two of the pictures now live only in the message.
    static_cast<void>(DeleteFile(carried));
    static_cast<void>(DeleteFile(stepCarried));
    const std::string name = ExtractFileName(form->CurrentFileName());

    for (const TPlace& row : Places()) {
        SCOPED_TRACE(row.where);
        fixture.messages.clear();
        const std::vector<std::string> listed = ExportTo(row.dialogText);
        std::string shown;
        for (const TShownMessage& m : fixture.messages) shown += m.text + " | ";
        ASSERT_EQ(fixture.messages.size(), 1u) << shown;
        EXPECT_EQ(fixture.messages.back().text, "Done!");
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
                  (std::set<std::string>{"FILE.CX4", "GONE.CX4", "STEP.CXT", "GSTEP.CXT", name}));
        for (const std::string& file : listed) EXPECT_TRUE(FileExists(row.folder + file)) << file;

        EMessageDocument exported;
        TLinkSettings link;
        ASSERT_TRUE(LoadMessageFile(row.folder + name, link, exported));
        auto carries = [&exported](const std::string& path) {
            const TFileContainerItem* item = exported.container.FindItem(path);
            return item != nullptr && item->name == UpperCase(path) && item->Size() > 0;
        };
        for (const char* picture : {"FILE.CX4", "GONE.CX4"}) {
            bool named = false;
            for (int32_t slot = 0; slot < exported.logos.SlotCount(); ++slot)
                if (const ELogoFile* file = exported.logos.File(slot))
                    named = named || file->path == row.folder + picture;
            EXPECT_TRUE(named) << picture;
            EXPECT_TRUE(carries(row.folder + picture)) << picture;
        }
        const ANIMA* steps = exported.animations.Items(0);
        ASSERT_NE(steps, nullptr);
        ASSERT_EQ(steps->steps.size(), 2u);
        for (const auto& step : steps->steps) {
            EXPECT_EQ(ExtractFilePath(step->path), row.folder) << step->path;
            EXPECT_TRUE(carries(step->path)) << step->path;
        }
        // The open message keeps its own names.
        EXPECT_EQ(doc.animations.Items(0)->steps[1]->path, stepCarried);
    }
}

// Export Files into a folder that already holds files of the same names,
// and into the open message's own folder: a file there is replaced only
// when the operator agrees, the open message's saved file is never written
// (Save writes it: "Don't save" still brings it back), the pictures the
// message uses keep their bytes, and nothing lands in the current folder.
TEST_F(ExportFilesTest, FilesAlreadyThereAreReplacedOnlyWhenTheOperatorAgrees) {
    Start();
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
    const std::string logo = fixture.folder + "pics/LOGO.CX4";
    const std::string back = fixture.folder + "pics/dessin.CX4";
    for (const std::string& path : {logo, back}) WritePicture(path);
    const std::string own = SaveWithBackground(back);
    ASSERT_EQ(form->CurrentFileName(), own);
    EMessageDocument& doc = MessageDocument();
    const std::vector<uint8_t> saved = ReadWholeFile(own);
    Type("B");  // edits not saved
    ASSERT_GE(doc.logos.UsePictureByName(logo, "P"), 0);
    const std::vector<uint8_t> logoBytes = ReadWholeFile(logo), backBytes = ReadWholeFile(back);
    const std::string current = fixture.folder + "work/";
    Places();  // the current folder: work/

    const std::string out = fixture.folder + "out/";
    const std::vector<uint8_t> theirs{'t', 'h', 'e', 'i', 'r', 's'};
    struct Row {
        const char* what;
        std::string folder;
        std::deque<TReportAnswer> answers;
        size_t asked;
        bool replaced;  // the folder's files hold the export afterwards
    };
    const Row rows[] = {
        {"same names, No", out, {TReportAnswer::No}, 1, false},
        {"same names, Yes to each", out, {TReportAnswer::Yes, TReportAnswer::Yes, TReportAnswer::Yes}, 3, true},
        {"the open message's folder", fixture.folder + "msgs/", {TReportAnswer::Yes}, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(ForceDirectories(out));
        for (const char* name : {"LOGO.CX4", "dessin.CX4", "mine.S8B"}) WriteFileAtomic(out + name, theirs);
        // Every folder the command could touch: the one chosen, the open
        // message's, the pictures', the current one.
        std::vector<TFolderSnapshot> folders;
        for (const std::string& folder : {out, fixture.folder + "msgs/", fixture.folder + "pics/", current})
            folders.emplace_back(folder);
        fixture.messages.clear();
        fixture.questions.clear();
        fixture.answers = row.answers;
        ExportTo(row.folder);
        std::vector<std::string> asked;
        for (const TShownMessage& q : fixture.questions) asked.push_back(q.text);
        EXPECT_EQ(asked.size(), row.asked) << ShownTexts();
        for (const TFolderSnapshot& folder : folders) folder.ExpectOnlyChosenOrAsked({}, asked);
        if (row.folder == out) {
            EXPECT_EQ(ReadWholeFile(out + "LOGO.CX4") == logoBytes, row.replaced);
            EXPECT_EQ(ReadWholeFile(out + "dessin.CX4") == backBytes, row.replaced);
            EXPECT_EQ(ReadWholeFile(out + "mine.S8B") != theirs, row.replaced);
        } else {
            ASSERT_FALSE(fixture.messages.empty());
            EXPECT_EQ(fixture.messages.back().caption, "ERROR");
        }
        EXPECT_EQ(ReadWholeFile(own), saved);
        bool done = false;
        for (const TShownMessage& m : fixture.messages) done = done || m.text == "Done!";
        EXPECT_EQ(done, row.replaced) << ShownTexts();
    }
}

// Two different pictures of one name (in any case) from two folders: the
// export folder can hold only one, and the exported message would show the
// other in place of the first. The export is refused, both named, before
// anything is written, and without a question.
TEST_F(ExportFilesTest, TwoPicturesOfOneNameRefuseTheExport) {
    const auto [logo, back] = PicturesOfOneName();
    const std::string out = fixture.folder + "out/";
    EXPECT_TRUE(ForceDirectories(out));
    fixture.messages.clear();
    fixture.questions.clear();
    const TFolderSnapshot folder(out);
    ExportTo(out);
    EXPECT_TRUE(fixture.questions.empty()) << ShownTexts();
    EXPECT_TRUE(folder.Changed().empty()) << ::testing::PrintToString(folder.Changed());
    ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_NE(fixture.messages[0].text.find(logo), std::string::npos) << ShownTexts();
    EXPECT_NE(fixture.messages[0].text.find(back), std::string::npos) << ShownTexts();
}

// An export refused before it writes anything takes away the folders it
// made for itself; a folder that was there before stays, even empty.
TEST_F(ExportFilesTest, ARefusedExportLeavesNoFolderOfItsOwn) {
    // Two pictures of one name: the export is refused.
    PicturesOfOneName();
    const std::string theirs = fixture.folder + "theirs/";
    EXPECT_TRUE(ForceDirectories(theirs));
    struct Row {
        std::string destination;            // typed into the window
        std::vector<std::string> gone;      // folders not there afterwards
        std::vector<std::string> standing;  // folders still there
    };
    const Row rows[] = {
        {fixture.folder + "new/deeper/", {fixture.folder + "new"}, {}},
        {theirs + "made", {theirs + "made"}, {theirs}},
        {theirs, {}, {theirs}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.destination);
        fixture.messages.clear();
        ExportTo(row.destination);
        ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
        EXPECT_EQ(fixture.messages[0].caption, "ERROR");
        for (const std::string& folder : row.gone) EXPECT_FALSE(DirectoryExists(folder)) << folder;
        for (const std::string& folder : row.standing) EXPECT_TRUE(DirectoryExists(folder)) << folder;
    }
}

// Export Files into the folder the pictures come from, on a French
// desktop: each picture that is already there has its line in French, and
// the exported message has its own line, last.
TEST_F(ExportFilesTest, TheListNamesTheMessageAndSaysInFrenchWhatWasNotCopied) {
    Start();
    ASSERT_TRUE(InstallLanguage("FRENCH"));
    struct TBackToEnglish {
        ~TBackToEnglish() { EXPECT_TRUE(InstallLanguage("ENGLISH")); }
    } back;
    const std::string pics = fixture.folder + "pics/";
    EXPECT_TRUE(ForceDirectories(pics));
    const std::string logo = pics + "LOGO.CX4";
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, {{"P", 8, 8, std::vector<uint32_t>(64, 1)}});
    s.SaveToFile(logo);
    Type("A");
    ASSERT_GE(MessageDocument().logos.UsePictureByName(logo, "P"), 0);
    const std::string name = ExtractFileName(form->CurrentFileName());
    const std::vector<std::string> listed = ExportTo(pics);
    EXPECT_EQ(listed, (std::vector<std::string>{"Impossible de copier " + logo + " sur lui-même !!", name}))
        << ShownTexts();
    EXPECT_TRUE(FileExists(pics + name));
}

// Every command of the main window's menus that writes a file the operator
// names (found by its mark: Save, Save As, Export Files ...), pointed at a
// folder that holds files of the names it would write: with No to every
// question nothing there changes, and the open message's saved file is
// written by Save alone, never with a question left out.
TEST_F(ExportFilesTest, EveryWritingCommandAsksBeforeReplacingAndWithNoChangesNothing) {
    const std::string out = SavedMessageBesideTakenNames({"mine.S8B", "taken.S8B", "taken"});
    ASSERT_FALSE(HasFailure());
    int commands = 0;
    for (QAction* action : winkit_test::WritingCommands(form->menuBar())) {
        SCOPED_TRACE(action->text().toStdString());
        ++commands;
        Type("B");  // edits not saved
        const bool save = action->objectName() == "Save1";
        fixture.questions.clear();
        fixture.dialogs.clear();
        for (int i = 0; i < 4; ++i) fixture.fileNames.push_back(out + "taken");
        // The question before replacing a message is answered No.
        ExportIntoOthersRefused(out, false);
        // Every folder under the test's root, but the program's own files.
        const TTreeSnapshot tree(fixture.folder);
        action->trigger();
        QApplication::processEvents();
        fixture.fileNames.clear();
        std::vector<std::string> asked;
        for (const TShownMessage& q : fixture.questions) asked.push_back(q.text);
        for (const std::string& d : fixture.dialogs)
            if (d != "ExportFileForm") asked.push_back(d);
        // Save writes the open message's own file, and nothing else.
        std::set<std::string> own = ProgramsOwnFiles();
        if (save) own.insert("msgs/mine.S8B");
        EXPECT_TRUE(tree.Changed(own).empty()) << ::testing::PrintToString(tree.Changed(own));
        if (!save) {
            EXPECT_FALSE(asked.empty()) << "nothing was asked. " << ShownTexts();
        }
    }
    EXPECT_GE(commands, 3) << "Save, Save As and Export Files";
}

// Every command of the main window, whatever its name (its menus, its tool
// bars, its shortcuts), with the file dialog answering a file that exists,
// every question answered No and every dialog cancelled (the export's given
// the folder): no file is written or removed without a question. Save
// alone writes the open message's own file.
TEST_F(ExportFilesTest, NoCommandWritesOrRemovesAFileWithoutAQuestion) {
    const std::string out = SavedMessageBesideTakenNames({"mine.S8B", "taken.S8B", "taken", "taken.txt", "taken.TXT"});
    ASSERT_FALSE(HasFailure());
    // Left out, each with its reason.
    const std::map<QString, QString> left = CommandsLeavingTheComposer();
    const std::vector<QAction*> commands = winkit_test::EveryCommand(form.get(), left);
    ASSERT_GT(commands.size(), 20u);
    for (QAction* action : commands) {
        if (!action->isEnabled()) continue;
        SCOPED_TRACE(action->objectName().toStdString() + " " + action->text().toStdString());
        Type("B");  // edits not saved
        fixture.questions.clear();
        fixture.answers.clear();
        for (int i = 0; i < 4; ++i) fixture.fileNames.push_back(out + "taken");
        ExportIntoOthersRefused(out, true);
        const TFolderSnapshot outFolder(out), ownFolder(fixture.folder + "msgs/");
        // Every folder under the test's root, but the program's own files.
        const TTreeSnapshot tree(fixture.folder);
        action->trigger();
        QApplication::processEvents();
        fixture.fileNames.clear();
        EXPECT_TRUE(outFolder.Changed().empty()) << "written without a question: "
                                                 << ::testing::PrintToString(outFolder.Changed());
        std::set<std::string> own = ProgramsOwnFiles();
        if (action->objectName() == "Save1") own.insert("msgs/mine.S8B");
        EXPECT_TRUE(tree.Changed(own).empty()) << "written without a question: "
                                               << ::testing::PrintToString(tree.Changed(own));
        if (action->objectName() != "Save1") {
            EXPECT_TRUE(ownFolder.Changed().empty()) << "written without a question: "
                                                     << ::testing::PrintToString(ownFolder.Changed());
        }
        if (!form->isVisible()) form->show();
    }
}

// Opening a message whose background picture is still where it was keeps
// that picture, even with another picture of its name beside the message;
// a message moved with its files (the picture gone from its old place)
// finds it beside itself.
TEST_F(ExportFilesTest, OpeningAMessageNeverSwapsItsBackgroundForAnotherOfTheSameName) {
    Start();
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
    const std::string back = fixture.folder + "pics/dessin.CX4";
    const std::string other = fixture.folder + "msgs/dessin.CX4";
    WritePicture(back, 1);
    WritePicture(other, 2);
    fixture.answers = {TReportAnswer::No};  // Save's question: keep the background's own file
    const std::string own = SaveWithBackground(back);
    ASSERT_EQ(MessageDocument().backLogos.Name(0), back);
    fixture.fileNames.push_back(own);
    Trigger("Open1");
    EXPECT_EQ(MessageDocument().backLogos.Name(0), back);
    static_cast<void>(DeleteFile(back));
    fixture.fileNames.push_back(own);
    Trigger("Open1");
    EXPECT_EQ(MessageDocument().backLogos.Name(0), other);
}

// A background video that is nowhere to be found is named at the end of
// the export, in place of "Done!".
TEST_F(ExportFilesTest, ABackgroundVideoThatCannotBeExportedIsNamed) {
    const std::string video = TVideoSamples::Shared().Make("gone.avi", 80, 16, 10, 1, "-c:v mpeg2video");
    ASSERT_FALSE(video.empty()) << "ffmpeg made no sample video";
    Start();
    EXPECT_TRUE(ForceDirectories(fixture.folder + "videos"));
    const std::string kept = fixture.folder + "videos/GONE.AVI";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(video), QString::fromStdString(kept)));
    Type("A");
    EMessageDocument& doc = MessageDocument();
    EFrame* frame = doc.frames[0].get();
    frame->backLogo = doc.backLogos.AddFile(kept);
    frame->firstPicture = 0;
    frame->lastPicture = 0;
    ASSERT_GT(frame->BackLogoFrameCount(), 0);
    static_cast<void>(DeleteFile(kept));
    const std::string out = fixture.folder + "out/";
    ExportTo(out);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_NE(fixture.messages.back().text.find(kept), std::string::npos) << fixture.messages.back().text;
    for (const TShownMessage& m : fixture.messages) EXPECT_NE(m.text, "Done!");
}

// A picture the export copied but could not then put in the exported
// message's container (it turned into a folder under its name while the
// export went on) is named among the files the message went without, in
// place of "Done!".
TEST_F(ExportFilesTest, APictureTheExportCouldNotCarryIsNamed) {
    Start();
    SavedAsMine();
    // An animation of two steps: the first's picture is found by its
    // folder and base name only (its own file is gone, and the message
    // does not carry it), the second's is nowhere.
    EXPECT_TRUE(ForceDirectories(fixture.folder + "alt"));
    const std::string step = fixture.folder + "pics/STEP.CXT", gone = fixture.folder + "pics/GONE.CXT";
    WritePicture(fixture.folder + "alt/STEP.CX4");
    auto animation = std::make_unique<ANIMA>();
    for (const std::string& path : {step, gone}) {
        CAN can;
        can.path = path;
        can.folder = fixture.folder + "alt";
        can.baseName = ExtractBaseName(path);
        can.firstPicture = can.lastPicture = 1;
        ASSERT_GE(animation->AddStep(can), 0);
    }
    EMessageDocument& doc = MessageDocument();
    ASSERT_GE(doc.animations.Add(std::move(animation)), 0);
    // The box that says the second is nowhere comes after the first was
    // copied and before the exported message takes it in: the copy turns
    // into a folder then.
    const std::string out = fixture.folder + "out/";
    SetReportHandler([this, out](const std::string& text, const std::string& caption, TReportIcon icon) {
        fixture.messages.push_back({text, caption, icon});
        if (text.find("GONE") != std::string::npos && FileExists(out + "STEP.CX4")) {
            std::filesystem::remove(out + "STEP.CX4");
            std::filesystem::create_directory(out + "STEP.CX4");
        }
    });
    ExportTo(out);
    ASSERT_TRUE(DirectoryExists(out + "STEP.CX4")) << "the copy was not turned into a folder: " << ShownTexts();
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_NE(fixture.messages.back().text.find(step), std::string::npos) << ShownTexts();
    for (const TShownMessage& m : fixture.messages) EXPECT_NE(m.text, "Done!");
}

// An animation kept in a file of its own goes to the sign as that file,
// so the export takes it too (from the one list of a message's files); one
// found nowhere is named.
TEST_F(ExportFilesTest, AnAnimationKeptInItsOwnFileIsExportedOrNamed) {
    Start();
    Type("A");
    EXPECT_TRUE(ForceDirectories(fixture.folder + "anims"));
    const std::string kept = fixture.folder + "anims/WAVE.ANI";
    WriteFileAtomic(kept, std::vector<uint8_t>(32, 7));
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "found" : "found nowhere");
        auto anim = std::make_unique<ANIMA>();
        anim->tag = kAnimaExternalTag;
        anim->fileName = there ? kept : fixture.folder + "anims/GONE.ANI";
        const int slot = MessageDocument().animations.Add(std::move(anim));
        ASSERT_GE(slot, 0);
        fixture.messages.clear();
        const std::string out = fixture.folder + (there ? "out/" : "out2/");
        const std::vector<std::string> listed = ExportTo(out);
        ASSERT_FALSE(fixture.messages.empty());
        if (there) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), "WAVE.ANI"), listed.end());
            EXPECT_EQ(ReadWholeFile(out + "WAVE.ANI"), ReadWholeFile(kept));
            EXPECT_EQ(fixture.messages.back().text, "Done!");
        } else {
            EXPECT_NE(fixture.messages.back().text.find("GONE.ANI"), std::string::npos) << fixture.messages.back().text;
        }
        MessageDocument().animations.Delete(slot);
    }
}

// After Export Files the status line says what became of the export, in
// place of what an earlier send said, in the program's language: done,
// cancelled (the operator keeps the file already there) or not complete
// (a failure); closing the window without an export leaves it as it was.
TEST_F(ExportFilesTest, TheStatusLineSaysWhatBecameOfTheExport) {
    Start();
    Type("A");
    const std::string out = fixture.folder + "out/";
    const std::string earlier = "10:00:00  Message successfully sent!";
    const auto status = [this] { return form->Sending().sendStatus->text().toStdString(); };
    form->Sending().sendStatus->setText(QString::fromStdString(earlier));
    SetModalHook([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    Trigger("ExportFiles1");
    EXPECT_EQ(status(), earlier);

    const std::string taken = out + ExtractFileName(form->CurrentFileName());
    struct Row {
        const char* what;
        bool french;
        std::deque<TReportAnswer> answers;
        bool takenByAFolder;  // the message file cannot be written
        const char* status;
    };
    const Row rows[] = {
        {"exported", false, {}, false, "  Message exported."},
        {"No to the replace question", false, {TReportAnswer::No}, false, "  Export cancelled."},
        {"No, in French", true, {TReportAnswer::No}, false, "  Exportation annulée."},
        {"the message file cannot be written", false, {}, true, "  Export not complete."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.french)
            ASSERT_TRUE(InstallLanguage("FRENCH"));
        else
            EXPECT_TRUE(InstallLanguage("ENGLISH"));
        if (row.takenByAFolder) {
            static_cast<void>(DeleteFile(taken));
            EXPECT_TRUE(ForceDirectories(taken + "/inside"));
        }
        form->Sending().sendStatus->setText(QString::fromStdString(earlier));
        fixture.answers = row.answers;
        fixture.questions.clear();
        ExportTo(out);
        EXPECT_EQ(fixture.questions.size(), row.answers.size());
        EXPECT_NE(status().find(row.status), std::string::npos) << status();
        EXPECT_EQ(status().find("10:00:00"), std::string::npos) << status();
    }
}

// A message file that cannot be written ends the export with the error
// shown, the list of what was copied, and the normal cursor.
TEST_F(ExportFilesTest, AMessageFileThatCannotBeWrittenIsShownAndTheCursorComesBack) {
    Start();
    Type("A");
    const std::string out = fixture.folder + "out/";
    // The message file's name is taken by a folder.
    EXPECT_TRUE(ForceDirectories(out + ExtractFileName(form->CurrentFileName()) + "/inside"));
    ExportTo(out);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_NE(fixture.messages.back().text, "Done!");
}

// A message whose external-font list names a file outside the font folder
// ("../" and the like, as a foreign message may): the export takes its fonts
// from the one list of the message's files, by their bare names in the font
// folder, so the file named is not copied and the font is named as missing;
// the exported message names the font by its bare name. A font that is
// there is copied with its permissions (an owner-only file stays so).
TEST_F(ExportFilesTest, FontsGoByTheirBareNamesInTheFontFolderAndKeepTheirPermissions) {
    Start();
    const std::string fontFolder = form->Data().extFontFolder;
    const std::string font = FontOfTheMessage("BIGFONT1.PTN");
    ASSERT_EQ(::chmod(font.c_str(), 0600), 0);
    // The file a foreign name leads to, in a folder beside the font folder
    // (the name as long as the font's).
    EXPECT_TRUE(ForceDirectories(fixture.folder + "sec"));
    WriteFileAtomic(fixture.folder + "sec/S.PTN", "secret", 6, 0600);
    const std::string own = SavedAsMine();

    // Exported as it is: the font goes, owner-only as it was.
    const std::string out = fixture.folder + "out/";
    std::vector<std::string> listed = ExportTo(out);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "BIGFONT1.PTN"), listed.end());
    struct stat st {};
    ASSERT_EQ(::stat((out + "BIGFONT1.PTN").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The same message naming the file beside the font folder.
    std::vector<uint8_t> bytes = ReadWholeFile(own);
    const std::string named = std::string("\x0C\x00", 2) + "BIGFONT1.PTN",
                      foreign = std::string("\x0C\x00", 2) + "../sec/S.PTN";
    const auto at = std::search(bytes.begin(), bytes.end(), named.begin(), named.end());
    ASSERT_NE(at, bytes.end());
    std::copy(foreign.begin(), foreign.end(), at);
    WriteFileAtomic(own, bytes);
    fixture.fileNames.push_back(own);
    Trigger("Open1");
    ASSERT_EQ(form->CurrentFileName(), own);
    fixture.messages.clear();
    const std::string out2 = fixture.folder + "out2/";
    listed = ExportTo(out2);
    EXPECT_FALSE(FileExists(out2 + "S.PTN"));
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "S.PTN"), listed.end());
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_NE(fixture.messages.back().text.find(fontFolder + "S.PTN"), std::string::npos)
        << fixture.messages.back().text;
    EXPECT_FALSE(FileExists(out2 + "mine.S8B"));
    // The message written again names the font by its bare name.
    const std::string again = fixture.folder + "msgs/again.S8B";
    fixture.fileNames.push_back(again);
    Trigger("SaveAs1");
    const std::vector<uint8_t> written = ReadWholeFile(again);
    const std::string leads = "../sec/S.PTN", bare = std::string("\x05\x00", 2) + "S.PTN";
    EXPECT_EQ(std::search(written.begin(), written.end(), leads.begin(), leads.end()), written.end());
    EXPECT_NE(std::search(written.begin(), written.end(), bare.begin(), bare.end()), written.end());
}

// Every command that writes a message file (Export Files, and any added
// later, found by its mark) writes it whole, in whatever folder under the
// test's root it wrote it: each file the written message's list names (its
// font, its animation file) lies beside it. Save and Save As write the open message itself, which names its
// files where they are.
TEST_F(ExportFilesTest, EveryCommandThatWritesAMessageWritesEveryFileOfItsList) {
    Start();
    FontOfTheMessage("BIG.PTN");
    EXPECT_TRUE(ForceDirectories(fixture.folder + "anims"));
    const std::string wave = fixture.folder + "anims/WAVE.ANI";
    WriteFileAtomic(wave, std::vector<uint8_t>(32, 7));
    auto anim = std::make_unique<ANIMA>();
    anim->tag = kAnimaExternalTag;
    anim->fileName = wave;
    ASSERT_GE(MessageDocument().animations.Add(std::move(anim)), 0);
    SavedAsMine();
    ASSERT_FALSE(HasFailure());
    int wrote = 0, folder = 0;
    for (QAction* action : winkit_test::WritingCommands(form->menuBar())) {
        if (action->objectName() == "Save1" || action->objectName() == "SaveAs1") continue;
        SCOPED_TRACE(action->text().toStdString());
        const std::string out = fixture.folder + "whole" + std::to_string(++folder) + "/";
        EXPECT_TRUE(ForceDirectories(out));
        fixture.answers = {TReportAnswer::Yes, TReportAnswer::Yes, TReportAnswer::Yes, TReportAnswer::Yes};
        for (int i = 0; i < 4; ++i) fixture.fileNames.push_back(out + "copy.S8B");
        ExportIntoOthersRefused(out, true);
        // Whatever folder under the test's root the command wrote into.
        const TTreeSnapshot tree(fixture.folder);
        action->trigger();
        QApplication::processEvents();
        fixture.fileNames.clear();
        for (const std::string& name : tree.Changed(ProgramsOwnFiles()))
            wrote += winkit_test::ExpectCarriedFileWhole(fixture.folder + name) ? 1 : 0;
    }
    EXPECT_GE(wrote, 1) << "Export Files writes the message";
}

}  // namespace

// On a French desktop every writing command of the menus (found by its
// mark with the program in French), pointed at a folder that holds files
// of the names it would write, asks in the program's boxes in French: the
// question and its caption, and no other text of the write road is left
// in English.
TEST_F(ExportFilesTest, EveryWritingCommandAsksInFrench) {
    Start();
    EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
    Type("A");
    const std::string own = fixture.folder + "msgs/mine.S8B";
    fixture.fileNames.push_back(own);
    Trigger("SaveAs1");
    ASSERT_EQ(form->CurrentFileName(), own);
    const std::string out = fixture.folder + "out/";
    EXPECT_TRUE(ForceDirectories(out));
    for (const char* name : {"mine.S8B", "taken.S8B", "taken"}) WriteFileAtomic(out + name, std::vector<uint8_t>{'t'});
    ASSERT_TRUE(InstallLanguage("FRENCH"));
    // The menus take their French texts.
    QApplication::processEvents();
    const std::vector<QAction*> commands = winkit_test::WritingCommands(form->menuBar());
    struct TBackToEnglish {
        ~TBackToEnglish() { EXPECT_TRUE(InstallLanguage("ENGLISH")); }
    } back;
    InstallMessageBoxes(form.get());
    QStringList asked;
    for (QAction* action : commands) {
        SCOPED_TRACE(action->text().toStdString());
        Type("B");
        for (int i = 0; i < 4; ++i) fixture.fileNames.push_back(out + "taken");
        // The export's window is given the folder; any other is closed.
        SetModalHook([&](QDialog& dialog) {
            if (auto* form = dynamic_cast<TExportFileForm*>(&dialog)) {
                form->DirEdit->setText(QString::fromStdString(out));
                form->BitBtn1->click();
                return static_cast<int>(QDialog::Accepted);
            }
            return static_cast<int>(QDialog::Rejected);
        });
        const winkit_test::TShownBoxes shown;
        action->trigger();
        QApplication::processEvents();
        fixture.fileNames.clear();
        for (const QString& box : shown.boxes)
            EXPECT_FALSE(winkit_test::ShowsTheWriteRoadsEnglish(box)) << box.toStdString();
        asked << shown.boxes;
    }
    EXPECT_GE(commands.size(), 3u) << "Save, Save As and Export Files";
    EXPECT_TRUE(asked.join('\n').contains(QString::fromUtf8("Avertissement|") + QString::fromStdString(out + "mine.S8B")))
        << asked.join('\n').toStdString();
}
