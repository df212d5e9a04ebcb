// The composer's sends driven through the main window's menus, with the
// transfer library replaced by a recorder that looks at the program
// folder at the moment of each call.
#include <QTime>

#include <functional>
#include <map>
#include <set>

#include "composer/app/tests/sending_fixture.h"
#include "winkit/window_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "model/back_logo_list.h"
#include "model/image_format.h"
#include "model/message_reader.h"
#include "model/palettes.h"
#include "transfer/tests/transfer_test_support.h"
#include "transfer/transfer_settings.h"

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
        // A working copy of the send's own, under the name the sign receives.
        EXPECT_EQ(ExtractFileName(recorder.calls[i].path), "__TEMP__.S8B");
        EXPECT_NE(recorder.calls[i].path, temp);
        EXPECT_FALSE(recorder.calls[i].sent.empty());
        EXPECT_EQ(recorder.calls[i].targetId, expected[i]);
        EXPECT_FALSE(recorder.calls[i].windowEnabled);
        EXPECT_TRUE(recorder.calls[i].busy);
        EXPECT_EQ(recorder.calls[i].control, PlayListBytes({2}, 1, "__TEMP__.S8B"));
    }
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->Busy());
    EXPECT_FALSE(FileExists(temp));
    EXPECT_FALSE(FileExists(recorder.calls[0].path));
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Message successfully sent!"), std::string::npos);
    // The start stays beside the result, with its own time.
    const QString start = form->Sending().sendStart->text();
    EXPECT_TRUE(QTime::fromString(start.left(8), "hh:mm:ss").isValid()) << start.toStdString();
    EXPECT_EQ(start.mid(8), " Start send message.");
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
    // The progress window names the operator's file, not the temporary copy.
    EXPECT_EQ(ini.ReadString("Setup", "CurrentFileName", ""), form->Data().currentFileName);
    EXPECT_EQ(ini.ReadString("Setup", "LANGUAGE", ""), "ENGLISH");
    // COM1 without a [ComPorts] key of the composer is its first serial
    // device.
    EXPECT_EQ(ini.ReadString("ComPort1", "Port", ""), "/dev/ttyS0");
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

namespace {

// A whole message of `size` bytes: one empty frame of a message without a
// CRC, then bytes the readers do not look at.
std::vector<uint8_t> WholeMessageBytes(size_t size) {
    const size_t whole = transfer_test::WholeMessage("").size();
    const std::string bytes = transfer_test::WholeMessage(std::string(size > whole ? size - whole : 0, '\1'));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
// The names of the files and folders in a folder.
std::set<std::string> EntriesOf(const std::string& folder) {
    const std::vector<std::string> names = ListFolder(folder);
    return {names.begin(), names.end()};
}
}  // namespace

// Another run, or another program, in the program folder keeps its own
// working copies and command there: no message send of this run sends them
// or writes over them, and the send's own working files are gone after it.
TEST_F(SendingTest, MessageSendsUseWorkingFilesOfTheirOwn) {
    Start("1,2");
    Type("A");
    // The files the folder holds after a first send (the hand-over file,
    // the logs).
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 2u) << ShownTexts();
    const std::string keyFile = fixture.folder + "NEWS.S8B";
    WriteFileAtomic(keyFile, recorder.calls[0].sent);
    form->Sending().expressKeys.Get(0) = {keyFile, 1, "News"};
    form->Sending().hotkeys.Get(0) = {keyFile, 1, "News"};
    const std::map<std::string, std::vector<uint8_t>> otherRun = {
        {"__TEMP__.S8B", std::vector<uint8_t>(40, 7)},
        {"__DEF__.S8B", std::vector<uint8_t>(41, 8)},
        {"Control.cmd", {254, 0xE7, 0x03}},
    };
    for (const auto& [name, bytes] : otherRun) WriteFileAtomic(fixture.folder + name, bytes);
    const std::set<std::string> before = EntriesOf(fixture.folder);

