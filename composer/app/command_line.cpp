#include "composer/app/command_line.h"

#include <QCommandLineParser>

#include "composer/signdialogs/schedule_edit_form.h"

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription("Nuvix Message Composer");
    QCommandLineOption folder("program-folder", "Folder of the settings and data files.", "folder");
    QCommandLineOption sign("sign", "IP address of the sign to send to.", "address");
    QCommandLineOption scheduleFile("schedule-file", "Choose another schedule file.");
    QCommandLineOption clearSchedules("clear-schedules", "Clear all schedules.");
    parser.addOption(folder);
    parser.addOption(sign);
    parser.addOption(scheduleFile);
    parser.addOption(clearSchedules);
    parser.addPositionalArgument("file", "Message file to open.", "[file]");
    result.schedule = TScheduleEditForm::ScheduleFromCommandLine(arguments);
    QStringList rest;
    for (const QString& a : arguments)
        if (a != "--schedules" && !a.startsWith("--schedules=")) rest << a;
    if (!parser.parse(rest)) {
        result.error = parser.errorText().toStdString();
        return result;
    }
    result.programFolder = parser.value(folder).toStdString();
    result.signAddress = parser.value(sign).toStdString();
    result.chooseScheduleFile = parser.isSet(scheduleFile);
    result.clearSchedules = parser.isSet(clearSchedules);
    QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) result.file = files.takeFirst().toStdString();
    result.extra = files;
    return result;
}
