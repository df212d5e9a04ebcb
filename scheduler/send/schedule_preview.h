#pragma once
// The preview of message files: the preview program ("signviewer", found
// beside the program, then in the start folder, then on the PATH) is started with the paths as its arguments, in the start
// folder, and waited for while the window's events are pumped.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "schedule/schedule_data.h"

class TSchedulePreview {
public:
    // The start folder (with a closing '/'); the preview program is the
    // sibling "signviewer" unless ProgramPath names another.
    std::string StartFolder;
    std::string ProgramPath;
    // Where schedule archives are unpacked.
    std::string ArchiveFolder;

    // The window that waits while the preview program runs: it takes no
    // command then (the wait road), says what it waits for (WaitText, in
    // its status bar), and steps behind whenever it is raised, so that the
    // preview's own windows and boxes stay in front. A close asked for
    // meanwhile is kept (CloseAsked) for the window to do afterwards.
    QPointer<QWidget> Window;
    QString WaitText;
    // True when a close of the window was asked for during the last preview.
    bool CloseAsked() const { return closeAsked_; }
    // True while the preview program runs.
    bool Running() const { return running_; }
    // "" when no preview program is found.
    std::string Program() const;

    // Starts the program with the paths and waits for it. False for an
    // empty list, while a preview runs, or when the program cannot start
    // (after a message).
    [[nodiscard]] bool RunPreview(const std::vector<std::string>& paths);
    // One file; "<path> does not exist..." when it is missing.
    [[nodiscard]] bool PreviewFile(const std::string& path);
    // The preview button: the entry's file (in an archive first taken from
    // the archive folder); for a sequence its message files in one preview.
    // A token list, a damaged sequence or one of token lists only is
    // refused with a message.
    [[nodiscard]] bool PreviewEntry(const std::string& name, bool archiveKind);
    // "Preview All": every shown entry whose name is an existing file, in
    // an archive its copy in the archive folder first, each file once.
    [[nodiscard]] bool PreviewAll(const ScheduleList& shown, bool archiveKind);

private:
    // The file an entry's name plays: in an archive, the archive folder's
    // copy when there is one.
    std::string EntryPath(const std::string& name, bool archiveKind) const;
    bool running_ = false;
    bool closeAsked_ = false;
};
