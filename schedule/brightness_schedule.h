#pragma once
// The scheduler's brightness plan: the sign's level or mode, a default level
// and four periods of the year, each a list of daily slots with a level.
// Kept in "Bright.brs" and sent as the body of command 11 of the command file.
//
// Slot record, 27 bytes: uint8 used, int32 level, uint8 start h/m/s,
// uint8 end h/m/s, double start date, double end date.
// Settings stream: int32 default level, int32 sign level, int32 spare value,
// then periods 1..4, each int32 slot count and that many slot records.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/stream.h"

// -2 "Schedule", -1 "Auto", 0..200 "%d%%", anything else "N/A".
std::string FormatBrightnessLevel(int32_t level);

constexpr int kBrightnessLevelAuto = -1;
constexpr int kBrightnessLevelSchedule = -2;

class BrightScheduleData {
public:
    static constexpr int64_t kRecordSize = 27;

    // Used, level 100, 00:00:00 to 23:59:59, both dates today.
    BrightScheduleData();
    explicit BrightScheduleData(TDateTime today);
    static std::unique_ptr<BrightScheduleData> CreateFrom(const BrightScheduleData& s) {
        return std::make_unique<BrightScheduleData>(s);
    }

    int32_t Level = 100;
    uint8_t StartHour = 0, StartMinute = 0, StartSecond = 0;
    // 00:00:00 as an end means midnight at the end of the day.
    uint8_t EndHour = 23, EndMinute = 59, EndSecond = 59;
    TDateTime StartDate = 0, EndDate = 0;
    uint8_t Used = 1;

    // "hh:mm:ss AM" below hour 12, else "hh:mm:ss PM" of hour - 12.
    std::string FormatStartTime12h() const;
    std::string FormatEndTime12h() const;
    std::string GetLevelText() const { return FormatBrightnessLevel(Level); }
    // Characters 1-2, 4-5 and 7-8 of "hh:mm:ss"; EConvertError for a pair
    // that is not two digits.
    void SetStartTimeText(const std::string& text);
    void SetEndTimeText(const std::string& text);
    void SetStartTime(TDateTime t);
    void SetEndTime(TDateTime t);
    void SetStartTimeFromDateTime(TDateTime t) { SetStartTime(t); }
    void SetEndTimeFromDateTime(TDateTime t) { SetEndTime(t); }
    void SetUsed(bool used) { Used = used ? 1 : 0; }
    bool GetUsed() const { return Used != 0; }

    void SaveToStream(TStream& stream) const;
    // Reads one record field by field; EReadError when the stream ends, the
    // fields read before that keep their new values.
    void LoadFromStream(TStream& stream);

    bool operator==(const BrightScheduleData& o) const;
    bool operator!=(const BrightScheduleData& o) const { return !(*this == o); }
};

class BrightScheduleList {
public:
    BrightScheduleList() = default;
    BrightScheduleList(const BrightScheduleList& o) { Assign(o); }
    BrightScheduleList& operator=(const BrightScheduleList& o) {
        if (this != &o) Assign(o);
        return *this;
    }

    // Appends a copy of the slot.
    int Add(const BrightScheduleData& slot);
    BrightScheduleData& Items(int index);
    const BrightScheduleData& Items(int index) const;
    int Count() const { return static_cast<int>(slots_.size()); }
    void Clear() { slots_.clear(); }
    void Assign(const BrightScheduleList& o);

    void SaveToStream(TStream& stream) const;
    // Replaces the slots. Returns false when the count could not be read or
    // the data ended: a slot cut short keeps defaults for its unread fields,
    // and the slots after it get the defaults. The count is bounded by the
    // bytes left, so a damaged count cannot create a huge list.
    [[nodiscard]] bool LoadFromStream(TStream& stream, TDateTime today);

    bool operator==(const BrightScheduleList& o) const;

private:
    std::vector<std::unique_ptr<BrightScheduleData>> slots_;
};

class BrightnessSettings {
public:
    static constexpr int kPeriodCount = 4;

    // Default 90, sign 100, spare 100 and the default plan for the current
    // year.
    BrightnessSettings();
    // The same for a given day (the plan's year is taken from it).
    explicit BrightnessSettings(TDateTime today);

    std::array<BrightScheduleList, kPeriodCount> Periods;
    int32_t DefaultLevel = 90;
    int32_t SignLevel = 100;
    int32_t SpareSetting = 100;

    // Fills the four periods with the default plan for the year of today.
    void MakeDefaultPeriods(TDateTime today);

    void SaveToStream(TStream& stream) const;
    // Never raises: what cannot be read keeps its earlier value.
    void LoadFromStream(TStream& stream);
    // A missing file leaves the settings as they are and gives true; a file
    // that cannot be opened gives false.
    [[nodiscard]] bool LoadFromFile(const std::string& path);
    // Writes the whole file or nothing; false when that fails.
    [[nodiscard]] bool SaveToFile(const std::string& path) const;

    bool operator==(const BrightnessSettings& o) const;

private:
    TDateTime today_;
};
