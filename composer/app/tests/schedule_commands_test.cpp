// The schedule editor's file commands, the connection dialog's COM port
// search, the hidden modem items, the Logo menu's graphic creator, the
// background-frame properties around the sends, the "View Log" window and
// what a failed login takes away, all through the main window.
#include "composer/app/tests/sending_fixture.h"

#include <QFileInfo>
#include <QTableWidget>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <thread>

#include "base/program_files.h"
#include "base/wait.h"
#include "composer/app/command_line.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/view_log_form.h"
#include "signlink/com_port_search.h"
#include "signlink/schedule_file.h"

namespace {

// The text of the progress window the operator sees ("" for none).
std::string ShownProgress() {
    // Returns the status label of the first visible progress window among the top-level widgets.
    // Hidden progress windows are skipped.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<TInformationForm*>(window); progress && progress->isVisible())
            return progress->LabelStatus->text().toStdString();
    return "";
}

// Serial devices of a made-up machine; records how the search was seen.
class TRecordingPortSearch : public TComPortSearch {
public:
    // Counts every search and records the progress text on screen at that moment. Tests can then
    // check both that the search ran once and that the progress window was showing during it. The
    // counters are mutable because the override is const.
    std::vector<std::string> Devices() const override {
        ++searches;
        progress.push_back(ShownProgress());
        return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"};
    }
    // Only /dev/ttyS1 fails to open, which gives the gap that the port-numbering checks rely on.
    bool Opens(const std::string& device) const override { return device != "/dev/ttyS1"; }
    mutable int searches = 0;
    mutable std::vector<std::string> progress;
};

class ScheduleCommandsTest : public SendingTest {
protected:
    // The recording search is installed before any Start, so the main window's port search goes to
    // this member.
    void SetUp() override { SetComPortSearch(&search); }
    void TearDown() override {
        // The search is removed before the base teardown, so nothing reaches the member search
        // object after it is destroyed.
        SetComPortSearch(nullptr);
        SendingTest::TearDown();
    }
    TScheduleEditForm& Editor() { return form->SignMenu().ScheduleEditor(); }
    // The schedule editor, when it shows, lists its COM ports into ports.
    static void ListEditorPortsInto(std::string& ports) {
        // Appends each entry of the editor's PortList, followed by a comma, to ports (for example
        // "COM1,COM2,") and accepts the dialog. The string is captured by reference, so it must
        // outlive the call that shows the editor.
        SetModalHook([&ports](QDialog& shown) {
            if (auto* editor = qobject_cast<TScheduleEditForm*>(&shown))
                for (int i = 0; i < editor->PortList->count(); ++i) ports += editor->PortList->itemText(i).toStdString() + ",";
            return static_cast<int>(QDialog::Accepted);
        });
    }
    TRecordingPortSearch search;
};

TEST_F(ScheduleCommandsTest, TheSwitchesChooseAnotherScheduleFileAndClearAllSchedules) {
    // The test expects the value given as --schedules=3 to come out as schedule 2.
    const TCommandLine line =
        ParseCommandLine({"signcomposer", "--schedule-file", "--clear-schedules", "--schedules=3"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_TRUE(line.chooseScheduleFile);
    EXPECT_TRUE(line.clearSchedules);
    EXPECT_EQ(line.schedule, 2);
    // Without the switch, no schedule file is chosen.
    EXPECT_FALSE(ParseCommandLine({"signcomposer"}).chooseScheduleFile);

    Start();
    // The editor was made, and loaded the default file, at start-up.
    EXPECT_EQ(form->findChildren<TScheduleEditForm*>().size(), 1);
    EXPECT_TRUE(FileExists(fixture.folder + "SCHED_01.QEL"));

    // A file that is not there leaves the place as it was.
    fixture.fileNames = {fixture.folder + "NONE.QEL"};
    form->Setup1Click();
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, fixture.folder + "NONE.QEL does not exist, schedule file path was not changed!");
    // The ini File entry stays empty, and no editor dialog opens.
    EXPECT_EQ(TIniFile(fixture.folder + "signcomposer.ini").ReadString("Schedule", "File", ""), "");
    EXPECT_TRUE(fixture.dialogs.empty());

    // Another file: its place is kept, it is loaded and schedule 1 opens.
    EXPECT_TRUE(ForceDirectories(fixture.folder + "shops"));
    TScheduleFile shops;
    shops.Records()[0].schedule.name = "Shop";
    shops.Records()[4].schedule.name = "Depot";
    shops.Save(fixture.folder + "shops/SHOPS.QEL");
    std::string shown;
    // When the editor opens, records its name field and record label. "Shop 1/10" means the first
    // of ten records is shown.
    SetModalHook([&](QDialog& dialog) {
        if (auto* editor = qobject_cast<TScheduleEditForm*>(&dialog))
            shown = editor->NameEdit->text().toStdString() + " " + editor->RecordLabel->text().toStdString();
        return static_cast<int>(QDialog::Accepted);
    });
    fixture.fileNames = {fixture.folder + "shops/SHOPS.QEL"};
    form->Setup1Click();
    EXPECT_EQ(shown, "Shop 1/10");
    // Two file dialogs have been shown so far. The second, for the file that exists, is an Open
    // dialog.
    ASSERT_EQ(fixture.fileKinds.size(), 2u);
    EXPECT_EQ(fixture.fileKinds.back(), TFileDialogKind::Open);
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        // The ini stores the folder (with its slash) and the file name as separate keys.
        EXPECT_EQ(ini.ReadString("Schedule", "Path", ""), fixture.folder + "shops/");
        EXPECT_EQ(ini.ReadString("Schedule", "File", ""), "SHOPS.QEL");
    }
    // Reloads the file from disk on every call, so the checks see what was saved rather than what
    // the editor holds.
    auto names = [this] {
        TScheduleFile file;
        EXPECT_EQ(file.Load(fixture.folder + "shops/SHOPS.QEL"), TScheduleLoad::Loaded);
        return file.Records()[0].schedule.name + "," + file.Records()[4].schedule.name;
    };
    EXPECT_EQ(names(), "Shop,Depot");

    // Clearing asks first; No keeps everything, Yes brings the defaults.
    fixture.answers = {TReportAnswer::No};
    form->EmptyAllClick();
    ASSERT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(fixture.questions[0].text, "Do you really want to clear all schedules?");
    EXPECT_EQ(names(), "Shop,Depot");
    fixture.answers = {TReportAnswer::Yes};
    form->EmptyAllClick();
    EXPECT_EQ(names(), "1,5");
}

TEST_F(ScheduleCommandsTest, TheComPortsAreSearchedOnceWithTheProgressWindowAndShownInBothLists) {
    Start();
    TSend& link = *form->Data().sendLink;
    // A serial link on COM3 is set up, so the dialog also offers the link's own port, which the
    // search did not find.
    link.useInternet = false;
    link.SetComPort(3);
    // Made once at start-up: every opening shows the same dialog.
    ASSERT_EQ(form->findChildren<TComportEditForm*>().size(), 1);
    TComportEditForm& dialog = form->SignMenu().ComportEditor();
    Trigger("ComportSettings1");
    // One search ran, and the progress window showed its text during it. The window is gone once
    // the dialog is up.
    EXPECT_EQ(search.searches, 1);
    EXPECT_EQ(search.progress, std::vector<std::string>{"Detecting Available COM ports..."});
    EXPECT_EQ(ShownProgress(), "");
    QStringList ports;
    for (int i = 0; i < dialog.PortBox->count(); ++i) ports << dialog.PortBox->itemText(i);
    // ttyS0 is COM1, the adapter takes COM2 (ttyS1 does not open), and the
    // link's own COM3 is offered.
    EXPECT_EQ(ports.join(",").toStdString(), "COM1,COM2,COM3");
    EXPECT_EQ(dialog.PortBox->currentText().toStdString(), "COM3");
    // The link keeps the numbers of the listed ports.
    EXPECT_EQ(link.comPorts, (std::vector<uint16_t>{1, 2, 3}));
    Trigger("ComportSettings1");
    Trigger("Com1");
    // Opening the dialog again and choosing Com1 reuse the ports already found, so the count stays
    // at 1.
    EXPECT_EQ(search.searches, 1);

    // The schedule editor's list is the dialog's.
    std::string editorPorts;
    ListEditorPortsInto(editorPorts);
    // Opening the schedule editor reuses the dialog's list and does not search again.
    form->SignMenu().OpenSchedule(0);
    EXPECT_EQ(editorPorts, "COM1,COM2,COM3,");
    EXPECT_EQ(search.searches, 1);
}

TEST_F(ScheduleCommandsTest, TheScheduleEditorSearchesThePortsWhenTheDialogHasNone) {
    Start();
    TSend& link = *form->Data().sendLink;
    link.SetComPort(1);
    // No ports are known yet, so opening the editor has to search.
    ASSERT_TRUE(link.comPorts.empty());
    std::string editorPorts;
    ListEditorPortsInto(editorPorts);
    form->SignMenu().OpenSchedule(0);
    EXPECT_EQ(search.progress, std::vector<std::string>{"Detecting Available COM ports..."});
    // COM1 and COM2 come from the two devices that open. No COM3 is offered because the link's own
    // port is COM1.
    EXPECT_EQ(editorPorts, "COM1,COM2,");
    EXPECT_EQ(form->SignMenu().ComportEditor().PortBox->count(), 2);
}

TEST_F(ScheduleCommandsTest, TheLogoMenuStartsTheGraphicCreator) {
    std::vector<std::string> started;
    const TProgramStarter saved = ProgramStarter();
    // The starter only records the program's file name and reports success, so nothing is run.
    ProgramStarter() = [&started](const QString& program, const QStringList&, const QString&) {
        started.push_back(QFileInfo(program).fileName().toStdString());
        return true;
    };
    Start();
    QAction* item = form->findChild<QAction*>("MenuLogoEdit");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "&Nuvix Graphic Creator");
    QMenu* logo = form->findChild<QMenu*>("LogoMenu");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->actions().contains(item));
    item->trigger();
    // The saved starter is restored before the asserts, so a failing ASSERT cannot leave a starter
    // that captures the local started.
    ProgramStarter() = saved;
    ASSERT_EQ(started.size(), 1u);
    // Only the first 12 characters of the name are compared, so any suffix or extension is
    // allowed.
    EXPECT_EQ(started[0].substr(0, 12), "graphicmaker");
    // The start hand-over went first.
    EXPECT_EQ(ReadWholeFile(fixture.folder + "graphicmaker.dat"), (std::vector<uint8_t>{100, 0, 0, 0}));
}

