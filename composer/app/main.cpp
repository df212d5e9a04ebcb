// signcomposer: the message composer.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>

#include "base/report.h"
#include "composer/app/command_line.h"
#include "composer/app/main_form.h"
#include "composer/signdialogs/sign_library.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/settings/language.h"
#include "composer/settings/program_setup.h"
#include "composer/settings/single_instance.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_application.h"

int main(int argc, char* argv[]) {
    // An error that leaves a command, a timer or a hand-over is shown and
    // the composer goes on.
    winkit::TGuardedApplication app(argc, argv);
    QApplication::setApplicationName("Nuvix Message Composer");
    const TCommandLine line = ParseCommandLine(QApplication::arguments());
    if (!line.error.empty()) {
        std::fprintf(stderr, "signcomposer: %s\n", line.error.c_str());
        return 2;
    }
    for (const QString& extra : line.extra)
        std::fprintf(stderr, "signcomposer: ignoring the extra argument %s\n", extra.toLocal8Bit().constData());

    // One composer per program folder: its lock lies beside the settings.
    const std::string folder = ProgramFolderFor(line.programFolder);
    QDir().mkpath(QString::fromStdString(folder));
    TSingleInstance instance(QString::fromStdString(folder));
    if (instance.Acquire() == TSingleInstance::TRole::Running) {
        // The composer on this folder takes the file and the options; what
        // it could not take is said here, in its language, and the exit
        // code tells it.
        InstallFolderLanguage(folder);
        const TLaterStart later = HandOverToRunningComposer(instance, line, QDir::currentPath());
        if (!later.text.isEmpty()) {
            std::fprintf(stderr, "signcomposer: %s\n", later.text.toLocal8Bit().constData());
            InstallMessageBoxes(nullptr);
            ReportMessage(later.text.toStdString(), "Warning", TReportIcon::Warning);
        }
        return later.exitCode;
    }

    LinkSignDialogsToLibrary();
    TMainForm1::TOptions options;
    options.programFolder = folder;
    options.commandLineFile = line.file;
    options.signAddress = line.signAddress;
    // The boxes of the start show before the window does.
    InstallMessageBoxes(nullptr);
    std::unique_ptr<TMainForm1> form;
    // An error while the window is made is shown, and the composer ends.
    if (!winkit::RunShowingException([&] { form = TMainForm1::Create(options); })) return 0;
    InstallMessageBoxes(form.get());
    instance.onRequest = [&form](const QStringList& request) { return form->TakeHandOver(request); };
    // The program ends with its main window, whatever other window is open.
    QObject::connect(form.get(), &TMainForm1::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form->show();
    // The schedule switches run like menu commands: an error is shown and
    // the composer goes on.
    form->RunScheduleSwitches(line);
    return app.exec();
}
