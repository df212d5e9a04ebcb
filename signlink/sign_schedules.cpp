/*
 * Converts the sign's daily schedules between three forms: the dialog's structures, the byte
 * blocks sent to and answered by the sign, and the hexadecimal copies in the settings file.
 * Answers pass through AnswerEntries and CheckTimeOfDay, or for the limiter through range checks,
 * before anything is stored, so a bad answer throws EConvertError and yields nothing. The
 * ...ToBytes functions write the same layout the answer and block readers take back, so the
 * Read...Setting functions reuse those readers on the stored copies and fall back to defaults when
 * they fail. Times of day are fractions of a day (0.75 is 18:00:00), split into hour, minute and
 * second for the sign.
 */
#include "signlink/sign_schedules.h"

#include <cmath>
#include <cstring>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/text.h"

namespace {

// The settings-file section of every copy kept here.
const char kSection[] = "SIGN";
// An enabled byte, then hour, minute and second (the ON time, then the OFF time, for on/off
// entries); both answer layouts and both writers depend on these sizes.
constexpr size_t kOnOffEntrySize = 7;
constexpr size_t kRebootEntrySize = 4;

// Little-endian, with byte 0 lowest: 01 00 00 00 reads as 1. Unaligned reads are fine because it
// goes byte by byte.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Little-endian into bytes that already exist; the vector never grows, so at + 4 must not exceed
// its size.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A time of day is made of an hour below 24, a minute and a second below
// 60; anything else is no time (an hour of 30 is not 06:00).
void CheckTimeOfDay(int hour, int minute, int second, const std::string& what) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw EConvertError(Format("%s: %02d:%02d:%02d is not a time of day", what.c_str(), hour, minute, second));
}

// Both bounds are inclusive.
void CheckLevel(int32_t value, int32_t low, int32_t high, const char* what) {
    if (value < low || value > high)
        throw EConvertError(Format("%s: %d is not within %d to %d", what, value, low, high));
}

// The entries of a sign's answer: a count and exactly that many entries,
// no more than the dialog's four rows.
const uint8_t* AnswerEntries(const std::vector<uint8_t>& bytes, size_t entrySize, const char* what, size_t& count) {
    if (bytes.size() < 4) throw EConvertError(Format("the answer holds %d bytes, not even a count", int(bytes.size())));
    const uint32_t n = GetU32(bytes.data());
    // The product is taken in 64 bits so that a huge count cannot wrap into a matching size. Four
    // on/off entries need 4 + 28 = 32 bytes. The size is checked before the count limit, so a
    // well-formed answer of five entries gets the more specific message.
    if (static_cast<uint64_t>(n) * entrySize != bytes.size() - 4)
        throw EConvertError(Format("the answer announces %u %s but holds %d bytes after the count", n, what,
                                   int(bytes.size() - 4)));
    if (n > 4) throw EConvertError(Format("the sign holds %u %s; this dialog shows 4", n, what));
    count = n;
    return bytes.data() + 4;
}

// The default text is used when the key is missing. Text that is not hexadecimal gives an empty
// vector, which every reader in this file treats as broken.
std::vector<uint8_t> HexSetting(const TIniFile& ini, const char* key, const char* def) {
    std::vector<uint8_t> bytes;
    if (!HexToBytes(ini.ReadString(kSection, key, def), bytes)) bytes.clear();
    return bytes;
}

}  // namespace

// Entries past the count stay value-initialised (all zero bytes). Each entry's times are checked
// before it is stored, so a throw returns nothing at all.
TOnOffTimes OnOffTimesFromAnswer(const std::vector<uint8_t>& bytes) {
    size_t n = 0;
    const uint8_t* p = AnswerEntries(bytes, kOnOffEntrySize, "on/off times", n);
    TOnOffTimes times{};
    for (size_t i = 0; i < n; ++i, p += kOnOffEntrySize) {
        // p[0] is the enabled byte, copied without a check.
        CheckTimeOfDay(p[1], p[2], p[3], Format("on/off time %d, ON", int(i + 1)));
        CheckTimeOfDay(p[4], p[5], p[6], Format("on/off time %d, OFF", int(i + 1)));
        times[i] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6]};
    }
    return times;
}

