// The composer's sends driven through the main window's menus, with the
// transfer library replaced by a recorder that looks at the program
// folder at the moment of each call.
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
#include "signlink/legacy_link.h"
#include "signlink/sign_utils.h"
#include "composer/settings/hotkeys.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/transfer_log.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const std::string& path) {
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
};

// The recorder that stands in for SendQelFileEx.
struct TRecorder {
    std::string folder;
    TMainForm1* form = nullptr;
    std::vector<TLibraryCall> calls;
    uint8_t result = 1;
};
TRecorder* g_recorder = nullptr;

uint8_t RecordCall(int32_t kind, const char* path) {
    TRecorder& r = *g_recorder;
    TIniFile ini(r.folder + "signscheduler.ini");
    r.calls.push_back({kind, path ? path : "", ini.ReadInteger("Setup", "TargetSignID", -1),
                       r.form->isEnabled(), r.form->Busy(), Bytes(r.folder + "Control.cmd")});
    // What the library's link would log while it serves this sign.
    WriteLogLine("serving");
    return r.result;
}

class SendingTest : public ::testing::Test {
protected:
    explicit SendingTest(const TSignGeometry& geometry = TComposerFixture::DefaultGeometry()) : fixture(geometry) {}

    void Start(const std::string& ids = "1", int scheduleIndex = 1) {
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            ini.WriteString("SIGN", "ID", ids);
            ini.WriteBool("SIGN", "USEINTERNET", true);
            ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
            ini.WriteInteger("SETUP", "ScheduleIndex", scheduleIndex);
        }
        TMainForm1::TOptions options;
        options.programFolder = fixture.folder;
        form = std::make_unique<TMainForm1>(options);
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
        recorder.folder = fixture.folder;
        recorder.form = form.get();
        g_recorder = &recorder;
        SetSendQelFileHandler(&RecordCall);
    }
    void TearDown() override {
        SetSendQelFileHandler(nullptr);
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
    std::string ShownTexts() const {
        std::string all;
        for (const auto& m : fixture.messages) all += m.caption + ": " + m.text + "\n";
        return all;
    }

    TComposerFixture fixture;
    std::unique_ptr<TMainForm1> form;
    TRecorder recorder;
};

// The play-list command built by hand from its layout.
std::vector<uint8_t> PlayListBytes(std::vector<uint8_t> clear, uint8_t entry, const std::string& name) {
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

}  // namespace

TEST_F(SendingTest, SendServesEveryIdOfTheListWithTheHandOverFileAndPlayList) {
    {
        TIniFile ini(fixture.folder + "signscheduler.ini");
        ini.WriteString("Setup", "KeptByTheScheduler", "yes");
    }
    Start("3,5-7");
    Type("HI");
    Trigger("MenuItemGotoSign");

    const std::string temp = fixture.folder + "__TEMP__.S8B";
    ASSERT_EQ(recorder.calls.size(), 4u) << ShownTexts();
    const int32_t expected[] = {3, 5, 6, 7};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.calls[i].kind, 0);
        EXPECT_EQ(recorder.calls[i].path, temp);
        EXPECT_EQ(recorder.calls[i].targetId, expected[i]);
        EXPECT_FALSE(recorder.calls[i].windowEnabled);
        EXPECT_TRUE(recorder.calls[i].busy);
        EXPECT_EQ(recorder.calls[i].control, PlayListBytes({2}, 1, "__TEMP__.S8B"));
    }
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(FileExists(temp));
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Message successfully sent!"), std::string::npos);
    EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();

    TIniFile ini(fixture.folder + "signscheduler.ini");
    EXPECT_EQ(ini.ReadString("Setup", "SrcFileExt", ""), ".S8B");
    EXPECT_EQ(ini.ReadInteger("Setup", "SignWidth", 0), 80);
    EXPECT_EQ(ini.ReadInteger("Setup", "SignHeight", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Setup", "SignColor", 0), 253);
    EXPECT_EQ(ini.ReadString("Setup", "TargetIP", ""), "127.0.0.1");
    EXPECT_TRUE(ini.ReadBool("Setup", "UseInternet", false));
    EXPECT_EQ(ini.ReadInteger("Setup", "InternetPort", 0), 8331);
    EXPECT_EQ(ini.ReadInteger("Setup", "ScheduleIndex", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Setup", "ImageMode", 0), 1792);
    EXPECT_EQ(ini.ReadString("Setup", "CurrentFilePath", "x"), "");
    EXPECT_EQ(ini.ReadString("Setup", "LANGUAGE", ""), "ENGLISH");
    EXPECT_EQ(ini.ReadString("ComPort1", "Port", ""), "COM1");
    EXPECT_EQ(ini.ReadInteger("ComPort1", "BaudRate", -1), 9600);
    EXPECT_EQ(ini.ReadString("ComPort1", "Parity", ""), "None");
    EXPECT_EQ(ini.ReadString("Setup", "KeptByTheScheduler", ""), "yes");

    // The composer log stamps each line with the sign being served.
    const std::string log = Text(fixture.folder + "SIGNCOMPOSER.LOG");
    EXPECT_NE(log.find("(ID: 03) serving\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(ID: 07) serving\r\n"), std::string::npos) << log;
    // The day's send log has the send and its success.
    const std::string sendLog = Text(SendLogFileName(fixture.folder, Now()));
    EXPECT_NE(sendLog.find(LoadResStd(sMessageSendSuccess)), std::string::npos) << sendLog;
}

TEST_F(SendingTest, TheSendingMenusFollowTheLanguage) {
    Start();
    auto* command = form->findChild<QMenu*>("Command1");
    ASSERT_NE(command, nullptr);
    auto text = [this](const char* name) { return form->findChild<QAction*>(name)->text().toStdString(); };
    Trigger("French1");
    QApplication::processEvents();
    EXPECT_EQ(command->title().toStdString(), "&Commande");
    EXPECT_EQ(text("MenuItemGotoSign"), "&Envoyer");
    EXPECT_EQ(text("RebootSign1"), "Redémarrer l\u2019enseigne");
    EXPECT_EQ(form->findChild<QMenu*>("Setup1")->title().toStdString(), "&Configuration");
    Trigger("English1");
    QApplication::processEvents();
    EXPECT_EQ(command->title().toStdString(), "&Command");
    EXPECT_EQ(text("MenuItemGotoSign"), "&Send");
    EXPECT_EQ(text("RebootSign1"), "Reboot Sign");
}

TEST_F(SendingTest, AFailedCallLeavesOutTheSuccessText) {
    Start("1,2");
    recorder.result = 0;
    Type("X");
    Trigger("MenuItemGotoSign");
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(form->Sending().sendStatus->text().toStdString().find("successfully"), std::string::npos);
    // The failure replaces the start of the send in the status line.
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Message not sent."), std::string::npos);
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SendingTest, RefusedSendsShowOneBoxAndCallNothing) {
    Start("-");
    // One empty frame: nothing is written.
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sNoDataInFrame));
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_FALSE(FileExists(fixture.folder + "__TEMP__.S8B"));
    EXPECT_FALSE(FileExists(fixture.folder + "Control.cmd"));

    // An ID list that names no sign: the box and the send-log line, after
    // Control.cmd was written.
    fixture.messages.clear();
    Type("A");
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sWrongId));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(FileExists(fixture.folder + "Control.cmd"));
    EXPECT_NE(Text(SendLogFileName(fixture.folder, Now())).find(LoadResStd(sWrongId2)), std::string::npos);
    EXPECT_FALSE(form->Busy());
}

