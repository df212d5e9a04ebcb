/*
 * Turns the composer's arguments into a TCommandLine. For a second start on a held program folder,
 * it builds the argument list sent to the running composer and turns that composer's answer into
 * an exit code and a text. EndLaterStart reports the text. A flag set while its warning box shows
 * lets EndLaterStartBox close that box on a close signal.
 */
#include "composer/app/command_line.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QDir>
#include <cstdio>

#include "base/report.h"

#include "composer/settings/single_instance.h"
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
    // The schedule switch is read from the full list by the schedule editor's code. It is then
    // filtered out, because the parser has no such option and would reject it.
    result.schedule = TScheduleEditForm::ScheduleFromCommandLine(arguments);
    QStringList rest;
    for (const QString& a : arguments)
        if (a != "--schedules" && !a.startsWith("--schedules=")) rest << a;
    // parse() fails on an unknown option or a missing value. Only error is filled then, beside the
    // schedule already read.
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

QStringList HandOverRequest(const TCommandLine& line, const QString& workingFolder) {
    QStringList request;
    if (!line.signAddress.empty()) request << "--sign=" + QString::fromStdString(line.signAddress);
    if (line.clearSchedules) request << "--clear-schedules";
    if (line.chooseScheduleFile) request << "--schedule-file";
    // schedule holds an index 0..9, while the switch counts from 1: index 2 goes out as
    // --schedules=3.
    if (line.schedule >= 0) request << QString("--schedules=%1").arg(line.schedule + 1);
    // A relative file name is resolved against workingFolder, so the running composer gets a path
    // that does not depend on its own current folder.
    if (!line.file.empty()) request << QDir(workingFolder).absoluteFilePath(QString::fromStdString(line.file));
    return request;
}

TLaterStart HandOverToRunningComposer(TSingleInstance& instance, const TCommandLine& line,
                                      const QString& workingFolder) {
    TLaterStart result;
    QStringList notTaken;
    if (!instance.HandOver(HandOverRequest(line, workingFolder), notTaken)) {
        result.exitCode = 1;
        result.text = QCoreApplication::translate("TCommandLine", "Nuvix Composer is already running!");
        return result;
    }
    // HandOver fills notTaken with what the running composer refused; an empty list leaves exit
    // code 0 and no text.
    if (notTaken.isEmpty()) return result;
    result.exitCode = 3;
    // A leading kHandOverWaitsForLogin marker is dropped before the other items are listed;
    // without it, the closing text is used.
    if (notTaken.first() == kHandOverWaitsForLogin) {
        notTaken.removeFirst();
        result.text = QCoreApplication::translate("TCommandLine",
                                                  "The composer running on this program folder waits for its login "
                                                  "and did not take:\n%1\nStart again once the login is done.")
                          .arg(notTaken.join("\n"));
        return result;
    }
    result.text = QCoreApplication::translate("TCommandLine",
                                              "The composer running on this program folder is closing and did "
                                              "not take:\n%1\nStart again once it has ended.")
                      .arg(notTaken.join("\n"));
    return result;
}

namespace {
bool g_laterStartBoxShows = false;
}  // namespace

int EndLaterStart(const TLaterStart& later, const bool& closeAsked) {
    if (later.text.isEmpty()) return later.exitCode;
    std::fprintf(stderr, "signcomposer: %s\n", later.text.toLocal8Bit().constData());
    // The text always goes to standard error first, so it is kept even when no box is shown.
    if (closeAsked) return later.exitCode;
    // True only while ReportMessage blocks with the box up, so EndLaterStartBox closes nothing at
    // other times.
    g_laterStartBoxShows = true;
    ReportMessage(later.text.toStdString(), "Warning", TReportIcon::Warning);
    g_laterStartBoxShows = false;
    return later.exitCode;
}

void EndLaterStartBox() {
    // The box is the later start's only window; its close is its OK.
    if (!g_laterStartBoxShows) return;
    // The active modal widget is taken to be the box; with none active, nothing happens.
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
}