// The same layout with one time per entry.
TRebootTimes RebootTimesFromAnswer(const std::vector<uint8_t>& bytes) {
    size_t n = 0;
    const uint8_t* p = AnswerEntries(bytes, kRebootEntrySize, "reboot times", n);
    TRebootTimes times{};
    for (size_t i = 0; i < n; ++i, p += kRebootEntrySize) {
        CheckTimeOfDay(p[1], p[2], p[3], Format("reboot time %d", int(i + 1)));
        times[i] = {p[0], p[1], p[2], p[3]};
    }
    return times;
}

// Always writes a count of 4 and all four entries, disabled ones too (32 bytes), so the stored
// copy reads back as a full answer.
std::vector<uint8_t> OnOffTimesToBytes(const TOnOffTimes& times) {
    std::vector<uint8_t> out(4 + 4 * kOnOffEntrySize, 0);
    PutU32(out, 0, 4);
    for (size_t i = 0; i < 4; ++i) {
        const TOnOffTime& t = times[i];
        const uint8_t e[7] = {t.Enabled, t.OnHour, t.OnMinute, t.OnSecond, t.OffHour, t.OffMinute, t.OffSecond};
        std::memcpy(out.data() + 4 + i * kOnOffEntrySize, e, kOnOffEntrySize);
    }
    return out;
}

// Always 4 + 4 × 4 = 20 bytes.
std::vector<uint8_t> RebootTimesToBytes(const TRebootTimes& times) {
    std::vector<uint8_t> out(4 + 4 * kRebootEntrySize, 0);
    PutU32(out, 0, 4);
    for (size_t i = 0; i < 4; ++i) {
        const TRebootTime& t = times[i];
        const uint8_t e[4] = {t.Enabled, t.Hour, t.Minute, t.Second};
        std::memcpy(out.data() + 4 + i * kRebootEntrySize, e, kRebootEntrySize);
    }
    return out;
}

// Times are compared as exact doubles.
bool TLimiterSettings::operator==(const TLimiterSettings& o) const {
    return enabled == o.enabled && dayMaximum == o.dayMaximum && nightMaximum == o.nightMaximum &&
           nightStart == o.nightStart && nightEnd == o.nightEnd && sensorThreshold == o.sensorThreshold;
}

// Layout: enabled at 0, day maximum at 4, night maximum at 8, nightStart and nightEnd as raw
// 8-byte doubles in host byte order at 16 and 24, threshold at 32. Bytes 1–3, 12–15 and 36–39 stay
// zero.
std::vector<uint8_t> LimiterToBytes(const TLimiterSettings& limiter) {
    std::vector<uint8_t> out(kLimiterBlockSize, 0);
    out[0] = limiter.enabled ? 1 : 0;
    PutU32(out, 4, static_cast<uint32_t>(limiter.dayMaximum));
    PutU32(out, 8, static_cast<uint32_t>(limiter.nightMaximum));
    std::memcpy(out.data() + 16, &limiter.nightStart, 8);
    std::memcpy(out.data() + 24, &limiter.nightEnd, 8);
    PutU32(out, 32, static_cast<uint32_t>(limiter.sensorThreshold));
    return out;
}

// Resets first, so a false return leaves the defaults. Reads back the LimiterToBytes layout
// without any range check.
bool LimiterFromBytes(const std::vector<uint8_t>& bytes, TLimiterSettings& limiter) {
    limiter = TLimiterSettings();
    if (bytes.size() != kLimiterBlockSize) return false;
    limiter.enabled = bytes[0] != 0;
    limiter.dayMaximum = static_cast<int32_t>(GetU32(bytes.data() + 4));
    limiter.nightMaximum = static_cast<int32_t>(GetU32(bytes.data() + 8));
    std::memcpy(&limiter.nightStart, bytes.data() + 16, 8);
    std::memcpy(&limiter.nightEnd, bytes.data() + 24, 8);
    limiter.sensorThreshold = static_cast<int32_t>(GetU32(bytes.data() + 32));
    return true;
}