TEST_F(ScheduleCommandsTest, TheSchedulerAndTheSendsPutTheBackgroundFramePropertiesAway) {
    Start();
    // The window is shown by hand over a text frame: the main window's
    // refresh timer, which puts it away there, is held for this check.
    form->findChild<QTimer*>("Timer1")->stop();
    TBFramePropertyForm& properties = form->FormatCommands().BFramePropertyForm();
    properties.show();
    QTimer* timer = form->findChild<QTimer*>("BackLogoTimer");
    std::vector<std::string> seen;
    // The send handler is a capture-free lambda, so it reaches the test's locals through this
    // static function object.
    static std::function<void()> during;
    // Each send records "props" if the properties window is visible and " timer" if BackLogoTimer
    // is running. An empty entry means both were put away.
    during = [&] { seen.push_back(std::string(properties.isVisible() ? "props" : "") + (timer->isActive() ? " timer" : "")); };
    SetSendQelFileHandler([](int32_t, const char*) -> uint8_t {
        during();
        return 1;
    });
    Trigger("FullBrightness1");
    // During the brightness send both were put away, and afterwards both came back.
    EXPECT_EQ(seen, std::vector<std::string>{""});
    EXPECT_TRUE(properties.isVisible());
    EXPECT_TRUE(timer->isActive());
    Trigger("MenuSchedule");
    // The schedule command hides the properties window, and it is still hidden after the command
    // returns.
    EXPECT_FALSE(properties.isVisible());
    // Clearing the static drops its references to this test's locals before they go out of scope.
    during = nullptr;
}