TEST_F(SendingTest, AMessageOverTheSizeLimitIsRefused) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("SIGN", "FS", 1);
    }
    Start();
    Type("SIZE");
    // A message file is well over one kilobyte: refused, naming the limit.
    Trigger("MenuItemGotoSign");
    ASSERT_GT(FileSize(fixture.folder + "__TEMP__.S8B"), 1024);
    EXPECT_TRUE(recorder.calls.empty());
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "Message Size > 1K , stop sending...");
}

TEST_F(SendingTest, AnInternetLinkWithoutAddressIsRefused) {
    Start();
    form->Data().sendLink->SetInternetIP("");
    Type("A");
    Trigger("MenuItemGotoSign");
    // The sign commands name the fault in their own fixed words.
    EXPECT_FALSE(form->SendFileToSigns(taSendCommandFile));
    EXPECT_TRUE(recorder.calls.empty());
    ASSERT_EQ(fixture.messages.size(), 2u);
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sMissingIP) + LoadResStd(sEnterIp));
    EXPECT_EQ(fixture.messages[1].text, "Missing Internet IP address! \n" + LoadResStd(sEnterIp));
}

// ScheduleIndex chooses the temporary file and the list fed; anything but
// 2 is read as 1.
TEST_F(SendingTest, ScheduleIndexChoosesTheFileAndTheList) {
    struct Case {
        int stored;
        const char* name;
        std::vector<uint8_t> clear;
        uint8_t entry;
    };
    const Case cases[] = {{2, "__TEMP2__.S8B", {239}, 238}, {7, "__TEMP__.S8B", {2}, 1}, {0, "__TEMP__.S8B", {2}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Start("1", c.stored);
        Type("A");
        Trigger("MenuItemGotoSign");
        ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
        EXPECT_EQ(recorder.calls[0].path, fixture.folder + c.name);
        EXPECT_EQ(recorder.calls[0].control, PlayListBytes(c.clear, c.entry, c.name));
        EXPECT_EQ(TIniFile(fixture.folder + "signscheduler.ini").ReadInteger("Setup", "ScheduleIndex", 0),
                  c.stored == 2 ? 2 : 1);
        TearDown();
        recorder.calls.clear();
    }
}

TEST_F(SendingTest, ExpressSendClearsBothListsAndDefaultMessageUsesItsName) {
    Start();
    Type("A");
    Trigger("SendtoSignasDefaultMessage1");
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].path, fixture.folder + "__DEF__.S8B");

    EXPECT_TRUE(form->SendMessageFile(fixture.folder + "__DEF__.S8B", true));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].control, PlayListBytes({2, 239}, 1, "__DEF__.S8B"));
}

class SignSizeTest : public SendingTest {
protected:
    static TSignGeometry Geometry() {
        TSignGeometry g;
        g.width = 160;
        g.lines = 4;
        g.rowHeight = 7;
        g.sevenRow = true;
        g.colorMode = 251;
        return g;
    }
    SignSizeTest() : SendingTest(Geometry()) {}
};

TEST_F(SignSizeTest, SetSignSizeSendsSizeAndTypeWithItsLogLine) {
    Start("2");
    Trigger("MenuItemSetSignSize");
    ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
    EXPECT_EQ(recorder.calls[0].kind, 1);
    EXPECT_EQ(recorder.calls[0].targetId, 2);
    const std::vector<uint8_t> expected = {247, 160, 0, 0, 0, 4, 0, 0, 0, 246, 0x00, 0x00, 0x04, 0x00};
    EXPECT_EQ(recorder.calls[0].control, expected);
    EXPECT_NE(Text(SendLogFileName(fixture.folder, Now())).find("Set Sign Zize 28X160 ..."), std::string::npos);
}