// Layout: enabled at 0, day and night maxima as little-endian int32 at 1 and 5, night start hour,
// minute and second as uint16 at 9, 11 and 13, night end at 15, 17 and 19, threshold at 21; 25
// bytes in all. Every check comes before the first assignment, so a throw or a false return leaves
// limiter untouched; unlike LimiterFromBytes it is not reset.
bool LimiterFromAnswer(const std::vector<uint8_t>& bytes, TLimiterSettings& limiter) {
    if (bytes.size() != kLimiterAnswerSize) return false;
    const uint8_t* p = bytes.data();
    // Little-endian uint16 at the given offset.
    auto u16 = [&](size_t at) { return static_cast<int>(p[at] | (p[at + 1] << 8)); };
    for (size_t at : {size_t{9}, size_t{15}})
        CheckTimeOfDay(u16(at), u16(at + 2), u16(at + 4), at == 9 ? "night start" : "night end");
    // The sign's limiter is on only for an enabled byte of 1.
    if (p[0] > 1) throw EConvertError(Format("enabled: %d is neither 0 nor 1", int(p[0])));
    // Levels are read as signed, so FF FF FF FF is -1 and fails the check.
    CheckLevel(static_cast<int32_t>(GetU32(p + 1)), kLimiterLevelMin, kLimiterLevelMax, "day time maximum");
    CheckLevel(static_cast<int32_t>(GetU32(p + 5)), kLimiterLevelMin, kLimiterLevelMax, "night time maximum");
    CheckLevel(static_cast<int32_t>(GetU32(p + 21)), kLimiterThresholdMin, kLimiterThresholdMax, "sensor threshold");
    limiter.enabled = p[0] != 0;
    limiter.dayMaximum = static_cast<int32_t>(GetU32(p + 1));
    limiter.nightMaximum = static_cast<int32_t>(GetU32(p + 5));
    // Turned into fractions of a day: 18, 0, 0 gives 0.75.
    limiter.nightStart = TimeOfDay(u16(9), u16(11), u16(13));
    limiter.nightEnd = TimeOfDay(u16(15), u16(17), u16(19));
    limiter.sensorThreshold = static_cast<int32_t>(GetU32(p + 21));
    return true;
}

// The times go to the sign rounded to whole seconds through SplitTimeOfDay. The values are not
// checked here.
TBrightnessLimiter LimiterCommand(const TLimiterSettings& limiter) {
    TBrightnessLimiter c;
    c.Enabled = limiter.enabled ? 1 : 0;
    c.DayMaximum = static_cast<uint32_t>(limiter.dayMaximum);
    c.NightMaximum = static_cast<uint32_t>(limiter.nightMaximum);
    int h, m, s;
    SplitTimeOfDay(limiter.nightStart, h, m, s);
    c.NightStartHour = static_cast<uint16_t>(h);
    c.NightStartMinute = static_cast<uint16_t>(m);
    c.NightStartSecond = static_cast<uint16_t>(s);
    SplitTimeOfDay(limiter.nightEnd, h, m, s);
    c.NightEndHour = static_cast<uint16_t>(h);
    c.NightEndMinute = static_cast<uint16_t>(m);
    c.NightEndSecond = static_cast<uint16_t>(s);
    c.LightThreshold = static_cast<uint32_t>(limiter.sensorThreshold);
    return c;
}

// 0.5 is noon: 0.25 (06:00) becomes 0.75 (18:00), and 0.8 given to AdjustNightEnd becomes 0.3.
// Exactly noon stays as it is in both.
double AdjustNightStart(double time) { return time < 0.5 ? time + 0.5 : time; }
double AdjustNightEnd(double time) { return time > 0.5 ? time - 0.5 : time; }
// Keeps the smaller value: night 90 with day 70 gives 70.
int32_t LimitNightMaximum(int32_t night, int32_t day) { return night > day ? day : night; }

