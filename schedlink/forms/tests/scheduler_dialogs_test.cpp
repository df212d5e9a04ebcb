// The scheduler's transfer dialogs driven offscreen: connection settings,
// receiving, status and the FTP upload window.
#include <gtest/gtest.h>

#include <QTest>

#include "base/ini_file.h"
#include "base/report.h"
#include "schedlink/windows/receive_file_form.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "schedlink/forms/upload_form.h"
#include "transfer/registry_values.h"
#include "transfer/tests/scripted_ftp_server.h"
#include "transfer/tests/temp_folder.h"
#include "transfer/tests/transfer_test_support.h"
#include "base/file_util.h"
#include "winkit/window_wait.h"

namespace {

// Fixture for the dialog tests. gtest builds a new fixture for every test, so each test gets its
// own temporary folder, and SetUp runs forms_test::EnsureApplication before any test body creates
// a form.
class SchedulerDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { forms_test::EnsureApplication(); }
    transfer_test::TTempFolder folder;
    // A schedule of one entry that plays the file name of the folder.
    ScheduleList OneFileSchedule(const char* name) {
        // The file is written before the entry names it, so an upload of this schedule has bytes
        // on disk to send.
        const std::string whole = transfer_test::WholeMessage("b");
        WriteFileAtomic(folder / name, whole.data(), whole.size());
        ScheduleList schedule;
        // A fixed date keeps the schedule entry the same on every run.
        Scheduledata e(EncodeDate(2024, 1, 1));
        e.Name = folder / name;
        schedule.Add(e);
        return schedule;
    }
    // Points the upload at the loopback address and the given port, with "up" as the target
    // folder; every other field stays as TFtpSettings constructs it.
    static TFtpSettings ServerSettings(int port) {
        TFtpSettings settings;
        settings.Server = "127.0.0.1";
        settings.Port = port;
        settings.TargetDir = "up";
        return settings;
    }
    // Opens the upload window and starts the upload of one file to server.
    void UploadOneFile(TformUpload& form, const transfer_test::TScriptedFtpServer& server) {
        const ScheduleList schedule = OneFileSchedule("B.S8H");
        TFtpSettings settings = ServerSettings(server.Port());
        // The callback is registered before Execute because the checks after each Execute in this
        // file expect the window to be closed by then. It returns false while the form is not yet
        // visible, and once it is, it clicks btnControl to start the upload.
        forms_test::WhenShown([&] {
            if (!form.isVisible()) return false;
            QTest::mouseClick(form.btnControl, Qt::LeftButton);
            return true;
        });
        form.Execute(schedule, settings, folder.Path());
    }
};

