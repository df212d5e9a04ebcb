#pragma once
// The "hh:mm:ss" time texts of schedule entries, brightness slots and the
// schedule files.
#include <cstdint>
#include <string>

#include "base/date_time.h"

// Field 0 (hour), 1 (minute) or 2 (second) of "hh:mm:ss": characters 1-2,
// 4-5 or 7-8 as a two-digit decimal number. EConvertError when the pair is
// missing or not two digits.
uint8_t TimeTextField(const std::string& text, int field);
// "%2.2d:%2.2d:%2.2d".
std::string FormatTimeText(int hour, int minute, int second);
// Hour, minute and second of the time of day of t; milliseconds are dropped.
void SplitTimeOfDay(TDateTime t, uint8_t& hour, uint8_t& minute, uint8_t& second);
