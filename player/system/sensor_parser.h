// The text of the temperature and light sensor: fields "T<number>" (degrees
// Celsius) and "B<integer>" (light level), separated by the next letter or by
// CR/LF. The console feeds the same parser for tests on the sign.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct SensorReadings {
  std::atomic<float> Temperature{25.0f};
  std::atomic<int32_t> LightLevel{0};
};

// One completed field: "T..." sets the temperature, "B..." the light level.
void ParseSensorLine(const std::string& field, SensorReadings& readings);

class ESensorParser {
 public:
  static constexpr size_t kFieldLimit = 64;

  explicit ESensorParser(SensorReadings& readings) : readings_(readings) {}
  // 'T' or 'B' ends the field being collected and starts a new one; CR and
  // LF end it. Digits, '.' and '-' are appended to a started field only (at
  // most kFieldLimit characters; the rest of a longer field is dropped);
  // every other byte is ignored.
  void Feed(uint8_t byte);
  void Feed(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) Feed(data[i]);
  }

 private:
  void Complete();

  SensorReadings& readings_;
  std::string field_;
};