// Opens the dialog in LOCAL mode on COM3 at 4800 baud, switches to Internet, and checks that OK
// stores the port and baud rate in the settings ini and the access key in the encrypted registry
// file.
TEST_F(SchedulerDialogsTest, ConnectionPropertiesShowWhatEachLinkNeeds) {
    TDataTransfer t;
    t.SetOwnedComm(std::make_unique<TAfComPort>());
    t.Comm->SetComNumber(3);
    // The result is cast away; the port only has to carry 4800 so the form is given a baud rate
    // its list has no entry for.
    static_cast<void>(t.Comm->SetBaudRate(4800));
    t.RegistryFile = folder / "registry.ini";
    // Execute writes the chosen mode back into local, so it starts true for LOCAL and must end
    // false once Internet is picked.
    bool local = true;
    TTransmiteSetupForm form;
    bool checked = false;
    forms_test::WhenShown([&] {
        if (!form.isVisible()) return false;
        // LOCAL shows only the radio boxes, the access key and the buttons.
        EXPECT_TRUE(form.ComList->isHidden() && form.IPEdit->isHidden() && form.TelEdit->isHidden());
        EXPECT_EQ(form.BaudList->currentText(), "9600") << "4800 selects no entry";
        EXPECT_EQ(form.ComList->currentText(), "COM3");
        // Checking Internet swaps the COM list for the IP and port fields.
        QTest::mouseClick(form.UseInternetCheck, Qt::LeftButton);
        EXPECT_FALSE(form.IPEdit->isHidden());
        EXPECT_TRUE(form.ComList->isHidden());
        form.IPEdit->setText("10.0.0.7");
        form.PortEdit->clear();
        // Typed key by key, "8x1" shows that the field drops the letter and keeps "81".
        QTest::keyClicks(form.PortEdit, "8x1");
        EXPECT_EQ(form.PortEdit->text(), "81") << "only digits can be typed";
        // The default button replaces whatever was typed, so 81 becomes 8331.
        QTest::mouseClick(form.DefaultPortBtn, Qt::LeftButton);
        EXPECT_EQ(form.PortEdit->text(), "8331") << "the engine's and the player's default port";
        form.AccessKeyEdit->setText("key1");
        // Set only once the checks above have run; without it, a window that never became visible
        // would let the test pass on Execute's result alone.
        checked = true;
        // BitBtn1 is OK, and it makes Execute return true.
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        return true;
    });
    EXPECT_TRUE(form.Execute(t, local, folder / "signscheduler.ini"));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(local);
    EXPECT_TRUE(t.UseInternet);
    EXPECT_EQ(t.TargetIP(), "10.0.0.7");
    EXPECT_EQ(t.TcpPort(), 8331);
    // OK applies the list's 9600 to the port, although the port held 4800 before the dialog
    // opened.
    EXPECT_EQ(t.Comm->GetBaudRate(), 9600);
    // The ini is read back from disk, which shows OK saved the values as well as setting them on
    // t.
    TIniFile ini(folder / "signscheduler.ini");
    EXPECT_EQ(ini.ReadInteger("Setup", "InternetPort", 0), 8331);
    EXPECT_EQ(ini.ReadString("ComPort1", "BaudRate", ""), "9600");
    // The key is read back through t.RegistryFile with a cipher key taken from the settings ini,
    // so both files must have been written for this to match.
    EXPECT_EQ(ReadEncryptedRegValue("UserAccessKey", RegistryCipherKeyFromIni(folder / "signscheduler.ini"),
                                    t.RegistryFile),
              "key1");
}

// The connection window after the edit, OK, then Cancel: false from it,
// and whether OK left it open, with the messages it showed.
bool OkKeptTheConnectionWindowOpen(TTransmiteSetupForm& form, TDataTransfer& t, bool& local, const std::string& ini,
                                   const std::function<void()>& edit, std::vector<std::string>& messages) {
    // Messages are collected instead of being shown, so the test can count them and check their
    // text.
    form.ShowMessage = [&](const std::string& text, const std::string&) { messages.push_back(text); };
    bool stayedOpen = false;
    forms_test::WhenShown([&] {
        if (!form.isVisible()) return false;
        edit();
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        // Visibility is read right after OK and before Cancel; an OK that accepted the input would
        // have closed the window.
        stayedOpen = form.isVisible();
        // BitBtn2 is Cancel. The test's checks show it closes the window in every case, so the
        // test does not hang on a dialog that OK left open.
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        return true;
    });
    // Cancel ends every run, so false is expected whether or not OK was refused.
    EXPECT_FALSE(form.Execute(t, local, ini));
    return stayedOpen;
}

TEST_F(SchedulerDialogsTest, AnEmptyPortKeepsTheDialogOpen) {
    TDataTransfer t;
    // local starts false, which opens the dialog in Internet mode, the mode that uses the port
    // field.
    bool local = false;
    TTransmiteSetupForm form;
    std::vector<std::string> messages;
    EXPECT_TRUE(OkKeptTheConnectionWindowOpen(form, t, local, folder / "signscheduler.ini",
                                              [&] { form.PortEdit->clear(); }, messages));
    // One message for the empty port, and no ini file is created, because nothing is saved when OK
    // is refused.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(FileExists(folder / "signscheduler.ini"));
}

// An access key that cannot be stored is said, and the window stays open:
// the next start would send another key than the one typed. A folder
// stands where the store's file must be.
TEST_F(SchedulerDialogsTest, AnAccessKeyThatCannotBeStoredKeepsTheDialogOpen) {
    TDataTransfer t;
    t.RegistryFile = folder / "registry.ini";
    // registry.ini is made a directory, so the key file cannot be written there; ASSERT stops the
    // test if that setup failed.
    ASSERT_TRUE(ForceDirectories(t.RegistryFile));
    bool local = true;
    TTransmiteSetupForm form;
    std::vector<std::string> messages;
    EXPECT_TRUE(OkKeptTheConnectionWindowOpen(form, t, local, folder / "signscheduler.ini",
                                              [&] { form.AccessKeyEdit->setText("key1"); }, messages));
    // ASSERT rather than EXPECT, because messages[0] is read next and would be out of range on an
    // empty vector.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("access key could not be stored"), std::string::npos) << messages[0];
}

