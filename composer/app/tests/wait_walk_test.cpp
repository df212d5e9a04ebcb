// Every wait of the composer's window goes through the window's wait, which
// registers itself as it starts. While each runs, the walk tries what could
// give the window a command: every command of the window (none may be
// reachable: the window is disabled), every shortcut, the window's timers,
// a second start of the same command and a close (which must not close:
// the wait takes it and says what it waits for). A sign dialog's send to a
// sign whose link freezes or is cut is walked the same way, and ends in a
// failure box in front of the send's windows.
#include "main_form_fixture.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "composer/app/format_commands.h"
#include "composer/frames/frame_commands.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "preview/simulator_form.h"
#include "signlink/legacy_link.h"
#include "signlink/tests/fake_legacy_sign.h"
#include "transfer/send_files.h"
#include "transfer/transfer_settings.h"
#include "transfer/tests/loopback_sign.h"
#include "winkit/tests/box_walk.h"
#include "winkit/tests/dialog_wait_walk.h"
#include "winkit/tests/wait_walk.h"
#include "winkit/window_wait.h"

namespace {

class WaitWalk : public MainFormTest {
protected:
    void TearDown() override {
        walker_.reset();
        TFormatCommands::SetRunAndWaitHook(nullptr);
        if (form && !form->isVisible()) form.reset();
        MainFormTest::TearDown();
    }
    // A walk of the next wait that runs the window's events.
    wait_walk::TWaitWalker& Walk() {
        walker_.reset();
        walker_ = std::make_unique<wait_walk::TWaitWalker>();
        walker_->dialogsShown = [this] { return static_cast<int>(fixture.dialogs.size()); };
        return *walker_;
    }
    std::unique_ptr<wait_walk::TWaitWalker> walker_;
};

// The commands whose waits a test can hold open: each row sets the hook
// that holds its wait and starts it as the user does.
TEST_F(WaitWalk, EveryWaitTakesNoCommandShortcutTimerSecondStartOrClose) {
    struct TRow {
        const char* name;
        // Whether the close asked for during the wait comes after it (else
        // it was refused with the way to end the wait).
        bool closesAfter;
        std::function<void()> start;
    };
    const TRow rows[] = {
        {"Preview All", false,
         [this] {
             Trigger("AddAFrame1");
             TypeText("AB");
             TSimulatorForm& simulator = form->FrameCommands().PreviewAllSimulator();
             auto now = std::make_shared<uint64_t>(0);
             simulator.Engine().Hooks().clock = [now] { return *now; };
             simulator.Engine().Hooks().pump = [now] {
                 *now += 5;
                 QApplication::processEvents();
             };
             walker_->secondStart = [this] { form->findChild<QAction*>("PreviewAll1")->trigger(); };
             Trigger("PreviewAll1");
         }},
        {"Edit Imported Font", true,
         [this] {
             ImportFontForEditing();
             TFormatCommands::SetRunAndWaitHook(
                 [](const std::string&, const std::string&, const std::function<void()>& idle) {
                     idle();
                     return true;
                 });
             walker_->secondStart = [this] { form->FormatCommands().EditImportedFont1Click(); };
             form->findChild<QAction*>("EditImportedFont1")->trigger();
             SetModalHook(nullptr);
         }},
        // A sign dialog's reading waits on the dialog: its close waits for
        // the sign's answer.
        {"Retrieve (sign's On/Off times)", false,
         [this] {
             TScheduleOnOffForm dialog(form.get());
             dialog.show();
             const TSignReader savedReader = OnOffReader();
             const TSignSend savedSend = SignListSend();
             SignListSend() = [](int32_t, const std::string&) { return true; };
             OnOffReader() = [](std::vector<uint8_t>& answer) {
                 QApplication::processEvents();
                 answer.assign(4, 0);
                 return 0;
             };
             walker_->secondStart = [&dialog] { dialog.BtnRetrive->click(); };
             dialog.BtnRetrive->click();
             OnOffReader() = savedReader;
             SignListSend() = savedSend;
             EXPECT_FALSE(dialog.isVisible()) << "the close asked for during the reading did not come";
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        Start();
        Walk();
        row.start();
        wait_walk::ExpectNothingTaken(walker_->during);
        walker_->secondStart = nullptr;
        TFormatCommands::SetRunAndWaitHook(nullptr);
        if (row.closesAfter) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 60000));
        }
        ProgramData().MessageModified = 0;
        form.reset();
    }
}

// A host of the sign dialogs' sends whose messages and questions go
// through the composer's box road (the library's own windows belong to the
// library's process).
class TComposerSendUi : public TNullSendFilesUi {
public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        ReportMessage(text, caption, caption == "ERROR" ? TReportIcon::Error : TReportIcon::Information);
    }
    int Execute(const std::string& text, const std::string& caption, int) override {
        ShowMessage(text, caption);
        return 1;
    }
};

