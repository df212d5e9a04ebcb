// signscheduler: the message scheduler. "signscheduler 0 <file>" and
// "signscheduler 1" .. "7" run one sign operation and end with 0; any other
// start opens the main window.
#include <QApplication>
#include <string>
#include <vector>

#include "base/wait.h"
#include "scheduler/command_line.h"
#include "scheduler/schedule_edit_form.h"
#include "scheduler/scheduler_settings.h"
#include "scheduler/transfer_windows.h"
#include "scheduler/forms/my_message_box.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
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
        RunSchedulerOperation(operation, args.size() > 1 ? args[1] : std::string(), CurrentFolder(), context);
        return 0;
    }
    QApplication::setApplicationName(kSchedulerTitle);
    TScheduleEditForm form;
    form.MessageBox().Install();
    form.ApplySchedulerLanguageAndSkin();
    form.show();
    return app.exec();
}
