/*
 * Converts between brightness levels and their texts, builds the level choice list, maps dimmer
 * percentages to table values and back, and reads and writes the 30-byte auto-dimming table. Rows
 * are read and written only through the four accessors, and DefaultDimmerTable fills its rows
 * through the setters too.
 */
#include "transfer/sign_dialogs/brightness_rules.h"

#include <cmath>
#include <cstdio>

#include "transfer/sign_dialogs/sign_report_texts.h"

std::string BrightnessLevelText(int32_t level) {
    if (level == -2) return "Schedule";
    if (level == -1) return "Auto";
    // Values above 100 up to 200 still show as a percentage, so "150%" from the choice list reads
    // back through BrightnessLevelFromText and shows again as "150%".
    if (level >= 0 && level <= 200) return std::to_string(level) + "%";
    return "N/A";
}

int LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    // Digits are taken only while n is below 100000000, so at most nine are read and n stays
    // within 999999999, which fits an int; further digits are ignored.
    long n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000000) n = n * 10 + (text[i++] - '0');
    return static_cast<int>(negative ? -n : n);
}

int32_t BrightnessLevelFromText(const std::string& text) {
    if (text == "Auto") return -1;
    if (text == "Schedule") return -2;
    // Any text other than the two keywords goes through LeadingNumber: "80%" gives 80, and "abc"
    // gives 0.
    return LeadingNumber(text);
}

std::vector<std::string> BrightnessLevelChoices(bool withSchedule, bool withAuto) {
    std::vector<std::string> list;
    // This loop gives 21 entries, "0%" to "100%"; "150%" is the only value above 100 that is
    // offered.
    for (int p = 0; p <= 100; p += 5) list.push_back(std::to_string(p) + "%");
    list.push_back("150%");
    if (withSchedule) list.push_back("Schedule");
    if (withAuto) list.push_back("Auto");
    return list;
}

int DimmerPercent(uint8_t value) { return PercentOf255(value); }

uint8_t DimmerValueFromPercent(int percent) {
    // A typed percentage out of range stands for full brightness.
    if (percent > 100 || percent < 0) percent = 100;
    // The value is scaled to 0..255: 50 gives 127.5, which std::nearbyint rounds to 128 under the
    // default rounding mode, and 100 gives 255.
    return static_cast<uint8_t>(std::nearbyint(percent * 255.0 / 100.0));
}

std::array<uint8_t, 30> DefaultDimmerTable() {
    static const uint16_t readings[10] = {0, 50, 150, 350, 800, 1400, 2500, 4000, 7000, 10000};
    static const uint8_t values[10] = {76, 89, 102, 115, 128, 153, 178, 204, 230, 255};
    std::array<uint8_t, 30> t{};
    for (int r = 0; r < 10; ++r) {
        SetDimmerReading(t, r, readings[r]);
        SetDimmerValue(t, r, values[r]);
    }
    return t;
}

// Bytes 0..19 hold the ten readings two bytes per row, low byte first, and bytes 20..29 hold the
// ten values; reading 350 (0x015E) sits as 0x5E, 0x01. The accessors do not check row, so it must
// be 0..9.
uint16_t DimmerReading(const std::array<uint8_t, 30>& t, int row) {
    return static_cast<uint16_t>(t[row * 2] | (t[row * 2 + 1] << 8));
}
uint8_t DimmerValue(const std::array<uint8_t, 30>& t, int row) { return t[20 + row]; }
void SetDimmerReading(std::array<uint8_t, 30>& t, int row, uint16_t reading) {
    t[row * 2] = static_cast<uint8_t>(reading);
    t[row * 2 + 1] = static_cast<uint8_t>(reading >> 8);
}
void SetDimmerValue(std::array<uint8_t, 30>& t, int row, uint8_t value) { t[20 + row] = value; }

std::string SlotTimeText(int hour, int minute, int second) { return FormatTwelveHourTime(hour, minute, second); }
