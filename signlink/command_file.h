#pragma once
// "Control.cmd": the command file through which the PC programs tell a sign
// what to do. The file is a plain sequence of commands, each one code byte
// followed by its operands (little-endian numbers; texts with a uint32 or
// uint8 length in front and no terminator). There is no header, count,
// terminator or checksum.
//
// TCommandFile collects one command group in memory, one method per code,
// and SaveToFolder() writes it whole or not at all. Only the groups that
// the sign expects together can be saved (see IsValidGroup).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/stream.h"

struct TimeZoneInformation;

constexpr const char* kCommandFileName = "Control.cmd";

enum TCommandCode : uint8_t {
    cmdAddEntryList1 = 1,
    cmdClearList1 = 2,
    cmdSignWindow = 3,
    cmdEndSchedule = 4,
    cmdPlayFile = 5,
    cmdAddFilePair = 6,
    cmdDeleteUnusedFiles = 7,
    cmdSetClock = 8,
    cmdUpdateProgram = 9,
    cmdSeasonBrightness = 11,
    cmdReboot = 12,
    cmdReportInfo = 13,
    cmdSetPasswords = 14,
    cmdTriggeredEntryList1 = 236,
    cmdTriggeredEntryList2 = 237,
    cmdAddEntryList2 = 238,
    cmdClearList2 = 239,
    cmdBrightnessLimiter = 241,
    cmdRebootSchedule = 242,
    cmdOnOffSchedule = 243,
    cmdEraseStorage = 244,
    cmdTemperatureOffset = 245,
    cmdSignType = 246,
    cmdSignSize = 247,
    cmdNetwork = 248,
    cmdAutoBrightness = 249,
    cmdBrightnessTable = 250,
    cmdBrightness = 251,
    cmdLedDebug = 252,
    cmdGlobalVariable = 253,
    cmdSoftSignId = 254,
    cmdStopPlayer = 255,
};

// First and last day of the composer's play-list entry: 1980-01-01 and
// 9999-12-31 as date numbers.
constexpr double kEntryFirstDate = 29221.0;
constexpr double kEntryLastDate = 2958465.0;

// Trigger of entries 236 and 237.
enum TTriggerKind : uint8_t { trgNone = 0, trgAbove = 1, trgBelow = 2, trgBetween = 3 };

// One play-list entry (codes 1, 238, 236, 237).
struct TScheduleEntry {
    uint8_t Weekdays = 0x7F;  // bit 0 Monday ... bit 6 Sunday
    double StartDate = kEntryFirstDate;
    double EndDate = kEntryLastDate;
    uint8_t StartHour = 0, StartMinute = 0, StartSecond = 0;
    uint8_t EndHour = 24, EndMinute = 0, EndSecond = 0;
    // The message file's name without folder, or the whole text of a token
    // list or sequence.
    std::string Name;
    uint8_t TriggerKind = trgNone;
    // Degrees Fahrenheit; for trgBetween the lower bound in the high 16 bits
    // and the upper bound in the low 16 bits.
    int32_t TriggerValue = 0;

    // The composer's entry: every day from 1980-01-01 to 9999-12-31, 00:00:00
    // to 24:00:00, for the message file at path (its folder is dropped).
    static TScheduleEntry ComposerEntry(const std::string& path);
};

// Operands of code 241 (the command is 26 bytes).
struct TBrightnessLimiter {
    uint8_t Enabled = 0;
    uint32_t DayMaximum = 100;
    uint32_t NightMaximum = 100;
    uint16_t NightStartHour = 0, NightStartMinute = 0, NightStartSecond = 0;
    uint16_t NightEndHour = 0, NightEndMinute = 0, NightEndSecond = 0;
    uint32_t LightThreshold = 0;
};

// One daily reboot time of code 242.
struct TRebootTime {
    uint8_t Enabled = 0, Hour = 0, Minute = 0, Second = 0;
};
// One daily on/off time of code 243.
struct TOnOffTime {
    uint8_t Enabled = 0;
    uint8_t OnHour = 0, OnMinute = 0, OnSecond = 0;
    uint8_t OffHour = 0, OffMinute = 0, OffSecond = 0;
};