TEST_F(ScheduleCommandsTest, ARefusedLoginAlsoTakesAwayTheSchedulesAndTheExport) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        // A stored password hash makes the start ask for a login.
        ini.WriteInteger("EDITOR", "Password", HashLoginPassword("secret"));
    }
    // Every dialog is rejected, the login included.
    SetModalHook([](QDialog& dialog) {
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    // The login comes with the timer's first tick, which this test gives.
    holdTimer1 = true;
    Start();
    // Until the login is answered the whole window waits; the editor's
    // own Send button is taken away after a refused login.
    EXPECT_TRUE(form->findChild<QAction*>("MenuSchedule")->isEnabled());
    EXPECT_TRUE(Editor().SendBtn->isEnabledTo(&Editor()));
    // One tick is given by hand. It shows the login, which the hook refuses.
    form->Timer1Timer();
    EXPECT_FALSE(form->Sending().send->isEnabled());
    EXPECT_FALSE(form->findChild<QAction*>("MenuSchedule")->isEnabled());
    EXPECT_FALSE(form->findChild<QAction*>("ExportFiles1")->isEnabled());
    EXPECT_FALSE(Editor().SendBtn->isEnabledTo(&Editor()));
}

TEST_F(ScheduleCommandsTest, TheRunsLinesAreShownInTheViewLogWindow) {
    Start();
    std::vector<std::string> listed;
    std::string title, button;
    SetModalHook([&](QDialog& dialog) {
        if (auto* view = qobject_cast<TViewLogForm*>(&dialog)) {
            title = view->windowTitle().toStdString();
            button = view->BitBtn1->text().toStdString();
            for (int i = 0; i < view->ListBox1->count(); ++i) listed.push_back(view->ListBox1->item(i)->text().toStdString());
        }
        return static_cast<int>(QDialog::Accepted);
    });
    // The log is cleared first, so the window's first showing must list nothing.
    ClearLogList();
    ShowLogList();
    EXPECT_EQ(title, "View Log");
    EXPECT_EQ(button, "&OK");
    EXPECT_TRUE(listed.empty());
    WriteLogLine("first");
    WriteLogLine("second");
    ShowLogList();
    ASSERT_EQ(listed.size(), 2u);
    // The first line must equal the stored log entry exactly. The second is only checked to
    // contain its text.
    EXPECT_EQ(listed[0], LogList()[0]);
    EXPECT_NE(listed[1].find("second"), std::string::npos);
    ClearLogList();
}

TEST_F(ScheduleCommandsTest, TheHotkeysWindowNamesAMissingFileInQuotes) {
    Start();
    const std::string missing = fixture.folder + "GONE.S82";
    // Hotkey 12 names a file that does not exist.
    form->Sending().hotkeys.Get(12).fileName = missing;
    SetModalHook([](QDialog& dialog) {
        // Presses send for hotkey 12 from inside the open hotkeys window.
        if (auto* window = qobject_cast<TMoreHotkeysForm*>(&dialog)) window->onSend(12);
        return static_cast<int>(QDialog::Accepted);
    });
    form->MoreHotkeysClick();
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "File \"" + missing + "\" does not exist...");
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    // No send reached the recorder.
    EXPECT_TRUE(recorder.calls.empty());
}

