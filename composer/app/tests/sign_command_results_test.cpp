// What the composer's sign commands leave behind them: a window that takes
// input again whatever became of the command, and a status line that tells
// the command's own result.
#include "composer/app/tests/sending_fixture.h"
#include "transfer/tests/transfer_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/signdialogs/update_sign_form.h"
#include "signlink/legacy_commands.h"
#include "signlink/legacy_packets.h"
#include "signlink/sign_network.h"
#include "signlink/tests/fake_legacy_sign.h"

namespace {

// The transfer library's own window for the send: a box of the library
// that the operator closes, as after a sign that does not answer or a link
// cut in the middle of the package; nothing for a send that went through.
struct TLibraryOutcome {
    const char* name;
    const char* box;
    uint8_t result;
};
const TLibraryOutcome* g_outcome = nullptr;

uint8_t LibraryWithOutcome(int32_t, const char*) {
    if (g_outcome->box != nullptr) {
        QMessageBox box(QMessageBox::NoIcon, "ERROR", g_outcome->box, QMessageBox::Ok);
        QTimer::singleShot(50, &box, [&box] { box.accept(); });
        box.exec();
    }
    return g_outcome->result;
}

}  // namespace

TEST_F(SendingTest, TheWindowTakesInputAfterAFirmwareUpdateWhateverBecameOfIt) {
    Start();
    const std::string package = fixture.folder + "fw.bin";
    WriteFileAtomic(package, BuildFirmwarePackage(std::vector<uint8_t>(5000, 7), "RGB24", "4.19", "1.930"));
    const TYesNoQuestion question = YesNoQuestion();
    YesNoQuestion() = [](const std::string&, const std::string&) { return true; };
    // The dialog's own modal run, as the operator meets it.
    SetModalHook(nullptr);
    const TLibraryOutcome outcomes[] = {{"silent sign", "Can not connect to Sign...", 0},
                                        {"cut link", "Connect error during send packets...", 0},
                                        {"success", nullptr, 1}};
    for (const TLibraryOutcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        g_outcome = &outcome;
        SetSendQelFileHandler(&LibraryWithOutcome);
        TUpdateSignForm* update = nullptr;
        int step = 0;
        // Each click is an event of its own, as the operator's are.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<TUpdateSignForm*>(QApplication::activeModalWidget());
            if (step == 0 && shown != nullptr) {
                step = 1;
                update = shown;
                update->FileEdit->setText(QString::fromStdString(package));
                QTest::mouseClick(update->BtnUpdateSign, Qt::LeftButton);
            } else if (step == 1) {
                // Back from the send: the dialog is still the one in front,
                // and its Cancel ends it.
                step = 2;
                EXPECT_EQ(shown, update);
                EXPECT_TRUE(update->isVisible() && update->isEnabled());
                QTest::mouseClick(update->BitBtn1, Qt::LeftButton);
            }
        });
        driver.start(10);
        Trigger("UpdateSign1");
        // The command returns once the dialog has ended.
        EXPECT_EQ(step, 2);
        driver.stop();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_NE(update, nullptr);
        EXPECT_FALSE(update->isVisible());
        // A click on the menu bar opens its menu.
        QMenuBar* bar = form->menuBar();
        QMenu* command = form->findChild<QMenu*>("Command1");
        const QRect item = bar->actionGeometry(command->menuAction());
        QTest::mouseClick(bar, Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), command);
        if (QApplication::activePopupWidget() != nullptr) QApplication::activePopupWidget()->close();
    }
    SetSendQelFileHandler(&RecordCall);
    YesNoQuestion() = question;
}

namespace {

// The main window with a sign of the older kind on its link.
class OlderSignTest : public SendingTest {
protected:
    void StartWithOlderSign() {
        Start("1");
        sign = std::make_unique<TFakeLegacySign>(TFakeLegacySign::TTransport::Tcp);
        sign->Attach(*form->Data().sendLink);
        SetLegacyClockSource([] { return EncodeDate(2026, 12, 31) + EncodeTime(23, 59, 59, 0); });
    }
    void TearDown() override {
        SetLegacyClockSource(nullptr);
        SendingTest::TearDown();
        sign.reset();
    }
    // A message file of the older kind: its 44-byte header with the data
    // length in bytes 42-43, then the data.
    std::string WriteOlderMessage(const std::string& name, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> bytes(44, 0);
        bytes[42] = static_cast<uint8_t>(data.size() & 0xFF);
        bytes[43] = static_cast<uint8_t>(data.size() >> 8);
        bytes.insert(bytes.end(), data.begin(), data.end());
        WriteFileAtomic(fixture.folder + name, bytes);
        return fixture.folder + name;
    }
    std::string Status() const { return form->Sending().sendStatus->text().toStdString(); }
    std::string ComposerLog() const { return Text(fixture.folder + "SIGNCOMPOSER.LOG"); }

