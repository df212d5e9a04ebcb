// Every window of the scheduler that stays on top or shows running work
// (the transfer's windows as a send shows them, and the windows the main
// window owns), against a box of each of the scheduler's box roads: each
// box shows in front of it.
#include <QMessageBox>

#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/my_message_box.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler_fixture.h"
#include "winkit/tests/box_walk.h"

using namespace scheduler_test;

namespace {

class SchedulerBoxStacking : public TWindowTest {};

TEST_F(SchedulerBoxStacking, EveryBoxShowsInFrontOfEachWindowThatStaysOnTopOrShowsWork) {
    auto form = Open();
    // The boxes as the program installs them.
    form->MessageBox().Install();
    TSchedulerTransferUi& ui = form->TransferUi();
    std::vector<winkit_test::TBoxRoad> roads = winkit_test::CoreBoxRoads();
    roads.push_back({"transfer message", [&ui] { ui.ShowMessage("The sign did not answer.", "ERROR"); }});
    roads.push_back({"transfer question", [&ui] { ui.Execute("Do you want to try again?", "Confirm", 4); }});
    // The scheduler's box waits through the dialogs' modal run: it shows.
    SetModalDialogHook(winkit_test::ShowThenCancel);
    {
        winkit_test::TBoxesOverWindows walk(
            roads, [](const QWidget& w) { return qobject_cast<const QMessageBox*>(&w) || w.inherits("TMyMessageBox"); });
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

}  // namespace
