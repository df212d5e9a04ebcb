/*
 * Builds one command group in a memory stream and reads a command file back the way the sign
 * would. Each writer method goes through Code(), which writes the code byte and also records it in
 * codes_, and then writes that command's operands. SaveToFile checks codes_ with IsValidGroup
 * before anything reaches the disk. ReadCommandFileBytes walks a file record by record, using
 * KnownCommandCode to reject foreign bytes and SkipRecord to step over operands. SkipRecord's
 * sizes must match what the writers emit, or valid files would read as damaged.
 */
#include "signlink/command_file.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "base/time_zone_info.h"

// Only Name is set here; the weekdays, dates and times come from TScheduleEntry's member defaults.
TScheduleEntry TScheduleEntry::ComposerEntry(const std::string& path) {
    TScheduleEntry entry;
    entry.Name = ExtractFileName(path);
    return entry;
}

// Every command must start here: codes_ is the only record IsValidGroup and SaveToFile see, so a
// byte written straight to stream_ would not be checked.
void TCommandFile::Code(TCommandCode code) {
    stream_.WriteU8(code);
    codes_.push_back(code);
}

void TCommandFile::Text8(const std::string& text) {
    // The limit is 255 because WriteString8 puts a one-byte length in front. The check runs before
    // anything is written, so this call adds no bytes when it throws.
    if (text.size() > 0xFF) throw EWriteError("Text of more than 255 bytes in a command: \"" + text + "\"");
    stream_.WriteString8(text);
}

// The layout is code, weekdays, two 8-byte dates, six time bytes, then Name with a uint32 length;
// triggered entries add one kind byte and an int32. For example, the name "a.msg" gives
// 1+1+8+8+6+4+5 = 33 bytes untriggered and 38 triggered, which is the same count SkipRecord steps
// over.
void TCommandFile::Entry(TCommandCode code, const TScheduleEntry& e, bool withTrigger) {
    Code(code);
    stream_.WriteU8(e.Weekdays);
    stream_.WriteDouble(e.StartDate);
    stream_.WriteDouble(e.EndDate);
    stream_.WriteU8(e.StartHour);
    stream_.WriteU8(e.StartMinute);
    stream_.WriteU8(e.StartSecond);
    stream_.WriteU8(e.EndHour);
    stream_.WriteU8(e.EndMinute);
    stream_.WriteU8(e.EndSecond);
    stream_.WriteString32(e.Name);
    if (withTrigger) {
        stream_.WriteU8(e.TriggerKind);
        stream_.WriteI32(e.TriggerValue);
    }
}

void TCommandFile::ClearPlayList1() { Code(cmdClearList1); }
void TCommandFile::ClearPlayList2() { Code(cmdClearList2); }
void TCommandFile::AddEntryList1(const TScheduleEntry& entry) { Entry(cmdAddEntryList1, entry, false); }
void TCommandFile::AddEntryList2(const TScheduleEntry& entry) { Entry(cmdAddEntryList2, entry, false); }
void TCommandFile::AddTriggeredEntryList1(const TScheduleEntry& entry) { Entry(cmdTriggeredEntryList1, entry, true); }
void TCommandFile::AddTriggeredEntryList2(const TScheduleEntry& entry) { Entry(cmdTriggeredEntryList2, entry, true); }
void TCommandFile::EndSchedule() { Code(cmdEndSchedule); }

// The four int16 values make 8 operand bytes, which SkipRecord skips for code 3.
void TCommandFile::SetSignWindow(int16_t width, int16_t height, int16_t left, int16_t top) {
    Code(cmdSignWindow);
    stream_.WriteI16(width);
    stream_.WriteI16(height);
    stream_.WriteI16(left);
    stream_.WriteI16(top);
}

void TCommandFile::PlayFile(const std::string& name, uint32_t count) {
    Code(cmdPlayFile);
    stream_.WriteString32(name);
    stream_.WriteU32(count);
}

// The leading uint32 counts the path plus the six bytes after it (two single bytes and the 4-byte
// time), so a reader can skip all of it as one uint32-length text. For example, a 10-byte path
// gets the length 16, followed by 10+1+1+4 = 16 bytes. The target name follows as its own text.
void TCommandFile::AddFilePair(const std::string& path, uint32_t dosDateTime, const std::string& targetName) {
    Code(cmdAddFilePair);
    stream_.WriteU32(static_cast<uint32_t>(path.size() + 6));
    stream_.WriteBytes(path);
    stream_.WriteU8(0);
    stream_.WriteU8(5);
    stream_.WriteU32(dosDateTime);
    stream_.WriteString32(targetName);
}

