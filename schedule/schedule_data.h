#pragma once
// Schedule entries and the owning list that holds a schedule.
//
// An entry says what to play (a message file path, or a whole token-list or
// sequence text), in which daily window, on which dates and weekdays,
// whether the window runs continuously from the first to the last day, and
// under which temperature condition.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/exceptions.h"

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// Weekday bits of Scheduledata::Weekdays: bit 0 Monday .. bit 6 Sunday.
constexpr uint8_t kAllWeekdays = 127;

// Temperature conditions of an entry.
enum : uint8_t { kTriggerNone = 0, kTriggerAbove = 1, kTriggerBelow = 2, kTriggerBetween = 3 };

class Scheduledata {
public:
    // Start date today, end date twelve months later, every weekday,
    // 00:00:00 to 23:59:59, daily, no trigger.
    Scheduledata();
    // The same defaults computed for a given day.
    explicit Scheduledata(TDateTime today);
    Scheduledata(const Scheduledata&) = default;
    Scheduledata& operator=(const Scheduledata&) = default;

    static std::unique_ptr<Scheduledata> CreateFrom(const Scheduledata& source) {
        return std::make_unique<Scheduledata>(source);
    }
    void Assign(const Scheduledata& source) { *this = source; }

    std::string Name;
    uint8_t StartHour = 0, StartMinute = 0, StartSecond = 0;
    uint8_t EndHour = 23, EndMinute = 59, EndSecond = 59;
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    uint8_t Weekdays = kAllWeekdays;
    // 0 "Daily": the window applies on every day of the range; 1 "Continue":
    // one span from start date and time to end date and time.
    uint8_t Continuous = 0;
    uint8_t TriggerKind = kTriggerNone;
    // Kinds 1 and 2: degrees Fahrenheit. Kind 3: lower bound in the upper
    // 16 bits, upper bound in the lower 16 bits.
    int32_t TriggerValue = 0;

    // A date-schedule entry covers one day: returns StartDate and sets
    // EndDate to it.
    TDateTime GetDate();
    void SetDate(TDateTime day);
    // 1 (Monday) .. 7 (Sunday): the highest set bit; 1 for masks 0 and 1.
    int GetWeekday() const;
    // A week-schedule entry: dates 1999-01-01 .. 3999-01-01 and the single
    // bit of the day; any number outside 1..7 clears the mask.
    void SetWeekday(int day);

    // "mm.dd.yyyy".
    std::string FormatStartDate() const;
    std::string FormatEndDate() const;
    // "X" when day 1..7 is in the mask, else "".
    std::string GetWeekdayMark(int day) const;
    // "hh:mm:ss".
    std::string FormatStartTime() const;
    std::string FormatEndTime() const;

    // Characters 1-2, 4-5 and 7-8 of "hh:mm:ss" as decimal numbers; a pair
    // that is not two digits raises EConvertError, keeping the fields set
    // before it. An end hour above 23 becomes 23:59:59.
    void SetStartTimeText(const std::string& text);
    void SetEndTimeText(const std::string& text);
    // From the time of day of a date-time; milliseconds are dropped.
    void SetStartTime(TDateTime t);
    void SetEndTime(TDateTime t);

    // "[T] " + token-list name, "[G] " + sequence name, else the file name.
    std::string GetDisplayName() const;
    // "", "T>%dF", "T<%dF" or "%dF<T<%dF".
    std::string FormatTrigger() const;
    // Kind 3 with both bounds; EConvertError for a bound outside 0..65535,
    // which the 16-bit packing could not keep.
    void SetTriggerBetween(int lower, int upper);
    uint16_t TriggerLower() const { return static_cast<uint16_t>(static_cast<uint32_t>(TriggerValue) >> 16); }
    uint16_t TriggerUpper() const { return static_cast<uint16_t>(static_cast<uint32_t>(TriggerValue) & 0xFFFF); }

    bool operator==(const Scheduledata& o) const;
    bool operator!=(const Scheduledata& o) const { return !(*this == o); }
};

// The dates of a week-schedule entry.
TDateTime WeekScheduleStartDate();
TDateTime WeekScheduleEndDate();

// An ordered list that owns its entries. It neither sorts nor checks entries
// against each other.
class ScheduleList {
public:
    ScheduleList() = default;
    ScheduleList(const ScheduleList& other) { Assign(other); }
    ScheduleList& operator=(const ScheduleList& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int Add(std::unique_ptr<Scheduledata> entry);
    int Add(const Scheduledata& entry) { return Add(Scheduledata::CreateFrom(entry)); }
    void Insert(int index, std::unique_ptr<Scheduledata> entry);
    // Frees the entry and removes it; nothing when it is not in the list.
    void Remove(const Scheduledata* entry);
    void Delete(int index);
    Scheduledata& Items(int index);
    const Scheduledata& Items(int index) const;
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }
    // Clear, then a copy of every entry of the source, in order.
    void Assign(const ScheduleList& source);

    // Clear the target, then append copies of the entries of that weekday
    // (or day), in order.
    void CopyWeekday(ScheduleList& target, int day) const;
    void CopyDate(ScheduleList& target, TDateTime day);
    void DeleteWeekday(int day);
    void DeleteDate(TDateTime day);
    // Appends every named entry of the source (the same objects), frees the
    // unnamed ones and leaves the source empty.
    void MoveFrom(ScheduleList& source);

    bool operator==(const ScheduleList& o) const;

private:
    void CheckIndex(int index, bool allowEnd) const;
    std::vector<std::unique_ptr<Scheduledata>> entries_;
};