// The On/Off dialog's Send Command, sent by the transfer's send routine to a
// sign on 127.0.0.1 whose link freezes (the sign takes the connection and
// never answers) or is cut (it closes the connection once it has answered
// the wake-up): while the send waits, the window takes nothing; the send
// ends in a failure, told in a box in front of every window that stays on
// top or shows work, and the dialog does not take the send as done.
TEST_F(WaitWalk, ASignDialogsSendWhoseLinkFreezesOrIsCutTakesNothingAndEndsInAFailureBox) {
    enum class TLink { Frozen, Cut };
    for (const TLink link : {TLink::Frozen, TLink::Cut}) {
        SCOPED_TRACE(link == TLink::Frozen ? "frozen" : "cut");
        Start();
        Walk();
        InstallMessageBoxes(form.get());
        transfer_test::TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        transfer_test::WriteLoopbackIni(fixture.folder, sign.Port());
        const std::string savedFolder = TransferGlobals().ProgramFolder;
        TransferGlobals().ProgramFolder = fixture.folder;
        TComposerSendUi windows;
        const TSignSend savedSend = SignListSend();
        SignListSend() = [&windows](int32_t, const std::string& path) {
            TSendFilesContext context;
            context.Ui = &windows;
            context.CommandFile = path;
            context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = transfer_test::FastTimings(); };
            return SendFilesToSign(std::string(), context);
        };
        bool cut = false;
        SetPumpHook([&] {
            if (link == TLink::Cut && !cut && sign.sign.BytesReceived() > 0) {
                sign.sign.StopServing();
                cut = true;
            }
            if (link == TLink::Cut && !cut) sign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
        {
            TScheduleOnOffForm dialog(form.get());
            dialog.show();
            winkit_test::TBoxesOverWindows walk;
            // The same press again, as a timer or another window gives it
            // (the disabled button itself takes no click).
            walker_->secondStart = [&dialog] {
                QMetaObject::invokeMethod(dialog.Button1, "clicked", Q_ARG(bool, false));
            };
            dialog.Button1->click();
            SetPumpHook(nullptr);
            wait_walk::ExpectNothingTaken(walker_->during);
            if (link == TLink::Cut) {
                EXPECT_TRUE(cut) << "the send never came to the cut";
            }
            winkit_test::ExpectWorkBoxesInFront(walk, "ERROR");
            EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog took a failed send as done";
            walker_->secondStart = nullptr;
        }
        SignListSend() = savedSend;
        TransferGlobals().ProgramFolder = savedFolder;
        ProgramData().MessageModified = 0;
        form.reset();
    }
}

// Every wait that starts inside a dialog the window's commands open: each
// command runs with the dialogs it opens walked (every control driven and
// every button pressed, and those of the dialogs they open), the sign's sends and readings answered
// from a pump of the events. Each wait takes nothing, in the window that
// waits or in the main window behind its dialog.
TEST_F(WaitWalk, EveryWaitInsideTheWindowsDialogsTakesNothing) {
    // Every command of the window, named or not (the change walk's finder).
    std::vector<std::string> actions;
    Start();
    for (const auto& [name, command] : winkit_test::Commands(form.get()))
        if (name != "Exit1") actions.push_back(name);
    form.reset();
    ASSERT_FALSE(actions.empty());
    const TSignSend savedList = SignListSend(), savedSingle = SingleSignSend();
    const TSignReader savedReaders[] = {OnOffReader(), RebootReader(), LimiterReader(), SignInfoReader()};
    const TSignSend pumpingSend = [](int32_t, const std::string&) {
        QApplication::processEvents();
        return true;
    };
    for (TSignReader* reader : {&OnOffReader(), &RebootReader(), &LimiterReader(), &SignInfoReader()})
        *reader = [](std::vector<uint8_t>& answer) {
            QApplication::processEvents();
            answer.assign(64, 0);
            return 0;
        };
    TFormatCommands::SetRunAndWaitHook([](const std::string&, const std::string&, const std::function<void()>& idle) {
        idle();
        return true;
    });
    std::map<std::string, QString> reached;  // dialog and button, what its wait waited for
    // The older signs' commands talk to a sign of the older kind on
    // 127.0.0.1, whatever serial port the machine has: the link's attempt
    // runs the events from its first step, so that the walk tries the wait
    // before the link can end it.
    TFakeLegacySign olderSign(TFakeLegacySign::TTransport::Tcp);
    // Runs `drive` in a window of its own with every dialog it opens walked,
    // then checks that no wait took anything and notes the waits reached.
    const auto walkInWindow = [&](const std::function<void(wait_walk::TDialogWalk&)>& drive) {
        Start();
        // The window's start names its own sends.
        SignListSend() = pumpingSend;
        SingleSignSend() = pumpingSend;
        {
            wait_walk::TDialogWalk walk(*form);
            walk.dialogsShown = [this] { return static_cast<int>(fixture.dialogs.size()); };
            SetModalHook([&](QDialog& d) {
                fixture.dialogs.push_back(d.objectName().toStdString());
                return walk.Run(d);
            });
            drive(walk);
            SetModalHook(nullptr);
            wait_walk::ExpectNoWaitTookAnything(walk);
            for (const wait_walk::TDialogWalk::TWait& wait : walk.waits) reached[wait.where] = wait.waiting.what;
        }
        ProgramData().MessageModified = 0;
        if (form) form->close();
        form.reset();
    };
    for (const std::string& name : actions) {
        SCOPED_TRACE(name);
        // The settings files as they were: the window stores the link to
        // the older sign at its close, and the next window starts from them.
        std::map<std::string, std::vector<uint8_t>> settings;
        for (const char* file : {"signcomposer.ini", "registry.ini"})
            if (std::filesystem::exists(fixture.folder + file)) settings[file] = ReadBytes(fixture.folder + file);
        bool toOlderSign = false;
        struct TPutBack {
            const bool& used;
            const std::string& folder;
            const std::map<std::string, std::vector<uint8_t>>& files;
            ~TPutBack() {
                if (!used) return;
                for (const auto& [file, bytes] : files) {
                    std::ofstream out(folder + file, std::ios::binary | std::ios::trunc);
                    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                }
            }
        } putBack{toOlderSign, fixture.folder, settings};
        walkInWindow([this, &name, &olderSign, &toOlderSign](wait_walk::TDialogWalk& walk) {
            // The link's settings, put back before the window closes and
            // keeps them for the next window's start.
            TSend& link = *form->Data().sendLink;
            const bool internet = link.useInternet, modem = link.useModem;
            const std::string address = link.GetInternetIP();
            const int32_t port = link.GetInternetPort();
            const TLegacyTimes times = link.times;
            const auto* olderSigns = form->findChild<QMenu*>("LegacySignMenu");
            toOlderSign = olderSigns && olderSigns->findChild<QAction*>(QString::fromStdString(name));
            if (toOlderSign) olderSign.Attach(link);
            const auto run = [this, name] {
                for (const auto& [named, command] : winkit_test::Commands(form.get()))
                    if (named == name && command.action) command.action->trigger();
                    else if (named == name && command.button) command.button->click();
            };
            walk.Command(name, run, run);
            if (toOlderSign && form) {
                TSend& used = *form->Data().sendLink;
                used.useInternet = internet;
                used.useModem = modem;
                used.SetInternetIP(address);
                used.SetInternetPort(port);
                used.times = times;
            }
        });
    }
    // Every control of the main window (its tools, the frames of the
    // strip), driven as the change walk drives them, in one window.
    {
        SCOPED_TRACE("the main window's controls");
        walkInWindow([this](wait_walk::TDialogWalk& walk) {
            // Each control is held as it is found: a drive may delete a
            // later one (a tool that is made anew).
            const std::vector<winkit_test::TDrive> drives = winkit_test::Drives(form.get());
            std::vector<QPointer<QWidget>> controls;
            for (const winkit_test::TDrive& d : drives) controls.emplace_back(d.control);
            for (size_t i = 0; i < drives.size() && form && form->isVisible(); ++i) {
                const QPointer<QWidget> control = controls[i];
                const winkit_test::TDrive drive = drives[i];
                if (!control || !control->isVisible() || !control->isEnabled()) continue;
                const auto run = [control, drive] {
                    if (control) winkit_test::Drive(drive);
                };
                walk.Command("MainForm1: " + winkit_test::DriveName(drive), run, run);
            }
        });
    }
    TFormatCommands::SetRunAndWaitHook(nullptr);
    SignListSend() = savedList;
    SingleSignSend() = savedSingle;
    OnOffReader() = savedReaders[0];
    RebootReader() = savedReaders[1];
    LimiterReader() = savedReaders[2];
    SignInfoReader() = savedReaders[3];
    std::string found;
    for (const auto& [where, what] : reached) found += where + " (" + what.toStdString() + ") ";
    // The waits a user reaches in these dialogs and from the main window's
    // commands; a wait the walk stops
    // reaching would leave it untried. Not reached here: Update Sign's
    // update (it needs a firmware package chosen).
    for (const char* known :
         {"TScheduleOnOffForm: BtnRetrive", "TScheduleOnOffForm: Button1", "TScheduleRebootForm: BtnRetrive",
          "TScheduleRebootForm: Button1", "TBrightnessLimiterForm: BtnRetrive",
          "TBrightnessLimiterForm: BtnSendCommand", "TScheduleBrightnessForm: BitBtn1", "TGVAREditForm: SendBtn",
          "TMacConfigForm: btnSend", "TNetConfigForm: Button1", "TUpdateSignForm: BtnGetSignInfo",
          "TAnimForm: PreviewBtn",
          // The main window's own commands whose waits a second start reached.
          "ComportSettings1", "ID1", "Baud1", "Com1", "MenuItemDirectLink", "MenuItemUseInternet",
          "MenuItemManualDial", "Hangup1", "LegacySignInfo1"})
        EXPECT_EQ(reached.count(known), 1u) << known << " was not reached; reached: " << found;
    std::cout << "waits reached in dialogs: " << found << "\n";
}

}  // namespace