    std::unique_ptr<TFakeLegacySign> sign;
};

}  // namespace

// A hotkey that names a message of the older kind sends it over the legacy
// link: the message goes into the sign's first slot and its run sequence
// follows; the composer log and the status line say what became of it.
TEST_F(OlderSignTest, AHotkeyOfAnOlderSignsMessageGoesWithItsRunSequence) {
    StartWithOlderSign();
    std::vector<uint8_t> data(600);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
    const std::string file = WriteOlderMessage("NEWS.Z99", data);
    form->Sending().hotkeys.Get(0).fileName = file;
    ProgramData().SlotCounter = 5;  // what an earlier batch left

    EXPECT_TRUE(form->HotkeySend(0));
    EXPECT_TRUE(recorder.calls.empty());  // not through the transfer library
    const auto images = sign->Images();
    ASSERT_EQ(images.count(32), 1u) << ComposerLog();
    EXPECT_TRUE(images.at(32).valid);
    EXPECT_EQ(images.at(32).data, data);
    ASSERT_EQ(images.count(kRunSequenceFileId), 1u);
    EXPECT_EQ(images.at(kRunSequenceFileId).data, (std::vector<uint8_t>{19, 20, 32, 0, 13}));
    EXPECT_NE(ComposerLog().find("(ID: 01) Sending NEWS,  600 bytes"), std::string::npos) << ComposerLog();
    EXPECT_NE(ComposerLog().find("(ID: 01) Transmission Successful for ID 1 ."), std::string::npos) << ComposerLog();
    EXPECT_NE(Status().find("  Message successfully sent!"), std::string::npos) << Status();
    EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();

    // A sign that does not answer to the ID: the log says why, and the
    // status line no longer tells the earlier success.
    sign->SetId(7);
    form->Data().sendLink->times.replyStartMs = 300;
    EXPECT_FALSE(form->HotkeySend(0));
    EXPECT_NE(ComposerLog().find("Can not wakeup target display ID 1..."), std::string::npos) << ComposerLog();
    EXPECT_NE(Status().find("  Message not sent."), std::string::npos) << Status();
}

