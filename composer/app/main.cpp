// signcomposer: the message composer.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "base/file_util.h"
#include "composer/app/command_line.h"
#include "composer/app/main_form.h"
#include "composer/signdialogs/sign_library.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/settings/language.h"
#include "composer/settings/program_setup.h"
#include "composer/settings/single_instance.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/close_signals.h"
#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"
#include "winkit/usage_text.h"

namespace {
constexpr char kUsage[] =
    "Usage: signcomposer [OPTIONS] [FILE]\n"
    "The message composer: edits, saves and sends messages to LED signs.\n"
    "\n"
    "  FILE                     message file to open\n"
    "  --program-folder FOLDER  folder of the settings and data files\n"
    "                           (default: the folder of the program)\n"
    "  --sign ADDRESS           make the sign at this IP address the target\n"
    "  --schedules[=N]          open schedule N (1 to 10, default 1) of the\n"
    "                           schedule editor\n"
    "  --schedule-file          choose another schedule file\n"
    "  --clear-schedules        clear all schedules (after a question)\n"
    "  -h, --help               show this text and end\n"
    "\n"
    "A start on a program folder that a composer holds hands the file and the\n"
    "options to that composer and ends.\n";
}  // namespace

int main(int argc, char* argv[]) {
    if (winkit::PrintUsageWhenAsked(argc, argv, kUsage)) return 0;
    // An error that leaves a command, a timer or a hand-over is shown and
    // the composer goes on.
    winkit::TGuardedApplication app(argc, argv);
    // Every modal window of the program shows in front of its windows that
    // stay on top.
    winkit::InstallModalWatcher();
    QApplication::setApplicationName("Nuvix Message Composer");
    // Ctrl+C in the terminal and a kill close the composer as its close
    // button does, with the save question; one that comes before the
    // window is made closes it as soon as it stands.
    std::unique_ptr<TMainForm1> form;
    bool closeAsked = false;
    winkit::TCloseSignals closeSignals([&form, &closeAsked] {
        if (form) {
            form->AskToClose();
        } else {
            closeAsked = true;
            EndLaterStartBox();
        }
    });
    const TCommandLine line = ParseCommandLine(QApplication::arguments());
    if (!line.error.empty()) {
        std::fprintf(stderr, "signcomposer: %s\n", line.error.c_str());
        return 2;
    }
    for (const QString& extra : line.extra)
        std::fprintf(stderr, "signcomposer: ignoring the extra argument %s\n", extra.toLocal8Bit().constData());

    const std::string folder = ProgramFolderFor(line.programFolder);
    // The program's own files are written in its program folder only.
    AddOwnFolder(folder);
    // A sign setup that cannot be used ends the start before anything is
    // made in the folder.
    InstallFolderLanguage(folder);
    InstallMessageBoxes(nullptr);
    if (CheckStartSignSetup(folder) != kSetupReady) return 1;

    // One composer per program folder: its lock lies beside the settings.
    QDir().mkpath(QString::fromStdString(folder));
    TSingleInstance instance(QString::fromStdString(folder));
    if (instance.Acquire() == TSingleInstance::TRole::Running) {
        // The composer on this folder takes the file and the options; what
        // it could not take is said here, in its language, and the exit
        // code tells it.
        return EndLaterStart(HandOverToRunningComposer(instance, line, QDir::currentPath()), closeAsked);
    }

    LinkSignDialogsToLibrary();
    TMainForm1::TOptions options;
    options.programFolder = folder;
    options.commandLineFile = line.file;
    options.signAddress = line.signAddress;
    // The schedule switches are start work: they run once the login is
    // answered, never under it.
    options.startSwitches = line;
    // An error while the window is made is shown, and the composer ends.
    if (!winkit::RunShowingException([&] { form = TMainForm1::Create(options); }) || !form) return 1;
    InstallMessageBoxes(form.get());
    instance.onRequest = [&form](const QStringList& request) { return form->TakeHandOver(request); };
    // The program ends with its main window, whatever other window is open;
    // a close that comes before the main loop runs (a quit then would be
    // lost) ends it without one.
    bool closed = false;
    QObject::connect(form.get(), &TMainForm1::Closed, &app, [&closed] { closed = true; });
    QObject::connect(form.get(), &TMainForm1::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form->show();
    if (closeAsked) form->AskToClose();
    const int code = closed ? 0 : app.exec();
    // A refused login ends the program as a failure.
    return form->LoginRefused() ? 1 : code;
}
