/*
 * Holds the brightness plan's slots, lists and settings, and moves them to and from the stream
 * layout the header gives. BrightnessSettings owns four BrightScheduleList periods, and each
 * period is a vector of owned BrightScheduleData slots. Saving walks the settings, then each list,
 * then each slot, and loading follows the same order. Loading tolerates damage: a stream that ends
 * early leaves defaults or earlier values in place instead of raising. The day given at
 * construction dates any slot that could not be read.
 */
#include "schedule/brightness_schedule.h"

#include "base/file_util.h"
#include "base/text.h"
#include "schedule/time_text_private.h"
#include "schedule/schedule_data.h"

namespace {

// How many default slots a damaged count may add beyond the records present.
constexpr int64_t kMaxMissingSlots = 16;

// Hours from 12 up are shown as the hour minus 12 with PM, so 13, 5, 0 gives "01:05:00 PM"; below
// 12 the hour is kept and AM is added.
std::string Format12h(int h, int m, int s) {
    if (h < 12) return Format("%2.2d:%2.2d:%2.2d AM", h, m, s);
    return Format("%2.2d:%2.2d:%2.2d PM", h - 12, m, s);
}

}  // namespace

std::string FormatBrightnessLevel(int32_t level) {
    if (level == kBrightnessLevelSchedule) return "Schedule";
    if (level == kBrightnessLevelAuto) return "Auto";
    // The two negative mode values are matched first; in the range, 150 gives "150%", while 201 or
    // -3 gives "N/A".
    if (level >= 0 && level <= 200) return Format("%d%%", level);
    return "N/A";
}

BrightScheduleData::BrightScheduleData() : BrightScheduleData(Today()) {}

BrightScheduleData::BrightScheduleData(TDateTime today) {
    StartDate = DateOf(today);
    EndDate = DateOf(today);
}

std::string BrightScheduleData::FormatStartTime12h() const { return Format12h(StartHour, StartMinute, StartSecond); }
std::string BrightScheduleData::FormatEndTime12h() const { return Format12h(EndHour, EndMinute, EndSecond); }

void BrightScheduleData::SetStartTimeText(const std::string& text) {
    // Each call reads one two-digit pair. A bad pair raises EConvertError after the earlier fields
    // were already set, so a failed call can leave the hour changed but not the minute.
    StartHour = TimeTextField(text, 0);
    StartMinute = TimeTextField(text, 1);
    StartSecond = TimeTextField(text, 2);
}

void BrightScheduleData::SetEndTimeText(const std::string& text) {
    EndHour = TimeTextField(text, 0);
    EndMinute = TimeTextField(text, 1);
    EndSecond = TimeTextField(text, 2);
}

void BrightScheduleData::SetStartTime(TDateTime t) { SplitTimeOfDay(t, StartHour, StartMinute, StartSecond); }

void BrightScheduleData::SetEndTime(TDateTime t) { SplitTimeOfDay(t, EndHour, EndMinute, EndSecond); }


// The field order and widths must match LoadFromStream and the header's record: 1 + 4 + 6 × 1 + 2
// × 8 = 27 bytes.
void BrightScheduleData::SaveToStream(TStream& s) const {
    s.WriteU8(Used);
    s.WriteI32(Level);
    s.WriteU8(StartHour);
    s.WriteU8(StartMinute);
    s.WriteU8(StartSecond);
    s.WriteU8(EndHour);
    s.WriteU8(EndMinute);
    s.WriteU8(EndSecond);
    s.WriteDouble(StartDate);
    s.WriteDouble(EndDate);
}

void BrightScheduleData::LoadFromStream(TStream& s) {
    Used = s.ReadU8();
    Level = s.ReadI32();
    StartHour = s.ReadU8();
    StartMinute = s.ReadU8();
    StartSecond = s.ReadU8();
    EndHour = s.ReadU8();
    EndMinute = s.ReadU8();
    EndSecond = s.ReadU8();
    StartDate = s.ReadDouble();
    EndDate = s.ReadDouble();
}

