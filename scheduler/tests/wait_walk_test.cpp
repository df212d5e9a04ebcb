// Every wait the scheduler's commands start, found by running each command
// of the window (its menus' actions and its buttons) with what holds a wait
// open: a preview program that runs until released, a sign that answers
// only once the wait was tried, an archive whose files are written and
// unpacked. During each wait the walk tries the window's commands,
// shortcuts, timers, a second start and a close.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "base/file_util.h"
#include "base/wait.h"
#include "schedule/schedule_files.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/send/schedule_preview.h"
#include "transfer/tests/loopback_sign.h"
#include "main_window_entries.h"
#include "scheduler_fixture.h"
#include "winkit/tests/wait_walk.h"

using namespace scheduler_test;

namespace {

class WaitWalk : public TWindowTest {
protected:
    // The window over an open archive of one message file, pointed at the
    // loopback sign, its preview program one that runs until released.
    std::unique_ptr<TScheduleEditForm> OpenHeld() {
        transfer_test::WriteLoopbackIni(folder.Path(), sign.Port());
        TIniFile(folder / "signscheduler.ini").WriteBool("Setup", "LOCAL", false);
        auto form = Open();
        form->Transfer().Timings = transfer_test::FastTimings();
        form->Preview().ProgramPath = viewer;
        chooser.paths = {folder / "a.sar"};
        form->OpenSchedule1->trigger();
        messages.messages.clear();
        return form;
    }

    void SetUp() override {
        sign.requests.SignLogFolder = sign.folder.Path();
        WriteFileAtomic(sign.folder / "03.LOG", "played", 6);
        const std::string script = "#!/bin/sh\nn=0\nwhile [ ! -e released ] && [ $n -lt 600 ]; do "
                                   "sleep 0.1; n=$((n+1)); done\n";
        WriteFileAtomic(viewer, script.data(), script.size());
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        WriteFileAtomic(folder / "HELLO.S8D", "hello", 5);
        ScheduleDocument archive;
        archive.ArchiveFolder = folder / "unpacked/";
        archive.Reset(ScheduleKind::File);
        archive.Schedule.Add(Entry(folder / "HELLO.S8D"));
        archive.LoadShown();
        archive.SaveScheduleFile(folder / "a.sar");
    }

    transfer_test::TLoopbackSign sign;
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
            SetPumpHook([&] {
                if (released) sign.sign.ServiceIo(0);
                QApplication::processEvents();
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
            SetPumpHook([] { QApplication::processEvents(); });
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
    for (const char* known : {"PreviewAllBtn", "ReceiveLogFile1", "SaveSchedule1", "OpenSchedule1"})
        EXPECT_EQ(reached.count(known), 1u) << known << " was not reached; reached: " << found;
    std::cout << "waits reached: " << found << "\n";
}

}  // namespace
