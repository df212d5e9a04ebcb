// Every window of the scheduler that stays on top or shows running work
// (the transfer's windows as a send shows them, and the windows the main
// window owns), against a box of each of the scheduler's box roads: each
// box shows in front of it. Then a send whose link freezes or is cut
// while its windows are up: the boxes of its failure show in front of the
// windows that show the send.
#include <QMessageBox>

#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/send/schedule_sender.h"
#include "scheduler_fixture.h"
#include "transfer/tests/loopback_sign.h"
#include "winkit/tests/box_walk.h"

using namespace scheduler_test;

namespace {

class SchedulerBoxStacking : public TWindowTest {};

TEST_F(SchedulerBoxStacking, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    auto form = Open();
    // The boxes as the program installs them.
    form->MessageBox().Install();
    TSchedulerTransferUi& ui = form->TransferUi();
    std::vector<winkit_test::TBoxRoad> roads = winkit_test::EveryBoxRoad();
    roads.push_back({"transfer message", [&ui] { ui.ShowMessage("The sign did not answer.", "ERROR"); }});
    roads.push_back({"transfer question", [&ui] { ui.Execute("Do you want to try again?", "Confirm", 4); }});
    // The scheduler's box waits through the dialogs' modal run: it shows.
    SetModalDialogHook(winkit_test::ShowThenCancel);
    {
        winkit_test::TBoxesOverWindows walk(
            roads, [](const QWidget& w) { return winkit_test::IsDesktopBox(w) || w.inherits("TMyMessageBox"); });
        // The transfer's windows, each as a send shows it.
        ui.ShowConnectInfo("Connecting to the sign...", &form->Transfer());
        QApplication::processEvents();
        ui.CloseConnectInfo();
        ui.ShowStatus("Sending...");
        QApplication::processEvents();
        ui.CloseStatus();
        ui.BeginProgress(form->Transfer(), false, 100);
        ui.ShowProgressFile(folder / "signscheduler.ini");
        QApplication::processEvents();
        ui.EndProgress();
        walk.MeetOwnedWindows(*form);
        winkit_test::ExpectBoxesInFront(walk, {});
        form->close();
        form.reset();
    }
}

// A Send Schedule through the window to a sign on 127.0.0.1 whose link
// freezes (the sign takes the connection and never answers) or is cut
// (the sign closes it once it has answered the wake-up, or at the send's
// request for the sign's information). The walk raises its boxes over each
// window of the send as it shows, and the send's own failure box shows in
// front of every one still shown.
TEST_F(SchedulerBoxStacking, TheBoxesOfASendWhoseLinkFreezesOrIsCutShowInFrontOfItsWindows) {
    enum class TLink { Frozen, CutAfterTheWakeup, CutAtARequest };
    const std::pair<TLink, const char*> rows[] = {{TLink::Frozen, "frozen"},
                                                  {TLink::CutAfterTheWakeup, "cut after the wake-up"},
                                                  {TLink::CutAtARequest, "cut at the sign's information request"}};
    for (const auto& [link, name] : rows) {
        SCOPED_TRACE(name);
        transfer_test::TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        transfer_test::WriteLoopbackIni(folder.Path(), sign.Port());
        Ini().WriteBool("Setup", "LOCAL", false);
        auto form = Open();
        form->MessageBox().Install();
        form->Transfer().Timings = transfer_test::FastTimings();
        TSchedulerSendPauses& p = form->Sender().Pauses;
        p.AfterSendMs = p.BeforeRebootMs = p.BeforeRestartMs = p.AfterRestartMs = 0;
        bool cut = false;
        sign.repliesBefore = [&](uint8_t) {
            if (link == TLink::CutAtARequest && !cut) {
                sign.sign.StopServing();
                cut = true;
            }
            return std::vector<std::vector<uint8_t>>{};
        };
        // The sign is served from the pump the send runs (a frozen one
        // never).
        SetPumpHook([&] {
            if (link == TLink::CutAfterTheWakeup && !cut && sign.sign.BytesReceived() > 0) {
                sign.sign.StopServing();
                cut = true;
            }
            if (link != TLink::Frozen && !cut) sign.sign.ServiceIo(0);
            QApplication::processEvents();
        });
        SetModalDialogHook(winkit_test::ShowThenCancel);
        {
            winkit_test::TBoxesOverWindows walk(
                winkit_test::CoreBoxRoads(),
                [](const QWidget& w) { return qobject_cast<const QMessageBox*>(&w) || w.inherits("TMyMessageBox"); });
            form->NewTokenEntry(false);
            form->SendSchedule1->trigger();
            SetPumpHook(nullptr);
            if (link != TLink::Frozen) {
                EXPECT_TRUE(cut) << "the send never came to the cut";
            }
            EXPECT_FALSE(walk.met.empty()) << "no window of the send showed";
            winkit_test::ExpectWorkBoxesInFront(walk, "ERROR");
            winkit_test::ExpectBoxesInFront(walk, {});
            form->Document().Modified = false;
            form->close();
            form.reset();
        }
        SetModalDialogHook(nullptr);
    }
}


// The commands the walk of the scheduler's commands does not run, with the
// reason.
const char* SchedulerCommandNotRun(const QAction& command) {
    if (command.objectName() == "Exit1") return "ends the program, whose end the close walk tries";
    return nullptr;
}

// Over each window of the scheduler that stays on top or shows work, every
// command of its menus runs, the sends going to a sign on 127.0.0.1 whose
// link is cut before the first byte (each send fails at once and says so),
// with the choosers shown for real and each dialog walked two levels deep
// (its buttons pressed, and those of the dialogs they open): every
// question, failure box, chooser and dialog on the way shows in front of
// the window and takes input.
TEST_F(SchedulerBoxStacking, EveryModalWindowOfTheCommandsShowsInFrontOfEachWindowThatStaysOnTop) {
    transfer_test::TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    transfer_test::WriteLoopbackIni(folder.Path(), sign.Port());
    Ini().WriteBool("Setup", "LOCAL", false);
    sign.sign.StopServing();
    auto form = Open();
    form->MessageBox().Install();
    form->Transfer().Timings = transfer_test::FastTimings();
    TSchedulerSendPauses& p = form->Sender().Pauses;
    p.AfterSendMs = p.BeforeRebootMs = p.BeforeRestartMs = p.AfterRestartMs = 0;
    // A schedule with an entry, as the send commands need.
    form->NewTokenEntry(false);
    SetSchedulerFileNameHook(nullptr);
    winkit_test::TDialogButtonWalk walked;
    SetModalDialogHook([&walked](QDialog& d) { return walked.Run(d); });
    {
        winkit_test::TBoxesOverWindows walk(
            winkit_test::EveryBoxRoad(form.get(), SchedulerCommandNotRun),
            [](const QWidget& w) { return winkit_test::IsDesktopBox(w) || w.inherits("TMyMessageBox"); });
        walk.MeetOwnedWindows(*form);
        winkit_test::ExpectBoxesInFront(walk, {});
        EXPECT_FALSE(walked.pressed.isEmpty()) << "no button of a dialog was pressed";
        SetModalDialogHook(winkit_test::ShowThenCancel);
        form->Document().Modified = false;
        form->close();
        form.reset();
    }
    SetModalDialogHook(nullptr);
}

}  // namespace