void TCommandFile::DeleteUnusedFiles() { Code(cmdDeleteUnusedFiles); }

void TCommandFile::SetClock(bool setTime, double time, bool setDate, double date, bool setZone,
                            const std::vector<uint8_t>& zoneRecord) {
    // The size is checked before the code is written, so a refused call leaves codes_ and the
    // stream untouched. The operand count 1+8+1+8+1+kSize matches SkipRecord.
    if (zoneRecord.size() != TimeZoneInformation::kSize)
        throw EWriteError(Format("A time-zone record has %zu bytes, not %zu", zoneRecord.size(),
                                 TimeZoneInformation::kSize));
    Code(cmdSetClock);
    stream_.WriteU8(setTime ? 1 : 0);
    stream_.WriteDouble(time);
    stream_.WriteU8(setDate ? 1 : 0);
    stream_.WriteDouble(date);
    stream_.WriteU8(setZone ? 1 : 0);
    stream_.WriteBytes(zoneRecord);
}

void TCommandFile::SetClock(bool setTime, double time, bool setDate, double date, bool setZone,
                            const TimeZoneInformation& zone) {
    // Converts the zone to bytes and uses the other overload, so the same size check applies.
    SetClock(setTime, time, setDate, date, setZone, zone.ToBytes());
}

void TCommandFile::UpdateProgram() { Code(cmdUpdateProgram); }

// This writes code 9 like UpdateProgram and adds the name. The reader stops at code 9 without
// skipping anything, so the name counts as the rest of that command.
void TCommandFile::RestartProgram(const std::string& programName) {
    Code(cmdUpdateProgram);
    stream_.WriteString32(programName);
}

void TCommandFile::Reboot() { Code(cmdReboot); }

void TCommandFile::SetPasswords(const std::string& oldFull, const std::string& newFull,
                                const std::string& newLimited) {
    // Check every length before the code goes in, so a refused command
    // leaves nothing behind.
    for (const auto* s : {&oldFull, &newFull, &newLimited})
        if (s->size() > 0xFF) throw EWriteError("A password of more than 255 bytes cannot be sent");
    Code(cmdSetPasswords);
    // Each password goes out with a one-byte length, so the check above guarantees none of these
    // calls throws after the code is written.
    Text8(oldFull);
    Text8(newFull);
    Text8(newLimited);
}

// The operands total 1+4+4+6*2+4 = 25 bytes, or 26 with the code, matching the limiter case of
// SkipRecord.
void TCommandFile::SetBrightnessLimiter(const TBrightnessLimiter& l) {
    Code(cmdBrightnessLimiter);
    stream_.WriteU8(l.Enabled);
    stream_.WriteU32(l.DayMaximum);
    stream_.WriteU32(l.NightMaximum);
    stream_.WriteU16(l.NightStartHour);
    stream_.WriteU16(l.NightStartMinute);
    stream_.WriteU16(l.NightStartSecond);
    stream_.WriteU16(l.NightEndHour);
    stream_.WriteU16(l.NightEndMinute);
    stream_.WriteU16(l.NightEndSecond);
    stream_.WriteU32(l.LightThreshold);
}

void TCommandFile::SetRebootSchedule(const std::array<TRebootTime, 4>& times) {
    Code(cmdRebootSchedule);
    // The count is always 4, taken from the array size, and is followed by 4 bytes per time: 21
    // bytes in all with the code. The reader multiplies whatever count it finds by 4.
    stream_.WriteU32(static_cast<uint32_t>(times.size()));
    for (const auto& t : times) {
        stream_.WriteU8(t.Enabled);
        stream_.WriteU8(t.Hour);
        stream_.WriteU8(t.Minute);
        stream_.WriteU8(t.Second);
    }
}

void TCommandFile::SetOnOffSchedule(const std::array<TOnOffTime, 4>& times) {
    Code(cmdOnOffSchedule);
    // The same scheme with 7 bytes per time gives 1+4+28 = 33 bytes.
    stream_.WriteU32(static_cast<uint32_t>(times.size()));
    for (const auto& t : times) {
        stream_.WriteU8(t.Enabled);
        stream_.WriteU8(t.OnHour);
        stream_.WriteU8(t.OnMinute);
        stream_.WriteU8(t.OnSecond);
        stream_.WriteU8(t.OffHour);
        stream_.WriteU8(t.OffMinute);
        stream_.WriteU8(t.OffSecond);
    }
}

void TCommandFile::EraseStorage() { Code(cmdEraseStorage); }

void TCommandFile::SetTemperatureOffset(int16_t offset) {
    Code(cmdTemperatureOffset);
    stream_.WriteI16(offset);
}