TEST_F(SendingTest, SignCommandsWriteTheirRecordAndSendItToEverySign) {
    Start("1,4");
    struct Case {
        const char* action;
        std::vector<uint8_t> bytes;
        bool asks;  // erases files or restarts the sign
    };
    const Case cases[] = {{"FullBrightness1", {251, 100}, false},
                          {"byPhotocell1", {249}, false},
                          {"Deletefilesnotinschedule1", {7}, true},
                          {"RebootSign1", {12}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        recorder.calls.clear();
        fixture.questions.clear();
        if (c.asks) {
            // No: nothing is sent.
            fixture.answers.push_back(TReportAnswer::No);
            Trigger(c.action);
            ASSERT_EQ(fixture.questions.size(), 1u);
            EXPECT_EQ(fixture.questions[0].caption, "Warning");
            EXPECT_TRUE(recorder.calls.empty());
            fixture.answers.push_back(TReportAnswer::Yes);
        }
        Trigger(c.action);
        EXPECT_EQ(fixture.questions.size(), c.asks ? 2u : 0u);
        EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Command sent to the sign."), std::string::npos);
        ASSERT_EQ(recorder.calls.size(), 2u);
        EXPECT_EQ(recorder.calls[1].targetId, 4);
        EXPECT_EQ(recorder.calls[1].control, c.bytes);
    }
    // A command the sign did not take says so.
    recorder.result = 0;
    Trigger("FullBrightness1");
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Command not sent."), std::string::npos);
    recorder.result = 1;
    // The library's own dialogs: the kind, once per sign.
    recorder.calls.clear();
    Trigger("GetSignPlayingImage1");
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].kind, 5);
    // Format SD Card answered No: nothing written or sent.
    recorder.calls.clear();
    DeleteFile(fixture.folder + "Control.cmd");
    Trigger("MenuItemEraseNANDFlash");
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(FileExists(fixture.folder + "Control.cmd"));
}

TEST_F(SendingTest, TheBrightnessLevelIsKeptOnlyAfterItWasSent) {
    Start();
    auto setLevel = [this](int level) {
        int shown = 0;
        SetModalHook([level, &shown](QDialog& dialog) {
            ++shown;
            if (auto* spin = dialog.findChild<QSpinBox*>("UpDown1")) spin->setValue(level);
            dialog.accept();
            return dialog.result();
        });
        Trigger("DirectAdjustBrightness1");
        EXPECT_EQ(shown, 1);
    };
    recorder.result = 0;
    setLevel(40);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].control, (std::vector<uint8_t>{251, 40}));
    EXPECT_EQ(form->Data().settings.directAdjust, 99);
    recorder.result = 1;
    setLevel(60);
    EXPECT_EQ(form->Data().settings.directAdjust, 60);
}

TEST_F(SendingTest, FiveHotkeysGiveEightPanelButtons) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("PREFERENCE", "MAX_NUMBER_HOTKEYS", 5);
    }
    Start();
    EXPECT_EQ(form->Sending().hotkeyButtons.size(), 8u);
    EXPECT_EQ(form->findChild<QWidget*>("HotkeyPanel")->findChildren<QPushButton*>().size(), 8);
    EXPECT_EQ(form->Sending().hotkeyButtons[5]->text().toStdString(), "More...");
    EXPECT_EQ(form->Sending().hotkeyButtons[6]->text().toStdString(), "Exp. Msg.");
    EXPECT_EQ(form->Sending().hotkeyButtons[0]->text().toStdString(), "1");
    TearDown();
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("PREFERENCE", "MAX_NUMBER_HOTKEYS", 6);
    }
    Start();
    EXPECT_EQ(form->Sending().hotkeyButtons.size(), 9u);
}

TEST_F(SendingTest, AHotkeyPlaysItsFileOnEverySignAndTheListsAreKeptAtTheEnd) {
    Start("1,2");
    Type("A");
    Trigger("MenuItemGotoSign");
    const std::string message = fixture.folder + "__TEMP__.S8B";
    recorder.calls.clear();
    form->Sending().hotkeys.Get(0) = {message, 1, "News:Morning"};
    form->RefreshHotkeyCaptions();
    EXPECT_EQ(form->Sending().hotkeyButtons[0]->text().toStdString(), "Morning");
    ASSERT_TRUE(form->HotkeySend(0));
    ASSERT_EQ(recorder.calls.size(), 2u);
    std::vector<uint8_t> play = {5};
    const uint32_t n = static_cast<uint32_t>(message.size());
    play.insert(play.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    play.insert(play.end(), message.begin(), message.end());
    play.insert(play.end(), {1, 0, 0, 0});
    EXPECT_EQ(recorder.calls[1].control, play);
    EXPECT_EQ(recorder.calls[1].targetId, 2);

    // Delete keeps the hint; the lists reach their files at the end.
    form->HotkeyDelete(0, false);
    EXPECT_EQ(form->Sending().hotkeyButtons[0]->text().toStdString(), "1");
    form->Sending().expressKeys.Get(1) = {message, 1, "Sale"};
    TearDown();
    const THotkeys hot = LoadHotkeyFile(fixture.folder + "Hotkeys.dat", kHotkeySlots);
    EXPECT_EQ(hot.Get(0).fileName, "");
    EXPECT_EQ(hot.Get(0).hint, "News:Morning");
    EXPECT_EQ(LoadHotkeyFile(fixture.folder + "Expresskeys.dat", kExpressKeySlots).Get(1).hint, "Sale");
}

TEST_F(SendingTest, AnEmptyPasswordIsStoredAsOneAndAskedForNoMore) {
    Start();
    fixture.dialogButtons.push_back("BitBtn1");
    Trigger("MenuItemChangePassword");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "Login Password was disabled!");
    EXPECT_EQ(fixture.messages[0].caption, "Information");
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadInteger("EDITOR", "Password", 0), 1);
    TearDown();
    // The next start asks for nothing.
    fixture.dialogs.clear();
    Start();
    form->Timer1Timer();
    EXPECT_TRUE(fixture.dialogs.empty());
}

