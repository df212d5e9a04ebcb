/*
 * Builds the sign commands that the scheduler writes into a command file. Most writers fill a
 * TCommandFile with one command and append its bytes to the caller's stream at the end. An error
 * raised while filling therefore leaves the stream untouched. The brightness and code-only writers
 * write to the stream directly instead. WriteCommandFile runs a caller's writer, which may chain
 * several of these, against memory and only then writes the file.
 */
#include "schedule/schedule_commands.h"

#include <limits>

#include "base/file_util.h"
#include "base/text.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"

namespace {

// The records shared with the composer are built by the sign link's
// command-file writer, so that both programs write the same bytes.
void Append(TStream& stream, const TCommandFile& records) { stream.WriteBytes(records.Bytes()); }

void AddEntry(TCommandFile& file, const Scheduledata& entry, int scheduleIndex, bool noTrigger) {
    TScheduleEntry e;
    e.Weekdays = entry.Weekdays;
    e.StartDate = entry.StartDate;
    e.EndDate = entry.EndDate;
    e.StartHour = entry.StartHour;
    e.StartMinute = entry.StartMinute;
    e.StartSecond = entry.StartSecond;
    e.EndHour = entry.EndHour;
    e.EndMinute = entry.EndMinute;
    e.EndSecond = entry.EndSecond;
    e.Name = CommandEntryName(entry);
    e.TriggerKind = entry.TriggerKind;
    e.TriggerValue = entry.TriggerValue;
    // List 1 is chosen only for scheduleIndex 1, and any other index goes to list 2. Together with
    // noTrigger, this picks one of four TCommandFile methods.
    const bool list1 = scheduleIndex == 1;
    if (noTrigger)
        list1 ? file.AddEntryList1(e) : file.AddEntryList2(e);
    else
        list1 ? file.AddTriggeredEntryList1(e) : file.AddTriggeredEntryList2(e);
}

}  // namespace

void WriteHotkeyCommand(TStream& stream, const std::string& name, int32_t playCount) {
    TCommandFile file;
    file.PlayFile(name, static_cast<uint32_t>(playCount));
    Append(stream, file);
}

std::string CommandEntryName(const Scheduledata& entry) {
    // Token-list and sequence texts are sent whole. A message path is cut to its file name, so
    // "msgs/M3.S8B" gives "M3.S8B".
    if (IsTokenListData(entry.Name) || IsSequenceData(entry.Name)) return entry.Name;
    return ExtractFileName(entry.Name);
}

void WriteScheduleEntry(TStream& stream, const Scheduledata& entry, int scheduleIndex, bool noTrigger) {
    TCommandFile file;
    AddEntry(file, entry, scheduleIndex, noTrigger);
    Append(stream, file);
}

std::vector<Scheduledata> SplitScheduleEntry(const Scheduledata& entry) {
    // Entries not marked continuous, and entries that start and end on one day, go out unchanged
    // as one piece.
    if (entry.Continuous != 1 || entry.StartDate == entry.EndDate) return {entry};
    std::vector<Scheduledata> pieces;
    Scheduledata first = entry;
    // For a run from day D to D+3, the first piece covers D from the start time to 23:59:59. The
    // last covers D+3 from 00:00:00 to the end time, and a middle piece covers D+1 to D+2 all day.
    // From D to D+1 there is no middle piece.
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

void WriteScheduleCommand(TStream& stream, const ScheduleList& schedule, int scheduleIndex, bool noTrigger) {
    TCommandFile file;
    // The clear command for the chosen list comes first, then every piece of every entry, then
    // EndSchedule.
    if (scheduleIndex == 1)
        file.ClearPlayList1();
    else
        file.ClearPlayList2();
    for (int i = 0; i < schedule.Count(); ++i)
        for (const Scheduledata& piece : SplitScheduleEntry(schedule.Items(i)))
            AddEntry(file, piece, scheduleIndex, noTrigger);
    file.EndSchedule();
    Append(stream, file);
}

void WriteDisplayGeometryCommand(TStream& stream, int32_t width, int32_t height, int32_t left, int32_t top) {
    // Each value is checked against the int16 range before the casts. A width of 40000 raises
    // EConvertError before anything reaches the stream.
    for (int32_t v : {width, height, left, top})
        if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
            throw EConvertError(Format("The display size or position %d does not fit the sign command", v));
    TCommandFile file;
    file.SetSignWindow(static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(left),
                       static_cast<int16_t>(top));
    file.EndSchedule();
    Append(stream, file);
}

void WriteFilePairs(TStream& stream, const TRenameList& pairs,
                    const std::function<uint32_t(const std::string& path)>& stampOf) {
    TCommandFile file;
    for (int i = 0; i < pairs.Count(); ++i) {
        const TRenameListItem& item = pairs.Items(i);
        // The check keeps the path length plus 6 within int32. It runs before the pair is added,
        // so a raise leaves the stream untouched.
        if (item.TempPath.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 6))
            throw EWriteError("The path of a copied file is too long for the command file");
        // Without stampOf the stamp is 0, and the target is cut to its file name.
        file.AddFilePair(item.TempPath, stampOf ? stampOf(item.TempPath) : 0, ExtractFileName(item.TargetName));
    }
    Append(stream, file);
}

void WriteClockCommand(TStream& stream, const ClockCommand& command) {
    TCommandFile file;
    file.SetClock(command.SetTime, command.Time, command.SetDate, command.Date, command.SetZone, command.Zone);
    Append(stream, file);
}

void WriteRunProgramCommand(TStream& stream, const std::string& programName) {
    TCommandFile file;
    file.RestartProgram(programName);
    Append(stream, file);
}

void WriteBrightnessCommand(TStream& stream, const BrightnessSettings& settings) {
    // This body is not built by TCommandFile: the code byte is followed directly by the settings
    // stream.
    stream.WriteU8(kCmdBrightness);
    settings.SaveToStream(stream);
}

void WritePasswordsCommand(TStream& stream, const std::string& oldFull, const std::string& newFull,
                           const std::string& newLimited,
                           const std::function<std::string(const std::string&)>& cipher) {
    std::string texts[3] = {oldFull, newFull, newLimited};
    // When cipher is given, it transforms each of the three texts before they are stored; without
    // it, they are stored as given.
    for (std::string& t : texts)
        if (cipher) t = cipher(t);
    TCommandFile file;
    file.SetPasswords(texts[0], texts[1], texts[2]);  // EWriteError for a text over 255 bytes
    Append(stream, file);
}

void WriteSignIdCommand(TStream& stream, uint16_t signId) {
    TCommandFile file;
    file.SetSoftSignId(signId);
    Append(stream, file);
}

void WriteCodeOnlyCommand(TStream& stream, CommandCode code) { stream.WriteU8(code); }

void WriteCommandFile(const std::string& path, const std::function<void(TStream&)>& writer) {
    TMemoryStream ms;
    // The writer fills memory first, so a writer that raises leaves the file at path untouched.
    writer(ms);
    WriteFileAtomic(path, ms.Bytes());
}