// A modem on a pseudo-terminal: "OK" to the set-up, CONNECT to the dial.
class TPtyModem {
public:
    // Opens a pseudo-terminal whose slave path stands in for the modem's port. The slave is also
    // held open in holder_, so the master end keeps working while the link opens and closes the
    // port.
    TPtyModem() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slave_ = ptsname(master_);
        holder_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
    }
    ~TPtyModem() {
        // The answering thread reads master_, so it is joined before the descriptors are closed.
        if (thread_.joinable()) thread_.join();
        ::close(holder_);
        ::close(master_);
    }
    const std::string& SlavePath() const { return slave_; }
    // Runs on its own thread because the dial blocks the test thread. It waits up to 3 s for a
    // CR-ended set-up command and answers OK, then waits up to 4 s for the dial and answers
    // CONNECT 9600.
    void Answer() {
        thread_ = std::thread([this] {
            ReadUntil("\r", 3000);
            Write("\r\nOK\r\n");
            ReadUntil("\r", 4000);
            Write("\r\nCONNECT 9600\r\n");
        });
    }
    // Reads in 20 ms polls until what was gathered ends with until or the deadline passes. It
    // returns whatever arrived, even on timeout. Bytes that arrive together with the terminator
    // are kept, so the result can reach past it.
    std::string ReadUntil(const std::string& until, int timeoutMs) {
        std::string got;
        const uint64_t deadline = TickCountMs() + static_cast<uint64_t>(timeoutMs);
        while (TickCountMs() < deadline) {
            // The terminator is checked before each poll, so input already gathered ends the loop
            // at once.
            if (got.size() >= until.size() && got.compare(got.size() - until.size(), until.size(), until) == 0) break;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[256];
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) got.append(buf, static_cast<size_t>(n));
            }
        }
        return got;
    }
    // The write result is not checked.
    void Write(const std::string& s) { (void)!::write(master_, s.data(), s.size()); }