// Two codes are written in one call, 247 then 246, which is exactly the pair IsValidGroup accepts
// for a group starting with 247.
void TCommandFile::SetSignSize(uint32_t columns, uint32_t lines, uint32_t signTypeWord) {
    Code(cmdSignSize);
    stream_.WriteU32(columns);
    stream_.WriteU32(lines);
    Code(cmdSignType);
    stream_.WriteU32(signTypeWord);
}

void TCommandFile::SetNetwork(const std::string& ip, const std::string& netmask, const std::string& gateway,
                              const std::string& mac) {
    // As with the passwords, every length is checked before the code goes in.
    for (const auto* s : {&ip, &netmask, &gateway, &mac})
        if (s->size() > 0xFF) throw EWriteError("A network setting of more than 255 bytes cannot be sent");
    Code(cmdNetwork);
    Text8(ip);
    Text8(netmask);
    Text8(gateway);
    Text8(mac);
}

void TCommandFile::AutoBrightness() { Code(cmdAutoBrightness); }

void TCommandFile::SetBrightnessTable(const std::array<uint8_t, 12>& levels) {
    Code(cmdBrightnessTable);
    // The 12 levels are written as raw bytes with no length in front, and the reader skips exactly
    // 12.
    stream_.WriteBuffer(levels.data(), static_cast<int64_t>(levels.size()));
}

void TCommandFile::SetBrightness(uint8_t level) {
    Code(cmdBrightness);
    stream_.WriteU8(level);
}

void TCommandFile::SwitchLedDebug() { Code(cmdLedDebug); }

void TCommandFile::SetGlobalVariable(uint16_t number, const std::string& value, int64_t colors) {
    // The number is checked before the code is written. IsValidGroup only saves a group of exactly
    // twenty 253 records, so a saveable file sets all twenty variables.
    if (number < 1 || number > 20) throw EWriteError(Format("Global variable %u does not exist", number));
    Code(cmdGlobalVariable);
    stream_.WriteU16(number);
    stream_.WriteString32(value);
    stream_.WriteI64(colors);
}

void TCommandFile::SetSoftSignId(uint16_t id) {
    Code(cmdSoftSignId);
    stream_.WriteU16(id);
}


// Traces: list 2 without hotkey gives codes {239, 238, 4}; list 1, or any value other than 2,
// gives {2, 1, 4}; from a hotkey, list 1 gives {2, 239, 1, 4}. IsScheduleGroup accepts all three
// forms.
TCommandFile TCommandFile::ComposerMessageSend(int list, const std::string& messagePath, bool fromHotkey) {
    TCommandFile file;
    const TScheduleEntry entry = TScheduleEntry::ComposerEntry(messagePath);
    if (fromHotkey) {
        file.ClearPlayList1();
        file.ClearPlayList2();
    } else if (list == 2) {
        file.ClearPlayList2();
    } else {
        file.ClearPlayList1();
    }
    if (list == 2)
        file.AddEntryList2(entry);
    else
        file.AddEntryList1(entry);
    file.EndSchedule();
    return file;
}

namespace {

// An entry code counts only when its own list was cleared at the start of the group.
bool IsEntryCode(uint8_t c, bool list1, bool list2) {
    return (list1 && (c == cmdAddEntryList1 || c == cmdTriggeredEntryList1)) ||
           (list2 && (c == cmdAddEntryList2 || c == cmdTriggeredEntryList2));
}

// 2 or 239 (or 2 then 239), entries of the cleared list, then 4.
bool IsScheduleGroup(const std::vector<uint8_t>& codes) {
    // codes must not be empty because codes[0] is read at once. IsValidGroup guarantees this for
    // both of its callers.
    size_t i = 0;
    bool list1 = false, list2 = false;
    if (codes[i] == cmdClearList1) {
        list1 = true;
        ++i;
        if (i < codes.size() && codes[i] == cmdClearList2) {
            list2 = true;
            ++i;
        }
    } else if (codes[i] == cmdClearList2) {
        list2 = true;
        ++i;
    } else {
        return false;
    }
    while (i < codes.size() && IsEntryCode(codes[i], list1, list2)) ++i;
    // This holds only when the last code is the single 4 and nothing follows it. For example,
    // {239, 1, 4} fails: 1 belongs to list 1, which was not cleared, so the loop stops at i = 1
    // and 1 + 1 is not 3.
    return i + 1 == codes.size() && codes[i] == cmdEndSchedule;
}

}  // namespace

