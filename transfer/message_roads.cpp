#include "transfer/message_roads.h"

#include "transfer/send_files.h"

namespace {

std::vector<const TMessageRoad*>& Registered() {
    static std::vector<const TMessageRoad*> roads;
    return roads;
}

}  // namespace

TMessageRoad::TMessageRoad(const char* name) : name_(name) { Registered().push_back(this); }

TScheduleFiles TMessageRoad::ScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder) const {
    return ListScheduleFiles(schedule, archiveFolder,
                             [](const std::string& path, std::vector<std::string>& found,
                                std::vector<std::string>& missing) { return ListMessageFiles(path, found, missing); });
}

TScheduleFiles TMessageRoad::MessageFiles(const std::string& path, ITransferUi* ui) const {
    ScheduleList one;
    Scheduledata entry;
    entry.Name = path;
    one.Add(entry);
    return ListScheduleFiles(one, std::string(),
                             [ui](const std::string& message, std::vector<std::string>& found,
                                  std::vector<std::string>& missing) {
                                 return ListMessageFiles(message, found, missing, ui);
                             });
}

const std::vector<const TMessageRoad*>& MessageRoads() { return Registered(); }

const TMessageRoad kScheduleSend{"the send to the sign"};
const TMessageRoad kHotkeySend{"the hotkey's send"};
const TMessageRoad kLocalSend{"local mode"};
const TMessageRoad kVolumeExport{"the export to a volume"};
const TMessageRoad kFtpUpload{"the FTP upload"};
const TMessageRoad kScheduleArchive{"the schedule archive"};
const TMessageRoad kMessageSend{"the send of a message file"};
const TMessageRoad kMessageExport{"the composer's Export Files"};
