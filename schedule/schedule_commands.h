#pragma once
// The records of "Control.cmd" that the scheduler writes: the schedule
// block with its entries (and the splitting of continuous entries that span
// several days), the hotkey command and the one-off sign commands.
//
// Every record is a code byte followed by its fields, little-endian, with no
// header, length or terminator. The writers here append to an open stream;
// WriteCommandFile creates the file anew from what a writer produced.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/stream.h"
#include "base/time_zone_info.h"
#include "schedule/brightness_schedule.h"
#include "schedule/rename_list.h"
#include "schedule/schedule_data.h"
#include "signlink/command_file.h"

// The scheduler's names for the codes it writes; the values, the file name
// ("Control.cmd") and the record layouts shared with the composer come from
// the command-file writer of the sign link.
enum CommandCode : uint8_t {
    kCmdEntryList1 = cmdAddEntryList1,
    kCmdBeginList1 = cmdClearList1,
    kCmdDisplayGeometry = cmdSignWindow,
    kCmdEndSchedule = cmdEndSchedule,
    kCmdPlayFile = cmdPlayFile,
    kCmdFilePair = cmdAddFilePair,
    kCmdDeleteUnusedFiles = cmdDeleteUnusedFiles,
    kCmdClock = cmdSetClock,
    kCmdRunProgram = cmdUpdateProgram,
    kCmdBrightness = cmdSeasonBrightness,
    kCmdReboot = cmdReboot,
    kCmdReportStatus = cmdReportInfo,
    kCmdPasswords = cmdSetPasswords,
    kCmdTriggerEntryList1 = cmdTriggeredEntryList1,
    kCmdTriggerEntryList2 = cmdTriggeredEntryList2,
    kCmdEntryList2 = cmdAddEntryList2,
    kCmdBeginList2 = cmdClearList2,
    kCmdDebugMode = cmdLedDebug,
    kCmdSignId = cmdSoftSignId,
    kCmdTerminatePlayer = cmdStopPlayer,
};

// Program that "Upgrade Sign Player" asks the sign to run.
constexpr char kUpgradeProgramName[] = "Boardboot.exe";

// Code 5: play the message (a file path or a whole token-list text) count
// times.
void WriteHotkeyCommand(TStream& stream, const std::string& name, int32_t playCount);

// The name an entry carries in the command file: a token-list or sequence
// text whole, else the file name without its folder.
std::string CommandEntryName(const Scheduledata& entry);

// One entry: 236/237 with the trigger fields, or 1/238 without them when
// noTrigger is set. List 1 when scheduleIndex is 1, else list 2.
void WriteScheduleEntry(TStream& stream, const Scheduledata& entry, int scheduleIndex, bool noTrigger);

// The records an entry becomes: a continuous entry over several days gives
// the first day (start time to 23:59:59), the last day (00:00:00 to end
// time) and, when more than one day lies between, the days between
// (00:00:00 to 23:59:59), in this order; any other entry gives itself.
std::vector<Scheduledata> SplitScheduleEntry(const Scheduledata& entry);

// The schedule block: 2 (scheduleIndex 1) or 239, the entries, 4.
void WriteScheduleCommand(TStream& stream, const ScheduleList& schedule, int scheduleIndex, bool noTrigger);

// Code 3 with the four values, then code 4. EConvertError for a value that
// does not fit 16 bits.
void WriteDisplayGeometryCommand(TStream& stream, int32_t width, int32_t height, int32_t left, int32_t top);

// One code 6 per pair, in list order. stampOf gives a file's packed DOS
// date and time.
void WriteFilePairs(TStream& stream, const TRenameList& pairs,
                    const std::function<uint32_t(const std::string& path)>& stampOf);

// Code 8, 192 bytes.
struct ClockCommand {
    bool SetTime = false;
    TDateTime Time = 0;  // current date and time in UTC
    bool SetDate = false;
    TDateTime Date = 0;
    bool SetZone = false;
    TimeZoneInformation Zone;
};
constexpr int64_t kClockCommandSize = 192;
void WriteClockCommand(TStream& stream, const ClockCommand& command);

// Code 9 with the program's name.
void WriteRunProgramCommand(TStream& stream, const std::string& programName);
// Code 11 with the brightness settings stream.
void WriteBrightnessCommand(TStream& stream, const BrightnessSettings& settings);
// Code 14: three byte-length texts, each enciphered by cipher first. A text
// longer than 255 bytes after enciphering is refused with EWriteError.
void WritePasswordsCommand(TStream& stream, const std::string& oldFull, const std::string& newFull,
                           const std::string& newLimited,
                           const std::function<std::string(const std::string&)>& cipher);
// Code 254 with the new sign ID.
void WriteSignIdCommand(TStream& stream, uint16_t signId);
// A record that is its code alone: 7, 12, 13, 252, 255.
void WriteCodeOnlyCommand(TStream& stream, CommandCode code);

// Creates the command file anew, whole or not at all, with what the writer
// puts into it.
void WriteCommandFile(const std::string& path, const std::function<void(TStream&)>& writer);