TEST_F(SendingTest, TheLoginAsksForTheStoredPasswordWithThreeTries) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
    }
    std::deque<std::string> typed = {"wrong", "secret"};
    SetModalHook([&typed](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("PasswordEdit");
        if (edit && !typed.empty()) {
            edit->setText(QString::fromStdString(typed.front()));
            typed.pop_front();
        }
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    });
    Start();
    form->Timer1Timer();
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "Wrong Password!!!");
    EXPECT_TRUE(form->Sending().send->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SendingTest, FrenchInAnyOtherSpellingStartsInEnglishAndIsHandedOnSo) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("SYSTEM", "LANGUAGE", "french");
    }
    std::vector<std::string> started;
    const TProgramStarter saved = ProgramStarter();
    ProgramStarter() = [&started](const QString& program, const QStringList& arguments, const QString& folder) {
        started.push_back(program.toStdString() + "|" + arguments.join(",").toStdString() + "|" +
                          folder.toStdString());
        return true;
    };
    Start();
    EXPECT_EQ(form->Sending().send->text().toStdString(), "&Send");
    Trigger("PelkGraphicCreator1");
    Trigger("Pelk1");
    EXPECT_EQ(TIniFile(fixture.folder + "GRAPHICMAKER.INI").ReadString("SYSTEM", "LANGUAGE", ""), "ENGLISH");
    EXPECT_TRUE(TIniFile(fixture.folder + "GRAPHICMAKER.INI").ReadBool("SYSTEM", "ImportEnabled", false));
    EXPECT_EQ(TIniFile(fixture.folder + "signscheduler.ini").ReadString("Setup", "LANGUAGE", ""), "ENGLISH");
    // An RGB sign hands the graphic creator 100.
    EXPECT_EQ(ReadWholeFile(fixture.folder + "graphicmaker.dat"), (std::vector<uint8_t>{100, 0, 0, 0}));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], fixture.programs.Program("graphicmaker") + "||" + fixture.folder);
    EXPECT_EQ(started[1], fixture.programs.Program("signscheduler") + "||" + fixture.folder);
    ProgramStarter() = saved;
}

TEST_F(SendingTest, ExportCopiesThePicturesAndStopsWithoutTheMessageWhenACopyFails) {
    Start();
    Type("A");
    const std::string picture = fixture.folder + "pics/LOGO.CX4";
    ForceDirectories(fixture.folder + "pics");
    WriteFileAtomic(picture, std::vector<uint8_t>{1, 2, 3});
    ASSERT_GE(MessageDocument().logos.UsePictureByName(picture, "A"), 0);
    auto exportTo = [this](const std::string& folder) {
        std::vector<std::string> listed;
        SetModalHook([&listed, folder](QDialog& dialog) {
            auto& form = dynamic_cast<TExportFileForm&>(dialog);
            form.DirEdit->setText(QString::fromStdString(folder));
            form.BitBtn1->click();
            for (int i = 0; i < form.ListBox->count(); ++i) listed.push_back(form.ListBox->item(i)->text().toStdString());
            return static_cast<int>(QDialog::Accepted);
        });
        Trigger("ExportFiles1");
        return listed;
    };
    const std::string name = ExtractFileName(form->CurrentFileName());

    const std::string good = fixture.folder + "out/";
    EXPECT_EQ(exportTo(good), std::vector<std::string>{"LOGO.CX4"});
    EXPECT_EQ(ReadWholeFile(good + "LOGO.CX4"), ReadWholeFile(picture));
    EXPECT_TRUE(FileExists(good + name));
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().text, "Done!");

    // The target's name is taken by a folder: the copy fails.
    fixture.messages.clear();
    const std::string bad = fixture.folder + "bad/";
    ForceDirectories(bad + "LOGO.CX4");
    EXPECT_TRUE(exportTo(bad).empty());
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "File Write Error...");
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_FALSE(FileExists(bad + name));
}

TEST_F(SendingTest, PreferencesShowTheLinesFromTheTopAndOkWritesThemAtOnce) {
    Start();
    form->Data().prefs.lineFunctions[1] = "";
    std::vector<std::string> rows;
    SetModalHook([&rows](QDialog& dialog) {
        auto& prefs = dynamic_cast<TPrefForm&>(dialog);
        for (QLabel* label : prefs.RowLabels)
            if (!label->isHidden()) rows.push_back(label->objectName().toStdString() + "=" + label->text().toStdString());
        prefs.Edit1->setText("/msgs");
        prefs.CSpinEdit1->setValue(5);
        prefs.EnableHotkeys->setChecked(false);
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    });
    Trigger("Preference1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 18), "Label2=Line 2 :  ");
    EXPECT_EQ(rows[1].substr(0, 18), "Label3=Line 1 :  ");
    TIniFile ini(fixture.folder + "signcomposer.ini");
    EXPECT_EQ(ini.ReadString("PREFERENCE", "MESSAGEDIR", ""), "/msgs");
    EXPECT_EQ(ini.ReadInteger("PREFERENCE", "MAX_NUMBER_HOTKEYS", 0), 5);
    EXPECT_FALSE(ini.ReadBool("PREFERENCE", "USE_HOTKEYS", true));
    EXPECT_TRUE(ini.ValueExists("PREFERENCE", "LINE2_FUNC"));
    EXPECT_FALSE(ini.ValueExists("PREFERENCE", "LINE3_FUNC"));
    EXPECT_TRUE(form->Sending().hotkeyPanel->isHidden());
}

TEST_F(SendingTest, TheHotkeysWindowShowsTheHotkeysOfferedTenToARow) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("PREFERENCE", "MAX_NUMBER_HOTKEYS", 25);
    }
    Start();
    form->Sending().hotkeys.Get(21) = {"/m/Late.S8B", 1, ""};
    std::vector<std::string> shown;
    int height = 0;
    SetModalHook([&](QDialog& dialog) {
        auto& more = dynamic_cast<TMoreHotkeysForm&>(dialog);
        for (QPushButton* b : more.Buttons)
            if (!b->isHidden()) shown.push_back(b->text().toStdString());
        height = dialog.height();
        QDir().mkpath(SIGN_SCREENSHOT_DIR);
        dialog.grab().save(QString(SIGN_SCREENSHOT_DIR) + "/more_hotkeys_form.png");
        return static_cast<int>(QDialog::Rejected);
    });
    form->Sending().hotkeyButtons[5]->click();
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[0], "1");
    EXPECT_EQ(shown[21], "Late.S8B");
    const int buttonHeight = form->Sending().hotkeyButtons[0]->height();
    EXPECT_EQ(height, (buttonHeight + 3) * 3 + 10);
}