    const std::vector<uint8_t> play = PlayFileBytes(keyFile);
    const struct {
        const char* send;
        std::function<void()> run;
        std::string sentName;  // the name the sign receives
        std::vector<uint8_t> command;
    } rows[] = {
        {"Send", [this] { Trigger("MenuItemGotoSign"); }, "__TEMP__.S8B", PlayListBytes({2}, 1, "__TEMP__.S8B")},
        {"Send as Default Message", [this] { Trigger("SendtoSignasDefaultMessage1"); }, "__DEF__.S8B",
         PlayListBytes({2}, 1, "__DEF__.S8B")},
        {"express key", [this] { EXPECT_TRUE(form->ExpressSend(0)); }, "NEWS.S8B",
         PlayListBytes({2, 239}, 1, "NEWS.S8B")},
        {"hotkey", [this] { EXPECT_TRUE(form->HotkeySend(0)); }, "NEWS.S8B", play},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.send);
        recorder.calls.clear();
        row.run();
        ASSERT_EQ(recorder.calls.size(), 2u) << ShownTexts();
        for (const TLibraryCall& call : recorder.calls) {
            EXPECT_EQ(call.kind, taSendFile);
            EXPECT_EQ(ExtractFileName(call.path), row.sentName);
            EXPECT_FALSE(call.sent.empty());
            EXPECT_NE(call.sent, otherRun.at("__TEMP__.S8B"));
            EXPECT_NE(call.sent, otherRun.at("__DEF__.S8B"));
            EXPECT_EQ(call.control, row.command);
        }
        for (const auto& [name, bytes] : otherRun) EXPECT_EQ(ReadWholeFile(fixture.folder + name), bytes) << name;
        EXPECT_EQ(EntriesOf(fixture.folder), before);
    }
    EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();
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

// A send or a command that ends on an error before the library is called
// (the settings it hands over cannot be written: a folder stands in the
// place of signscheduler.ini) shows the error, says in the status line
// that nothing went, and leaves the window taking commands.
TEST_F(SendingTest, ASendThatEndsOnAnErrorSaysSoInTheStatusLine) {
    Start();
    Type("X");
    static_cast<void>(DeleteFile(fixture.folder + "signscheduler.ini"));
    ASSERT_TRUE(ForceDirectories(fixture.folder + "signscheduler.ini/taken"));
    const struct {
        const char* action;
        const char* status;
    } cases[] = {
        {"MenuItemGotoSign", "  Message not sent."},
        {"FullBrightness1", "  Command not sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        form->Sending().sendStatus->setText("10:00:00  Message successfully sent!");
        fixture.messages.clear();
        Trigger(c.action);
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_FALSE(fixture.messages.empty());
        const std::string status = form->Sending().sendStatus->text().toStdString();
        EXPECT_NE(status.find(c.status), std::string::npos) << status;
        EXPECT_EQ(status.find("10:00:00"), std::string::npos) << status;
        EXPECT_TRUE(form->isEnabled());
    }
}

// A send refused before it starts (nothing to send, its file gone, a
// message that cannot be sent as it is) says so alone in the status line:
// the start of an earlier send is not left beside it.
TEST_F(SendingTest, ASendRefusedBeforeItStartsLeavesNoEarlierStartInTheStatusLine) {
    Start();
    const struct {
        const char* what;
        std::function<void()> run;
        const char* status;
    } cases[] = {
        {"nothing to send", [this] { Trigger("MenuItemGotoSign"); }, "  Message not sent."},
        {"its file gone", [this] { EXPECT_FALSE(form->SendMessageFile(fixture.folder + "GONE.S8B", false, "GONE.S8B")); }, "  Message not sent."},
        {"cannot be sent as it is", [this] { form->ShowSendFailure("The message cannot be sent:\nGONE.ANI"); },
         "  The message cannot be sent:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->Sending().sendStart->setText("09:00:00 Start send message.");
        form->Sending().sendStatus->setText("09:00:01  Message successfully sent!");
        c.run();
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_TRUE(form->Sending().sendStart->text().isEmpty()) << form->Sending().sendStart->text().toStdString();
        const std::string status = form->Sending().sendStatus->text().toStdString();
        EXPECT_NE(status.find(c.status), std::string::npos) << status;
        EXPECT_EQ(status.find("GONE.ANI"), std::string::npos) << status;
    }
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

    // An ID list that names no sign: the box and the send-log line; the
    // folder's "Control.cmd" is not written.
    fixture.messages.clear();
    Type("A");
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sWrongId));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(FileExists(fixture.folder + "Control.cmd"));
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
        EXPECT_EQ(ExtractFileName(recorder.calls[0].path), c.name);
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
    EXPECT_EQ(ExtractFileName(recorder.calls[0].path), "__DEF__.S8B");

    // An express key's file of that name in the folder.
    WriteFileAtomic(fixture.folder + "__DEF__.S8B", recorder.calls[0].sent);
    EXPECT_TRUE(form->SendMessageFile(fixture.folder + "__DEF__.S8B", true, fixture.folder + "__DEF__.S8B"));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].control, PlayListBytes({2, 239}, 1, "__DEF__.S8B"));
}