private:
    int master_ = -1;
    int holder_ = -1;
    std::string slave_;
    std::thread thread_;
};

TEST_F(ScheduleCommandsTest, TheHiddenManualDialHoldsTheLineUntilHangup) {
    Start();
    QAction* dial = form->findChild<QAction*>("MenuItemManualDial");
    QAction* hangup = form->findChild<QAction*>("Hangup1");
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(hangup, nullptr);
    // Both modem items exist but are hidden from the menu.
    EXPECT_FALSE(dial->isVisible());
    EXPECT_FALSE(hangup->isVisible());
    EXPECT_EQ(dial->text().toStdString(), "&Manual Dial");
    EXPECT_EQ(hangup->text().toStdString(), "&Hangup");

    TSend& link = *form->Data().sendLink;
    link.useInternet = false;
    link.useModem = true;
    link.telephone = "42";
    link.modemCharDelayMs = 5;
    // A modem that is not there: no held line, no check mark.
    link.SetComPortName(fixture.folder + "no-modem");
    dial->trigger();
    EXPECT_FALSE(link.lineHeld);
    EXPECT_FALSE(dial->isChecked());

    TPtyModem modem;
    link.SetComPortName(modem.SlavePath());
    // The answerer starts before the trigger, because trigger does not return until the dial ends.
    modem.Answer();
    dial->trigger();
    EXPECT_TRUE(link.lineHeld);
    EXPECT_TRUE(dial->isChecked());
    // The connect-status window showed the dial and is put away.
    TConnectInformationForm& window = form->SignMenu().ConnectInformation();
    // The status window keeps the last step it showed but is hidden after the dial.
    EXPECT_EQ(window.LabelInfo->text().toStdString(), "Connected at speed 9600");
    EXPECT_FALSE(window.isVisible());
    std::string hangUp;
    // The reader starts before the hang-up, so the bytes are taken off the master while trigger
    // blocks. The expected "+++ATH0\r" is the escape followed by the hang-up command.
    std::thread reader([&] { hangUp = modem.ReadUntil("ATH0\r", 8000); });
    hangup->trigger();
    reader.join();
    EXPECT_EQ(hangUp, "+++ATH0\r");
    EXPECT_FALSE(link.lineHeld);
    EXPECT_FALSE(dial->isChecked());
}