// The spinner label turns one step per timer tick, and both the button and Escape set
// CommandCancel on the transfer the form points at.
TEST_F(SchedulerDialogsTest, ReceivingSpinnerAndCancel) {
    TReceiveFileForm form;
    TDataTransfer t;
    form.Transfer = &t;
    form.show();
    std::string seen;
    // Nine reads of the label, each before a tick. With four characters per turn, the ninth read
    // shows "/" again, which proves the cycle wraps.
    for (int i = 0; i < 9; ++i) {
        seen += form.Label2->text().toStdString();
        form.Timer1Timer();
    }
    EXPECT_EQ(seen, "/|\\-/|\\-/");
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(t.CommandCancel);
    // Escape closes the window the same way: the wait ends with it.
    t.CommandCancel = false;
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(t.CommandCancel);
}

TEST_F(SchedulerDialogsTest, StatusWindowShowsTheEngineBlocks) {
    TDataTransfer t;
    // Bytes 0 and 1 make up the firmware text: 1 and 23 give "1.23". Byte 7 is the brightness, and
    // 128 is shown with 50%.
    t.SignStatus[0] = 1;
    t.SignStatus[1] = 23;
    t.SignStatus[7] = 128;
    TSignInfoForm form;
    form.ShowStatus(t);
    QString text = form.bsSignInfoText->toPlainText();
    EXPECT_TRUE(text.contains("Firmware version: 1.23"));
    EXPECT_TRUE(text.contains("Current Brightness: 128 (50%)"));
}

// Nothing listens on port 1, so the upload fails at connect. The one error message is reported,
// the target folder typed in the window is copied back into the settings, and the window closes.
TEST_F(SchedulerDialogsTest, UploadWindowReportsAFailedConnection) {
    TformUpload form;
    std::vector<std::string> messages;
    form.ShowMessage = [&](const std::string& text, const std::string& caption) {
        messages.push_back(caption + "|" + text);
    };
    ScheduleList schedule;
    Scheduledata e(EncodeDate(2024, 1, 1));
    // A file the upload can carry: the connection is what fails.
    e.Name = folder / "A.TXT";
    WriteFileAtomic(e.Name, "text", 4);
    schedule.Add(e);
    TFtpSettings settings;
    settings.Server = "127.0.0.1";
    settings.Port = 1;  // nothing listens there
    forms_test::WhenShown([&] {
        if (!form.isVisible()) return false;
        // The password field hides what it holds; its starting text is whatever the form puts
        // there, because the settings set no password.
        EXPECT_EQ(form.txtPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.txtPassword->text(), "twoburql");
        form.txtTargetDir->setText("/media/group2");
        QTest::mouseClick(form.btnControl, Qt::LeftButton);
        return true;
    });
    form.Execute(schedule, settings, folder.Path());
    // The whole vector is compared, so any message beyond the single connection error would fail
    // the test.
    EXPECT_EQ(messages, std::vector<std::string>{"Ftp Transfer Error:|Connection unsuccessfull!"});
    EXPECT_EQ(settings.TargetDir, "/media/group2") << "edits stay in the settings";
    EXPECT_FALSE(form.isVisible());
}

// A file the server refuses is reported in the window with the server's
// words, and the command file and index that would name it stay back.
TEST_F(SchedulerDialogsTest, UploadWindowShowsTheServersWordsForAFailedFile) {
    transfer_test::TScriptedFtpServer server;
    // Refuse553 makes the scripted server refuse the store of B.S8H with a 553 reply, and the form
    // passes that reply on in its first message.
    server.SetStore("B.S8H", transfer_test::TScriptedFtpServer::TStore::Refuse553);
    TformUpload form;
    std::vector<std::string> messages;
    form.ShowMessage = [&](const std::string& text, const std::string& caption) {
        messages.push_back(caption + "|" + text);
    };
    UploadOneFile(form, server);
    // The second message explains why control.cmd and filelist.dat are held back after a file of
    // the schedule failed.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Ftp Transfer Error:|B.S8H: 553 Could not create file.",
                            "Ftp Transfer Error:|\"control.cmd\" and \"filelist.dat\" were not uploaded: a file of "
                            "the schedule failed."}));
    // Sent under its temporary name, as every file is.
    EXPECT_EQ(server.Stores(), std::vector<std::string>{FtpPartName("B.S8H")});
}