// A hotkey or an express key set to a file that is no whole message (a
// picture renamed to the message's name, a message cut short): nothing goes
// to the library, the status line says the message was not sent, and the
// box and the send log name the file. The send log of an express key names
// the key's file, never the open message.
TEST_F(SendingTest, AKeyOfAFileThatIsNoWholeMessageSendsNothing) {
    Start();
    Type("A");
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
    const std::vector<uint8_t> good = recorder.calls[0].sent;
    const std::string picture = fixture.folder + "PIC.S8B", half = fixture.folder + "half.S8B";
    WriteFileAtomic(picture, std::vector<uint8_t>{0x34, 0x12, 2, 0, 8, 0, 8, 0, 1, 2, 3, 4});
    WriteFileAtomic(half, std::vector<uint8_t>(good.begin(), good.begin() + 90));
    for (const std::string& file : {picture, half}) {
        for (bool express : {false, true}) {
            SCOPED_TRACE(file + (express ? " express key" : " hotkey"));
            form->Sending().hotkeys.Get(0) = {file, 1, "Key"};
            form->Sending().expressKeys.Get(0) = {file, 1, "Key"};
            recorder.calls.clear();
            fixture.messages.clear();
            EXPECT_FALSE(express ? form->ExpressSend(0) : form->HotkeySend(0));
            EXPECT_TRUE(recorder.calls.empty());
            EXPECT_NE(ShownTexts().find(file + " Not a valid QEL file..."), std::string::npos) << ShownTexts();
            const std::string status = form->Sending().sendStatus->text().toStdString();
            EXPECT_EQ(status.find("successfully"), std::string::npos) << status;
            const std::string sendLog = Text(SendLogFileName(fixture.folder, Now()));
            EXPECT_NE(sendLog.find(file + " Not a valid QEL file..."), std::string::npos) << sendLog;
        }
    }
    // A whole one goes, and the send log names it.
    const std::string news = fixture.folder + "NEWS.S8B";
    WriteFileAtomic(news, good);
    form->Sending().expressKeys.Get(0) = {news, 1, "News"};
    recorder.calls.clear();
    EXPECT_TRUE(form->ExpressSend(0));
    EXPECT_EQ(recorder.calls.size(), 1u);
    const std::string sendLog = Text(SendLogFileName(fixture.folder, Now()));
    EXPECT_NE(sendLog.find(news), std::string::npos) << sendLog;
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
    // Another run in the program folder keeps its own command there.
    const std::string folderFile = fixture.folder + "Control.cmd";
    const std::vector<uint8_t> otherRun{254, 999 & 0xFF, 999 >> 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        WriteFileAtomic(folderFile, otherRun);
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
        // The command went in a command file of the send's own, gone
        // afterwards; the folder's, another run's, is neither sent nor changed.
        EXPECT_EQ(recorder.calls[1].kind, taSendCommandFile);
        EXPECT_NE(recorder.calls[1].path, "");
        EXPECT_NE(recorder.calls[1].path, folderFile);
        EXPECT_FALSE(FileExists(recorder.calls[1].path)) << "the command's own file was left behind";
        EXPECT_EQ(ReadWholeFile(folderFile), otherRun);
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
    static_cast<void>(DeleteFile(fixture.folder + "Control.cmd"));
    Trigger("MenuItemEraseNANDFlash");
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(FileExists(fixture.folder + "Control.cmd"));
}

// The level chosen is the direct level from then on, before it is sent:
// a send that fails offers it again next time.
TEST_F(SendingTest, TheBrightnessLevelChosenIsKeptBeforeItIsSent) {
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
    EXPECT_EQ(form->Data().settings.directAdjust, 40);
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
    ASSERT_FALSE(recorder.calls.empty());
    const std::string message = fixture.folder + "__TEMP__.S8B";
    WriteFileAtomic(message, recorder.calls[0].sent);
    recorder.calls.clear();
    form->Sending().hotkeys.Get(0) = {message, 1, "News:Morning"};
    form->SetUpHotkeyCaptions();
    EXPECT_EQ(form->Sending().hotkeyButtons[0]->text().toStdString(), "Morning");
    ASSERT_TRUE(form->HotkeySend(0));
    ASSERT_EQ(recorder.calls.size(), 2u);
    const std::vector<uint8_t> play = PlayFileBytes(message);
    EXPECT_EQ(recorder.calls[1].control, play);
    EXPECT_EQ(recorder.calls[1].targetId, 2);

    // Delete keeps the hint; the lists reach their files at the end.
    form->HotkeyDelete(0, false);
    EXPECT_EQ(form->Sending().hotkeyButtons[0]->text().toStdString(), "1");
    form->Sending().expressKeys.Get(1) = {message, 1, "Sale"};
    TearDown();
    std::string damage;
    const THotkeys hot = LoadHotkeyFile(fixture.folder + "Hotkeys.dat", kHotkeySlots, damage);
    EXPECT_EQ(hot.Get(0).fileName, "");
    EXPECT_EQ(hot.Get(0).hint, "News:Morning");
    EXPECT_EQ(LoadHotkeyFile(fixture.folder + "Expresskeys.dat", kExpressKeySlots, damage).Get(1).hint, "Sale");
    EXPECT_EQ(damage, "");
}

// A send from the "Hotkeys" window ends with its result in the status line
// and the send log, as the message's Send does: the file and its size at
// the start, then the success or the signs that did not take it.
TEST_F(SendingTest, AHotkeySendFromTheHotkeysWindowSaysWhatBecameOfIt) {
    Start("1,2");
    Trigger("English1");  // the status line's texts in English
    const std::string file = fixture.folder + "NEWS.S8B";
    WriteFileAtomic(file, WholeMessageBytes(1234));
    form->Sending().hotkeys.Get(7).fileName = file;
    SetModalHook([](QDialog& dialog) {
        if (auto* window = qobject_cast<TMoreHotkeysForm*>(&dialog)) window->onSend(7);
        return static_cast<int>(QDialog::Accepted);
    });
    const std::string sendLog = SendLogFileName(fixture.folder, Now());
    for (int result : {1, 0}) {
        SCOPED_TRACE(result);
        static_cast<void>(DeleteFile(sendLog));
        form->Sending().sendStatus->setText("10:00:00  Command sent to the sign.");
        recorder.result = result;
        recorder.calls.clear();
        form->MoreHotkeysClick();
        ASSERT_EQ(recorder.calls.size(), 2u);
        const std::string status = form->Sending().sendStatus->text().toStdString();
        const std::string log = Text(sendLog);
        EXPECT_NE(log.find(" " + file + " size: 1234 "), std::string::npos) << log;
        if (result == 1) {
            EXPECT_NE(status.find("  Message successfully sent!"), std::string::npos) << status;
            EXPECT_NE(log.find(LoadResStd(sMessageSendSuccess)), std::string::npos) << log;
        } else {
            EXPECT_NE(status.find("  Message not sent."), std::string::npos) << status;
            EXPECT_NE(log.find(file + " Message not sent to sign IDs 1, 2 size: 1234"), std::string::npos) << log;
        }
    }
    EXPECT_TRUE(fixture.messages.empty());
}

// The library's send waits on the window that asked for it, the Hotkeys
// window run modally over the composer's window, which waits for the send
// too: once a send from it has ended, the window and every button of it
// take input again, send after send.
TEST_F(SendingTest, TheHotkeysWindowTakesInputAgainAfterEachSendFromIt) {
    Start();
    const std::string file = fixture.folder + "NEWS.S8B";
    WriteFileAtomic(file, WholeMessageBytes(1234));
    form->Sending().hotkeys.Get(7).fileName = file;
    std::vector<std::string> after;
    SetModalHook([&](QDialog& dialog) {
        auto* window = qobject_cast<TMoreHotkeysForm*>(&dialog);
        if (!window) return static_cast<int>(QDialog::Accepted);
        window->show();
        recorder.during = [window] { const winkit::TWindowWait library(*window, window->windowTitle()); };
        for (int send = 1; send <= 2; ++send) {
            window->onSend(7);
            std::string state = "send " + std::to_string(send) + ":";
            if (!window->isEnabled()) state += " window greyed";
            for (const QPushButton* button : window->findChildren<QPushButton*>())
                if (!button->isEnabled()) state += " " + button->objectName().toStdString() + " greyed";
            after.push_back(state);
        }
        recorder.during = nullptr;
        return static_cast<int>(QDialog::Accepted);
    });
    form->MoreHotkeysClick();
    SetModalHook(nullptr);
    EXPECT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(after, (std::vector<std::string>{"send 1:", "send 2:"}));
    EXPECT_TRUE(form->isEnabled());
}

// A message open under the name the sign receives is never written over by
// a send: the send's working copy lies apart, and the file keeps what was
// saved.
TEST_F(SendingTest, ASendNeverWritesOverTheOpenDocumentAsItsWorkingCopy) {
    Start();
    const std::string ext = ExtractFileExt(form->CurrentFileName());
    const struct {
        const char* command;
        const char* name;
    } rows[] = {{"MenuItemGotoSign", "__TEMP__"}, {"SendtoSignasDefaultMessage1", "__DEF__"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        Type("A");
        const std::string path = fixture.folder + row.name + ext;
        fixture.fileNames.push_back(path);
        Trigger("SaveAs1");
        ASSERT_EQ(form->CurrentFileName(), path);
        const std::vector<uint8_t> saved = ReadWholeFile(path);
        Type("B");
        fixture.messages.clear();
        recorder.calls.clear();
        Trigger(row.command);
        EXPECT_EQ(ReadWholeFile(path), saved);
        ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
        EXPECT_EQ(ExtractFileName(recorder.calls[0].path), row.name + ext);
        EXPECT_NE(recorder.calls[0].sent, saved);
        EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();
        EXPECT_TRUE(form->MessageChanged());
    }
}

// The check before a send takes the files the message needs on the sign
// from the one list of a message's files: a video found beside the open
// message goes; one found nowhere stops the send, named.
TEST_F(SendingTest, TheCheckBeforeASendFindsTheMessagesFilesAsTheSendDoes) {
    Start();
    Type("A");
    const std::string ext = ExtractFileExt(form->CurrentFileName());
    EXPECT_TRUE(ForceDirectories(fixture.folder + "msgs"));
    const std::string message = fixture.folder + "msgs/SHOW" + ext;
    fixture.fileNames.push_back(message);
    Trigger("SaveAs1");
    ASSERT_EQ(form->CurrentFileName(), message);
    WriteFileAtomic(fixture.folder + "msgs/clip.avi", std::vector<uint8_t>(64, 1));
    const struct {
        const char* video;
        bool sent;
    } rows[] = {{"/gone/clip.avi", true}, {"/gone/other.avi", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.video);
        EFrame* frame = EditorState().CurrentFrame();
        frame->backLogo = MessageDocument().backLogos.AddFile(row.video);
        ASSERT_EQ(MessageDocument().backLogos.Kind(frame->backLogo), cmVideo);
        fixture.messages.clear();
        recorder.calls.clear();
        Trigger("MenuItemGotoSign");
        EXPECT_EQ(!recorder.calls.empty(), row.sent) << ShownTexts();
        if (!row.sent) {
            ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
            EXPECT_NE(fixture.messages[0].text.find(row.video), std::string::npos) << fixture.messages[0].text;
        }
    }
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

// The stored value is a product of the password's bytes XOR'd with the
// key's, so a text of one or two characters may give the same value (0 for
// every password with a character equal to the key's at its place):
// Change Password refuses such a password, asks again and stores nothing.
TEST_F(SendingTest, ChangePasswordRefusesAPasswordThatAShortTextAlsoOpens) {
    Start();
    // The start's login (no password yet) is done before the first timer
    // tick could bring it up over a password this test has just stored.
    ASSERT_TRUE(form->RunStartupLogin());
    struct Row {
        const char* password;
        const char* message;  // "": refused
        int32_t stored;
    } rows[] = {
        {"secret", "", 7},
        {"Hunter42", "", 7},
        {"x", "", 7},
        {"ab", "", 7},
        {"Qx7#pLm2", "Login Password was changed successfully!", HashLoginPassword("Qx7#pLm2")},
        {"Tr0ub4dor&3", "Login Password was changed successfully!", HashLoginPassword("Tr0ub4dor&3")},
        {"", "Login Password was disabled!", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        TIniFile(fixture.folder + "signcomposer.ini").WriteInteger("EDITOR", "Password", 7);
        fixture.messages.clear();
        int shown = 0;
        SetModalHook([&](QDialog& dialog) {
            // Typed twice and confirmed; a second showing is cancelled.
            if (++shown > 1) return static_cast<int>(QDialog::Rejected);
            for (const char* name : {"PassEdit1", "PassEdit2"})
                dialog.findChild<QLineEdit*>(name)->setText(QString::fromUtf8(row.password));
            return static_cast<int>(QDialog::Accepted);
        });
        Trigger("MenuItemChangePassword");
        ASSERT_EQ(fixture.messages.size(), 1u);
        if (*row.message) {
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(fixture.messages[0].text, row.message);
        } else {
            EXPECT_EQ(shown, 2);
            EXPECT_EQ(fixture.messages[0].text, "This password is too easy to guess, please type another one!");
            EXPECT_EQ(fixture.messages[0].caption, "ERROR");
        }
        EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadInteger("EDITOR", "Password", 0), row.stored);
    }
}

// Each login window is given the next of the texts, and its Login pressed.
static void AnswerLoginsWith(std::deque<std::string>& typed) {
    SetModalHook([&typed](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("PasswordEdit");
        if (edit && !typed.empty()) {
            edit->setText(QString::fromStdString(typed.front()));
            typed.pop_front();
        }
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    });
}

TEST_F(SendingTest, TheLoginAsksForTheStoredPasswordWithThreeTries) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
    }
    std::deque<std::string> typed = {"wrong", "secret"};
    AnswerLoginsWith(typed);
    Start();
    form->Timer1Timer();
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "Wrong Password!!!");
    EXPECT_TRUE(form->Sending().send->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SendingTest, ThreeWrongPasswordsLockTheCommandsUntilTheProgramEnds) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
    }
    SetModalHook([](QDialog& dialog) {
        if (auto* edit = dialog.findChild<QLineEdit*>("PasswordEdit")) edit->setText("wrong");
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    });
    Start();
    form->Timer1Timer();
    ASSERT_EQ(fixture.messages.size(), 3u);
    for (const auto& message : fixture.messages) EXPECT_EQ(message.text, "Wrong Password!!!");
    EXPECT_FALSE(form->Sending().send->isEnabled());
    for (const char* name : {"MenuItemChangePassword", "ChangeSize1", "MenuSchedule", "ExportFiles1"})
        EXPECT_FALSE(form->findChild<QAction*>(name)->isEnabled()) << name;
}