// Pictures of the windows of sending and settings, for people to look at.
TEST_F(SendingTest, Screenshots) {
    Start();
    Type("HELLO");
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    auto shoot = [](QWidget& w, const char* name) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
        w.hide();
    };
    shoot(*form, "main_form_with_hotkeys");
    TLoginForm login(form.get());
    shoot(login, "login_form");
    TPasswordForm password(form.get());
    shoot(password, "password_form");
    THotkeyInputForm hotkey(form.get());
    shoot(hotkey, "hotkey_input_form");
    TExportFileForm exporter(form->CurrentFileName(), TLinkSettings(), form.get());
    shoot(exporter, "export_file_form");
    TPrefForm prefs(form.get());
    prefs.PageControl1->setCurrentIndex(2);
    prefs.lineFunctions = &form->Data().prefs.lineFunctions;
    prefs.FillFunctionRows();
    shoot(prefs, "pref_form");
    TInformationForm& info = form->InformationForm();
    info.LabelStatus->setText("Downloading upgrade file, size 1048576 bytes..");
    shoot(info, "information_form");
    TDateNameEditForm dateNames(form.get());
    shoot(dateNames, "date_name_edit_form");
    TForm1 interval(form.get());
    shoot(interval, "hotkey_interval_form");
    QMenu* command = form->Sending().commandMenu;
    command->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(command->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/command_menu.png"));
    command->hide();
    QMenu* advanced = form->Sending().advancedMenu;
    advanced->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(advanced->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/advanced_command_menu.png"));
    advanced->hide();
}

TEST_F(SendingTest, TheSetupMenuShowsTheLinkAndEnablesWhatItUses) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("SIGN", "TEL", "5551234");
    }
    Start("3,5");
    TSendingParts& s = form->Sending();
    EXPECT_EQ(s.idItem->text().toStdString(), "&ID: 3,5");
    EXPECT_EQ(s.internetItem->text().toStdString(), "Interne&t : 127.0.0.1 : 8331");
    EXPECT_EQ(s.telItem->text().toStdString(), "\"TEL:5551234");
    EXPECT_TRUE(s.useInternet->isChecked());
    EXPECT_FALSE(s.telItem->isEnabled());
    EXPECT_FALSE(s.comItem->isEnabled());
    EXPECT_FALSE(s.baudItem->isEnabled());
    EXPECT_TRUE(s.internetItem->isEnabled());
    // A direct link: no address and no telephone.
    form->Data().sendLink->useInternet = false;
    form->UpdateConnectionMenu();
    EXPECT_TRUE(s.directLink->isChecked());
    EXPECT_FALSE(s.internetItem->isEnabled());
    EXPECT_FALSE(s.telItem->isEnabled());
    EXPECT_TRUE(s.comItem->isEnabled());
    // A modem link without a number refuses to send.
    form->Data().sendLink->useModem = true;
    form->Data().sendLink->telephone.clear();
    EXPECT_FALSE(form->SendFileToSigns(taSendCommandFile));
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sMissingTel));
}

