#include "player/system/sensor_parser.h"

#include <gtest/gtest.h>

namespace {

struct SensorCase {
  const char* stream;
  float temperature;
  int light;
};

TEST(SensorParserTest, Streams) {
  const SensorCase cases[] = {
      {"T23.5\r\nB420\r\n", 23.5f, 420},
      {"T-4.0B12\n", -4.0f, 12},
      {"x7.5\r\n", 25.0f, 0},          // digits before a T or B are dropped
      {"T2x3.5\n", 23.5f, 0},          // other bytes are ignored
      {"T30", 25.0f, 0},               // not yet ended
      {"B5\nB\n", 25.0f, 0},           // "B" alone reads as 0
  };
  for (const SensorCase& c : cases) {
    SensorReadings readings;
    ESensorParser parser(readings);
    for (const char* p = c.stream; *p; ++p) parser.Feed(static_cast<uint8_t>(*p));
    EXPECT_FLOAT_EQ(readings.Temperature, c.temperature) << c.stream;
    EXPECT_EQ(readings.LightLevel, c.light) << c.stream;
  }
}

TEST(SensorParserTest, LongFieldIsBounded) {
  SensorReadings readings;
  ESensorParser parser(readings);
  parser.Feed('B');
  for (int i = 0; i < 200; ++i) parser.Feed('1');
  parser.Feed('\n');
  // 63 digits kept; the value saturates instead of overflowing.
  EXPECT_EQ(readings.LightLevel, INT32_MAX);
  parser.Feed(reinterpret_cast<const uint8_t*>("B7\n"), 3);
  EXPECT_EQ(readings.LightLevel, 7);
}

}  // namespace