// A stored password with a stray character opens to no password, not to
// every one: each try says why, naming the file and the key; the commands
// stay locked, and the close leaves the stored text as it stood.
TEST_F(SendingTest, ADamagedStoredPasswordOpensToNoPasswordAndIsKept) {
    const std::string stored = std::to_string(HashLoginPassword("secret")) + "x";
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("EDITOR", "Password", stored);
    }
    std::deque<std::string> typed = {"secret", "", "12345"};
    AnswerLoginsWith(typed);
    Start();
    form->Timer1Timer();
    ASSERT_EQ(fixture.messages.size(), 3u) << ShownTexts();
    for (const auto& message : fixture.messages) {
        EXPECT_NE(message.text.find(fixture.folder + "signcomposer.ini"), std::string::npos) << message.text;
        EXPECT_NE(message.text.find("[EDITOR] Password"), std::string::npos) << message.text;
    }
    EXPECT_FALSE(form->Sending().send->isEnabled());
    for (const char* name : {"MenuItemChangePassword", "ChangeSize1", "MenuSchedule", "ExportFiles1"})
        EXPECT_FALSE(form->findChild<QAction*>(name)->isEnabled()) << name;
    form->close();
    form.reset();
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("EDITOR", "Password", ""), stored);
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

// A message using one picture of a file of many keeps only that one's
// pixels in its copy of the file: it is sent and exported like any other.
TEST_F(SendingTest, AMessageUsingOnePictureOfManyIsSentAndExported) {
    Start();
    Type("A");
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    const std::string picture = fixture.folder + "pics/MANY.CX4";
    {
        TMemoryStream s;
        std::vector<TImagePicture> pictures;
        for (const char* name : {"A", "B", "C"}) pictures.push_back({name, 8, 8, std::vector<uint32_t>(8 * 8, 1)});
        WriteImageFile(s, kImagePlanes2Scrambled, pictures);
        s.SaveToFile(picture);
    }
    form->EditTools().InsertLogo(picture, 1);
    ASSERT_EQ(MessageDocument().logos.File(0)->UsedPictureCount(), 1);
    // The first picture file read looks for the shipped error logo, which
    // the test's program folder lacks: that word is none of the send's.
    fixture.messages.clear();
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
    TMemoryStream sent(recorder.calls[0].sent);
    EXPECT_EQ(ReadMessageContents(sent).Damage(), "");
    EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();

    const std::string out = fixture.folder + "out/";
    EXPECT_EQ(ExportTo(out), (std::vector<std::string>{"MANY.CX4", ExtractFileName(form->CurrentFileName())}));
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().text, "Done!") << ShownTexts();
}