TEST_F(SendingTest, TheSignDialogsAreCommandsOfTheCommandMenu) {
    Start();
    form->FormatCommands().BFramePropertyForm().show();
    QMenu* command = form->Sending().commandMenu;
    QMenu* advanced = form->Sending().advancedMenu;
    auto in = [](QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == name) return true;
        return false;
    };
    const std::pair<QMenu*, const char*> items[] = {
        {command, "SetOnOffSchedule1"},  {command, "SetRebootSchedule1"},   {command, "SetBrightnessLimiter1"},
        {advanced, "Brightnessschedule1"}, {advanced, "SendVariables2"},     {advanced, "NetConfig1"},
        {advanced, "SetSignMACAddress1"},  {advanced, "UpdateSign1"}};
    for (const auto& [menu, name] : items) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(in(menu, name));
        // One item for each dialog in the whole window.
        EXPECT_EQ(form->findChildren<QAction*>(name).size(), 1);
    }
    // The MAC address goes with Set Sign Size, shown only when that is.
    EXPECT_FALSE(form->findChild<QAction*>("SetSignMACAddress1")->isVisible());
    EXPECT_FALSE(in(form->SignMenu().Menu(), "SetOnOffSchedule1"));

    // Each dialog opens with the background-frame properties and the
    // background-logo animation out of the way; both come back after.
    std::vector<std::string> opened;
    SetModalHook([&](QDialog& dialog) {
        opened.push_back(dialog.objectName().toStdString() + (form->FormatCommands().BFramePropertyForm().isVisible()
                                                                  ? " props"
                                                                  : "") +
                         (form->findChild<QTimer*>("BackLogoTimer")->isActive() ? " timer" : ""));
        dialog.reject();
        return dialog.result();
    });
    for (const char* name : {"SetOnOffSchedule1", "SetRebootSchedule1", "SetBrightnessLimiter1", "NetConfig1",
                             "UpdateSign1", "SendVariables2", "Brightnessschedule1"})
        Trigger(name);
    const std::vector<std::string> expected = {"ScheduleOnOffForm", "ScheduleRebootForm", "BrightnessLimiterForm",
                                               "NetConfigForm",     "UpdateSignForm",     "GVAREditForm",
                                               "ScheduleBrightnessForm props timer"};
    ASSERT_EQ(opened.size(), expected.size());
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(form->FormatCommands().BFramePropertyForm().isVisible());
    EXPECT_TRUE(form->findChild<QTimer*>("BackLogoTimer")->isActive());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SendingTest, TheHiddenOptionCommandsUseTheLegacyLinkAndTheirDialogs) {
    Start();
    const std::string file = fixture.folder + "NAMES.DNS";
    // Set Date Name: OK without a file, then a file too short to load.
    fixture.dialogButtons = {"OkButton"};
    Trigger("SetDateName1");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "No Date Name File is selected.");
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");

    fixture.messages.clear();
    WriteFileAtomic(file, std::vector<uint8_t>(10, 'x'));
    SetModalHook([&](QDialog& dialog) {
        auto& names = dynamic_cast<TDateNameEditForm&>(dialog);
        fixture.fileNames = {fixture.folder + "MISSING.DNS", file};
        names.BrowseButton->click();  // a name that does not exist
        EXPECT_EQ(names.Edit1->text().toStdString(), "");
        names.BrowseButton->click();
        EXPECT_EQ(names.Edit1->text().toStdString(), file);
        names.OkButton->click();
        return dialog.result();
    });
    Trigger("SetDateName1");
    ASSERT_EQ(fixture.messages.size(), 2u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].text, "File " + fixture.folder + "MISSING.DNSdoes not exist.");
    EXPECT_EQ(fixture.messages[1].text, " Fail to load Date Name String...");

    // Direct adjust is Set Brightness Level with its own title and label.
    std::string title;
    SetModalHook([&](QDialog& dialog) {
        title = dialog.windowTitle().toStdString() + "|" +
                dialog.findChild<QLabel*>("Label1")->text().toStdString();
        dialog.reject();
        return dialog.result();
    });
    Trigger("Directadjust1");
    EXPECT_EQ(title, "Direct Adjust|Direct Adjust Brightness");

    // Time of day: preset with the stored level and window, which a
    // cancelled dialog leaves alone.
    form->Data().settings.byTimeOfDayLevel = 35;
    form->Data().settings.byTime = "07:30-18:00";
    std::string preset;
    SetModalHook([&](QDialog& dialog) {
        auto& tod = dynamic_cast<TTimeofdayBrightnessEditForm&>(dialog);
        preset = std::to_string(tod.Level()) + " " + tod.MaskEdit1->text().toStdString();
        dialog.reject();
        return dialog.result();
    });
    Trigger("byTimeofday1");
    EXPECT_EQ(preset, "35 07:30-18:00");
    EXPECT_EQ(form->Data().settings.byTimeOfDayLevel, 35);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SendingTest, TheHotkeyIntervalDialogKeepsMinutesPlusOne) {
    Start();
    form->Sending().hotkeys.Get(2).interval = 6;
    int shown = -1;
    SetModalHook([&shown](QDialog& dialog) {
        auto& interval = dynamic_cast<TForm1&>(dialog);
        shown = interval.UpDown1->value();
        interval.UpDown1->setValue(15);
        interval.OkButton->click();
        return dialog.result();
    });
    form->HotkeyInterval(2, false);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(form->Sending().hotkeys.Get(2).interval, 16);
    // Cancel keeps it.
    SetModalHook([](QDialog& dialog) {
        dynamic_cast<TForm1&>(dialog).UpDown1->setValue(1);
        dialog.reject();
        return dialog.result();
    });
    form->HotkeyInterval(2, false);
    EXPECT_EQ(form->Sending().hotkeys.Get(2).interval, 16);

    // View > Hotkey Tool hides the panel and keeps the choice.
    QAction* tool = form->findChild<QAction*>("HotkeyTool1");
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isChecked());
    tool->trigger();
    EXPECT_TRUE(form->Sending().hotkeyPanel->isHidden());
    EXPECT_FALSE(TIniFile(fixture.folder + "signcomposer.ini").ReadBool("VIEW", "HOTKEY_TOOL", true));
}

TEST_F(SendingTest, ThePreferencesFunctionButtonEditsTheLineInTheFunctionDialog) {
    Start();
    form->Data().prefs.lineFunctions[0] = "T2";
    std::vector<std::string> seen;
    SetModalHook([&seen](QDialog& dialog) {
        if (auto* prefs = dynamic_cast<TPrefForm*>(&dialog)) {
            prefs->UpDownLine->setValue(1);
            prefs->Button3->click();
            seen.push_back("row " + prefs->RowLabels[1]->text().toStdString());
            dialog.reject();  // Cancel: the codes stay in use
            return dialog.result();
        }
        auto& functions = dynamic_cast<TFunctionForm&>(dialog);
        seen.push_back("in " + functions.Edit1()->text().toStdString());
        functions.Edit1()->setText("T3");
        dialog.findChild<QPushButton*>("OKBtn")->click();
        return dialog.result();
    });
    Trigger("Preference1");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "in T2");
    EXPECT_EQ(seen[1].substr(0, 16), "row Line 1 :  Tr") << seen[1];
    EXPECT_EQ(form->Data().prefs.lineFunctions[0], "T3");
    EXPECT_FALSE(TIniFile(fixture.folder + "signcomposer.ini").ValueExists("PREFERENCE", "LINE1_FUNC"));
}