bool TCommandFile::IsValidGroup(const std::vector<uint8_t>& codes) {
    if (codes.empty()) return false;
    // Codes that must form a group on their own.
    static const uint8_t kAlone[] = {cmdPlayFile,        cmdDeleteUnusedFiles, cmdSetClock,       cmdUpdateProgram,
                                     cmdSeasonBrightness, cmdReboot,           cmdReportInfo,     cmdSetPasswords,
                                     cmdBrightnessLimiter, cmdRebootSchedule,  cmdOnOffSchedule,  cmdEraseStorage,
                                     cmdTemperatureOffset, cmdNetwork,         cmdAutoBrightness, cmdBrightnessTable,
                                     cmdBrightness,       cmdLedDebug,         cmdSoftSignId,     cmdStopPlayer};
    const uint8_t first = codes.front();
    // A lone code is valid only as the whole group; for example, {5, 5} is refused.
    if (std::find(std::begin(kAlone), std::end(kAlone), first) != std::end(kAlone)) return codes.size() == 1;
    auto all = [&](uint8_t code) { return std::all_of(codes.begin(), codes.end(), [&](uint8_t c) { return c == code; }); };
    switch (first) {
        case cmdSignSize:
            return codes == std::vector<uint8_t>{cmdSignSize, cmdSignType};
        case cmdSignWindow:
            return codes == std::vector<uint8_t>{cmdSignWindow, cmdEndSchedule};
        case cmdGlobalVariable:
            return codes.size() == 20 && all(cmdGlobalVariable);
        case cmdAddFilePair: {
            // One 6 per file pair; in local mode the schedule block follows.
            const auto rest = std::find_if(codes.begin(), codes.end(), [](uint8_t c) { return c != cmdAddFilePair; });
            return rest == codes.end() || IsScheduleGroup(std::vector<uint8_t>(rest, codes.end()));
        }
        case cmdClearList1:
        case cmdClearList2:
            return IsScheduleGroup(codes);
        default:
            return false;
    }
}

void TCommandFile::SaveToFile(const std::string& path) const {
    // The group is checked before writing, so a refused group never replaces the existing file.
    // WriteFileAtomic then writes the bytes whole or not at all.
    if (!IsValidGroup(codes_)) throw Exception("These commands do not form one command file");
    WriteFileAtomic(path, stream_.Bytes());
}

void TCommandFile::SaveToFolder(const std::string& folder) const {
    SaveToFile(IncludeTrailingPathDelimiter(folder) + kCommandFileName);
}

namespace {

// Skips count bytes of the record; EReadError when fewer follow.
void Skip(TStream& s, int64_t count) {
    // A negative count or one past the end throws before the position moves. ReadCommandFileBytes
    // reports that as a record cut short.
    if (count < 0 || s.Remaining() < count) throw EReadError("Stream read error");
    s.SetPosition(s.Position() + count);
}

// A text with a uint32 length in front.
void SkipText32(TStream& s) { Skip(s, s.ReadU32()); }
// A text with a one-byte length in front.
void SkipText8(TStream& s) { Skip(s, s.ReadU8()); }

// Skips the operands of the record of the code; false for a code after
// which the sign reads no further.
bool SkipRecord(uint8_t code, TStream& s) {
    switch (code) {
        case cmdAddEntryList1:
        case cmdAddEntryList2:
        case cmdTriggeredEntryList1:
        case cmdTriggeredEntryList2:
            // Weekdays, two dates, six time bytes, the name.
            Skip(s, 1 + 8 + 8 + 6);
            SkipText32(s);
            // A triggered entry also carries the trigger kind byte and the int32 value.
            if (code == cmdTriggeredEntryList1 || code == cmdTriggeredEntryList2) Skip(s, 1 + 4);
            return true;
        case cmdSignWindow: Skip(s, 8); return true;
        case cmdPlayFile:
            SkipText32(s);
            Skip(s, 4);
            return true;
        case cmdAddFilePair:
            // A file pair reads as two uint32-length texts; the first length already covers the
            // six bytes after the path.
            SkipText32(s);
            SkipText32(s);
            return true;
        case cmdSetClock: Skip(s, 1 + 8 + 1 + 8 + 1 + static_cast<int64_t>(TimeZoneInformation::kSize)); return true;
        case cmdSetPasswords:
        case cmdNetwork:
            for (int i = 0; i < (code == cmdNetwork ? 4 : 3); ++i) SkipText8(s);
            return true;
        case cmdBrightnessLimiter: Skip(s, 1 + 4 + 4 + 6 * 2 + 4); return true;
        case cmdRebootSchedule:
        case cmdOnOffSchedule: {
            const uint32_t count = s.ReadU32();
            // The product is taken in int64, so even the largest count times 7 cannot overflow;
            // Skip then rejects it if the file is too short.
            Skip(s, static_cast<int64_t>(count) * (code == cmdRebootSchedule ? 4 : 7));
            return true;
        }
        case cmdTemperatureOffset: Skip(s, 2); return true;
        case cmdSignType: Skip(s, 4); return true;
        case cmdSignSize: Skip(s, 8); return true;
        case cmdBrightnessTable: Skip(s, 12); return true;
        case cmdBrightness: Skip(s, 1); return true;
        case cmdGlobalVariable:
            Skip(s, 2);
            SkipText32(s);
            Skip(s, 8);
            return true;
        case cmdSoftSignId: Skip(s, 2); return true;
        case cmdUpdateProgram:
        case cmdSeasonBrightness:
        case cmdReboot:
        case cmdEraseStorage:
        // The reader stops at these codes, and whatever follows is left unread as that command's
        // own.
        case cmdStopPlayer: return false;
        // Known codes without operands land here: 2, 4, 7, 13, 239, 249 and 252. Unknown codes
        // never get this far because KnownCommandCode is checked first.
        default: return true;  // no operands
    }
}

// Whether a command file may hold the code: the codes of its records.
bool KnownCommandCode(uint8_t code) {
    // Accepts every enumerator of TCommandCode and no other byte.
    switch (code) {
        case cmdAddEntryList1: case cmdClearList1: case cmdSignWindow: case cmdEndSchedule: case cmdPlayFile:
        case cmdAddFilePair: case cmdDeleteUnusedFiles: case cmdSetClock: case cmdUpdateProgram:
        case cmdSeasonBrightness: case cmdReboot: case cmdReportInfo: case cmdSetPasswords:
        case cmdTriggeredEntryList1: case cmdTriggeredEntryList2: case cmdAddEntryList2: case cmdClearList2:
        case cmdBrightnessLimiter: case cmdRebootSchedule: case cmdOnOffSchedule: case cmdEraseStorage:
        case cmdTemperatureOffset: case cmdSignType: case cmdSignSize: case cmdNetwork: case cmdAutoBrightness:
        case cmdBrightnessTable: case cmdBrightness: case cmdLedDebug: case cmdGlobalVariable: case cmdSoftSignId:
        case cmdStopPlayer:
            return true;
        default:
            return false;
    }
}

}  // namespace

