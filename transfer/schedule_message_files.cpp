/*
 * Lists a schedule's files with ListMessageFiles reading each message; this reader discards the
 * damage text it returns.
 */
#include "transfer/schedule_message_files.h"

#include "transfer/send_files.h"

TScheduleFiles ListScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder) {
    return ListScheduleFiles(schedule, archiveFolder,
                             [](const std::string& path, std::vector<std::string>& found,
                                std::vector<std::string>& missing) { ListMessageFiles(path, found, missing); });
}