// A cancel in the legacy link's progress window, by its Cancel button,
// Escape or its close button, is told as the cancel it is: in the composer
// log, in the box that reports the command, and in the status line, which
// no longer tells an earlier success.
TEST_F(OlderSignTest, ACancelOfAnOlderSignsCommandIsToldAsACancel) {
    StartWithOlderSign();
    // The sign never answers its wake-up: the commands wait until the
    // operator cancels.
    sign->SetPlan([](const TFakePacket& p) { return TFakeAnswer{p.cls == 'W' ? TFakeAnswerKind::Silent : TFakeAnswerKind::Normal}; });
    const std::string dateNames = fixture.folder + "NAMES.DNS";
    WriteFileAtomic(dateNames, std::vector<uint8_t>(241, 'd'));
    form->Sending().hotkeys.Get(0).fileName = WriteOlderMessage("NEWS.Z99", std::vector<uint8_t>(100, 3));
    SetModalHook([&](QDialog& dialog) {
        if (auto* names = qobject_cast<TDateNameEditForm*>(&dialog)) names->Edit1->setText(QString::fromStdString(dateNames));
        if (auto* temperature = qobject_cast<TTemperatureEditForm*>(&dialog)) temperature->Edit1->setText("+2F");
        if (auto* ok = dialog.findChild<QPushButton*>("OkButton")) ok->click();
        else dialog.reject();
        return dialog.result();
    });
    struct Command {
        const char* name;
        std::function<void()> run;
        // The report's box, when the command has one.
        bool reportBox;
    };
    const Command commands[] = {
        {"Get Sign Information", [this] { Trigger("LegacySignInfo1"); }, true},
        {"Direct Adjust Brightness", [this] { Trigger("LegacyDirectBrightness1"); }, false},
        {"Brightness by Time-of-day", [this] { Trigger("LegacyTimeOfDayBrightness1"); }, false},
        {"Adjust Temperature", [this] { Trigger("LegacyTemperature1"); }, false},
        {"Set Date Name", [this] { Trigger("SetDateName1"); }, false},
        {"Hotkey of an older sign's message", [this] { EXPECT_FALSE(form->HotkeySend(0)); }, false},
    };
    enum class Way { CancelButton, Escape, CloseButton };
    for (const Command& command : commands) {
        for (Way way : {Way::CancelButton, Way::Escape, Way::CloseButton}) {
            SCOPED_TRACE(std::string(command.name) + " " + std::to_string(static_cast<int>(way)));
            form->Sending().sendStatus->setText("12:00:00  Message successfully sent!");
            static_cast<void>(DeleteFile(fixture.folder + "SIGNCOMPOSER.LOG"));
            fixture.messages.clear();
            bool cancelled = false;
            QTimer driver;
            QObject::connect(&driver, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* info = qobject_cast<TInformationForm*>(w);
                    if (info == nullptr || !info->isVisible() || cancelled ||
                        info->LabelStatus->text() != "Waking up the target display ID 1...")
                        continue;
                    cancelled = true;
                    if (way == Way::CancelButton) QTest::mouseClick(info->CancelButton, Qt::LeftButton);
                    if (way == Way::Escape) QTest::keyClick(info, Qt::Key_Escape);
                    if (way == Way::CloseButton) info->close();
                }
            });
            driver.start(10);
            command.run();
            driver.stop();
            ASSERT_TRUE(cancelled);
            const std::string log = ComposerLog();
            EXPECT_NE(log.find("(ID: 01) Cancelled by user..."), std::string::npos) << log;
            EXPECT_EQ(log.find("error"), std::string::npos) << log;
            EXPECT_NE(Status().find("  Cancelled by user..."), std::string::npos) << Status();
            if (command.reportBox) {
                ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
                EXPECT_EQ(fixture.messages[0].caption, "Sign Information");
                EXPECT_NE(fixture.messages[0].text.find("Cancelled by user..."), std::string::npos);
                EXPECT_EQ(fixture.messages[0].text.find("error"), std::string::npos);
            } else {
                EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();
            }
        }
    }
}

// Every send and command of the main window sets the status line to its
// own result: after a failed call of the transfer library (or a send the
// composer refused), an earlier "Message successfully sent!" is gone and
// the line tells what became of this one.
TEST_F(SendingTest, EverySendAndCommandTellsItsOwnResultInTheStatusLine) {
    Start();
    const std::string hotkeyFile = fixture.folder + "HOT.S8B";
    struct Row {
        const char* command;
        // The result the status line tells.
        const char* status;
        std::function<void()> run;
        // The buttons that answer its dialogs.
        std::deque<std::string> buttons;
    };
    const Row rows[] = {
        {"Send", "Message not sent.", [this] { Trigger("MenuItemGotoSign"); }, {}},
        {"Send as Default Message", "Message not sent.", [this] { Trigger("SendtoSignasDefaultMessage1"); }, {}},
        {"hotkey", "Message not sent.", [this] { EXPECT_FALSE(form->HotkeySend(0)); }, {}},
        {"express key", "Message not sent.", [this] { EXPECT_FALSE(form->ExpressSend(0)); }, {}},
        {"Get Play Information", "Command not sent.", [this] { Trigger("GetFilePlayingInformation1"); }, {}},
        {"Set Sign Date and Time", "Command not sent.", [this] { Trigger("SetSignDateTime1"); }, {}},
        {"Set Sign Soft ID", "Sign soft ID not set.", [this] { Trigger("SetSignID1"); }, {}},
        {"Sign Image Viewer", "Command not sent.", [this] { Trigger("GetSignPlayingImage1"); }, {}},
        {"Set Debug Mode", "Command not sent.", [this] { Trigger("SetDebugMode1"); }, {}},
        {"Get Sign Information", "Sign information not read.", [this] { Trigger("GetSingInformation1"); }, {}},
        {"Remote File Manager", "Command not sent.", [this] { Trigger("RemoteFileManager1"); }, {}},
        {"Remote Schedule Manager", "Command not sent.", [this] { Trigger("RemoteScheduleManager1"); }, {}},
        {"Set Full Brightness", "Command not sent.", [this] { Trigger("FullBrightness1"); }, {}},
        {"Set On/Off Schedule", "Command not sent.", [this] { Trigger("SetOnOffSchedule1"); }, {"Button1"}},
        {"Set Sign Network Configuration", "Command not sent.", [this] { Trigger("NetConfig1"); }, {"Button1"}},
        {"Set Sign MAC Address", "Command not sent.", [this] { Trigger("SetSignMACAddress1"); }, {"btnSend"}},
    };
    // A send the composer refuses before calling the library: the new
    // message's one frame is empty.
    form->Sending().sendStatus->setText("12:00:00  Message successfully sent!");
    Trigger("MenuItemGotoSign");
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Message not sent."), std::string::npos);

    Type("HI");
    // A whole message (one empty frame of a message without a CRC), which
    // the composer hands to the library.
    const std::string whole = transfer_test::WholeMessage("");
    WriteFileAtomic(hotkeyFile, whole.data(), whole.size());
    form->Sending().hotkeys.Get(0).fileName = hotkeyFile;
    form->Sending().expressKeys.Get(0).fileName = hotkeyFile;
    recorder.result = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        form->Sending().sendStatus->setText("12:00:00  Message successfully sent!");
        fixture.dialogButtons = row.buttons;
        const size_t calls = recorder.calls.size();
        row.run();
        EXPECT_GT(recorder.calls.size(), calls);
        const std::string status = form->Sending().sendStatus->text().toStdString();
        EXPECT_NE(status.find(std::string("  ") + row.status), std::string::npos) << status;
        EXPECT_EQ(status.find("successfully"), std::string::npos) << status;
    }

}