// The connect-status window shows the dial's steps, and closing it cancels
// the dial at once (a modem that never connects would hold it to the time
// limit). The modem gets the set-up string typed into the connection dialog.
TEST_F(ScheduleCommandsTest, ClosingTheConnectStatusWindowCancelsADial) {
    Start();
    TSend& link = *form->Data().sendLink;
    link.useInternet = false;
    link.useModem = true;
    link.telephone = "42";
    link.modemCharDelayMs = 5;
    // With a 30 s dial limit, a finish under 10 s can only come from closing the window.
    link.dialTimeoutMs = 30000;
    // Ticks the set-up box, types ATQ0 and presses OK. The hook is removed right after, so the
    // dial's own windows are not answered by it.
    SetModalHook([](QDialog& dialog) {
        auto& c = dynamic_cast<TComportEditForm&>(dialog);
        c.ModemInitCheckBox->setChecked(true);
        c.Edit_InitStr->setText("ATQ0");
        c.BitBtn1->click();
        return dialog.result();
    });
    Trigger("ComportSettings1");
    SetModalHook(nullptr);

    TPtyModem modem;
    link.SetComPortName(modem.SlavePath());
    std::string setup, dialled;
    std::atomic<bool> dialReceived{false};
    // "OK" to the set-up, then silence.
    std::thread answer([&] {
        setup = modem.ReadUntil("\r", 3000);
        modem.Write("\r\nOK\r\n");
        dialled = modem.ReadUntil("\r", 4000);
        dialReceived = true;
    });
    TConnectInformationForm& window = form->SignMenu().ConnectInformation();
    std::vector<std::string> seen;
    QTimer watch;
    watch.setInterval(10);
    // Runs every 10 ms inside the dial's event loop. It records each new label text, and closes
    // the window once the dial command has arrived and the label shows the dialing step.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.isVisible()) return;
        const std::string text = window.LabelInfo->text().toStdString();
        if (seen.empty() || seen.back() != text) seen.push_back(text);
        // rfind with position 0 is a prefix test.
        if (dialReceived && text.rfind("Dialing Telephone #: ", 0) == 0) window.close();
    });
    watch.start();
    const uint64_t start = TickCountMs();
    Trigger("MenuItemManualDial");
    const uint64_t took = TickCountMs() - start;
    watch.stop();
    answer.join();
    EXPECT_LT(took, 10000u) << "closing the window did not cancel the dial";
    EXPECT_FALSE(link.lineHeld);
    EXPECT_FALSE(form->findChild<QAction*>("MenuItemManualDial")->isChecked());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(setup, "ATQ0\r");
    EXPECT_EQ(dialled, "ATDT42\r");
    // Both steps must appear in this order among the texts seen. Any other texts in between are
    // ignored.
    const std::vector<std::string> steps{"Initializing modem:\n ATQ0\r", "Dialing Telephone #: 42"};
    std::vector<std::string> shownSteps;
    for (const std::string& text : seen)
        if (std::find(steps.begin(), steps.end(), text) != steps.end()) shownSteps.push_back(text);
    EXPECT_EQ(shownSteps, steps);
}

TEST_F(ScheduleCommandsTest, TheNewTextsAndTheDialogsMadeAtStartUpTakeFrench) {
    Start();
    form->findChild<QAction*>("French1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->findChild<QAction*>("MenuLogoEdit")->text().toStdString(), "&Créateur graphique Nuvix");
    EXPECT_EQ(form->findChild<QAction*>("MenuItemManualDial")->text().toStdString(), "Numérotation &manuelle");
    EXPECT_EQ(form->findChild<QAction*>("Hangup1")->text().toStdString(), "&Raccrocher");
    EXPECT_EQ(form->SignMenu().ViewLogForm().windowTitle().toStdString(), "Voir le journal");
    // The editor made at start-up also changes language, not only dialogs made afterwards.
    EXPECT_EQ(Editor().HelpBtn->text().toStdString(), "&Aide");
    form->findChild<QAction*>("English1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->SignMenu().ViewLogForm().windowTitle().toStdString(), "View Log");
    EXPECT_EQ(Editor().HelpBtn->text().toStdString(), "&Help");
}

}  // namespace
