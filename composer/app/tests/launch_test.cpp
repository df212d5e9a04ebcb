// Every launcher of the composer in the installed layout: the programs in
// one folder (stand-ins that record how they were started), the program
// folder in another. Each program must be the one beside the composer,
// started in the program folder; one that is missing is reported.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/ini_file.h"
#include "base/program_files.h"
#include "composer/app/format_commands.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_send.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/text/tool_panel.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/program_data.h"

namespace {

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real starter: every launch starts a stand-in.
        ProgramStarter() = savedStarter_;
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
        TFormatCommands::SetRunAndWaitHook(nullptr);
    }
    void Trigger(const char* name) {
        QAction* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
    std::string Started(const std::string& name, const std::vector<std::string>& args = {}) const {
        return TStubPrograms::Line(name, fixture.folder, args);
    }

    TProgramStarter savedStarter_ = ProgramStarter();
    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};

TEST_F(LaunchTest, TheMenusStartTheProgramsBesideTheComposerInItsProgramFolder) {
    // The File menu's graphic creator, scheduler and font editor, and the
    // Fonts menu's font editor.
    Trigger("PelkGraphicCreator1");
    Trigger("Pelk1");
    Trigger("PelkFontEditor1");
    Trigger("Fonteditor1");
    const std::vector<std::string> started = fixture.programs.Started(4);
    ASSERT_EQ(started.size(), 4u);
    std::vector<std::string> sorted = started;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{Started("glyphbench"), Started("glyphbench"), Started("graphicmaker"),
                                                 Started("signscheduler")}));
    EXPECT_TRUE(fixture.messages.empty());
    // What the graphic creator reads from the program folder it is started
    // in: language, import switch, and the colour mode.
    TIniFile ini(fixture.folder + "GRAPHICMAKER.INI");
    EXPECT_EQ(ini.ReadString("SYSTEM", "LANGUAGE", ""), "ENGLISH");
    EXPECT_TRUE(ini.ReadBool("SYSTEM", "ImportEnabled", false));
    EXPECT_TRUE(FileExists(fixture.folder + "graphicmaker.dat"));
}

TEST_F(LaunchTest, EditImportedFontWaitsForTheFontEditorBesideTheComposer) {
    const std::string font = form->Data().extFontFolder + "B.PTN";
    std::filesystem::copy_file(std::string(SIGN_RESOURCE_DIR) + "FONT1.PTN", font);
    TToolPanel& panel = form->FormatCommands().ToolPanel();
    panel.BuildFontList();
    ASSERT_EQ(panel.FontNameList().size(), 1u);
    SetModalHook([](QDialog& dialog) {
        dialog.findChild<QPushButton*>("Button1")->click();
        return dialog.result();
    });
    form->FormatCommands().EditImportedFont1Click();
    const std::vector<std::string> started = fixture.programs.Started(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], Started("glyphbench", {font}));
}

// The preview program gets the path of the message's ".S99" file exactly as
// the file is named (the folder's and the file's case kept), and Browse File
// starts at the cell's file, or in the program folder on an empty cell.
TEST_F(LaunchTest, TheScheduleEditorsPreviewStartsThePreviewProgramBesideTheComposer) {
    std::ofstream(fixture.folder + "Hello.N99") << "message";
    std::ofstream(fixture.folder + "Hello.S99") << "message";
    std::vector<std::string> starts;
    OpenFileChooser() = [&](QWidget*, const QString&, const QString&, const QString& start) {
        starts.push_back(start.toStdString());
        return fixture.folder + "Hello.N99";
    };
    ProgramData().SignIdList = "0";
    TScheduleEditForm editor(*form->Data().sendLink);
    editor.ScheduleGrid->setCurrentCell(2, 14);
    editor.BrowseButtonClick();
    editor.BrowseButtonClick();
    editor.SpeedButton4Click();
    OpenFileChooser() = nullptr;
    EXPECT_EQ(starts, (std::vector<std::string>{fixture.folder, fixture.folder + "Hello.N99"}));
    const std::vector<std::string> started = fixture.programs.Started(1);
    ASSERT_EQ(started.size(), 1u) << (fixture.messages.empty() ? "" : fixture.messages[0].text);
    EXPECT_EQ(started[0].substr(0, started[0].rfind('|')), Started("signviewer"));
    EXPECT_EQ(started[0].substr(started[0].rfind('|') + 1), fixture.folder + "Hello.S99");
}

TEST_F(LaunchTest, AProgramFoundNowhereIsReported) {
    std::filesystem::remove(fixture.programs.Program("glyphbench"));
    std::filesystem::remove(fixture.programs.Program("graphicmaker"));
    const char* savedPath = std::getenv("PATH");
    const std::string path = savedPath ? savedPath : "";
    setenv("PATH", "/nonexistent", 1);
    Trigger("Fonteditor1");
    Trigger("PelkGraphicCreator1");
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(fixture.messages.size(), 2u);
    EXPECT_EQ(fixture.messages[0].text, SiblingProgramMissingText("glyphbench"));
    EXPECT_EQ(fixture.messages[1].text, SiblingProgramMissingText("graphicmaker"));
    EXPECT_EQ(fixture.messages[0].icon, TReportIcon::Error);
}

}  // namespace