TEST_F(SendingTest, ExportCopiesThePicturesAndStopsWithoutTheMessageWhenACopyFails) {
    Start();
    Type("A");
    const std::string picture = fixture.folder + "pics/LOGO.CX4";
    EXPECT_TRUE(ForceDirectories(fixture.folder + "pics"));
    {
        // A whole picture file: a damaged one stops the export before any copy.
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"A", 8, 8, std::vector<uint32_t>(8 * 8, 1)}});
        s.SaveToFile(picture);
    }
    ASSERT_GE(MessageDocument().logos.UsePictureByName(picture, "A"), 0);
    const std::string name = ExtractFileName(form->CurrentFileName());

    const std::string good = fixture.folder + "out/";
    EXPECT_EQ(ExportTo(good), (std::vector<std::string>{"LOGO.CX4", name}));
    EXPECT_EQ(ReadWholeFile(good + "LOGO.CX4"), ReadWholeFile(picture));
    EXPECT_TRUE(FileExists(good + name));
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().text, "Done!");

    // The target's name is taken by a folder: the copy fails.
    fixture.messages.clear();
    const std::string bad = fixture.folder + "bad/";
    EXPECT_TRUE(ForceDirectories(bad + "LOGO.CX4"));
    EXPECT_TRUE(ExportTo(bad).empty());
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "File Write Error...");
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_FALSE(FileExists(bad + name));
}