TCommandFileRead ReadCommandFileBytes(const std::vector<uint8_t>& bytes) {
    TCommandFileRead read;
    TMemoryStream s(bytes);
    // An empty file is reported as damaged even though it holds no broken record.
    if (bytes.empty()) {
        read.Damage = "it is empty";
        return read;
    }
    try {
        while (s.Remaining() > 0) {
            const uint8_t code = s.ReadU8();
            read.Codes.push_back(code);
            // A code no command file holds (text, another kind's bytes):
            // the sign ends its run there.
            if (!KnownCommandCode(code)) {
                // The record number counts from 1, because the code has already been pushed. For
                // example, the bytes {2, 65} give "record 2 has the code 65".
                read.Damage = Format("its record %zu has the code %u, which no command file holds", read.Codes.size(),
                                     static_cast<unsigned>(code));
                return read;
            }
            // After a stop code the loop ends with Damage still empty, so the file counts as whole
            // however many bytes follow.
            if (!SkipRecord(code, s)) break;
        }
    } catch (const EReadError&) {
        // Codes cannot be empty here: the loop condition keeps ReadU8 at the top from throwing, so
        // any throw comes after a push.
        read.Damage = Format("its record %zu (code %u) is cut short", read.Codes.size(),
                             static_cast<unsigned>(read.Codes.back()));
    }
    return read;
}

TCommandFileRead ReadCommandFile(const std::string& path) {
    try {
        return ReadCommandFileBytes(ReadWholeFile(path));
    } catch (const std::exception& e) {
        TCommandFileRead read;
        // Any std::exception thrown while reading the file becomes the damage text, with no codes.
        read.Damage = e.what();
        return read;
    }
}

uint32_t SignTypeWord(int colorMode, bool sevenRowSign) {
    uint32_t n = 0;
    if (colorMode == 250)
        n = 1;
    else if (colorMode == 251)
        n = 2;
    // Trace: colour mode 251 gives n = 2, so the word is 2, or 1 << 18 = 262144 on a seven-row
    // sign. Any colour mode other than 250 or 251 gives 0, or 65536 on a seven-row sign.
    return sevenRowSign ? (1u << (16 + n)) : n;
}

std::string FormatMacAddress(const std::array<uint8_t, 6>& mac) {
    // The result is always 17 characters (uppercase hex pairs joined by colons), which is well
    // within SetNetwork's 255-byte limit.
    return Format("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}
