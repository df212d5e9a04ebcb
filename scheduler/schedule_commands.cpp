/*
 * Writes the sign's command records into a TStream. Each writer puts a one-byte command code first
 * and then its fields in a fixed order. A schedule goes out as a begin code, one entry record per
 * piece and an end code, with continuous entries that span several dates first split into day
 * pieces. WriteCommandFile collects one writer's output in memory before it writes the file.
 */
#include "scheduler/schedule_commands.h"

#include <limits>

#include "base/file_util.h"
#include "base/text.h"
#include "scheduler/sequence.h"
#include "scheduler/token_list_text.h"

void WriteHotkeyCommand(TStream& stream, const std::string& name, int32_t playCount) {
    stream.WriteU8(kCmdPlayFile);
    stream.WriteString32(name);
    stream.WriteI32(playCount);
}

// Token lists and sequences keep their whole name text; a plain file entry sends only its file
// name, without the folder.
std::string CommandEntryName(const Scheduledata& entry) {
    if (IsTokenListData(entry.Name) || IsSequenceData(entry.Name)) return entry.Name;
    return ExtractFileName(entry.Name);
}

// scheduleIndex 1 picks the list-1 codes and any other value the list-2 codes; noTrigger picks the
// codes without a trigger and leaves out the trigger kind and value at the end.
void WriteScheduleEntry(TStream& stream, const Scheduledata& entry, int scheduleIndex, bool noTrigger) {
    bool list1 = scheduleIndex == 1;
    uint8_t code = noTrigger ? (list1 ? kCmdEntryList1 : kCmdEntryList2)
                             : (list1 ? kCmdTriggerEntryList1 : kCmdTriggerEntryList2);
    stream.WriteU8(code);
    stream.WriteU8(entry.Weekdays);
    stream.WriteDouble(entry.StartDate);
    stream.WriteDouble(entry.EndDate);
    const uint8_t times[6] = {entry.StartHour, entry.StartMinute, entry.StartSecond,
                              entry.EndHour,   entry.EndMinute,   entry.EndSecond};
    stream.WriteBuffer(times, 6);
    stream.WriteString32(CommandEntryName(entry));
    if (!noTrigger) {
        stream.WriteU8(entry.TriggerKind);
        stream.WriteI32(entry.TriggerValue);
    }
}

// An entry that is not continuous, or that starts and ends on one date, comes back unchanged. For
// example, days 10 08:00 to 13 18:00 become day 10 08:00–23:59:59, day 13 00:00–18:00 and days
// 11–12 all day. The middle piece is pushed last, so the pieces are not in date order.
std::vector<Scheduledata> SplitScheduleEntry(const Scheduledata& entry) {
    if (entry.Continuous != 1 || entry.StartDate == entry.EndDate) return {entry};
    std::vector<Scheduledata> pieces;
    Scheduledata first = entry;
    first.EndDate = first.StartDate;
    first.EndHour = 23;
    first.EndMinute = 59;
    first.EndSecond = 59;
    pieces.push_back(first);

    Scheduledata last = entry;
    last.StartDate = last.EndDate;
    last.StartHour = last.StartMinute = last.StartSecond = 0;
    pieces.push_back(last);

    if (entry.EndDate - entry.StartDate > 1) {
        Scheduledata middle = entry;
        middle.StartDate = entry.StartDate + 1;
        middle.EndDate = entry.EndDate - 1;
        middle.StartHour = middle.StartMinute = middle.StartSecond = 0;
        middle.EndHour = 23;
        middle.EndMinute = 59;
        middle.EndSecond = 59;
        pieces.push_back(middle);
    }
    return pieces;
}

// Every piece of every entry goes between the chosen list's begin code and the end code; an empty
// schedule still writes those two codes.
void WriteScheduleCommand(TStream& stream, const ScheduleList& schedule, int scheduleIndex, bool noTrigger) {
    stream.WriteU8(scheduleIndex == 1 ? kCmdBeginList1 : kCmdBeginList2);
    for (int i = 0; i < schedule.Count(); ++i)
        for (const Scheduledata& piece : SplitScheduleEntry(schedule.Items(i)))
            WriteScheduleEntry(stream, piece, scheduleIndex, noTrigger);
    stream.WriteU8(kCmdEndSchedule);
}