class TCommandFile {
public:
    // Codes 2 and 239.
    void ClearPlayList1();
    void ClearPlayList2();
    // Codes 1 and 238: an entry without trigger.
    void AddEntryList1(const TScheduleEntry& entry);
    void AddEntryList2(const TScheduleEntry& entry);
    // Codes 236 and 237: an entry with its trigger kind and value.
    void AddTriggeredEntryList1(const TScheduleEntry& entry);
    void AddTriggeredEntryList2(const TScheduleEntry& entry);
    // Code 4.
    void EndSchedule();
    // Code 3: size and position of the display window, the four values and
    // nothing more (9 bytes); the file goes on with code 4.
    void SetSignWindow(int16_t width, int16_t height, int16_t left, int16_t top);
    // Code 5: play the named message count times.
    void PlayFile(const std::string& name, uint32_t count = 1);
    // Code 6: one file pair of the sign's file list.
    void AddFilePair(const std::string& path, uint32_t dosDateTime, const std::string& targetName);
    // Code 7.
    void DeleteUnusedFiles();
    // Code 8: the sign's clock; time and date are date-time numbers.
    void SetClock(bool setTime, double time, bool setDate, double date, bool setZone,
                  const TimeZoneInformation& zone);
    // Code 8 with the zone record already as its 172 bytes.
    void SetClock(bool setTime, double time, bool setDate, double date, bool setZone,
                  const std::vector<uint8_t>& zoneRecord);
    // Code 9 as the composer writes it (update from "UpdateSign.tar").
    void UpdateProgram();
    // Code 9 as the scheduler writes it (restart the named program).
    void RestartProgram(const std::string& programName);
    // Code 12.
    void Reboot();
    // Code 14: three passwords, already enciphered, at most 255 bytes each.
    void SetPasswords(const std::string& oldFull, const std::string& newFull, const std::string& newLimited);
    // Code 241.
    void SetBrightnessLimiter(const TBrightnessLimiter& limiter);
    // Code 242: the four daily reboot times.
    void SetRebootSchedule(const std::array<TRebootTime, 4>& times);
    // Code 243: the four daily on/off times.
    void SetOnOffSchedule(const std::array<TOnOffTime, 4>& times);
    // Code 244.
    void EraseStorage();
    // Code 245: temperature correction in whole degrees Fahrenheit.
    void SetTemperatureOffset(int16_t offset);
    // Code 247 followed by 246 (sign size, then sign type).
    void SetSignSize(uint32_t columns, uint32_t lines, uint32_t signTypeWord);
    // Code 248: each text at most 255 bytes.
    void SetNetwork(const std::string& ip, const std::string& netmask, const std::string& gateway,
                    const std::string& mac);
    // Code 249.
    void AutoBrightness();
    // Code 250: brightness of the twelve two-hour slots (0..100, 255 auto).
    void SetBrightnessTable(const std::array<uint8_t, 12>& levels);
    // Code 251: fixed brightness in percent.
    void SetBrightness(uint8_t level);
    // Code 252.
    void SwitchLedDebug();
    // Code 253: one global variable, number 1 to 20; colours with the
    // foreground in the high 32 bits and the background in the low 32 bits.
    void SetGlobalVariable(uint16_t number, const std::string& value, int64_t colors);
    // Code 254.
    void SetSoftSignId(uint16_t id);

    // The composer's message send: the clearing code of the list (both when
    // sent from a hotkey), the entry for the file, then 4. list 2 selects
    // play list 2, any other value play list 1.
    static TCommandFile ComposerMessageSend(int list, const std::string& messagePath, bool fromHotkey = false);

    const std::vector<uint8_t>& Bytes() const { return stream_.Bytes(); }
    // The code bytes in the order written.
    const std::vector<uint8_t>& Codes() const { return codes_; }

    // Whether the codes form one group that a writer may put into a file.
    static bool IsValidGroup(const std::vector<uint8_t>& codes);
    // Writes folder + "Control.cmd" whole or not at all. Throws Exception for
    // a group that may not go into one file and EWriteError when the file
    // cannot be written (the old file then stays as it was).
    void SaveToFolder(const std::string& folder) const;
    void SaveToFile(const std::string& path) const;

private:
    void Code(TCommandCode code);
    void Entry(TCommandCode code, const TScheduleEntry& entry, bool withTrigger);
    void Text8(const std::string& text);

    TMemoryStream stream_;
    std::vector<uint8_t> codes_;
};

// How a command file reads as the sign runs it: each record's operands
// after its code, up to the end of the file or to a code after which the
// sign reads no further (9, 11, 12, 244, 255: the rest is that command's).
struct TCommandFileRead {
    // The codes read, in order.
    std::vector<uint8_t> Codes;
    // Why the file was not read whole ("" when it was): a record cut short,
    // a length larger than what follows, or a code no command file holds. The sign would run the records
    // before it and drop the rest.
    std::string Damage;
    [[nodiscard]] bool Whole() const { return Damage.empty(); }
};
[[nodiscard]] TCommandFileRead ReadCommandFileBytes(const std::vector<uint8_t>& bytes);
// The same for a file; a file that cannot be read, or is empty, is not
// whole either.
[[nodiscard]] TCommandFileRead ReadCommandFile(const std::string& path);

// The sign type word of code 246: n = 0 standard, 1 for colour mode 250, 2
// for colour mode 251; on 7-row signs the word is 1 << (16 + n) instead.
uint32_t SignTypeWord(int colorMode, bool sevenRowSign);
// The MAC text of code 248: "%02X:%02X:%02X:%02X:%02X:%02X".
std::string FormatMacAddress(const std::array<uint8_t, 6>& mac);
