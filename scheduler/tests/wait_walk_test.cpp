// Every wait the scheduler's commands start, found by running each command
// of the window (its menus' actions and its buttons) with what holds a wait
// open: a preview program that runs until released, a sign that answers
// only once the wait was tried, an archive whose files are written and
// unpacked. During each wait the walk tries the window's commands,
// shortcuts, timers, a second start and a close.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "base/file_util.h"
#include "base/wait.h"
#include "schedule/schedule_files.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/send/schedule_preview.h"
#include "scheduler/send/schedule_sender.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/upload_form.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/tests/scripted_ftp_server.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "winkit/tests/dialog_wait_walk.h"
#include "winkit/tests/wait_walk.h"
#include "winkit/tests/window_system_close.h"

using namespace scheduler_test;

namespace {

class WaitWalk : public TWindowTest {
protected:
    // The window over an open archive of one message file, pointed at the
    // loopback sign, its preview program one that runs until released.
    std::unique_ptr<TScheduleEditForm> OpenHeld(int32_t signPort = -1) {
        transfer_test::WriteLoopbackIni(folder.Path(), signPort < 0 ? sign.Port() : signPort);
        TIniFile ini(folder / "signscheduler.ini");
        ini.WriteBool("Setup", "LOCAL", false);
        // An FTP server that does not answer the change of folder.
        ini.WriteString("FTP", "FtpServer", "127.0.0.1");
        ini.WriteInteger("FTP", "FtpPort", ftp.Port());
        ini.WriteString("FTP", "FtpTargetDir", "up");
        auto form = Open();
        form->Transfer().Timings = transfer_test::FastTimings();
        form->Preview().ProgramPath = viewer;
        chooser.paths = {folder / "a.sar"};
        form->OpenSchedule1->trigger();
        messages.messages.clear();
        return form;
    }

    void SetUp() override {
        ftp.stallFolderChange = true;
        sign.requests.SignLogFolder = sign.folder.Path();
        WriteFileAtomic(sign.folder / "03.LOG", "played", 6);
        const std::string script = "#!/bin/sh\nn=0\nwhile [ ! -e released ] && [ $n -lt 600 ]; do "
                                   "sleep 0.1; n=$((n+1)); done\n";
        WriteFileAtomic(viewer, script.data(), script.size());
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        const std::string hello = transfer_test::WholeMessage("hello");
        WriteFileAtomic(folder / "HELLO.S8D", hello.data(), hello.size());
        ScheduleDocument archive;
        archive.ArchiveFolder = folder / "unpacked/";
        archive.Reset(ScheduleKind::File);
        archive.Schedule.Add(Entry(folder / "HELLO.S8D"));
        archive.LoadShown();
        archive.SaveScheduleFile(folder / "a.sar");
    }

