#pragma once
// The sign's daily schedules as the composer keeps and sends them: the four
// on/off times (command 243), the four reboot times (242), the brightness
// limiter (241) and the twelve two-hour brightness levels (250). Each keeps
// a copy of what was last sent in signcomposer.ini [SIGN] as upper-case
// hexadecimal text; the sign's answers are read here too.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "signlink/command_file.h"

class TIniFile;

using TOnOffTimes = std::array<TOnOffTime, 4>;
using TRebootTimes = std::array<TRebootTime, 4>;

// uint32 count, then count entries of 7 (on/off) or 4 (reboot) bytes.
std::vector<uint8_t> OnOffTimesToBytes(const TOnOffTimes& times);
std::vector<uint8_t> RebootTimesToBytes(const TRebootTimes& times);
// The sign's answers as the dialogs show them: a count of at most four and
// exactly that many entries, every time a time of day. Anything else
// throws EConvertError naming what is wrong (a sign holding more entries
// than the dialog's four rows included), so that no other times are shown.
TOnOffTimes OnOffTimesFromAnswer(const std::vector<uint8_t>& bytes);
TRebootTimes RebootTimesFromAnswer(const std::vector<uint8_t>& bytes);

// The limiter as the dialog holds it (the 40-byte block of the settings).
struct TLimiterSettings {
    bool enabled = false;
    int32_t dayMaximum = 100;
    int32_t nightMaximum = 80;
    double nightStart = 0.75;  // 18:00:00
    double nightEnd = 0.25;    // 06:00:00
    int32_t sensorThreshold = 200;

    bool operator==(const TLimiterSettings& o) const;
};
constexpr size_t kLimiterBlockSize = 40;
constexpr size_t kLimiterAnswerSize = 25;
// The dialog's ranges: brightness levels in percent, the light-sensor threshold.
constexpr int32_t kLimiterLevelMin = 1;
constexpr int32_t kLimiterLevelMax = 100;
constexpr int32_t kLimiterThresholdMin = 1;
constexpr int32_t kLimiterThresholdMax = 10000;

std::vector<uint8_t> LimiterToBytes(const TLimiterSettings& limiter);
// False (and the defaults) unless there are exactly 40 bytes.
[[nodiscard]] bool LimiterFromBytes(const std::vector<uint8_t>& bytes, TLimiterSettings& limiter);
// The sign's 25-byte answer; false for any other size. An enabled byte
// other than 0 or 1, a level or threshold outside the dialog's ranges, or a
// night start or end that is no time of day throws EConvertError.
[[nodiscard]] bool LimiterFromAnswer(const std::vector<uint8_t>& bytes, TLimiterSettings& limiter);
// The operands of command 241.
TBrightnessLimiter LimiterCommand(const TLimiterSettings& limiter);

// Editing rules of the dialog: a night start before noon gets 12 hours
// added, a night end after noon 12 hours taken off, and the night maximum
// never exceeds the day maximum.
double AdjustNightStart(double time);
double AdjustNightEnd(double time);
int32_t LimitNightMaximum(int32_t night, int32_t day);

// The settings copies in [SIGN]: ScheduleOnOff, ScheduleReboot,
// BrightnessLimiter. Reading takes the defaults for missing or broken text
// (on/off and reboot copies read as the sign's answers do).
TOnOffTimes ReadOnOffSetting(const TIniFile& ini);
void WriteOnOffSetting(TIniFile& ini, const TOnOffTimes& times);
TRebootTimes ReadRebootSetting(const TIniFile& ini);
void WriteRebootSetting(TIniFile& ini, const TRebootTimes& times);
TLimiterSettings ReadLimiterSetting(const TIniFile& ini);
void WriteLimiterSetting(TIniFile& ini, const TLimiterSettings& limiter);

// Brightness table: [SIGN] BrightnessTable, 24 hexadecimal digits, every
// slot 100 by default. Cell texts: "AUTO" is 255; a number is clamped to
// 0..100; false for a text that is neither.
using TBrightnessTable = std::array<uint8_t, 12>;
TBrightnessTable ReadBrightnessTableSetting(const TIniFile& ini);
[[nodiscard]] bool BrightnessCellValue(const std::string& text, uint8_t& level);
std::string BrightnessCellText(uint8_t level);
// "%02d:00 - %02d:59" for the hours 2 slot and 2 slot + 1.
std::string BrightnessSlotLabel(int slot);

// A time of day as hour, minute and second (rounded to the second).
void SplitTimeOfDay(double time, int& hour, int& minute, int& second);
double TimeOfDay(int hour, int minute, int second);
