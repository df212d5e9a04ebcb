// signscheduler: the message scheduler. "signscheduler 0 <file>" and
// "signscheduler 1" .. "7" run one sign operation and end with 0 when it
// was done, 1 when it failed or was cancelled; "0" without a file or any
// other number, or an option it does not know, shows the usage and ends
// with 2; any other start opens the main window.
#include <QApplication>
#include <cstdio>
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
#include "winkit/modal_watcher.h"
#include "winkit/usage_text.h"
#include "winkit/window_wait.h"

namespace {
constexpr char kUsage[] =
    "Usage: signscheduler [OPERATION [FILE]]\n"
    "The message scheduler. It works in the folder it is started in (its\n"
    "settings signscheduler.ini, \"Control.cmd\", its logs and Archive/).\n"
    "Without an operation it opens its window; an operation runs one sign\n"
    "command without the window and ends:\n"
    "\n"
    "  0 FILE      send the message file with the fonts and media it needs,\n"
    "              then \"Control.cmd\"\n"
    "  1           send \"Control.cmd\"\n"
    "  2           show what the sign plays\n"
    "  3           set the sign's clock\n"
    "  4           set the sign ID\n"
    "  5           show the sign's live view\n"
    "  6           send the LED debug command\n"
    "  7           show the sign's information report\n"
    "  -h, --help  show this text and end\n";
}  // namespace

int main(int argc, char* argv[]) {
    if (winkit::PrintUsageWhenAsked(argc, argv, kUsage)) return 0;
    // An option it does not know ("--help2") opens no window and writes
    // nothing in the folder it was started in. The file "0" sends may
    // begin with '-'.
    const bool sendsAFile = argc >= 3 && std::string(argv[1]) == "0";
    if (winkit::RefuseUnknownOption(argc, argv, "signscheduler", kUsage, {}, sendsAFile ? 2 : 0))
        return winkit::kRefusedCommandLine;
    // "0" names the file it sends: without one it would send the command
    // file alone and pass for a sent message.
    if (argc >= 2 && std::string(argv[1]) == "0" && (argc < 3 || argv[2][0] == '\0')) {
        std::fputs("signscheduler: operation 0 needs the message file to send.\n\n", stderr);
        std::fputs(kUsage, stderr);
        return kBadCommandLine;
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const int operation = SchedulerOperation(args);
    // A number that is no operation never opens the window in its place.
    if (operation == kNoSuchOperation) {
        std::fprintf(stderr, "signscheduler: \"%s\" is no operation.\n\n", argv[1]);
        std::fputs(kUsage, stderr);
        return kBadCommandLine;
    }
    // An error that leaves a command, a button or a timer is shown in the
    // scheduler's error box and the program goes on.
    winkit::TGuardedApplication app(argc, argv);
    // Every modal window of the program shows in front of its windows that
    // stay on top.
    winkit::InstallModalWatcher();
    QApplication::setApplicationName(kSchedulerTitle);
    if (operation >= 0) {
        TMyMessageBox messageBox;
        messageBox.Install();
        SetPumpHook(&winkit::PumpWaitEvents);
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
    // A window that could not be made is a failed start.
    if (!made) return 1;
    form->show();
    return app.exec();
}
