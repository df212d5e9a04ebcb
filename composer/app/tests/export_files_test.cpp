// File > Export Files puts every file it lists into the folder, and the
// exported message names the files beside it, whether the folder is the
// current one the window proposes or another.
#include "composer/app/tests/sending_fixture.h"

#include <QDir>
#include <QFile>
#include <set>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>

#include "composer/app/export_file_form.h"
#include "model/back_logo_list.h"
#include "model/image_format.h"
#include "preview/tests/video_samples.h"

namespace {

class ExportFilesTest : public SendingTest {
protected:
    void TearDown() override {
        if (!savedCurrent.isEmpty()) QDir::setCurrent(savedCurrent);
        SendingTest::TearDown();
    }
    // Runs Export Files into the folder (the proposed one when empty) and
    // returns the lines of its list.
    std::vector<std::string> ExportTo(const std::string& folder) {
        std::vector<std::string> listed;
        SetModalHook([&listed, folder](QDialog& dialog) {
            auto& form = dynamic_cast<TExportFileForm&>(dialog);
            if (!folder.empty()) form.DirEdit->setText(QString::fromStdString(folder));
            form.BitBtn1->click();
            for (int i = 0; i < form.ListBox->count(); ++i) listed.push_back(form.ListBox->item(i)->text().toStdString());
            return static_cast<int>(QDialog::Accepted);
        });
        Trigger("ExportFiles1");
        return listed;
    }
    QString savedCurrent;
};

TEST_F(ExportFilesTest, EveryFileListedIsInTheFolderAndTheExportedMessageNamesOnlyFilesBesideIt) {
    const std::string video = TVideoSamples::Shared().Make("essai.avi", 80, 16, 10, 1, "-c:v mpeg2video");
    ASSERT_FALSE(video.empty()) << "ffmpeg made no sample video";
    Start();
    // A logo picture, a picture background and a video background, each
    // kept in a folder of its own.
    ForceDirectories(fixture.folder + "pics");
    ForceDirectories(fixture.folder + "videos");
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

    // The current folder, which the window proposes, and another one.
    const std::string current = fixture.folder + "work/";
    ForceDirectories(current);
    savedCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(current)));
    struct Row {
        const char* where;
        std::string dialogText;
        std::string folder;
    };
    const std::string proposed = QDir::currentPath().toStdString() + "/";
    const std::vector<Row> table = {{"the current folder", "", proposed},
                                    {"another folder", fixture.folder + "out", fixture.folder + "out/"}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.where);
        fixture.messages.clear();
        const std::vector<std::string> listed = ExportTo(row.dialogText);
        ASSERT_FALSE(fixture.messages.empty());
        EXPECT_EQ(fixture.messages.back().text, "Done!");
        std::set<std::string> files(listed.begin(), listed.end());
        EXPECT_EQ(files, (std::set<std::string>{"LOGO.CX4", "dessin.CX4", "H264_essai.AVI"}));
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

// A message file that cannot be written ends the export with the error
// shown, the list of what was copied, and the normal cursor.
TEST_F(ExportFilesTest, AMessageFileThatCannotBeWrittenIsShownAndTheCursorComesBack) {
    Start();
    Type("A");
    const std::string out = fixture.folder + "out/";
    // The message file's name is taken by a folder.
    ForceDirectories(out + ExtractFileName(form->CurrentFileName()) + "/inside");
    ExportTo(out);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
    EXPECT_NE(fixture.messages.back().text, "Done!");
}

}  // namespace
