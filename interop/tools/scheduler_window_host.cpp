// The scheduler's main window, as the program shows it, in a program
// folder: it opens a schedule file and sends it with "Send Schedule", as
// an operator does from the menu.
//   scheduler_window_host <program folder> <schedule file>
// Prints "main <window id>" once the window shows, and "sent" when the
// send has returned.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "scheduler/schedule_edit_form.h"
#include "scheduler/scheduler_hooks.h"
#include "scheduler/forms/my_message_box.h"
#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"

int main(int argc, char* argv[]) {
    winkit::TGuardedApplication app(argc, argv);
    // Every modal window of the program shows in front of its windows that
    // stay on top.
    winkit::InstallModalWatcher();
    if (argc < 3) return 2;
    const QString schedule = QString::fromUtf8(argv[2]);
    SetSchedulerFileNameHook([schedule](TSchedulerFileDialog, const QString&, const QString&) { return schedule; });
    TScheduleEditForm::TOptions options;
    options.startFolder = argv[1];
    auto form = std::make_unique<TScheduleEditForm>(options);
    form->MessageBox().Install();
    form->show();
    form->OpenSchedule1->trigger();
    std::printf("main %llu\n", static_cast<unsigned long long>(form->winId()));
    std::fflush(stdout);
    QTimer::singleShot(200, form.get(), [&form] {
        form->SendSchedule1->trigger();
        std::printf("sent\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
