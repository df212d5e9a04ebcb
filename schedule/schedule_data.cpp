/*
 * Implements the schedule entry and the list that owns entries through unique_ptr, addressed by
 * index. An entry converts its dates, weekday mask, daily window and temperature condition to and
 * from the texts that the schedule files read and write. Week entries are told apart by GetWeekday
 * and date entries by GetDate, which the list's per-day copy and delete methods select on.
 */
#include "schedule/schedule_data.h"

#include <algorithm>

#include "base/file_util.h"
#include "base/text.h"
#include "schedule/time_text_private.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"

namespace {

std::string FormatDate(TDateTime dt) {
    DateParts d = DecodeDate(dt);
    return Format("%2.2d.%2.2d.%4.4d", d.month, d.day, d.year);
}

}  // namespace

TDateTime WeekScheduleStartDate() { return EncodeDate(1999, 1, 1); }
TDateTime WeekScheduleEndDate() { return EncodeDate(3999, 1, 1); }

Scheduledata::Scheduledata() : Scheduledata(Today()) {}

Scheduledata::Scheduledata(TDateTime today) {
    StartDate = DateOf(today);
    EndDate = IncMonth(StartDate, 12);
}

// Reading the date also narrows the entry to one day, so CopyDate and DeleteDate change every
// entry they scan, matching or not, which is why CopyDate is not const.
TDateTime Scheduledata::GetDate() {
    EndDate = StartDate;
    return StartDate;
}

void Scheduledata::SetDate(TDateTime day) {
    StartDate = day;
    EndDate = day;
}

// Bit 0 is never tested: a mask with only bit 0 falls through to 1. Example: Weekdays 5 (bits 0
// and 2) finds bit 2 first and returns 3.
int Scheduledata::GetWeekday() const {
    for (int bit = 6; bit >= 1; --bit)
        if (Weekdays & (1u << bit)) return bit + 1;
    return 1;
}

void Scheduledata::SetWeekday(int day) {
    StartDate = WeekScheduleStartDate();
    EndDate = WeekScheduleEndDate();
    // Day 3 gives mask 1 << 2 = 4, which GetWeekday maps back to 3; day 0 or 8 gives mask 0, which
    // GetWeekday reports as 1.
    Weekdays = (day >= 1 && day <= 7) ? static_cast<uint8_t>(1u << (day - 1)) : 0;
}

std::string Scheduledata::FormatStartDate() const { return FormatDate(StartDate); }
std::string Scheduledata::FormatEndDate() const { return FormatDate(EndDate); }

std::string Scheduledata::GetWeekdayMark(int day) const {
    if (day < 1 || day > 7) return "";
    return (Weekdays & (1u << (day - 1))) ? "X" : "";
}

std::string Scheduledata::FormatStartTime() const { return FormatTimeText(StartHour, StartMinute, StartSecond); }
std::string Scheduledata::FormatEndTime() const { return FormatTimeText(EndHour, EndMinute, EndSecond); }

// The start hour is not clamped: ReadPeriodSchedule stores a continuous entry's start hour plus 32
// and takes the flag from a parsed start hour of 32 or more.
void Scheduledata::SetStartTimeText(const std::string& text) {
    StartHour = TimeTextField(text, 0);
    StartMinute = TimeTextField(text, 1);
    StartSecond = TimeTextField(text, 2);
}

void Scheduledata::SetEndTimeText(const std::string& text) {
    EndHour = TimeTextField(text, 0);
    EndMinute = TimeTextField(text, 1);
    EndSecond = TimeTextField(text, 2);
    // Only the hour is tested, so "24:00:00" and "25:30:00" both become 23:59:59.
    if (EndHour > 23) {
        EndHour = 23;
        EndMinute = 59;
        EndSecond = 59;
    }
}

void Scheduledata::SetStartTime(TDateTime t) { SplitTimeOfDay(t, StartHour, StartMinute, StartSecond); }

void Scheduledata::SetEndTime(TDateTime t) { SplitTimeOfDay(t, EndHour, EndMinute, EndSecond); }


std::string Scheduledata::GetDisplayName() const {
    if (IsTokenListData(Name)) return "[T] " + GetTokenListName(Name);
    if (IsSequenceData(Name)) return "[G] " + GetSequenceName(Name);
    return ExtractFileName(Name);
}

std::string Scheduledata::FormatTrigger() const {
    switch (TriggerKind) {
        case kTriggerAbove: return Format("T>%dF", TriggerValue);
        case kTriggerBelow: return Format("T<%dF", TriggerValue);
        case kTriggerBetween: return Format("%dF<T<%dF", TriggerLower(), TriggerUpper());
        default: return "";
    }
}

