/*
 * Checks that dates encode as day numbers counted from 1899-12-30 and decode back to their parts,
 * and checks time of day, weekday numbering, month arithmetic and format patterns.
 */
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "base/exceptions.h"

TEST(DateTime, WindowsDayNumbers) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1980, 1, 1), 29221.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
    EXPECT_EQ(EncodeDate(2000, 3, 1), 36586.0);
    DateParts d = DecodeDate(2958465.0);
    EXPECT_EQ(d.year, 9999);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 31);
    // DecodeDate ignores the 0.75 day fraction, so the evening of 29 February still decodes to
    // that day.
    d = DecodeDate(EncodeDate(2024, 2, 29) + 0.75);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    // 2023 is not a leap year, so 29 February is refused.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

TEST(DateTime, TimeOfDayAndWeekday) {
    TDateTime t = EncodeDate(2026, 12, 13) + EncodeTime(23, 59, 59, 999);
    TimeParts p = DecodeTime(t);
    EXPECT_EQ(p.hour, 23);
    EXPECT_EQ(p.minute, 59);
    EXPECT_EQ(p.second, 59);
    EXPECT_EQ(p.msec, 999);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);  // a Sunday
    EXPECT_EQ(DayOfWeek(0.0), 7);                       // 1899-12-30, a Saturday
    // 31 January plus one month is clamped to the last day of February 2024, the 29th.
    EXPECT_EQ(DecodeDate(IncMonth(EncodeDate(2024, 1, 31), 1)).day, 29);
    EXPECT_EQ(DecodeDate(IncMonth(EncodeDate(2025, 12, 13), 12)).year, 2026);
}

TEST(DateTime, Formatting) {
    TDateTime t = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 3);
    EXPECT_EQ(FormatDateTime("yyyy.mm.dd hh:nn:ss", t), "2026.03.07 09:05:03");
    EXPECT_EQ(FormatDateTime("yyyymmdd", t), "20260307");
    EXPECT_EQ(FormatDateTime("mm.dd.yyyy", t), "03.07.2026");
    // A single h gives the hour without a leading zero, and am/pm switches to a 12-hour clock, so
    // 13:04 shows as 1:04.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(13, 4, 0)), "1:04 pm");
}