bool BrightScheduleData::operator==(const BrightScheduleData& o) const {
    // Every field takes part, Used included, so two slots that differ only in being switched off
    // are unequal.
    return Level == o.Level && StartHour == o.StartHour && StartMinute == o.StartMinute &&
           StartSecond == o.StartSecond && EndHour == o.EndHour && EndMinute == o.EndMinute &&
           EndSecond == o.EndSecond && StartDate == o.StartDate && EndDate == o.EndDate && Used == o.Used;
}

// ---------------------------------------------------------------------------

int BrightScheduleList::Add(const BrightScheduleData& slot) {
    slots_.push_back(BrightScheduleData::CreateFrom(slot));
    return Count() - 1;
}

BrightScheduleData& BrightScheduleList::Items(int index) {
    // The index is checked against Count() before the vector is indexed, so an out-of-range index
    // raises EListError.
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *slots_[static_cast<size_t>(index)];
}

const BrightScheduleData& BrightScheduleList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *slots_[static_cast<size_t>(index)];
}

void BrightScheduleList::Assign(const BrightScheduleList& o) {
    // The copies are built aside and only then moved in. The list is therefore unchanged if a copy
    // fails, and assigning a list to itself keeps its slots.
    std::vector<std::unique_ptr<BrightScheduleData>> copies;
    for (const auto& s : o.slots_) copies.push_back(BrightScheduleData::CreateFrom(*s));
    slots_ = std::move(copies);
}

void BrightScheduleList::SaveToStream(TStream& s) const {
    s.WriteI32(Count());
    for (const auto& slot : slots_) slot->SaveToStream(s);
}

bool BrightScheduleList::LoadFromStream(TStream& s, TDateTime today) {
    int32_t count = 0;
    // A count that cannot be read returns false before Clear, so the list keeps its earlier slots.
    try {
        count = s.ReadI32();
    } catch (const EReadError&) {
        return false;
    }
    Clear();
    // A zero or negative count leaves the list empty and counts as a whole read.
    if (count <= 0) return true;
    // A count beyond the records present is damage: one default slot stands
    // for each missing record, but only a few beyond what the bytes left
    // could hold, so that a garbage count cannot create a huge list.
    int64_t present = s.Remaining() / BrightScheduleData::kRecordSize + 1;
    // present counts the whole records left plus one for a cut one. With 60 bytes left, present is
    // 60 / 27 + 1 = 3, so a count of 1000 is cut to 3 + 16 = 19 slots.
    if (count > present + kMaxMissingSlots) count = static_cast<int32_t>(present + kMaxMissingSlots);
    bool complete = true;
    for (int32_t i = 0; i < count; ++i) {
        BrightScheduleData slot(today);
        // After one read fails, no more reads are tried. The failing slot keeps defaults for its
        // unread fields, and every later slot is the default slot for today. All of them are still
        // added, so Count equals the clamped count.
        if (complete) {
            try {
                slot.LoadFromStream(s);
            } catch (const EReadError&) {
                complete = false;
            }
        }
        Add(slot);
    }
    return complete;
}

bool BrightScheduleList::operator==(const BrightScheduleList& o) const {
    if (Count() != o.Count()) return false;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (*slots_[i] != *o.slots_[i]) return false;
    return true;
}

// ---------------------------------------------------------------------------

BrightnessSettings::BrightnessSettings() : BrightnessSettings(Now()) {}

// today_ keeps only the date; LoadFromStream later uses it to date the default slots it makes for
// missing records.
BrightnessSettings::BrightnessSettings(TDateTime today) : today_(DateOf(today)) { MakeDefaultPeriods(today_); }