TEST_F(SendingTest, ClosingKeepsTheConnectionSettingsTheDialogJustSaved) {
    Start("1");
    SetModalHook([](QDialog& dialog) {
        auto& c = dynamic_cast<TComportEditForm&>(dialog);
        c.IPEdit->setText("127.0.0.9");
        c.BaudBox->setCurrentText("19200");
        // The list offers the ports found on this machine.
        if (c.PortBox->findText("COM3") < 0) c.PortBox->addItem("COM3");
        c.PortBox->setCurrentIndex(c.PortBox->findText("COM3"));
        c.RepeatEdit->setValue(5);
        c.InternetAckCheck->setChecked(!c.InternetAckCheck->isChecked());
        c.WakeupResponseCheck->setChecked(!c.WakeupResponseCheck->isChecked());
        c.BitBtn1->click();
        return dialog.result();
    });
    Trigger("ID1");
    TIniFile ini(fixture.folder + "signcomposer.ini");
    const bool ack = ini.ReadBool("SIGN", "InternetAck", false);
    const bool wakeup = ini.ReadBool("SIGN", "WakeupResponse", false);
    ASSERT_EQ(ini.ReadString("SIGN", "InternetIP", ""), "127.0.0.9");
    // "Preview All" plays the repeat count in force.
    EXPECT_EQ(ProgramData().MessageRepeat, 5);
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    TIniFile after(fixture.folder + "signcomposer.ini");
    EXPECT_EQ(after.ReadString("SIGN", "InternetIP", ""), "127.0.0.9");
    EXPECT_EQ(after.ReadInteger("SIGN", "BAUD", 0), 19200);
    EXPECT_EQ(after.ReadInteger("SIGN", "COMPORT", 0), 3);
    EXPECT_EQ(after.ReadInteger("SIGN", "REPEAT", 0), 5);
    EXPECT_EQ(after.ReadBool("SIGN", "InternetAck", !ack), ack);
    EXPECT_EQ(after.ReadBool("SIGN", "WakeupResponse", !wakeup), wakeup);
}

TEST_F(SendingTest, LinkSettingsFromAMessageFileAreTheOnesWrittenAtTheEnd) {
    Start("1");
    // A message saved with another link and repeat count.
    TLinkSettings other = form->Data().sendLink->GetLinkSettings();
    other.internetIP = "127.0.0.7";
    other.baudRate = 115200;
    other.comPort = 4;
    ProgramData().MessageRepeat = 3;
    const std::string path = fixture.folder + "LINK" + ProgramData().GetMessageFileExt();
    SaveMessageFile(path, other);
    ProgramData().MessageRepeat = 1;
    form->Data().prefs.useConnectFromFile = true;
    form->OpenMessage(path);
    EXPECT_EQ(ProgramData().MessageRepeat, 3);
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    TIniFile after(fixture.folder + "signcomposer.ini");
    EXPECT_EQ(after.ReadString("SIGN", "InternetIP", ""), "127.0.0.7");
    EXPECT_EQ(after.ReadInteger("SIGN", "BAUD", 0), 115200);
    EXPECT_EQ(after.ReadInteger("SIGN", "COMPORT", 0), 4);
    EXPECT_EQ(after.ReadInteger("SIGN", "REPEAT", 0), 3);
}

TEST_F(SendingTest, TheConnectionAndTelephoneDialogsChangeTheLinkThroughTheMenu) {
    Start("1");
    // Accepted: the list, the modem strings and the hand-over file.
    SetModalHook([](QDialog& dialog) {
        auto& c = dynamic_cast<TComportEditForm&>(dialog);
        c.IDEdit->setText("4,9");
        c.IPEdit->setText("127.0.0.2");
        c.ModemInitCheckBox->setChecked(true);
        c.Edit_InitStr->setText("ATZ&F0E0V1");
        c.BitBtn1->click();
        return dialog.result();
    });
    Trigger("ID1");
    TSendingParts& s = form->Sending();
    EXPECT_EQ(s.idItem->text().toStdString(), "&ID: 4,9");
    EXPECT_EQ(s.internetItem->text().toStdString(), "Interne&t : 127.0.0.2 : 8331");
    const std::vector<uint8_t> strings = ReadWholeFile(fixture.folder + "InitStr.txt");
    ASSERT_EQ(strings.size(), 255u);
    EXPECT_EQ(std::string(strings.begin(), strings.begin() + 10), "ATZ&F0E0V1");
    EXPECT_EQ(std::count(strings.begin(), strings.end(), 0), 245);
    EXPECT_TRUE(form->Data().settings.userModemInitStr);
    TIniFile handOver(fixture.folder + "signscheduler.ini");
    EXPECT_EQ(handOver.ReadInteger("Setup", "TargetSignID", -1), 4);
    EXPECT_EQ(handOver.ReadString("Setup", "TargetIP", ""), "127.0.0.2");

    // A modem link: the telephone dialog, then the connection dialog, both
    // cancelled; the modem flag stays.
    fixture.dialogs.clear();
    SetModalHook([this](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        dialog.reject();
        return dialog.result();
    });
    Trigger("MenuItemUseModem");
    EXPECT_EQ(fixture.dialogs, (std::vector<std::string>{"TelEditForm", "ComportEditForm"}));
    EXPECT_TRUE(form->Data().sendLink->useModem);
    EXPECT_TRUE(s.useModem->isChecked());
    EXPECT_TRUE(s.telItem->isEnabled());

    // The telephone number typed into the dialog.
    SetModalHook([](QDialog& dialog) {
        auto& tel = dynamic_cast<TTelEditForm&>(dialog);
        tel.Edit1->setText("5550001");
        tel.OkButton->click();
        return dialog.result();
    });
    Trigger("TEL1");
    EXPECT_EQ(s.telItem->text().toStdString(), "\"TEL:5550001");
    EXPECT_EQ(form->Data().sendLink->telephone, "5550001");
}