// A hotkey or an express key whose file is gone sends nothing, says so in a
// box and leaves "Message not sent." in the status line, whichever button
// the operator used.
TEST_F(SendingTest, AKeyWhoseFileIsGoneTellsItInTheStatusLine) {
    Start();
    Trigger("English1");
    const std::string gone = fixture.folder + "GONE.S8B";
    form->Sending().hotkeys.Get(0).fileName = gone;
    form->Sending().hotkeys.Get(7).fileName = gone;
    form->Sending().expressKeys.Get(0).fileName = gone;
    SetModalHook([](QDialog& dialog) {
        if (auto* window = qobject_cast<TMoreHotkeysForm*>(&dialog)) window->onSend(7);
        return static_cast<int>(QDialog::Accepted);
    });
    const std::pair<const char*, std::function<void()>> keys[] = {
        {"hotkey", [this] { EXPECT_FALSE(form->HotkeySend(0)); }},
        {"express key", [this] { EXPECT_FALSE(form->ExpressSend(0)); }},
        {"Hotkeys window", [this] { form->MoreHotkeysClick(); }},
    };
    for (const auto& [key, send] : keys) {
        SCOPED_TRACE(key);
        form->Sending().sendStatus->setText("12:00:00  Message successfully sent!");
        fixture.messages.clear();
        send();
        EXPECT_TRUE(recorder.calls.empty());
        const std::string status = form->Sending().sendStatus->text().toStdString();
        EXPECT_NE(status.find("  Message not sent."), std::string::npos) << status;
        EXPECT_NE(ShownTexts().find(gone), std::string::npos) << ShownTexts();
    }
}

namespace {

// The sign a call of the transfer library goes to: the hand-over file as
// the library reads it at the moment of the call.
std::vector<std::string>* g_targets = nullptr;
std::string g_handOverFolder;
// The title of the dialog that read or sent, at each reading or send.
std::vector<QString> g_titles;

void RecordAskingDialog() {
    for (QWidget* w : QApplication::allWidgets())
        for (const char* name : {"UpdateSignForm", "NetConfigForm", "MacConfigForm"})
            if (w->objectName() == name) g_titles.push_back(QString(name) + "|" + w->windowTitle());
}

std::string HandedOverSign() {
    if (!FileExists(g_handOverFolder + "signscheduler.ini")) return "no hand-over file";
    TIniFile ini(g_handOverFolder + "signscheduler.ini");
    return ini.ReadString("Setup", "TargetIP", "") + ":" + std::to_string(ini.ReadInteger("Setup", "InternetPort", -1)) +
           " ID " + std::to_string(ini.ReadInteger("Setup", "TargetSignID", -1));
}

uint8_t RecordHandedOverSign(int32_t, const char*) {
    g_targets->push_back(HandedOverSign());
    RecordAskingDialog();
    return 0;
}

}  // namespace