void BrightnessSettings::MakeDefaultPeriods(TDateTime today) {
    struct SlotPlan {
        int sh, sm, eh, em, level;
    };
    struct PeriodPlan {
        int firstMonth, lastMonth;
        SlotPlan slots[5];
    };
    // Slots in the order of the day; an end of 00:00:00 is midnight at the
    // end of the day. The summer period leaves 21:00 to 21:30 without a
    // slot: its last slot starts at 21:30.
    static const PeriodPlan kPlan[kPeriodCount] = {
        {11, 3, {{0, 0, 7, 0, 60}, {7, 0, 9, 0, 80}, {9, 0, 17, 0, 100}, {17, 0, 19, 0, 80}, {19, 0, 0, 0, 60}}},
        {3, 5, {{0, 0, 6, 30, 60}, {6, 30, 8, 30, 80}, {8, 30, 17, 30, 100}, {17, 30, 19, 30, 80}, {19, 30, 0, 0, 60}}},
        {5, 8, {{0, 0, 6, 0, 60}, {6, 0, 7, 30, 80}, {7, 30, 19, 0, 100}, {19, 0, 21, 0, 80}, {21, 30, 0, 0, 60}}},
        {8, 11, {{0, 0, 6, 30, 60}, {6, 30, 8, 30, 80}, {8, 30, 17, 30, 100}, {17, 30, 19, 30, 80}, {19, 30, 0, 0, 60}}},
    };
    int year = DecodeDate(today).year;
    for (int p = 0; p < kPeriodCount; ++p) {
        // Clearing first makes a repeated call replace the plan instead of adding five more slots
        // to each period.
        Periods[p].Clear();
        // Each period runs from the 22nd of its first month in the year before today's year to the
        // 21st of its last month in today's year.
        TDateTime start = EncodeDate(year - 1, kPlan[p].firstMonth, 22);
        TDateTime end = EncodeDate(year, kPlan[p].lastMonth, 21);
        for (const SlotPlan& sp : kPlan[p].slots) {
            BrightScheduleData slot(today);
            slot.Used = 1;
            slot.Level = sp.level;
            slot.StartHour = static_cast<uint8_t>(sp.sh);
            slot.StartMinute = static_cast<uint8_t>(sp.sm);
            // The seconds are set to 0 here because the slot's default end is 23:59:59.
            slot.StartSecond = 0;
            slot.EndHour = static_cast<uint8_t>(sp.eh);
            slot.EndMinute = static_cast<uint8_t>(sp.em);
            slot.EndSecond = 0;
            slot.StartDate = start;
            slot.EndDate = end;
            Periods[p].Add(slot);
        }
    }
}

void BrightnessSettings::SaveToStream(TStream& s) const {
    s.WriteI32(DefaultLevel);
    s.WriteI32(SignLevel);
    s.WriteI32(SpareSetting);
    for (const BrightScheduleList& list : Periods) list.SaveToStream(s);
}

void BrightnessSettings::LoadFromStream(TStream& s) {
    try {
        DefaultLevel = s.ReadI32();
        SignLevel = s.ReadI32();
        SpareSetting = s.ReadI32();
    } catch (const EReadError&) {
        // If the three values cannot all be read, the periods stay as they were, and the values
        // read before the failure keep their new values.
        return;
    }
    // Reading stops at the first period that did not load whole, so the later periods keep their
    // earlier slots.
    for (BrightScheduleList& list : Periods)
        if (!list.LoadFromStream(s, today_)) return;
}

bool BrightnessSettings::LoadFromFile(const std::string& path) {
    std::string found = FindFileNoCase(path);
    // An empty result from the case-insensitive search means there is no file, and the settings
    // keep their current values.
    if (found.empty()) return true;
    TMemoryStream ms;
    try {
        ms.LoadFromFile(found);
    } catch (const EStreamError&) {
        return false;
    }
    // LoadFromStream does not raise, so a damaged file still gives true with whatever could be
    // read.
    LoadFromStream(ms);
    return true;
}

bool BrightnessSettings::SaveToFile(const std::string& path) const {
    TMemoryStream ms;
    SaveToStream(ms);
    try {
        WriteFileAtomic(path, ms.Bytes());
    } catch (const EStreamError&) {
        return false;
    }
    return true;
}

bool BrightnessSettings::operator==(const BrightnessSettings& o) const {
    // today_ is left out, so settings made on different days compare equal when their data match;
    // Periods compares the four lists in order.
    return DefaultLevel == o.DefaultLevel && SignLevel == o.SignLevel && SpareSetting == o.SpareSetting &&
           Periods == o.Periods;
}
