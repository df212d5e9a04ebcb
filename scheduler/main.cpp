// signscheduler: the message scheduler. "signscheduler 0 <file>" and
// "signscheduler 1" .. "7" run one sign operation and end with 0 when it
// was done, 1 when it failed or was cancelled; any other start opens the
// main window.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "base/wait.h"
#include "scheduler/command_line.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/scheduler_settings.h"
#include "scheduler/transfer_windows.h"
#include "scheduler/forms/my_message_box.h"
#include "winkit/guarded_application.h"

int main(int argc, char* argv[]) {
    // An error that leaves a command, a button or a timer is shown in the
    // scheduler's error box and the program goes on.
    winkit::TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(kSchedulerTitle);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const int operation = SchedulerOperation(args);
    if (operation >= 0) {
        TMyMessageBox messageBox;
        messageBox.Install();
        SetPumpHook([] { QApplication::processEvents(); });
        TSchedulerTransferUi ui;
        TSendFilesContext context;
        context.Ui = &ui;
        int exitCode = kOperationNotDone;
        winkit::RunShowingException([&] {
            exitCode = RunSchedulerOperation(operation, args.size() > 1 ? args[1] : std::string(), CurrentFolder(), context);
        });
        return exitCode;
    }
    // The boxes of the start show before the window does.
    TMyMessageBox startBox;
    startBox.Install();
    std::unique_ptr<TScheduleEditForm> form;
    // An error while the window is made is shown, and the program ends.
    const bool made = winkit::RunShowingException([&] {
        form = std::make_unique<TScheduleEditForm>();
        form->MessageBox().Install();
        form->ApplySchedulerLanguageAndSkin();
    });
    if (!made) return 0;
    form->show();
    return app.exec();
}