    transfer_test::TLoopbackSign sign;
    transfer_test::TScriptedFtpServer ftp;
    const std::string viewer = folder / "viewer.sh";
};

TEST_F(WaitWalk, EveryWaitOfTheWindowTakesNoCommandShortcutTimerSecondStartOrClose) {
    // The commands, by name, found on a window of their own.
    std::vector<std::string> actions, buttons;
    {
        auto form = OpenHeld();
        for (QAction* a : form->findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !a->menu()) actions.push_back(a->objectName().toStdString());
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->window() == form.get() && !b->objectName().isEmpty())
                buttons.push_back(b->objectName().toStdString());
        form->Document().Modified = false;
    }
    ASSERT_FALSE(actions.empty());
    std::map<std::string, QString> reached;  // command, what its wait waited for
    std::vector<std::string> unpumped;       // commands whose wait ran no events
    for (const bool isButton : {false, true}) {
        for (const std::string& name : isButton ? buttons : actions) {
            SCOPED_TRACE(name);
            std::filesystem::remove(folder / "released");
            auto form = OpenHeld();
            bool released = false;
            // The window's own pump; the sign answers only once released.
            const std::function<void()> pump = PumpHook();
            SetPumpHook([&] {
                if (released) sign.sign.ServiceIo(0);
                pump();
            });
            int dialogs = 0;
            SetModalDialogHook([&dialogs](QDialog& d) {
                ++dialogs;
                if (auto* month = dynamic_cast<TInputMonthForm*>(&d)) {
                    month->MonthEdit->setValue(3);
                    month->OkButton->click();
                    return d.result();
                }
                return static_cast<int>(QDialog::Rejected);
            });
            QPointer<QAction> action = isButton ? nullptr : form->findChild<QAction*>(QString::fromStdString(name));
            QPointer<QPushButton> button =
                isButton ? form->findChild<QPushButton*>(QString::fromStdString(name)) : nullptr;
            auto start = [action, button] {
                if (action) action->trigger();
                if (button) QMetaObject::invokeMethod(button, "clicked", Q_ARG(bool, false));
            };
            wait_walk::TWaitWalker walker;
            walker.dialogsShown = [&dialogs] { return dialogs; };
            walker.secondStart = start;
            walker.release = [&] {
                released = true;
                WriteFileAtomic(folder / "released", "", 0);
            };
            // A dialog some command opens on its own, past the hook, is
            // cancelled.
            QTimer cancel;
            QObject::connect(&cancel, &QTimer::timeout, [] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
            });
            cancel.start(50);
            chooser.paths = {folder / "a.sar"};
            start();
            cancel.stop();
            SetPumpHook(pump);
            if (walker.during.tried) {
                reached[name] = walker.during.what;
                wait_walk::ExpectNothingTaken(walker.during);
            } else if (walker.waitsStarted > 0) {
                unpumped.push_back(name);
            }
            SetModalDialogHook(nullptr);
            if (form) form->Document().Modified = false;
        }
    }
    std::string found;
    for (const auto& [name, what] : reached) found += name + " (" + what.toStdString() + ") ";
    for (const std::string& name : unpumped) found += name + " (ran no events) ";
    // The waits a user reaches from this window; a wait the walk stops
    // reaching would leave it untried.
    for (const char* known : {"PreviewAllBtn", "ReceiveLogFile1", "SaveSchedule1", "OpenSchedule1", "SendSchedule1",
                              "RebootSignController1", "GetSignInfo1"})
        EXPECT_EQ(reached.count(known), 1u) << known << " was not reached; reached: " << found;
    std::cout << "waits reached: " << found << "\n";
}

// The sends of the window against a sign whose link froze: while the window
// waits, the windows of the transfer (connection, status, progress) take
// input, and their Cancel ends the send.
TEST_F(WaitWalk, TheTransferWindowsCancelEndsASendOfTheWindowWhoseLinkFroze) {
    for (const char* name : {"SendSchedule1", "RebootSignController1", "GetSignInfo1"}) {
        SCOPED_TRACE(name);
        auto form = OpenHeld();
        SetModalDialogHook([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
        std::string clicked;  // the transfer window whose Cancel was clicked
        bool waited = false;
        winkit::TWindowWait::SetStartedHook([&](const winkit::TWindowWait& wait) {
            if (wait.Window() != form.get()) return;
            waited = true;
            // Once a transfer window with its Cancel shows, the operator
            // clicks it; the sign never answers.
            auto* look = new QTimer(form.get());
            QObject::connect(look, &QTimer::timeout, look, [&, look] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w == form.get() || !w->isVisible() || w->parentWidget() != form.get()) continue;
                    for (QPushButton* b : w->findChildren<QPushButton*>()) {
                        if (!b->isVisible() || !b->text().contains(QStringLiteral("Cancel"))) continue;
                        if (!b->isEnabled()) continue;
                        clicked = w->metaObject()->className();
                        QTest::mouseClick(b, Qt::LeftButton);
                        look->deleteLater();
                        return;
                    }
                }
            });
            look->start(20);
        });
        form->findChild<QAction*>(name)->trigger();
        winkit::TWindowWait::SetStartedHook(nullptr);
        SetModalDialogHook(nullptr);
        EXPECT_TRUE(waited) << "the send did not wait through the window's wait";
        EXPECT_FALSE(clicked.empty()) << "no transfer window's Cancel could be clicked";
        EXPECT_EQ(winkit::TWindowWait::Running(*form), nullptr);
        EXPECT_TRUE(form->isEnabled());
        std::string shown;
        for (const std::string& m : messages.messages) shown += m + "\n";
        EXPECT_NE(shown.find("User Canceled"), std::string::npos) << "the send did not end as cancelled: " << shown;
        messages.messages.clear();
        form->Document().Modified = false;
    }
}