// The update through the window: progress in the information window, the
// sibling programs ended, then the installer started and the composer
// closed. A local file server stands in for the update source.
TEST_F(SendingTest, ADownloadedUpdateEndsTheSiblingProgramsAndStartsTheInstaller) {
    TFileServer server;
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    server.files_["/manifest.ini"] = UpdateManifest("99.0", installer);
    server.files_["/setup.run"] = installer;
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("PREFERENCE", "UPDATE_SOURCE", server.Url("/manifest.ini"));
    }
    // A graphic creator beside the composer that is running.
    const std::string creator = fixture.programs.Program("graphicmaker");
    QFile::remove(QString::fromStdString(creator));
    ASSERT_TRUE(QFile::copy("/bin/sleep", QString::fromStdString(creator)));
    QProcess running;
    running.start(QString::fromStdString(creator), {"60"});
    ASSERT_TRUE(running.waitForStarted());

    std::vector<std::string> started;
    std::vector<std::string> statuses;
    const TProgramStarter saved = ProgramStarter();
    ProgramStarter() = [&started](const QString& program, const QStringList&, const QString&) {
        started.push_back(program.toStdString());
        return true;
    };
    Start();
    TInformationForm& info = form->InformationForm();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::string text = info.LabelStatus->text().toStdString();
        if (info.isVisible() && (statuses.empty() || statuses.back() != text)) statuses.push_back(text);
    });
    watch.start(1);
    Trigger("Update1");
    watch.stop();

    EXPECT_TRUE(running.state() == QProcess::NotRunning || running.waitForFinished(5000));
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);  // ended by a signal
    ASSERT_EQ(started.size(), 1u) << ShownTexts();
    EXPECT_EQ(started[0], fixture.folder + "Update/setup.run");
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sUpdateDownloaded));
    EXPECT_FALSE(info.isVisible());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().substr(0, 31), "Downloading upgrade file, size ");
    ProgramStarter() = saved;
}

TEST_F(SendingTest, CancelInTheInformationWindowStopsTheUpdate) {
    // A source that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("PREFERENCE", "UPDATE_SOURCE",
                        "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/manifest.ini");
    }
    Start();
    TInformationForm& info = form->InformationForm();
    std::string shown;
    QTimer::singleShot(200, [&] {
        shown = info.isVisible() ? info.LabelStatus->text().toStdString() : "";
        info.CancelButton->click();
    });
    Trigger("Update1");
    EXPECT_EQ(shown, "Checking Updates...");
    EXPECT_FALSE(info.isVisible());
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "Error: Unknown Error");
    EXPECT_EQ(fixture.messages[0].caption, "Check Update Information");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SendingTest, AdjustTemperatureKeepsAskingUntilTheOffsetIsValid) {
    Start();
    int shown = 0;
    std::vector<int> results;
    SetModalHook([&](QDialog& dialog) {
        auto* temperature = qobject_cast<TTemperatureEditForm*>(&dialog);
        if (!temperature) return 0;
        ++shown;
        // Letters other than the scale cannot be typed; what is left is
        // no offset, and the dialog stays open for a correction.
        QTest::keyClicks(temperature->Edit1, "abc");
        EXPECT_EQ(temperature->Edit1->text(), "C");
        temperature->OkButton->click();
        results.push_back(dialog.result());
        temperature->Edit1->setText("+2F");
        temperature->OkButton->click();
        results.push_back(dialog.result());
        return dialog.result();
    });
    Trigger("AdjustTemperature1");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, QDialog::Accepted}));
    ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].text, "C format error, {-}nnn{F|C} or {-}n.5C");
    // Only the valid offset went to the sign.
    ASSERT_EQ(recorder.calls.size(), 1u);
    ASSERT_EQ(recorder.calls[0].control.size(), 3u);
    EXPECT_EQ(recorder.calls[0].control[1] | (recorder.calls[0].control[2] << 8), 2);
}

TEST_F(SendingTest, ASendThatCannotFindAPictureNamesItAndSendsNothing) {
    Start();
    Type("X");
    // A picture from a folder of its own goes into the message.
    QDir(QString::fromStdString(fixture.folder)).mkdir("pictures");
    const std::string picture = fixture.folder + "pictures/Gone.CX4";
    {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"GONE", 4, 8, std::vector<uint32_t>(32, 1)}});
        s.SaveToFile(picture);
    }
    TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
    chooser.ShowLogos();
    chooser.ChooseFile(picture);
    chooser.BitBtn1Click();
    ASSERT_EQ(EditorState().grid.count[0], 2);
    // It travels inside the message even when the file goes away later.
    DeleteFile(picture);
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("successfully sent"), std::string::npos);
    // Neither in the message nor on disk: the send names it and stops.
    recorder.calls.clear();
    fixture.messages.clear();
    TFileContainer& container = MessageDocument().container;
    container.Remove(container.FindIndex(picture));
    Trigger("MenuItemGotoSign");
    EXPECT_TRUE(recorder.calls.empty());
    ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_NE(fixture.messages[0].text.find(picture), std::string::npos) << fixture.messages[0].text;
    EXPECT_EQ(form->Sending().sendStatus->text().toStdString().find("successfully"), std::string::npos);
}
