#pragma once
// The composer's schedule data file "SCHED_01.QEL": ten schedules of the
// older signs, each a 93-byte header and 19 slot records of 1354 bytes
// (930 + 257260 = 258190 bytes). Also the editor's checks of a schedule
// (dates, weekdays, message files) and the numbering of the sign's
// time-table entries, the grid's texts and the stored sign ID.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "signlink/legacy_schedule_send.h"

constexpr int kScheduleCount = 10;
constexpr int kScheduleHeaderSize = 93;
constexpr int kScheduleSlotSize = 1354;
constexpr int kOlderScheduleSlotSize = 1326;
constexpr int kScheduleHeaderBlockSize = kScheduleCount * kScheduleHeaderSize;                 // 930
constexpr int kScheduleSlotBlockSize = kScheduleCount * kScheduleSlots * kScheduleSlotSize;    // 257260
constexpr int kScheduleFileSize = kScheduleHeaderBlockSize + kScheduleSlotBlockSize;         // 258190
constexpr const char* kScheduleFileName = "SCHED_01.QEL";

// One schedule as the file holds it: the schedule and, per slot, the number
// of its first entry in the sign's time table (1 to 19; 0 when the table is
// full).
struct TScheduleRecord {
    TLegacySchedule schedule;
    std::array<uint8_t, kScheduleSlots> firstEntry{};
};

// Outcome of loading the file.
enum class TScheduleLoad {
    Loaded,     // read from the file
    Created,    // there was none: the defaults were written to it
    Unreadable, // it could not be opened or read: defaults in memory, file untouched
    TooShort,   // it is too short for ten schedules: defaults in memory, file untouched
};

class TScheduleFile {
public:
    TScheduleFile();

    // The default schedule at index 0..9: named "1".."10", location
    // "LOCAL", ID "01", 9600 baud, COM1, "192.168.0.100", port 4000, all
    // slots empty with their position as first entry number.
    static TScheduleRecord DefaultRecord(int index);

    // Fills the defaults, then reads the file. A missing file is created
    // with the defaults; an unreadable or short one is left as it is.
    TScheduleLoad Load(const std::string& path);
    // Writes the whole file anew (the one the operator chose, through the
    // user-file road); throws EWriteError when it cannot.
    void Save(const std::string& path) const;
    void Clear();

    std::vector<uint8_t> Bytes() const;
    // Reads the file's bytes: false when there are too few of them.
    [[nodiscard]] bool SetBytes(const std::vector<uint8_t>& bytes);

    std::array<TScheduleRecord, kScheduleCount>& Records() { return records_; }
    const std::array<TScheduleRecord, kScheduleCount>& Records() const { return records_; }

    static void WriteHeader(const TScheduleRecord& record, uint8_t* out);
    static void ReadHeader(const uint8_t* in, TScheduleRecord& record);
    static void WriteSlot(const TLegacyScheduleSlot& slot, uint8_t firstEntry, uint8_t* out);
    // size is 1354, or 1326 for the older slots (their tail keeps its
    // defaults).
    static void ReadSlot(const uint8_t* in, int size, TLegacyScheduleSlot& slot, uint8_t& firstEntry);

private:
    std::array<TScheduleRecord, kScheduleCount> records_;
};

// The sign ID text as the editor stores it: below 1 (or not a number)
// "01", 1 to 9 with a leading "0", 10 and more as typed.
std::string NormalizeScheduleSignId(const std::string& text);

// Keeps the slot's invariants: Daily and Continual play every day (Daily
// one entry), an empty slot none.
void KeepSlotInvariants(TLegacyScheduleSlot& slot);
[[nodiscard]] bool SlotHasMessage(const TLegacyScheduleSlot& slot);

// Problems found by the check of a schedule.
struct TScheduleProblems {
    std::vector<int> badDates;        // slot indices 0..18
    std::vector<int> missingWeekdays; // slot indices
    std::vector<int> missingFiles;    // slot x 5 + message
    int existingFiles = 0;
    bool Empty() const { return badDates.empty() && missingWeekdays.empty() && missingFiles.empty(); }
};

// Whether the slot's date range is acceptable on the day `today`.
[[nodiscard]] bool ScheduleDatesValid(const TLegacyScheduleSlot& slot, TDateTime today);

// The check of the editor: fills the problems, then gives each slot its
// entry count and first entry number (see the grid of the editor).
TScheduleProblems CheckSchedule(TScheduleRecord& record, TDateTime today,
                                const std::function<bool(const std::string&)>& fileExists);

// The warning shown when a checked schedule cannot be sent.
std::string ScheduleSendWarning(const TScheduleProblems& problems);

// Grid texts: "MM/DD/YY" from MMDD and YYYY ("  /  /  " for blanks), the
// 12-hour time "hh:mm AM" from HHMM ("  :    " for blanks), the type name.
std::string ScheduleDateText(const std::string& monthDay, const std::string& year);
std::string ScheduleTimeText(const std::string& hhmm);
std::string ScheduleTypeText(uint8_t type);
