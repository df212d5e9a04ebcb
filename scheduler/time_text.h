#pragma once
// The "hh:mm:ss" time texts of schedule entries, brightness slots and the
// schedule files.
#include <cstdint>
#include <string>

// Field 0 (hour), 1 (minute) or 2 (second) of "hh:mm:ss": characters 1-2,
// 4-5 or 7-8 as a two-digit decimal number. EConvertError when the pair is
// missing or not two digits.
uint8_t TimeTextField(const std::string& text, int field);
// "%2.2d:%2.2d:%2.2d".
std::string FormatTimeText(int hour, int minute, int second);