TEST_F(SendingTest, PreferencesShowTheLinesFromTheTopAndOkWritesThemAtOnce) {
    Start();
    form->Data().prefs.lineFunctions[1] = "";
    std::vector<std::string> rows;
    // A message folder that exists (one that does not is refused).
    const std::string messages = fixture.folder + "msgs";
    ASSERT_TRUE(ForceDirectories(messages));
    SetModalHook([&rows, &messages](QDialog& dialog) {
        auto& prefs = dynamic_cast<TPrefForm&>(dialog);
        for (QLabel* label : prefs.RowLabels)
            if (!label->isHidden()) rows.push_back(label->objectName().toStdString() + "=" + label->text().toStdString());
        prefs.Edit1->setText(QString::fromStdString(messages));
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
    EXPECT_EQ(ini.ReadString("PREFERENCE", "MESSAGEDIR", ""), messages);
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

// A serial send goes to the device that signcomposer.ini's [ComPorts]
// names for the composer's port, as the composer's own links take it: the
// transfer library, set up from the hand-over file, reaches the far end of
// a pseudo-terminal pair.
TEST_F(SendingTest, SerialSendReachesTheDeviceThatTheComposersComPortsName) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    const std::string device = ptsname(master);
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteInteger("SIGN", "COMPORT", 3);
        ini.WriteString("ComPorts", "COM3", device);
    }
    serialLink = true;
    Start();
    Type("HI");
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();

    std::unique_ptr<TDataTransfer> transfer = CreateTransferFromIni(fixture.folder + "signscheduler.ini");
    ASSERT_TRUE(transfer && transfer->Comm);
    EXPECT_EQ(transfer->Comm->DevicePath(), device);
    transfer->Comm->Open();
    EXPECT_EQ(transfer->Comm->WriteString("WAKE", 2000), 4u);
    std::string got;
    for (int i = 0; i < 200 && got.size() < 4; ++i) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[16];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    transfer->Comm->Close();
    ::close(master);
    EXPECT_EQ(got, "WAKE");
}

// Pictures of the windows of sending and settings, for people to look at.

// Start-up files read in part: the hotkeys and express keys that are whole
// and the brightness levels that are whole are used, the start says what
// was not read, naming each file, and the close leaves the files as they
// were. Once the user changes a key, its list is written at the close.
TEST_F(SendingTest, DamagedKeyFilesAndBrightnessTableAreUsedInPartAndKeptUntilChanged) {
    const auto putInt = [](std::vector<uint8_t>& b, int32_t v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + 4);
    };
    const auto putText = [&](std::vector<uint8_t>& b, const std::string& t) {
        putInt(b, static_cast<int32_t>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    };
    const auto keyFile = [&](int32_t count, int items, size_t cutFromEnd) {
        std::vector<uint8_t> b;
        putInt(b, count);
        for (int i = 0; i < items; ++i) {
            putText(b, fixture.folder + "K" + std::to_string(i) + ".S8B");
            putInt(b, 1);
            putInt(b, -1);
            putText(b, "Key " + std::to_string(i));
        }
        b.resize(b.size() - cutFromEnd);
        return b;
    };
    // Hotkeys.dat: a count of 100, then three whole items. Expresskeys.dat:
    // three items, the last hint cut short.
    const std::vector<uint8_t> hotkeys = keyFile(100, 3, 0);
    const std::vector<uint8_t> express = keyFile(3, 3, 2);
    const std::string hotkeysFile = fixture.folder + "Hotkeys.dat";
    const std::string expressFile = fixture.folder + "Expresskeys.dat";
    WriteFileAtomic(hotkeysFile, hotkeys);
    WriteFileAtomic(expressFile, express);
    // Ten of the twelve brightness levels.
    TIniFile(fixture.folder + "signcomposer.ini").WriteString("SIGN", "BrightnessTable", "0A141E28323C46505A5F");

    fixture.messages.clear();
    Start();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->Sending().hotkeys.Get(i).fileName, fixture.folder + "K" + std::to_string(i) + ".S8B");
        EXPECT_EQ(form->Sending().expressKeys.Get(i).fileName, fixture.folder + "K" + std::to_string(i) + ".S8B");
    }
    EXPECT_EQ(form->Sending().hotkeyButtons[2]->text().toStdString(), "Key 2");
    EXPECT_EQ(form->Sending().expressKeys.Get(2).hint, "");
    const TBrightnessTable levels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100, 100};
    EXPECT_EQ(form->Data().settings.brightnessTable, levels);
    const std::string shown = ShownTexts();
    EXPECT_NE(shown.find(hotkeysFile), std::string::npos) << shown;
    EXPECT_NE(shown.find(expressFile), std::string::npos) << shown;
    EXPECT_NE(shown.find("BrightnessTable"), std::string::npos) << shown;
    TearDown();
    EXPECT_EQ(ReadWholeFile(hotkeysFile), hotkeys);
    EXPECT_EQ(ReadWholeFile(expressFile), express);
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("SIGN", "BrightnessTable", ""),
              "0A141E28323C46505A5F");

    // A hotkey deleted on purpose: the hotkeys are written, whole, with
    // what was read; the express keys stay as they were.
    Start();
    form->HotkeyDelete(1, false);
    TearDown();
    std::string damage;
    const THotkeys written = LoadHotkeyFile(hotkeysFile, kHotkeySlots, damage);
    EXPECT_EQ(damage, "");
    EXPECT_EQ(written.Get(0).fileName, fixture.folder + "K0.S8B");
    EXPECT_EQ(written.Get(1).fileName, "");
    EXPECT_EQ(written.Get(2).hint, "Key 2");
    EXPECT_EQ(ReadWholeFile(expressFile), express);
}
