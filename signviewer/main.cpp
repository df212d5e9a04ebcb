// signviewer: plays the message files named on its command line the way the
// sign would, then ends. Exit code 0 when every file played, 1 when a file
// was missing or could not be read, 2 without a file.
#include <unistd.h>

#include <QApplication>
#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/program_files.h"
#include "preview/video_player.h"
#include "signviewer/signviewer_form.h"
#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"
#include "winkit/guarded_connect.h"
#include "winkit/message_boxes.h"
#include "winkit/usage_text.h"

namespace {
constexpr char kUsage[] =
    "Usage: signviewer [--program-folder FOLDER] FILE...\n"
    "Plays message files the way the sign would, one after the other, and\n"
    "ends (Esc stops the run).\n"
    "\n"
    "  FILE                     message file; a name without a folder is\n"
    "                           taken from the program folder\n"
    "  --program-folder FOLDER  folder of the settings (signcomposer.ini,\n"
    "                           signscheduler.ini) (default: the folder it is\n"
    "                           started in)\n"
    "  -h, --help               show this text and end\n"
    "\n"
    "Each file that is missing or cannot be played is told in one message.\n"
    "Exit code: 0 when every file played, 1 when a file was missing or could\n"
    "not be read, 2 without a file (in a terminal this text goes to standard\n"
    "error; started without one, a box shows the usage).\n";
}  // namespace

int main(int argc, char** argv) {
    if (winkit::PrintUsageWhenAsked(argc, argv, kUsage)) return 0;
    // Without a file there is nothing to play. Typed in a terminal, the
    // usage goes there and the program ends; started from the desktop,
    // the usage box says it.
    std::vector<std::string> named(argv + 1, argv + argc);
    TakeProgramFolderOption(named);
    if (named.empty() && ::isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "signviewer: no message file named\n%s", kUsage);
        return kViewerUsage;
    }
    // An error that leaves the run's timer or a key is shown and the program
    // goes on.
    winkit::TGuardedApplication app(argc, argv);
    // Every modal window of the program shows in front of its windows that
    // stay on top.
    winkit::InstallModalWatcher();
    app.setApplicationName("Nuvix Preview");
    app.setQuitOnLastWindowClosed(false);
    // Video back logos decode through FFmpeg.
    InstallVideoPlayer();
    // Its reports show in front of the preview, which stays on top.
    winkit::InstallReportBoxes(nullptr);
    // The settings come from the program folder it is given
    // (--program-folder, else the folder it was started in, as the composer
    // and the scheduler start it); the sign's fonts lie beside the program.
    std::vector<std::string> args;
    for (const QString& a : app.arguments().mid(1)) args.push_back(a.toLocal8Bit().toStdString());
    const std::string settingsFolder = TakeProgramFolderOption(args);
    // The program's own files are written in its program folder only.
    AddOwnFolder(settingsFolder);
    QStringList params;
    for (const std::string& a : args) params << QString::fromLocal8Bit(a.c_str());
    const std::string folder = QCoreApplication::applicationDirPath().toStdString() + "/";
    std::unique_ptr<TSignviewerForm> form;
    // An error while the window is made is shown, and the program ends.
    if (!winkit::RunShowingException([&] { form = std::make_unique<TSignviewerForm>(params, folder, settingsFolder); }))
        return kViewerFileFailed;
    if (form->Done()) return form->ExitCode();
    winkit::Connect(form.get(), &TSignviewerForm::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    app.exec();
    return form->ExitCode();
}
