/*
 * Turns sensor bytes into readings. Feed collects a field that starts at 'T' or 'B'. Complete
 * hands the field to ParseSensorLine at the next letter or line end, which stores the value into
 * the atomic readings.
 */
#include "player/system/sensor_parser.h"

#include <cstdlib>

void ParseSensorLine(const std::string& field, SensorReadings& readings) {
  if (field.empty()) return;
  // Strtof and strtol stop at the first character they cannot use, so a field of "T" alone gives
  // 0.
  const char* number = field.c_str() + 1;
  if (field[0] == 'T') {
    readings.Temperature = std::strtof(number, nullptr);
  } else if (field[0] == 'B') {
    long v = std::strtol(number, nullptr, 10);
    // Long can be wider than int32, so the value is clamped before the cast.
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    readings.LightLevel = static_cast<int32_t>(v);
  }
}

void ESensorParser::Complete() {
  if (!field_.empty()) ParseSensorLine(field_, readings_);
  field_.clear();
}

void ESensorParser::Feed(uint8_t byte) {
  char c = static_cast<char>(byte);
  if (c == 'T' || c == 'B') {
    Complete();
    field_ = c;
  } else if (c == '\r' || c == '\n') {
    Complete();
  } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
    // Digits that arrive before any letter are dropped.
    if (!field_.empty() && field_.size() < kFieldLimit) field_ += c;
  }
}
