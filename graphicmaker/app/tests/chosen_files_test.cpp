// The files the user names are the files read and written: Save As keeps a
// picture readable under the name it gets, a chosen picture file is read
// where it lies or refused, and International Text takes only the picture
// of its own run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QLockFile>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "graphic_fixture.h"
#include "graphicmaker/app/import_image_form.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/image_files.h"
#include "graphicmaker/tools/logo_select_form.h"
#include "graphicmaker/tools/mark_option_frame.h"
#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/tool_hooks.h"

namespace {

void Command(TMainForm& form, const char* name) {
    QAction* action = form.Action(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
}

constexpr int32_t kModes[] = {2, 4, 9, 100, 249, 251, 252, 253, 254, 255};

bool Mentions(const std::vector<std::string>& messages, const std::string& text) {
    for (const std::string& m : messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

// Every colour mode, Save As under each picture extension of the other
// modes: the document reopens with the pixels it was drawn with.
TEST(ChosenFiles, SaveAsUnderAnotherModesExtensionReadsBackAsDrawn) {
    std::set<std::string> extensions{"CXY4"};
    for (int32_t mode : kModes) extensions.insert(gm::ImageFileExtension(mode));
    for (int32_t mode : kModes) {
        TGraphicFixture f(mode);
        TMainForm& form = f.Open();
        const std::string own = gm::ImageFileExtension(mode);
        for (const std::string& ext : extensions) {
            if (ext == own) continue;
            SCOPED_TRACE("mode " + std::to_string(mode) + " typed ." + ext);
            // Four pixels in colours of the mode's palette, spread over it.
            // The true-colour mode holds any colour: a few of them.
            const std::vector<uint32_t> palette = mode == gm::kModeTrueColour
                                                      ? std::vector<uint32_t>{0x102030, 0x405060, 0xA0B0C0, 0xFFFFFF}
                                                      : f.Data().Palette32;
            ASSERT_GE(palette.size(), 2u);
            TBitmap32& picture = f.Frames().Item(0)->Bitmap();
            std::vector<uint32_t> drawn;
            for (int x = 0; x < 4; ++x) {
                const uint32_t colour = 0xFF000000u | palette[(palette.size() - 1) * size_t(x + 1) / 4];
                picture.SetPixel(x, 0, colour);
                drawn.push_back(colour & 0xFFFFFFu);
            }
            f.Data().ImageModified = true;
            const std::string typed = f.folder + "wrong_" + ext + "." + ext;
            f.messages.clear();
            f.fileNames.push_back(QString::fromStdString(typed));
            Command(form, "SaveAs1");
            ASSERT_FALSE(f.Data().ImageModified) << ::testing::PrintToString(f.messages);
            const std::string saved = f.Data().DocumentName;
            // Every file the save left reads back as drawn, or not at all.
            for (const std::string& path : {saved, typed}) {
                if (!FileExists(path)) continue;
                f.messages.clear();
                f.fileNames.push_back(QString::fromStdString(path));
                Command(form, "Open1");
                if (!f.messages.empty()) {
                    EXPECT_NE(path, saved) << "the saved file is refused: " << f.messages[0];
                    EXPECT_TRUE(Mentions(f.messages, path)) << f.messages[0];
                    continue;
                }
                ASSERT_GE(f.Frames().Count(), 1) << path;
                const TBitmap32& read = f.Frames().Item(0)->Bitmap();
                std::vector<uint32_t> back;
                for (int x = 0; x < 4; ++x) back.push_back(read.Pixel(x, 0) & 0xFFFFFFu);
                EXPECT_EQ(back, drawn) << path;
            }
            EXPECT_TRUE(FileExists(saved));
        }
    }
}

// A picture file chosen with its folder, where it is a FIFO, a folder or
// missing, while the working folder holds a good file of that name: every
// reader refuses naming the chosen path and reads nothing else.
TEST(ChosenFiles, AChosenPictureIsReadWhereItLiesOrRefused) {
    struct TReader {
        const char* name;
        // Reads the chosen file; true when the working folder's pictures
        // were taken in.
        std::function<bool(TGraphicFixture&, const std::string&)> read;
    };
    const std::vector<TReader> readers{
        {"Import's browse button",
         [](TGraphicFixture& f, const std::string& chosen) {
             bool shown = false;
             f.fileNames.push_back(QString::fromStdString(chosen));
             f.modalSteps.push_back([&f, &shown](QDialog&) {
                 TImportImageForm& dialog = f.form->ImportImageForm();
                 dialog.findChild<QAbstractButton*>("SpeedButton1")->click();
                 shown = !dialog.Preview().isNull();
                 return int(QDialog::Rejected);
             });
             Command(*f.form, "Import1");
             return shown;
         }},
        {"the stamp file button",
         [](TGraphicFixture& f, const std::string& chosen) {
             f.form->SelectTool(TMainForm::btnMark);
             gm::SetToolOpenFileHook([chosen](const QString&, const QString&) { return QString::fromStdString(chosen); });
             f.form->MarkOptionFrame()->LoadMarkFileBtn()->click();
             gm::SetToolOpenFileHook(nullptr);
             auto* stamp = static_cast<gm::MarkTool*>(f.form->Tool(TMainForm::btnMark));
             return !stamp->Stamps.empty();
         }},
        {"the logo picker's file button",
         [](TGraphicFixture& f, const std::string& chosen) {
             gm::SetToolOpenFileHook([chosen](const QString&, const QString&) { return QString::fromStdString(chosen); });
             TLogoSelectForm& picker = f.form->LogoSelectForm();
             picker.findChild<QAbstractButton*>("BitBtn3")->click();
             gm::SetToolOpenFileHook(nullptr);
             return picker.FrameCount() > 0;
         }},
    };
    struct TPlace {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<TPlace> places{
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"missing file", [](const std::string&) {}},
    };
    for (const TReader& reader : readers) {
        for (const TPlace& place : places) {
            SCOPED_TRACE(std::string(reader.name) + ", " + place.name);
            TGraphicFixture f;
            TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("SYSTEM", "ImportEnabled", true);
            f.Open();
            // The working folder's good picture of the chosen name.
            gm::ZolImageList good;
            good.AddNew(4, 4);
            good.Item(0)->Bitmap().SetPixel(1, 1, 0xFFFF0038);
            gm::SaveFourColourFile(f.folder + "pic.CX4", good);
            const std::string dmg = f.folder + "dmg/";
            std::filesystem::create_directory(dmg);
            const std::string chosen = dmg + "pic.CX4";
            place.make(chosen);
            f.messages.clear();
            EXPECT_FALSE(reader.read(f, chosen)) << "the working folder's file was read";
            EXPECT_TRUE(Mentions(f.messages, chosen)) << ::testing::PrintToString(f.messages);
            EXPECT_FALSE(Mentions(f.messages, f.folder + "pic.CX4")) << ::testing::PrintToString(f.messages);
        }
    }
}

// International Text with an earlier run's picture in the folder: no
// program, or a program that leaves no picture, says so and inserts none.
TEST(ChosenFiles, InternationalTextWithoutAPictureOfItsRunSaysSoAndInsertsNone) {
    struct TCase {
        const char* name;
        const char* script;
        const char* said;
    };
    const TCase cases[] = {
        {"no program", "", "worldtyper.exe was not found"},
        {"a program that writes nothing", "#!/bin/sh\nexit 0\n", "left no picture"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicFixture f;
        TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("LANGUAGE", "INTERNATIONAL", true);
        InstallTextProgram(f, c.script);
        QImage stale(20, 10, QImage::Format_RGB32);
        stale.fill(Qt::red);
        ASSERT_TRUE(stale.save(QString::fromStdString(f.folder + "_IMGSAVE.bmp")));
        TMainForm& form = f.Open();
        f.messages.clear();
        Command(form, "InternationalText1");
        qunsetenv("SIGN_REGISTRY_FILE");
        EXPECT_EQ(f.Frames().Count(), 1);
        EXPECT_FALSE(f.Data().ImageModified);
        ASSERT_EQ(f.messages.size(), 1u) << ::testing::PrintToString(f.messages);
        EXPECT_NE(f.messages[0].find(c.said), std::string::npos) << f.messages[0];
    }
}

// A second graphic creator of the folder does not run the program while
// the first one's run holds the folder's picture.
TEST(ChosenFiles, InternationalTextRunsOneProgramAFolder) {
    TGraphicFixture f;
    TIniFile(f.folder + "GRAPHICMAKER.INI").WriteBool("LANGUAGE", "INTERNATIONAL", true);
    InstallTextProgram(f, "#!/bin/sh\ncd \"$(dirname \"$0\")\"\ntouch ran\n");
    // The lock another live program of the folder holds.
    QLockFile other(QString::fromStdString(f.folder + "_IMGSAVE.lock"));
    ASSERT_TRUE(other.tryLock(0));
    TMainForm& form = f.Open();
    f.messages.clear();
    Command(form, "InternationalText1");
    qunsetenv("SIGN_REGISTRY_FILE");
    EXPECT_FALSE(FileExists(f.folder + "ran"));
    EXPECT_EQ(f.Frames().Count(), 1);
    ASSERT_EQ(f.messages.size(), 1u) << ::testing::PrintToString(f.messages);
    EXPECT_NE(f.messages[0].find("already running"), std::string::npos) << f.messages[0];
}

}  // namespace
