#pragma once
// The composer's command line, parsed as arguments: an optional message
// file, and the options that the set-up scripts use.
//   --program-folder <folder>  folder of the settings and data files
//   --sign <address>           make the sign at this IP address the target
//   --schedules[=N]            open schedule N (1 to 10, default 1) of the
//                              schedule editor
//   --schedule-file            choose another schedule file
//   --clear-schedules          clear all schedules (after a question)
#include <QStringList>
#include <string>

struct TCommandLine {
    std::string programFolder;
    std::string signAddress;
    // The message file to open; the first plain argument.
    std::string file;
    // Plain arguments after the file (ignored, reported).
    QStringList extra;
    // "--schedules[=N]": the schedule editor opens with schedule index
    // 0..9; -1 without the switch.
    int schedule = -1;
    bool chooseScheduleFile = false;
    bool clearSchedules = false;
    // Empty when the line was understood.
    std::string error;
};

TCommandLine ParseCommandLine(const QStringList& arguments);

// What a later start hands to the composer running on its program folder:
// one argument per option ("--sign=ADDRESS", "--schedules=N",
// "--schedule-file", "--clear-schedules") and the file with its whole
// path (taken from workingFolder when it has none); ParseCommandLine reads
// it back behind a program name.
QStringList HandOverRequest(const TCommandLine& line, const QString& workingFolder);

class TSingleInstance;

// The first item of a running composer's answer when it took nothing
// because its login is still to be answered.
constexpr char kHandOverWaitsForLogin[] = "--waits-for-login";

// A later start on a program folder that a composer holds: its request
// goes to that composer. exitCode 0 when everything was taken; otherwise
// text says what was not (for the screen and standard error).
struct TLaterStart {
    int exitCode = 0;
    QString text;
};
TLaterStart HandOverToRunningComposer(TSingleInstance& instance, const TCommandLine& line,
                                      const QString& workingFolder);
// Says what a later start could not hand over (standard error, then a
// warning box) and gives its exit code. The later start holds no work: a
// close signal that came before (closeAsked) leaves the box out, and one
// while the box shows (EndLaterStartBox) ends it at once.
[[nodiscard]] int EndLaterStart(const TLaterStart& later, const bool& closeAsked);
// For a close signal: ends the box of EndLaterStart while it shows.
void EndLaterStartBox();
