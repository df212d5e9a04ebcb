#pragma once
// What a schedule's messages need on a sign, listed once for every road
// that moves them: the send to the sign, local mode's copies, the export to
// a volume, the FTP upload and the hotkey's send.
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
};

// The names are found as ResolveArchivedFile finds them (an open archive's
// copies for the names it brought), a message's own files as
// ListMessageFiles finds them. A damaged sequence adds nothing (the
// schedule's checks name it).
TScheduleFiles ListScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder);
