#pragma once
// What a schedule's messages need on a sign, listed once for every road
// that moves them: the send to the sign, local mode's copies, the export to
// a volume, the FTP upload, the hotkey's send and the archive.
#include <string>
#include <vector>

#include "schedule/schedule_data.h"
#include "schedule/schedule_file_list.h"

// The list of schedule_file_list.h, a message's own files as
// ListMessageFiles finds them.
TScheduleFiles ListScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder);
