#pragma once
// Every road that moves a message's files (a message file, a schedule's or
// a hotkey's files) is one TMessageRoad, declared once below, and takes the
// files only through it. What a road carries is then the one list's
// (ListScheduleFiles over ListMessageFiles): each file once, what cannot be
// found named, two different files of one bare name refused, and a message
// that could not be read whole (TScheduleFiles::Bad) refused. A road
// added later stands among MessageRoads(), where the walk of every road
// finds it.
#include <string>
#include <vector>

#include "schedule/schedule_data.h"
#include "schedule/schedule_file_list.h"

class ITransferUi;

class TMessageRoad {
public:
    // Registers the road among MessageRoads().
    explicit TMessageRoad(const char* name);
    TMessageRoad(const TMessageRoad&) = delete;
    TMessageRoad& operator=(const TMessageRoad&) = delete;

    // What the road is, as a person names it.
    const char* Name() const { return name_; }
    // The files a schedule's messages need where it goes (the list of
    // schedule_file_list.h, a message's own files as ListMessageFiles
    // finds them).
    [[nodiscard]] TScheduleFiles ScheduleFiles(const ScheduleList& schedule, const std::string& archiveFolder) const;
    // The same for one message file: the files it needs, then itself. A
    // message that was not read whole goes to Bad, and shows "Not a valid
    // QEL file..." with its name through the interface, when given. Every
    // road refuses the whole command when Bad is not empty.
    [[nodiscard]] TScheduleFiles MessageFiles(const std::string& path, ITransferUi* ui = nullptr) const;

private:
    const char* name_;
};

// Every road, in the order declared.
const std::vector<const TMessageRoad*>& MessageRoads();

// The scheduler's send of a schedule to the sign.
extern const TMessageRoad kScheduleSend;
// The scheduler's send of a hotkey's messages.
extern const TMessageRoad kHotkeySend;
// The scheduler's local mode: the copies into the player's "Movie/".
extern const TMessageRoad kLocalSend;
// The scheduler's export to a volume.
extern const TMessageRoad kVolumeExport;
// The FTP upload of a schedule.
extern const TMessageRoad kFtpUpload;
// A schedule archive, which carries its messages' files.
extern const TMessageRoad kScheduleArchive;
// The send of one message file to the sign (the transfer library's, which
// the composer's Send takes, and its check before it).
extern const TMessageRoad kMessageSend;
// The composer's Export Files.
extern const TMessageRoad kMessageExport;
// The write road's copy or write of a message file (base/user_file): the
// files it takes beside it.
extern const TMessageRoad kUserFileCopy;