// Each value must fit a signed 16-bit field (-32768..32767): 40000 throws EConvertError before any
// byte of the record is written.
void WriteDisplayGeometryCommand(TStream& stream, int32_t width, int32_t height, int32_t left, int32_t top) {
    for (int32_t v : {width, height, left, top})
        if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
            throw EConvertError(Format("The display size or position %d does not fit the sign command", v));
    stream.WriteU8(kCmdDisplayGeometry);
    stream.WriteI16(static_cast<int16_t>(width));
    stream.WriteI16(static_cast<int16_t>(height));
    stream.WriteI16(static_cast<int16_t>(left));
    stream.WriteI16(static_cast<int16_t>(top));
    stream.WriteU8(kCmdEndSchedule);
}

void WriteFilePairs(TStream& stream, const TRenameList& pairs,
                    const std::function<uint32_t(const std::string& path)>& stampOf) {
    for (int i = 0; i < pairs.Count(); ++i) {
        const TRenameListItem& item = pairs.Items(i);
        // The length field counts the path plus six bytes: the zero byte, the 5 and the four-byte
        // stamp that follow it. The check keeps that sum within int32. Without stampOf the stamp
        // is 0.
        if (item.TempPath.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 6))
            throw EWriteError("The path of a copied file is too long for the command file");
        stream.WriteU8(kCmdFilePair);
        stream.WriteI32(static_cast<int32_t>(item.TempPath.size() + 6));
        stream.WriteBytes(item.TempPath);
        stream.WriteU8(0);
        stream.WriteU8(5);
        stream.WriteU32(stampOf ? stampOf(item.TempPath) : 0);
        stream.WriteString32(ExtractFileName(item.TargetName));
    }
}

void WriteClockCommand(TStream& stream, const ClockCommand& command) {
    stream.WriteU8(kCmdClock);
    stream.WriteU8(command.SetTime ? 1 : 0);
    stream.WriteDouble(command.Time);
    stream.WriteU8(command.SetDate ? 1 : 0);
    stream.WriteDouble(command.Date);
    stream.WriteU8(command.SetZone ? 1 : 0);
    // The zone record must come out at exactly TimeZoneInformation::kSize bytes; otherwise this
    // throws after the earlier clock fields are already in the stream.
    std::vector<uint8_t> zone = command.Zone.ToBytes();
    if (zone.size() != TimeZoneInformation::kSize) throw EWriteError("The time-zone record has the wrong size");
    stream.WriteBytes(zone);
}

void WriteRunProgramCommand(TStream& stream, const std::string& programName) {
    stream.WriteU8(kCmdRunProgram);
    stream.WriteString32(programName);
}

void WriteBrightnessCommand(TStream& stream, const BrightnessSettings& settings) {
    stream.WriteU8(kCmdBrightness);
    settings.SaveToStream(stream);
}

// Each text is ciphered first when a cipher is given, and the 255 limit is checked on the ciphered
// text. If any text is too long, nothing is written.
void WritePasswordsCommand(TStream& stream, const std::string& oldFull, const std::string& newFull,
                           const std::string& newLimited,
                           const std::function<std::string(const std::string&)>& cipher) {
    std::string texts[3] = {oldFull, newFull, newLimited};
    for (std::string& t : texts) {
        if (cipher) t = cipher(t);
        if (t.size() > 255) throw EWriteError("The password is too long to be sent to the sign");
    }
    stream.WriteU8(kCmdPasswords);
    for (const std::string& t : texts) stream.WriteString8(t);
}

void WriteSignIdCommand(TStream& stream, uint16_t signId) {
    stream.WriteU8(kCmdSignId);
    stream.WriteU16(signId);
}

void WriteCodeOnlyCommand(TStream& stream, CommandCode code) { stream.WriteU8(code); }

// The writer fills a memory stream first, so a writer that throws never reaches WriteFileAtomic
// and this function writes nothing to path.
void WriteCommandFile(const std::string& path, const std::function<void(TStream&)>& writer) {
    TMemoryStream ms;
    writer(ms);
    WriteFileAtomic(path, ms.Bytes());
}