// A copy that does not read as the sign's answer would gives the defaults.
template <typename T>
T SettingCopy(const TIniFile& ini, const char* key, T (*read)(const std::vector<uint8_t>&)) {
    // The default "00000000" is a count of zero, so a missing key gives four zero entries without
    // a throw. Broken hex gives empty bytes, which throw and land on T{}.
    try {
        return read(HexSetting(ini, key, "00000000"));
    } catch (const EConvertError&) {
        return T{};
    }
}

TOnOffTimes ReadOnOffSetting(const TIniFile& ini) { return SettingCopy(ini, "ScheduleOnOff", &OnOffTimesFromAnswer); }
void WriteOnOffSetting(TIniFile& ini, const TOnOffTimes& times) {
    ini.WriteString(kSection, "ScheduleOnOff", BytesToHex(OnOffTimesToBytes(times)));
}
TRebootTimes ReadRebootSetting(const TIniFile& ini) { return SettingCopy(ini, "ScheduleReboot", &RebootTimesFromAnswer); }
void WriteRebootSetting(TIniFile& ini, const TRebootTimes& times) {
    ini.WriteString(kSection, "ScheduleReboot", BytesToHex(RebootTimesToBytes(times)));
}
TLimiterSettings ReadLimiterSetting(const TIniFile& ini) {
    TLimiterSettings limiter;
    // A setting missing or of another length gives the defaults, as before the first send.
    static_cast<void>(LimiterFromBytes(HexSetting(ini, "BrightnessLimiter", ""), limiter));
    return limiter;
}
void WriteLimiterSetting(TIniFile& ini, const TLimiterSettings& limiter) {
    ini.WriteString(kSection, "BrightnessLimiter", BytesToHex(LimiterToBytes(limiter)));
}

// Only exactly 12 bytes (24 hex digits) are taken; anything else leaves every slot at 100, never a
// partial table.
TBrightnessTable ReadBrightnessTableSetting(const TIniFile& ini) {
    TBrightnessTable table;
    table.fill(100);
    const std::vector<uint8_t> bytes = HexSetting(ini, "BrightnessTable", "");
    if (bytes.size() == table.size()) std::memcpy(table.data(), bytes.data(), table.size());
    return table;
}

// "AUTO" must match exactly after trimming. 255 lies outside the clamp range, so it cannot be
// confused with a number. "150" gives 100 and "-3" gives 0. On false, level is left unchanged.
bool BrightnessCellValue(const std::string& text, uint8_t& level) {
    const std::string t = Trim(text);
    if (t == "AUTO") {
        level = 255;
        return true;
    }
    int32_t v = 0;
    if (t.empty() || !TryStrToInt(t, v)) return false;
    level = static_cast<uint8_t>(v < 0 ? 0 : v > 100 ? 100 : v);
    return true;
}

// Other levels above 100 print as plain numbers.
std::string BrightnessCellText(uint8_t level) { return level == 255 ? "AUTO" : IntToStr(level); }

// Slot 3 gives "06:00 - 07:59"; slots 0 to 11 cover the day.
std::string BrightnessSlotLabel(int slot) { return Format("%02d:00 - %02d:59", 2 * slot, 2 * slot + 1); }

void SplitTimeOfDay(double time, int& hour, int& minute, int& second) {
    // Only the fractional part counts: the whole-day part is dropped, and -0.25 becomes 0.75.
    double frac = time - std::floor(time);
    long total = std::lround(frac * 86400.0);
    // Rounding can reach 86400 within half a second of midnight; that becomes 00:00:00, never
    // 24:00:00.
    if (total >= 86400) total = 0;
    hour = static_cast<int>(total / 3600);
    minute = static_cast<int>(total / 60 % 60);
    second = static_cast<int>(total % 60);
}

// No range check: an hour of 30 gives 1.25.
double TimeOfDay(int hour, int minute, int second) { return (hour * 3600 + minute * 60 + second) / 86400.0; }
