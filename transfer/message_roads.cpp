/*
 * Keeps a registry of message roads and lists their files. Each TMessageRoad adds itself to one
 * shared list when it is constructed. Both listing methods hand ListScheduleFiles the reader
 * ListMessageFiles and return its damage text, so a message that is not read whole can land in
 * Bad. At static initialization, the file also installs the carried-files reader for the write
 * road.
 */
#include "transfer/message_roads.h"

#include "base/user_file.h"
#include "transfer/send_files.h"

namespace {

// A function-local static is built on first call, so a road constructed during any translation
// unit's static initialization finds the vector already there.
std::vector<const TMessageRoad*>& Registered() {
    static std::vector<const TMessageRoad*> roads;
    return roads;
}

}  // namespace

// The roads are const globals, so the list holds them in construction order, which within this
// file is declaration order.
TMessageRoad::TMessageRoad(const char* name) : name_(name) { Registered().push_back(this); }

TScheduleFiles TMessageRoad::ScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder) const {
    return ListScheduleFiles(schedule, archiveFolder,
                             [](const std::string& path, std::vector<std::string>& found,
                                std::vector<std::string>& missing) { return ListMessageFiles(path, found, missing); });
}

// Wraps the single path in a one-entry schedule with no archive folder, so one message goes
// through the same de-duplication, missing and clash checks as a whole schedule.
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

// These nine roads register in the order written here, which is the order MessageRoads() gives
// them.
const TMessageRoad kScheduleSend{"the send to the sign"};
const TMessageRoad kHotkeySend{"the hotkey's send"};
const TMessageRoad kLocalSend{"local mode"};
const TMessageRoad kVolumeExport{"the export to a volume"};
const TMessageRoad kFtpUpload{"the FTP upload"};
const TMessageRoad kScheduleArchive{"the schedule archive"};
const TMessageRoad kMessageSend{"the send of a message file"};
const TMessageRoad kMessageExport{"the composer's Export Files"};
const TMessageRoad kUserFileCopy{"the write road's copy of a message file"};

namespace {

// The write road takes a message's files with it as this road lists them
// (everything but the message itself).
const bool kWriteRoadCarriesMessages = (SetCarriedFilesReader([](const std::string& path,
                                                                 std::vector<std::string>& found,
                                                                 std::vector<std::string>& missing) {
                                            // kUserFileCopy is defined earlier in this file, so it
                                            // is already constructed when this initializer runs.
                                            // The message itself is dropped from found by
                                            // SameFile.
                                            const TScheduleFiles listed = kUserFileCopy.MessageFiles(path);
                                            for (const std::string& file : listed.Files)
                                                if (!SameFile(file, path)) found.push_back(file);
                                            missing.insert(missing.end(), listed.Missing.begin(), listed.Missing.end());
                                            // Only the first bad message is named; an empty string
                                            // means nothing was refused.
                                            return listed.Bad.empty() ? std::string()
                                                                      : listed.Bad.front().Path + " Not a valid QEL file...";
                                        }),
                                        true);

}  // namespace
