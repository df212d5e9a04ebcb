// signcomposer: the message composer.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "base/file_util.h"
#include "composer/app/command_line.h"
#include "composer/app/main_form.h"
#include "composer/signdialogs/sign_library.h"
#include "composer/signdialogs/sign_menu.h"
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

    TSingleInstance instance(TSingleInstance::UserKey());
    if (!instance.Acquire()) {
        const QString file = line.file.empty() ? QString() : QFileInfo(QString::fromStdString(line.file)).absoluteFilePath();
        if (instance.SendToFirst(file)) return 0;
        std::fprintf(stderr, "signcomposer: Nuvix Composer is already running!\n");
        return 1;
    }

    LinkSignDialogsToLibrary();
    TMainForm1::TOptions options;
    options.programFolder = line.programFolder;
    options.commandLineFile = line.file;
    options.signAddress = line.signAddress;
    // The boxes of the start show before the window does.
    InstallMessageBoxes(nullptr);
    std::unique_ptr<TMainForm1> form;
    // An error while the window is made is shown, and the composer ends.
    if (!winkit::RunShowingException([&] { form = TMainForm1::Create(options); })) return 0;
    InstallMessageBoxes(form.get());
    instance.onFileReceived = [&form](const QString& file) { form->FileHandedOver(file); };
    form->show();
    // The schedule switches run like menu commands: an error is shown and
    // the composer goes on.
    if (line.clearSchedules) winkit::RunShowingException([&] { form->EmptyAllClick(); });
    if (line.chooseScheduleFile) winkit::RunShowingException([&] { form->Setup1Click(); });
    if (line.schedule >= 0) winkit::RunShowingException([&] { form->SignMenu().OpenSchedule(line.schedule); });
    return app.exec();
}