// A second Send Schedule (the first one made the progress window) whose
// link freezes once the sign has answered and the progress shows (the sign
// open but silent): the progress window takes the
// operator's Cancel, Escape and close box while the window waits, the send
// ends, and its one box tells a cancel.
TEST_F(WaitWalk, TheProgressWindowsCancelEscapeAndCloseEndASendWhoseLinkFroze) {
    enum class TPress { Cancel, Escape, CloseBox };
    const std::pair<TPress, const char*> rows[] = {
        {TPress::Cancel, "Cancel"}, {TPress::Escape, "Escape"}, {TPress::CloseBox, "the close box"}};
    for (const auto& [press, name] : rows) {
        SCOPED_TRACE(name);
        transfer_test::TLoopbackSign rowSign;
        ASSERT_TRUE(rowSign.listening);
        auto form = OpenHeld(rowSign.Port());
        form->Sender().Pauses.AfterSendMs = 0;
        bool frozen = false, pressed = false, usable = false, tookPress = false;
        int pumpsSinceFrozen = 0;
        const std::function<void()> pump = PumpHook();
        SetPumpHook([&] {
            rowSign.sign.ServiceIo(0);
            pump();
        });
        form->SendSchedule1->trigger();
        ASSERT_EQ(messages.messages.size(), 1u) << ::testing::PrintToString(messages.messages);
        ASSERT_NE(messages.messages[0].find("schedule files send success."), std::string::npos) << messages.messages[0];
        messages.messages.clear();
        // Answers that never come are waited for far longer than the test
        // runs: only the operator ends the send.
        TTransferTimings& timings = form->Transfer().Timings;
        timings.FirstPacketReplyMs = timings.PacketReplyMs = timings.EndPacketReplyMs = 600000;
        SetPumpHook([&] {
            TFileSendProgressForm& progress = form->Sender().ProgressForm();
            if (!frozen && progress.isVisible()) frozen = true;
            if (!frozen) rowSign.sign.ServiceIo(0);
            // The operator acts once the send waits for the silent sign.
            if (frozen && !pressed && ++pumpsSinceFrozen == 20) {
                pressed = true;
                usable = progress.isVisible() && progress.isEnabled() && progress.BitBtn1->isEnabled();
                if (press == TPress::Cancel) QTest::mouseClick(progress.BitBtn1, Qt::LeftButton);
                if (press == TPress::Escape) QTest::keyClick(&progress, Qt::Key_Escape);
                // The window system's close, as its title bar asks it.
                if (press == TPress::CloseBox) CloseFromWindowSystem(progress);
                tookPress = form->Transfer().CommandCancel;
                // What the operator could not press ends here, so that the
                // fault shows at once.
                if (!tookPress) form->Transfer().UserCancel();
            }
            pump();
        });
        form->SendSchedule1->trigger();
        SetPumpHook(pump);
        EXPECT_TRUE(pressed) << "the progress window never showed";
        EXPECT_TRUE(usable) << "the progress window was disabled while the window waited";
        EXPECT_TRUE(tookPress) << "the progress window did not cancel the transfer at the press";
        EXPECT_FALSE(form->Sender().ProgressForm().isVisible());
        EXPECT_EQ(winkit::TWindowWait::Running(*form), nullptr);
        ASSERT_EQ(messages.messages.size(), 1u) << ::testing::PrintToString(messages.messages);
        EXPECT_EQ(messages.messages[0].rfind("INFO|", 0), 0u) << messages.messages[0];
        EXPECT_NE(messages.messages[0].find("User Canceled..."), std::string::npos) << messages.messages[0];
        messages.messages.clear();
        form->Document().Modified = false;
    }
}