// A run that fails after a good one shows its own progress, not the 100%
// of the earlier run.
TEST_F(SchedulerDialogsTest, AFailedUploadAfterAGoodOneShowsNoEarlierProgress) {
    transfer_test::TScriptedFtpServer server;
    TformUpload form;
    std::vector<int> totalAtError;
    // Records the total bar's value at the moment each error is shown.
    form.ShowMessage = [&](const std::string&, const std::string&) { totalAtError.push_back(form.progressTotal->value()); };
    const ScheduleList schedule = OneFileSchedule("B.S8H");
    TFtpSettings settings = ServerSettings(server.Port());
    // The same form and schedule are used twice: first against the server, which succeeds, then
    // against port 1, which fails.
    for (const int port : {server.Port(), 1}) {
        settings.Port = port;  // nothing listens on port 1
        forms_test::WhenShown([&] {
            if (!form.isVisible()) return false;
            QTest::mouseClick(form.btnControl, Qt::LeftButton);
            return true;
        });
        form.Execute(schedule, settings, folder.Path());
        // After the good run, the total bar stands at 100 and no error has been shown.
        if (port != 1) {
            EXPECT_EQ(form.progressTotal->value(), 100);
            EXPECT_EQ(totalAtError, std::vector<int>{});
        }
    }
    // The failure saw 0, so the second run reset the bar before its error was reported.
    EXPECT_EQ(totalAtError, std::vector<int>{0});
}

TEST_F(SchedulerDialogsTest, UploadCancelAnsweredNoKeepsRunning) {
    TformUpload form;
    int asked = 0;
    form.AskYesNo = [&](const std::string& text, const std::string& caption) {
        ++asked;
        EXPECT_EQ(text, "Are you sure you want to cancel?");
        EXPECT_EQ(caption, "Ftp Transfer Error:");
        return false;
    };
    // Setting the caption by hand and calling btnControlClick directly reaches the cancel question
    // without starting an upload.
    form.btnControl->setText("Cancel");
    form.show();
    form.btnControlClick();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form.isVisible());
}

// The upload is a wait: the window behind it and the settings shown take no
// command while it runs, Cancel stays; its boxes go through the program's
// report and question handlers.
TEST_F(SchedulerDialogsTest, TheUploadWaitsOnTheWaitRoadAndReportsThroughTheProgramsBoxes) {
    transfer_test::TScriptedFtpServer server;
    server.SetStore("B.S8H", transfer_test::TScriptedFtpServer::TStore::Refuse553);
    QWidget behind;
    behind.show();
    TformUpload form(&behind);
    int waits = 0;
    // The hook runs when the wait starts. It checks that the window behind is disabled, that
    // Cancel still works and that all four connection fields are locked.
    winkit::TWindowWait::SetStartedHook([&](const winkit::TWindowWait& wait) {
        ++waits;
        EXPECT_EQ(wait.Window(), &behind);
        EXPECT_FALSE(behind.isEnabled());
        EXPECT_TRUE(form.btnControl->isEnabled());
        for (QLineEdit* field : {form.txtServer, form.txtUserName, form.txtPassword, form.txtTargetDir})
            EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    });
    std::vector<std::string> reported;
    // form.ShowMessage is left as it is here, so the server's refusal has to arrive through the
    // program's report handler.
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        reported.push_back(caption + "|" + text);
    });
    int asked = 0;
    SetQuestionHandler([&](const std::string&, const std::string&, TReportButtons) {
        ++asked;
        return TReportAnswer::No;
    });
    UploadOneFile(form, server);
    // Both hooks capture locals by reference, so they are cleared before those locals go out of
    // scope and before any later test can run them.
    winkit::TWindowWait::SetStartedHook(nullptr);
    SetReportHandler(nullptr);
    // One wait for the whole upload, and afterwards the window behind and the fields are enabled
    // again.
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(behind.isEnabled());
    EXPECT_TRUE(form.txtServer->isEnabled());
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), "Ftp Transfer Error:|B.S8H: 553 Could not create file.");
    // The question handler stays set for this cancel click; it answers No, so the window remains
    // shown, and it is cleared only afterwards.
    form.btnControl->setText("Cancel");
    form.show();
    form.btnControlClick();
    SetQuestionHandler(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