// Every reading and every send to one sign of the sign dialogs goes to the
// sign the Setup menu names, whatever the hand-over file held before: on a
// fresh folder, after --sign, and after an Open that brought its link. With
// several sign IDs a reading goes to the first, and its window says which.
TEST_F(SendingTest, EveryReadingGoesToTheSignTheSetupMenuNames) {
    TIniFile(fixture.folder + "signcomposer.ini").WriteBool("PREFERENCE", "USE_CONNECT_FROM_FILE", true);
    Start("4,6-7");
    std::vector<std::string> targets;
    g_targets = &targets;
    g_handOverFolder = fixture.folder;
    SetSendQelFileHandler(&RecordHandedOverSign);
    const TSignReader onOff = OnOffReader(), reboot = RebootReader(), limiter = LimiterReader(),
                      info = SignInfoReader();
    // The on/off reading answers (no rows); the others find no sign.
    OnOffReader() = [](std::vector<uint8_t>& answer) {
        g_targets->push_back(HandedOverSign());
        RecordAskingDialog();
        answer = {0, 0, 0, 0};
        return 0;
    };
    for (TSignReader* r : {&RebootReader(), &LimiterReader(), &SignInfoReader()})
        *r = [](std::vector<uint8_t>&) {
            g_targets->push_back(HandedOverSign());
            RecordAskingDialog();
            return -1;
        };
    struct Reading {
        const char* name;
        const char* action;
        const char* button;
        // The dialog that talks to the first sign only (its title then
        // names the ID), or "" for those that show what they read in a
        // window of its own.
        const char* firstSignDialog;
    };
    const Reading readings[] = {
        {"On/Off Retrieve", "SetOnOffSchedule1", "BtnRetrive", ""},
        {"Reboot Retrieve", "SetRebootSchedule1", "BtnRetrive", ""},
        {"Brightness Limiter Retrieve", "SetBrightnessLimiter1", "BtnRetrive", ""},
        {"firmware update's Get Sign Information", "UpdateSign1", "BtnGetSignInfo", "UpdateSignForm"},
        {"network configuration", "NetConfig1", "Button1", "NetConfigForm"},
        {"MAC address", "SetSignMACAddress1", "btnSend", "MacConfigForm"},
    };
    struct State {
        const char* name;
        std::function<void()> enter;
    };
    const std::string message = fixture.folder + "LINKED.S8B";
    const State states[] = {
        {"a fresh folder", [] {}},
        {"after --sign", [this] { form->UseSignAddress("127.0.0.5"); }},
        {"after an Open that brought its link",
         [&] {
             TLinkSettings link;
             link.useInternet = true;
             link.internetIP = "127.0.0.9";
             link.internetPort = 8123;
             SaveMessageFile(message, link);
             fixture.fileNames.push_back(message);
             Trigger("Open1");
         }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.enter();
        const std::string setup = form->Data().sendLink->GetInternetIP() + ":" +
                                  std::to_string(form->Data().sendLink->GetInternetPort()) + " ID 4";
        for (const Reading& reading : readings) {
            SCOPED_TRACE(reading.name);
            // A fresh folder has no hand-over file; else it names the link
            // of an earlier call.
            if (std::string(state.name) == "a fresh folder")
                static_cast<void>(DeleteFile(fixture.folder + "signscheduler.ini"));
            else
                TIniFile(fixture.folder + "signscheduler.ini").WriteString("Setup", "TargetIP", "10.9.9.9");
            targets.clear();
            g_titles.clear();
            fixture.dialogButtons = {reading.button};
            Trigger(reading.action);
            EXPECT_EQ(targets, std::vector<std::string>{setup});
            if (*reading.firstSignDialog != '\0') {
                const QString mine = QString(reading.firstSignDialog) + "|";
                QString title;
                for (const QString& t : g_titles)
                    if (t.startsWith(mine)) title = t.mid(mine.size());
                EXPECT_TRUE(title.contains(" - ID 4")) << title.toStdString();
            }
        }
    }
    // The on/off read-back window names the ID it read.
    QStringList captions;
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow() && w->windowTitle().startsWith("Show Schedule On/Off")) captions << w->windowTitle();
    EXPECT_TRUE(captions.contains("Show Schedule On/Off - ID 4")) << captions.join(", ").toStdString();
    OnOffReader() = onOff;
    RebootReader() = reboot;
    LimiterReader() = limiter;
    SignInfoReader() = info;
    g_targets = nullptr;
}