// Every wait that starts inside a dialog the window's commands open: each
// command runs with the dialogs it opens walked (every button pressed, and
// those of the dialogs they open), the sign served, the preview program held
// until the wait was tried. Each wait takes nothing, in the dialog that
// waits or in the window behind it.
TEST_F(WaitWalk, EveryWaitInsideTheWindowsDialogsTakesNothing) {
    std::vector<std::string> actions;
    {
        auto form = OpenHeld();
        for (QAction* a : form->findChildren<QAction*>())
            if (!a->objectName().isEmpty() && !a->menu()) actions.push_back(a->objectName().toStdString());
        form->Document().Modified = false;
    }
    std::map<std::string, QString> reached;  // dialog and button, what its wait waited for
    for (const std::string& name : actions) {
        SCOPED_TRACE(name);
        auto form = OpenHeld();
        QPointer<QAction> action = form->findChild<QAction*>(QString::fromStdString(name));
        int dialogs = 0;
        wait_walk::TDialogWalk walk(*form);
        walk.dialogsShown = [&dialogs] { return dialogs; };
        walk.usableDuringWait = {"Cancel"};  // the upload's own
        walk.hold = [this] { std::filesystem::remove(folder / "released"); };
        walk.release = [this] {
            WriteFileAtomic(folder / "released", "", 0);
            // An upload the server holds ends with its Cancel, answered Yes.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* upload = dynamic_cast<TformUpload*>(w);
                if (!upload || upload->btnControl->text() != "Cancel") continue;
                messages.answers.push_back(TReportAnswer::Yes);
                QMetaObject::invokeMethod(upload->btnControl, "clicked", Q_ARG(bool, false));
            }
        };
        SetModalDialogHook([&](QDialog& d) {
            ++dialogs;
            // The loopback sign keeps no schedule: the schedule manager is
            // given one entry, for its preview.
            if (auto* remote = dynamic_cast<TRemoteScheduleForm*>(&d)) {
                ScheduleList list;
                list.Add(Entry(folder / "HELLO.S8D"));
                remote->ShowSchedule(list);
            }
            return walk.Run(d);
        });
        // The window's own pump; the sign served at each turn.
        const std::function<void()> pump = PumpHook();
        SetPumpHook([&] {
            sign.sign.ServiceIo(0);
            if (!walk.Pressing()) walk.release();
            pump();
        });
        WriteFileAtomic(folder / "released", "", 0);
        chooser.paths = {folder / "a.sar"};
        action->trigger();
        SetPumpHook(pump);
        SetModalDialogHook(nullptr);
        wait_walk::ExpectNoWaitTookAnything(walk);
        for (const wait_walk::TDialogWalk::TWait& wait : walk.waits) reached[wait.where] = wait.waiting.what;
        if (form) form->Document().Modified = false;
    }
    std::string found;
    for (const auto& [where, what] : reached) found += where + " (" + what.toStdString() + ") ";
    // The waits a user reaches in these dialogs; a wait the walk stops
    // reaching would leave it untried. Not reached here: the Remote File
    // Manager's Receive and Delete (the loopback sign lists no file to
    // choose) and Send (it takes the files chosen in the PC's folder view).
    for (const char* known :
         {"TPositionChangeForm: SetButton", "TRemoteFileForm: Refresh", "TRemoteScheduleForm: Reload",
          "TRemoteScheduleForm: PreviewBtn", "TformUpload: Start"})
        EXPECT_EQ(reached.count(known), 1u) << known << " was not reached; reached: " << found;
    std::cout << "waits reached in dialogs: " << found << "\n";
}

}  // namespace
