#pragma once
// What a schedule's messages need where it goes, listed once for every road
// that moves a schedule: the send to the sign, local mode's copies, the
// export to a volume, the FTP upload, the hotkey's send and the archive.
#include <functional>
#include <string>
#include <vector>

#include "schedule/schedule_data.h"

struct TScheduleFiles {
    // Each file once, where it first comes: of each message its external
    // fonts, animation files and videos, then the message itself; the
    // files of sequences as their messages. Token lists name none.
    std::vector<std::string> Files;
    // The names found nowhere, each once: what cannot be carried.
    std::vector<std::string> Missing;
    // Two different files of the list that take one bare name (without
    // regard to case): every place a schedule goes (the sign's folder, the
    // player's Movie folder, an export folder, an archive) keeps its files
    // by their bare names, so one would take the other's place. The first
    // such pair, in list order; both empty when every name is once.
    std::string Clash, ClashWith;
    // The messages that could not be read whole (cut short, damaged, or
    // another kind of file under a message's name), each once with why: no
    // road carries a schedule that plays one, since the sign could not.
    struct TBadFile {
        std::string Path, Why;
    };
    std::vector<TBadFile> Bad;

    bool Clashes() const { return !Clash.empty(); }
};

// The files a message needs besides itself, found and found nowhere (the
// transfer's ListMessageFiles). Returns why the message could not be read
// whole, "" when it was (or is no message to read).
using TMessageFilesReader = std::function<std::string(const std::string& path, std::vector<std::string>& found,
                                                      std::vector<std::string>& missing)>;

// The names are found as ResolveArchivedFile finds them (an open archive's
// copies for the names it brought), a message's own files as the reader
// finds them (none without one). Each name is read once, however many
// entries play it. A damaged sequence adds nothing (the schedule's checks
// name it). A message the reader could not read whole goes to Bad.
[[nodiscard]] TScheduleFiles ListScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder,
                                 const TMessageFilesReader& messageFiles);