namespace {
int g_readings = 0;

// The composer's settings file, but for the MAC dialog's last used address.
std::string SettingsBesideTheUsedMac() {
    std::string kept;
    std::istringstream lines(Text(ComposerIniPath()));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("LastUsedMAC=", 0) != 0) kept += line + "\n";
    return kept;
}
}  // namespace

// Every button of every dialog the Sign menu opens that reaches the sign
// (a call of the transfer library or a reading), against a sign that does
// not answer, leaves a failure in the status line: the earlier success is
// gone. The menu's items and the dialogs' buttons are found by walking them.
TEST_F(SendingTest, EverySignDialogsReadingAndSendTellsAFailureInTheStatusLine) {
    Start();
    recorder.result = 0;
    const TSignReader onOff = OnOffReader(), reboot = RebootReader(), limiter = LimiterReader(),
                      info = SignInfoReader();
    const TOpenFileChooser chooser = OpenFileChooser();
    OpenFileChooser() = [](QWidget*, const QString&, const QString&, const QString&) { return std::string(); };
    for (TSignReader* r : {&OnOffReader(), &RebootReader(), &LimiterReader(), &SignInfoReader()})
        *r = [](std::vector<uint8_t>& answer) {
            ++g_readings;
            answer.clear();
            return -1;
        };
    // The older signs' link goes to a port where nothing listens.
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
        form->Data().sendLink->SetInternetPort(ntohs(address.sin_port));
        close(s);
    }
    const QString failures[] = {"Command not sent.", "Sign information not read.", "Sign not adjusted.",
                                "Message not sent."};
    // The firmware dialog keeps a package that can go, and its warning is
    // answered Yes, so that its update reaches the library too.
    const std::string package = fixture.folder + "fw.bin";
    WriteFileAtomic(package, BuildFirmwarePackage(std::vector<uint8_t>(500, 7), "RGB24", "4.19", "1.930"));
    const TYesNoQuestion question = YesNoQuestion();
    YesNoQuestion() = [](const std::string&, const std::string&) { return true; };
    SetModalHook([&](QDialog& dialog) {
        dynamic_cast<TUpdateSignForm&>(dialog).FileEdit->setText(QString::fromStdString(package));
        dialog.reject();
        return dialog.result();
    });
    Trigger("UpdateSign1");
    // The items of the Sign menu, wherever the main window placed them.
    std::vector<QAction*> items;
    for (QAction* a : form->SignMenu().Menu()->findChildren<QAction*>())
        if (a->menu() == nullptr && !a->isSeparator() && !a->objectName().isEmpty()) items.push_back(a);
    ASSERT_FALSE(items.empty());
    std::vector<std::string> reached;
    for (QAction* item : items) {
        // The buttons of the item's dialog, by a first run that only looks.
        std::vector<QString> buttons;
        SetModalHook([&](QDialog& dialog) {
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (!b->objectName().isEmpty() && b->isVisibleTo(&dialog)) buttons.push_back(b->objectName());
            dialog.reject();
            return dialog.result();
        });
        item->trigger();
        QApplication::processEvents();
        for (const QString& button : buttons) {
            const std::string row = item->objectName().toStdString() + " " + button.toStdString();
            SCOPED_TRACE(row);
            // An earlier message send left its start and its result.
            form->Sending().sendStart->setText("23:20:29 Start send message.");
            form->Sending().sendStatus->setText("12:00:00  Message successfully sent!");
            const std::string settings = SettingsBesideTheUsedMac();
            const size_t calls = recorder.calls.size();
            const int readings = g_readings;
            bool clicked = false;
            bool accepted = false;
            QStringList successTexts;
            SetModalHook([&](QDialog& dialog) {
                if (!clicked) {
                    clicked = true;
                    if (auto* b = dialog.findChild<QPushButton*>(button)) b->click();
                    accepted = dialog.result() == QDialog::Accepted;
                    for (QLabel* l : dialog.findChildren<QLabel*>())
                        if (l->text().contains("success", Qt::CaseInsensitive) ||
                            l->text().contains(" sent", Qt::CaseInsensitive))
                            successTexts << l->text();
                }
                if (dialog.isVisible() || dialog.result() == 0) dialog.reject();
                return dialog.result();
            });
            fixture.answers.assign(4, TReportAnswer::Yes);
            item->trigger();
            QApplication::processEvents();
            if (recorder.calls.size() == calls && g_readings == readings) continue;
            reached.push_back(row);
            const QString status = form->Sending().sendStatus->text();
            bool failed = false;
            for (const QString& f : failures) failed = failed || status.endsWith("  " + f);
            EXPECT_TRUE(failed) << status.toStdString();
            // The failure is not beside the start of the earlier send.
            EXPECT_EQ(form->Sending().sendStart->text().toStdString(), "");
            // Nothing acts as if it went through: the dialog is not closed
            // as done, its values are not stored as the sign's (the MAC
            // dialog counts an address as used whatever became of it), and
            // it shows no success.
            EXPECT_FALSE(accepted);
            EXPECT_EQ(SettingsBesideTheUsedMac(), settings);
            EXPECT_TRUE(successTexts.isEmpty()) << successTexts.join(" | ").toStdString();
        }
    }
    // The walk found the readings and the sends of the dialogs.
    for (const char* row : {"SetOnOffSchedule1 BtnRetrive", "SetOnOffSchedule1 Button1", "SetRebootSchedule1 BtnRetrive",
                            "SetBrightnessLimiter1 BtnRetrive", "SetBrightnessLimiter1 BtnSendCommand",
                            "UpdateSign1 BtnGetSignInfo", "UpdateSign1 BtnUpdateSign", "NetConfig1 Button1",
                            "SetSignMACAddress1 btnSend"})
        EXPECT_NE(std::find(reached.begin(), reached.end(), row), reached.end()) << row;
    // A good reading no longer leaves an earlier failure: the read-back
    // window shows what it read, the firmware dialog's reading says so.
    // (An on/off answer of no times: its count alone.)
    OnOffReader() = [](std::vector<uint8_t>& answer) {
        answer.assign(4, 0);
        return 0;
    };
    SignInfoReader() = [](std::vector<uint8_t>& answer) {
        answer.assign(kSignInfoRecordSize, 0);
        return 0;
    };
    const std::pair<const char*, const char*> good[] = {{"SetOnOffSchedule1", "BtnRetrive"},
                                                        {"UpdateSign1", "BtnGetSignInfo"}};
    for (const auto& [item, button] : good) {
        SCOPED_TRACE(item);
        form->Sending().sendStatus->setText("12:00:00  Command not sent.");
        SetModalHook([button = button](QDialog& dialog) {
            dialog.findChild<QPushButton*>(button)->click();
            dialog.reject();
            return dialog.result();
        });
        Trigger(item);
        const QString status = form->Sending().sendStatus->text();
        EXPECT_TRUE(std::string(item) == "UpdateSign1" ? status.endsWith("  Sign information read.") : status.isEmpty())
            << status.toStdString();
    }
    // A second reading of the firmware dialog that fails leaves no earlier
    // versions shown as the sign's.
    QString shownAfterFailure = "not asked";
    SetModalHook([&](QDialog& dialog) {
        auto& update = dynamic_cast<TUpdateSignForm&>(dialog);
        update.BtnGetSignInfo->click();
        EXPECT_FALSE(update.SignLine1->text().isEmpty());
        SignInfoReader() = [](std::vector<uint8_t>&) { return -1; };
        update.BtnGetSignInfo->click();
        shownAfterFailure = update.SignLine1->text() + update.SignLine2->text();
        dialog.reject();
        return dialog.result();
    });
    Trigger("UpdateSign1");
    EXPECT_EQ(shownAfterFailure.toStdString(), "");
    OnOffReader() = onOff;
    RebootReader() = reboot;
    LimiterReader() = limiter;
    SignInfoReader() = info;
    OpenFileChooser() = chooser;
    YesNoQuestion() = question;
}
