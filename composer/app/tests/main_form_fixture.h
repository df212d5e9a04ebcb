#pragma once
// The main window of the composer's own program folder, started and
// driven as an operator drives it, for the main window's tests.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/ini_file.h"
#include "base/registry.h"
#include "composer/signdialogs/gvar_edit_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/settings/about_box.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/graphic_frame_editor.h"
#include "composer/app/main_form.h"
#include "composer/settings/overwrite_query_form.h"
#include "composer/settings/query_save_form.h"
#include "composer/settings/reconst.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/undo_manager.h"
#include "composer/testsupport/composer_fixture.h"
#include "composer/frames/edit_tools.h"
#include "composer/app/format_commands.h"
#include "composer/settings/ui_hooks.h"
#include "composer/frames/logo_select_form.h"
#include "composer/text/tool_panel.h"
#include "composer/app/media_menu.h"
#include "composer/frames/frame_pickers.h"
#include "preview/media_browse_form.h"
#include "base/stream.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/message_document.h"
#include "model/message_file.h"

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MainFormTest : public ::testing::Test {
protected:
    void Start(const std::string& commandLineFile = "") {
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        options.commandLineFile = commandLineFile;
        form = std::make_unique<TMainForm1>(options);
        // A held timer runs no tick by itself, however long the start takes:
        // the test calls its ticks.
        if (holdTimer1) form->findChild<QTimer*>("Timer1")->stop();
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    // Set before Start: the main window's timer is stopped as soon as the
    // window is made.
    bool holdTimer1 = false;
    void TearDown() override {
        if (form) {
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
        EXPECT_TRUE(InstallLanguage("ENGLISH"));
    }
    void Trigger(const char* name) {
        QAction* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
    EFrameControl* Current() { return form->FrameControl(EditorState().CurrentIndex()); }
    // A picture file "BLOCK.CX4" in the program folder: one 8 x 8 picture.
    std::string WriteBlockPicture() {
        TMemoryStream s;
        std::vector<uint32_t> values(static_cast<size_t>(8 * 8), 3);
        WriteImageFile(s, kImagePlanes2Scrambled, {{"BLOCK", 8, 8, values}});
        const std::string path = fixture.folder + "BLOCK.CX4";
        s.SaveToFile(path);
        return path;
    }
    // An imported font "B.PTN" in the window's font list, and every dialog
    // answered with its OK button ("Button1"), as Edit Imported Font asks:
    // the font's path.
    std::string ImportFontForEditing() {
        const std::string font = form->Data().extFontFolder + "B.PTN";
        std::filesystem::create_directories(form->Data().extFontFolder);
        std::filesystem::copy_file(std::string(SIGN_RESOURCE_DIR) + "FONT1.PTN", font);
        form->FormatCommands().ToolPanel().BuildFontList();
        SetModalHook([](QDialog& dialog) {
            if (auto* ok = dialog.findChild<QPushButton*>("Button1")) ok->click();
            return dialog.result();
        });
        return font;
    }
    void TypeText(const char* text) {
        EFrameControl* control = Current();
        control->setFocus();
        QTest::keyClicks(control, text);
    }
    // Saves the new message under the path and opens that file again.
    void SaveAndOpenAgain(const std::string& path) {
        fixture.fileNames.push_back(path);
        Trigger("Save1");
        fixture.fileNames.push_back(path);
        Trigger("Open1");
    }
    std::string LineText(int frame, int line) {
        EWorkBuffer g;
        EFrame* f = MessageDocument().frames[static_cast<size_t>(frame)].get();
        if (f == EditorState().CurrentFrame()) EditorState().Compile();
        g.currentFrame = f;
        f->message.ToWorkBuffer(g);
        std::string s;
        for (int i = 0; i < g.count[static_cast<size_t>(line)]; ++i)
            s += static_cast<char>(g.cells[static_cast<size_t>(line)][static_cast<size_t>(i)].code);
        return s;
    }

    // The message as the undo files keep it: every frame, the logo table,
    // the animations and the background logos.
    std::vector<uint8_t> Snapshot() {
        EditorState().Compile();
        EMessageDocument& doc = MessageDocument();
        TMemoryStream s;
        s.WriteI32(static_cast<int32_t>(doc.frames.size()));
        for (const auto& frame : doc.frames) frame->SaveToStream(s);
        doc.logos.SaveToStream(s);
        doc.animations.SaveToStream(s);
        doc.backLogos.SaveToStream(s);
        return s.Bytes();
    }
    // X on the main window: true when the save question came (answered
    // with Cancel, so that the window stays).
    bool CloseAsks() {
        const size_t before = fixture.dialogs.size();
        form->close();
        QApplication::processEvents();
        const bool asked = std::count(fixture.dialogs.begin() + static_cast<std::ptrdiff_t>(before),
                                      fixture.dialogs.end(), std::string("QuerySaveForm")) == 1;
        EXPECT_TRUE(form->isVisible()) << "Cancel keeps the window";
        return asked;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
};
