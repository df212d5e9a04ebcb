/*
 * Tests the time zone record: its 172-byte layout and round trip, how bias and change dates come
 * from POSIX TZ strings and zone database names, and that unknown names are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "base/time_zone_info.h"

TEST(TimeZoneInfo, RecordLayoutIs172BytesAndRoundTrips) {
    TimeZoneInformation tz;
    tz.Bias = -60;
    tz.StandardName = u"CET";
    tz.StandardDate.wMonth = 10;
    tz.StandardDate.wDay = 5;
    tz.StandardDate.wHour = 3;
    tz.DaylightName = u"CEST";
    tz.DaylightDate.wMonth = 3;
    tz.DaylightDate.wDay = 5;
    tz.DaylightDate.wHour = 2;
    tz.DaylightBias = -60;
    std::vector<uint8_t> b = tz.ToBytes();
    // The layout is a 4-byte bias, a 64-byte UTF-16 standard name at 4, a 16-byte standard date at
    // 68, the daylight name at 88, the daylight date at 152 and the daylight bias at 168, which
    // ends at 172.
    ASSERT_EQ(b.size(), 172u);
    // Bias -60 little-endian, then "C" as UTF-16.
    EXPECT_EQ((std::vector<uint8_t>(b.begin(), b.begin() + 6)), (std::vector<uint8_t>{0xC4, 0xFF, 0xFF, 0xFF, 'C', 0}));
    // A date block is 16-bit fields, so month, day and hour sit at offsets 2, 6 and 8 within it.
    // The day field holds the week of the month, with 5 meaning the last.
    EXPECT_EQ(b[68 + 2], 10);  // standard date month
    EXPECT_EQ(b[68 + 6], 5);   // week of month
    EXPECT_EQ(b[68 + 8], 3);   // hour
    EXPECT_EQ(b[88], 'C');     // daylight name
    EXPECT_EQ(b[152 + 2], 3);  // daylight date month
    // -60 as a 32-bit little-endian value is C4 FF FF FF.
    EXPECT_EQ(b[168], 0xC4);   // daylight bias -60
    TimeZoneInformation back;
    ASSERT_TRUE(TimeZoneInformation::FromBytes(b.data(), b.size(), back));
    EXPECT_TRUE(back == tz);
    // A buffer one byte short is refused.
    EXPECT_FALSE(TimeZoneInformation::FromBytes(b.data(), 171, back));
}

// "CET-1" is one hour east of UTC, giving Bias -60. M3.5.0 is the last Sunday of March at the
// default 2:00, and "/3" moves the standard change to 3:00. EST5 gives 300, and its daylight time
// is one hour ahead by default, so DaylightBias is -60. "<+0530>-5:30" has no daylight rule, so
// every date field stays 0.
TEST(TimeZoneInfo, BiasAndChangeDatesFromZoneData) {
    struct Case {
        const char* zone;
        int32_t bias, daylightBias;
        uint16_t dstMonth, dstWeek, dstHour, stdMonth, stdWeek, stdHour;
    } cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, 3, 5, 2, 10, 5, 3},
        {"EST5EDT,M3.2.0,M11.1.0", 300, -60, 3, 2, 2, 11, 1, 2},
        {"<+0530>-5:30", -330, 0, 0, 0, 0, 0, 0, 0},
        {"UTC0", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TimeZoneInformation tz;
        ASSERT_TRUE(TimeZoneInfoForZone(c.zone, 2026, tz)) << c.zone;
        EXPECT_EQ(tz.Bias, c.bias) << c.zone;
        EXPECT_EQ(tz.DaylightBias, c.daylightBias) << c.zone;
        EXPECT_EQ(tz.DaylightDate.wMonth, c.dstMonth) << c.zone;
        EXPECT_EQ(tz.DaylightDate.wDay, c.dstWeek) << c.zone;
        EXPECT_EQ(tz.DaylightDate.wHour, c.dstHour) << c.zone;
        EXPECT_EQ(tz.StandardDate.wMonth, c.stdMonth) << c.zone;
        EXPECT_EQ(tz.StandardDate.wDay, c.stdWeek) << c.zone;
        EXPECT_EQ(tz.StandardDate.wHour, c.stdHour) << c.zone;
    }
    TimeZoneInformation tz;
    // Names not found in the zone database fail, and so does a relative path that climbs out of
    // it.
    EXPECT_FALSE(TimeZoneInfoForZone("No/Such_Zone", 2026, tz));
    EXPECT_FALSE(TimeZoneInfoForZone("../../etc/passwd", 2026, tz));
}

TEST(TimeZoneInfo, ZoneDatabaseFilesGiveTheirCurrentRule) {
    // Machines without a zone database skip this test.
    if (ListSystemTimeZones().empty()) GTEST_SKIP() << "no zone database on this machine";
    TimeZoneInformation tz;
    ASSERT_TRUE(TimeZoneInfoForZone("Asia/Kolkata", 2026, tz));
    EXPECT_EQ(tz.Bias, -330);
    ASSERT_TRUE(TimeZoneInfoForZone("America/New_York", 2026, tz));
    EXPECT_EQ(tz.Bias, 300);
    EXPECT_EQ(tz.DaylightBias, -60);
    EXPECT_EQ(tz.StandardDate.wMonth, 11);
    std::vector<std::string> zones = ListSystemTimeZones();
    EXPECT_NE(std::find(zones.begin(), zones.end(), "Europe/Berlin"), zones.end());

    // With TZ set, the current zone is read from Berlin's data. Bias is the standard offset, so it
    // is -60 in any season.
    setenv("TZ", "Europe/Berlin", 1);
    EXPECT_EQ(CurrentTimeZoneInformation().Bias, -60);
    unsetenv("TZ");
}
