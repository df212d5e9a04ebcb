#pragma once
// What the tests of the composer's sends share: the main window with the
// transfer library replaced by a recorder that looks at the program folder
// at the moment of each call, and the play-list command built by hand.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/ini_file.h"
#include "base/stream.h"
#include "composer/settings/ui_hooks.h"
#include "composer/settings/editor_state.h"
#include "composer/app/export_file_form.h"
#include "composer/app/pref_form.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/signdialogs/comport_edit_form.h"
#include "composer/signdialogs/connect_information_form.h"
#include "composer/signdialogs/direct_brightness_edit_form.h"
#include "composer/signdialogs/brightness_limiter_form.h"
#include "composer/signdialogs/schedule_brightness_form.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/schedule_reboot_form.h"
#include "composer/signdialogs/date_name_edit_form.h"
#include "composer/app/format_commands.h"
#include "composer/frames/function_form.h"
#include "composer/signdialogs/hotkey_input_form.h"
#include "composer/signdialogs/hotkey_interval_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/signdialogs/tel_edit_form.h"
#include "composer/signdialogs/temperature_edit_form.h"
#include "composer/signdialogs/timeofday_brightness_edit_form.h"
#include "composer/signdialogs/login_form.h"
#include "composer/signdialogs/more_hotkeys_form.h"
#include "composer/signdialogs/password_form.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "composer/frames/frame_control.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_send.h"
#include "composer/settings/reconst.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/file_container.h"
#include "model/image_format.h"
#include "composer/frames/edit_tools.h"
#include "composer/frames/logo_select_form.h"
#include "composer/testsupport/file_server.h"
#include "model/program_data.h"
#include "signlink/connect_status.h"
#include "signlink/legacy_link.h"
#include "signlink/sign_utils.h"
#include "composer/settings/hotkeys.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/transfer_log.h"


inline std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string Text(const std::string& path) {
    const std::vector<uint8_t> b = Bytes(path);
    return std::string(b.begin(), b.end());
}

struct TLibraryCall {
    int32_t kind;
    std::string path;
    int32_t targetId;
    bool windowEnabled;
    bool busy;
    std::vector<uint8_t> control;
    // The file the call named, as it was at the call.
    std::vector<uint8_t> sent;
};

// The recorder that stands in for SendQelFileEx.
struct TRecorder {
    std::string folder;
    TMainForm1* form = nullptr;
    std::vector<TLibraryCall> calls;
    uint8_t result = 1;
    // What the library does during the call, besides serving the sign.
    std::function<void()> during;
};
inline TRecorder* g_recorder = nullptr;

// Records a call whose command travels in the file commandFile.
inline uint8_t RecordCallOf(int32_t kind, const char* path, const std::string& commandFile) {
    TRecorder& r = *g_recorder;
    TIniFile ini(r.folder + "signscheduler.ini");
    r.calls.push_back({kind, path ? path : "", ini.ReadInteger("Setup", "TargetSignID", -1), r.form->isEnabled(),
                       r.form->Busy(), Bytes(commandFile), path ? Bytes(path) : std::vector<uint8_t>()});
    // What the library's link would log while it serves this sign.
    WriteLogLine("serving");
    if (r.during) r.during();
    return r.result;
}

inline uint8_t RecordCall(int32_t kind, const char* path) {
    // A command alone comes in the file the call names (a sign dialog's own),
    // else in the folder's "Control.cmd".
    const bool ownCommand = kind == taSendCommandFile && path && *path;
    return RecordCallOf(kind, path, ownCommand ? path : g_recorder->folder + "Control.cmd");
}

// A file sent with a command file of the call's own (the update).
inline uint8_t RecordCallWithCommand(const char* path, const char* commandFile) {
    return RecordCallOf(taSendFile, path, commandFile);
}

class SendingTest : public ::testing::Test {
protected:
    explicit SendingTest(const TSignGeometry& geometry = TComposerFixture::DefaultGeometry()) : fixture(geometry) {}

    void Start(const std::string& ids = "1", int scheduleIndex = 1) {
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            ini.WriteString("SIGN", "ID", ids);
            ini.WriteBool("SIGN", "USEINTERNET", !serialLink);
            ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
            ini.WriteInteger("SETUP", "ScheduleIndex", scheduleIndex);
        }
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        // A held timer runs no tick by itself, however long the start takes:
        // the test calls its ticks.
        if (holdTimer1) form->findChild<QTimer*>("Timer1")->stop();
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        recorder.folder = fixture.folder;
        recorder.form = form.get();
        g_recorder = &recorder;
        SetSendQelFileHandler(&RecordCall);
        SetSendQelFileWithCommandHandler(&RecordCallWithCommand);
    }
    // Set before Start: the main window's timer is stopped as soon as the
    // window is made.
    bool holdTimer1 = false;
    // Set before Start: the composer's link is its serial port.
    bool serialLink = false;
    void TearDown() override {
        SetSendQelFileHandler(nullptr);
        SetSendQelFileWithCommandHandler(nullptr);
        g_recorder = nullptr;
        if (form) {
            ProgramData().MessageModified = 0;
            form->close();
            form.reset();
        }
    }
    void Trigger(const char* name) {
        QAction* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        QApplication::processEvents();
    }
    // A text frame with the text, after the new message's empty frame.
    void Type(const char* text) {
        Trigger("AddAFrame1");
        EFrameControl* control = form->FrameControl(EditorState().CurrentIndex());
        control->setFocus();
        QTest::keyClicks(control, text);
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
    std::string ShownTexts() const {
        std::string all;
        for (const auto& m : fixture.messages) all += m.caption + ": " + m.text + "\n";
        return all;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
    TRecorder recorder;
};

// The play-file command built by hand from its layout: the code, the
// file's name with its length before it, then 1 as four bytes.
inline std::vector<uint8_t> PlayFileBytes(const std::string& file) {
    std::vector<uint8_t> play = {5};
    const uint32_t n = static_cast<uint32_t>(file.size());
    play.insert(play.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    play.insert(play.end(), file.begin(), file.end());
    play.insert(play.end(), {1, 0, 0, 0});
    return play;
}

// The play-list command built by hand from its layout.
inline std::vector<uint8_t> PlayListBytes(std::vector<uint8_t> clear, uint8_t entry, const std::string& name) {
    TMemoryStream s;
    for (uint8_t c : clear) s.WriteBuffer(&c, 1);
    const uint8_t head[] = {entry, 0x7F};
    s.WriteBuffer(head, 2);
    s.WriteDouble(29221.0);
    s.WriteDouble(2958465.0);
    const uint8_t times[] = {0, 0, 0, 24, 0, 0};
    s.WriteBuffer(times, 6);
    const uint32_t n = static_cast<uint32_t>(name.size());
    s.WriteBuffer(&n, 4);
    s.WriteBuffer(name.data(), n);
    const uint8_t end = 4;
    s.WriteBuffer(&end, 1);
    return s.Bytes();
}

