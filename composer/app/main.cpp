// signcomposer: the message composer.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "base/file_util.h"
#include "composer/app/command_line.h"
#include "composer/app/main_form.h"
#include "composer/signdialogs/sign_library.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/settings/single_instance.h"
#include "composer/settings/ui_hooks.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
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
    TMainForm1 form(options);
    InstallMessageBoxes(&form);
    instance.onFileReceived = [&form](const QString& file) {
        form.raise();
        form.activateWindow();
        if (!file.isEmpty()) form.OpenCommandLineFile(file.toStdString());
    };
    form.show();
    if (line.clearSchedules) form.EmptyAllClick();
    if (line.chooseScheduleFile) form.Setup1Click();
    if (line.schedule >= 0) form.SignMenu().OpenSchedule(line.schedule);
    return app.exec();
}