void Scheduledata::SetTriggerBetween(int lower, int upper) {
    if (lower < 0 || lower > 0xFFFF || upper < 0 || upper > 0xFFFF)
        throw EConvertError(Format("Temperature bounds %d and %d must lie between 0 and 65535", lower, upper));
    TriggerKind = kTriggerBetween;
    // Example: 60 and 80 pack to 60 * 65536 + 80 = 3932240, and TriggerLower and TriggerUpper
    // return 60 and 80. A lower bound of 32768 or more sets the sign bit, which the unsigned casts
    // in those getters undo.
    TriggerValue = static_cast<int32_t>((static_cast<uint32_t>(lower) << 16) | static_cast<uint32_t>(upper));
}

bool Scheduledata::operator==(const Scheduledata& o) const {
    return Name == o.Name && StartHour == o.StartHour && StartMinute == o.StartMinute &&
           StartSecond == o.StartSecond && EndHour == o.EndHour && EndMinute == o.EndMinute &&
           EndSecond == o.EndSecond && StartDate == o.StartDate && EndDate == o.EndDate &&
           Weekdays == o.Weekdays && Continuous == o.Continuous && TriggerKind == o.TriggerKind &&
           TriggerValue == o.TriggerValue;
}

// ---------------------------------------------------------------------------

void ScheduleList::CheckIndex(int index, bool allowEnd) const {
    // allowEnd admits index == Count() for Insert, which appends there; Delete and Items refuse
    // it. With three entries, Insert(3) appends while Items(3) throws EListError.
    if (index < 0 || index > Count() || (!allowEnd && index == Count()))
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

int ScheduleList::Add(std::unique_ptr<Scheduledata> entry) {
    entries_.push_back(std::move(entry));
    return Count() - 1;
}

void ScheduleList::Insert(int index, std::unique_ptr<Scheduledata> entry) {
    CheckIndex(index, true);
    entries_.insert(entries_.begin() + index, std::move(entry));
}

// Matched by pointer, not by value, so an equal copy of an entry is not removed; erasing the
// unique_ptr frees the entry.
void ScheduleList::Remove(const Scheduledata* entry) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [entry](const std::unique_ptr<Scheduledata>& e) { return e.get() == entry; });
    if (it != entries_.end()) entries_.erase(it);
}

void ScheduleList::Delete(int index) {
    CheckIndex(index, false);
    entries_.erase(entries_.begin() + index);
}

Scheduledata& ScheduleList::Items(int index) {
    CheckIndex(index, false);
    return *entries_[static_cast<size_t>(index)];
}

const Scheduledata& ScheduleList::Items(int index) const {
    CheckIndex(index, false);
    return *entries_[static_cast<size_t>(index)];
}

// The copies are built before the old entries are dropped, so Assign from this list itself copies
// intact entries, and a copy that throws leaves the list as it was.
void ScheduleList::Assign(const ScheduleList& source) {
    std::vector<std::unique_ptr<Scheduledata>> copies;
    copies.reserve(source.entries_.size());
    for (const auto& e : source.entries_) copies.push_back(Scheduledata::CreateFrom(*e));
    entries_ = std::move(copies);
}

void ScheduleList::CopyWeekday(ScheduleList& target, int day) const {
    target.Clear();
    for (const auto& e : entries_)
        if (e->GetWeekday() == day) target.Add(*e);
}

// Add of a reference copies, so the target's entries are its own.
void ScheduleList::CopyDate(ScheduleList& target, TDateTime day) {
    target.Clear();
    for (const auto& e : entries_)
        if (e->GetDate() == day) target.Add(*e);
}

void ScheduleList::DeleteWeekday(int day) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [day](const std::unique_ptr<Scheduledata>& e) { return e->GetWeekday() == day; }),
                   entries_.end());
}

void ScheduleList::DeleteDate(TDateTime day) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [day](const std::unique_ptr<Scheduledata>& e) { return e->GetDate() == day; }),
                   entries_.end());
}

// Without this check the final clear would empty this list itself. Unnamed entries stay in source
// and are freed by the clear.
void ScheduleList::MoveFrom(ScheduleList& source) {
    if (&source == this) return;
    for (auto& e : source.entries_)
        if (!e->Name.empty()) entries_.push_back(std::move(e));
    source.entries_.clear();
}

// Entries are compared by position, so the same entries in another order make the lists unequal.
bool ScheduleList::operator==(const ScheduleList& o) const {
    if (Count() != o.Count()) return false;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (*entries_[i] != *o.entries_[i]) return false;
    return true;
}
