#pragma once
// Conversions of the brightness dialog: level texts, the auto-dimming
// table's percentages and the slot times on the 12-hour clock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// -2 "Schedule", -1 "Auto", 0..200 "n%", anything else "N/A".
std::string BrightnessLevelText(int32_t level);
// "Auto" -1, "Schedule" -2, else the leading decimal number ("80%" 80).
int32_t BrightnessLevelFromText(const std::string& text);
// The choice list: "0%" .. "100%" in steps of 5, "150%", then "Schedule"
// (sign-level list only) and "Auto" while a light sensor is installed.
std::vector<std::string> BrightnessLevelChoices(bool withSchedule, bool withAuto);

// Table value 0..255 shown as a percentage (rounded).
int DimmerPercent(uint8_t value);
// A percentage stored as a table value: percent x 255 / 100 rounded half
// to even. A percentage above 100 counts as 100 and one below 0 as 0.
uint8_t DimmerValueFromPercent(int percent);
// The leading decimal number of a typed text (none gives 0; a leading '-'
// is kept).
int LeadingNumber(const std::string& text);

// The default auto-dimming table: ten 16-bit readings, then ten values.
std::array<uint8_t, 30> DefaultDimmerTable();
uint16_t DimmerReading(const std::array<uint8_t, 30>& table, int row);  // row 0..9
uint8_t DimmerValue(const std::array<uint8_t, 30>& table, int row);
void SetDimmerReading(std::array<uint8_t, 30>& table, int row, uint16_t reading);
void SetDimmerValue(std::array<uint8_t, 30>& table, int row, uint8_t value);

// A slot time on the 12-hour clock: 12:30 shows "12:30:00 PM", 00:30
// "12:30:00 AM".
std::string SlotTimeText(int hour, int minute, int second);
