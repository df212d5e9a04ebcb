/*
 * Tests for BrightnessSettings. They check the size and leading bytes of a saved plan, and that
 * each default period's five slots run through the day. They also check the level texts and
 * 12-hour time texts, a round trip through a file, and how loading behaves on a cut stream or a
 * stream with a huge slot count. StartSec and EndSec turn a slot's times into seconds of the day,
 * so that one slot's end can be compared with the next slot's start.
 */
#include "schedule/brightness_schedule.h"

#include <gtest/gtest.h>
#include "model/tests/temp_folder.h"

#include <filesystem>

#include "base/file_util.h"
#include "schedule/tests/test_bytes.h"

namespace {
// A fixed date for every constructor, so the default slot dates asserted below are the same on
// every run.
const TDateTime kToday = EncodeDate(2024, 6, 15);

// Seconds since midnight; an end of 00:00:00 is the end of the day.
int StartSec(const BrightScheduleData& s) { return s.StartHour * 3600 + s.StartMinute * 60 + s.StartSecond; }
// EndSec maps an end of 00:00:00 to 86400. A slot such as 21:30 to 00:00 then ends at 86400 rather
// than 0, so the coverage check can reach the full day.
int EndSec(const BrightScheduleData& s) {
    int e = s.EndHour * 3600 + s.EndMinute * 60 + s.EndSecond;
    return e == 0 ? 86400 : e;
}
}  // namespace

TEST(BrightnessSettings, FreshStreamGoldenStart) {
    BrightnessSettings b(kToday);
    TMemoryStream ms;
    b.SaveToStream(ms);
    // 568 = 12 header bytes + 4 periods × (4-byte count + 5 slots × 27 bytes). Each slot is a used
    // byte, an int32 level, six time bytes and two 8-byte dates: 1 + 4 + 6 + 16 = 27.
    ASSERT_EQ(ms.Size(), 568);
    const std::vector<uint8_t>& v = ms.Bytes();
    Bytes head;
    // The three int32 values make up the 12-byte header; the 5 is period 1's slot count.
    head.i32(90).i32(100).i32(100).i32(5);
    // First slot of period 1: used, 60 %, 00:00:00 - 07:00:00, 2023-11-22 .. 2024-03-21.
    head.u8(1).i32(60).u8(0).u8(0).u8(0).u8(7).u8(0).u8(0);
    head.f64(EncodeDate(2023, 11, 22)).f64(EncodeDate(2024, 3, 21));
    // Only the prefix covered by head is compared; the rest of the 568 bytes is not pinned here.
    ASSERT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + head.get().size()), head.get());
}

TEST(BrightnessSettings, DefaultPeriodsRunThroughTheDayWithoutOverlap) {
    BrightnessSettings b(kToday);
    const int firstMonths[4] = {11, 3, 5, 8};
    const int lastMonths[4] = {3, 5, 8, 11};
    for (int p = 0; p < 4; ++p) {
        const BrightScheduleList& list = b.Periods[p];
        ASSERT_EQ(list.Count(), 5);
        // covered holds the previous slot's end in seconds, so each slot must start exactly where
        // the one before it ended.
        int covered = 0;
        for (int i = 0; i < list.Count(); ++i) {
            const BrightScheduleData& s = list.Items(i);
            // The summer period leaves 21:00 to 21:30 without a slot.
            if (p == 2 && i == 4) covered += 30 * 60;
            EXPECT_EQ(StartSec(s), covered) << "period " << p + 1 << " slot " << i;
            covered = EndSec(s);
            EXPECT_EQ(s.StartDate, EncodeDate(2023, firstMonths[p], 22));
            EXPECT_EQ(s.EndDate, EncodeDate(2024, lastMonths[p], 21));
            EXPECT_TRUE(s.GetUsed());
        }
        // The last slot of every period must end at midnight, which EndSec reports as 86400.
        EXPECT_EQ(covered, 86400);
        // In every default period the third slot is at full level.
        EXPECT_EQ(list.Items(2).Level, 100);
    }
}

TEST(BrightnessSettings, LevelTextsAndTwelveHourTimes) {
    struct Case {
        int level;
        const char* text;
    } cases[] = {{-2, "Schedule"}, {-1, "Auto"}, {0, "0%"}, {80, "80%"}, {200, "200%"}, {201, "N/A"}, {-3, "N/A"}};
    for (const Case& c : cases) EXPECT_EQ(FormatBrightnessLevel(c.level), c.text);

    BrightScheduleData s(kToday);
    s.SetStartTimeText("12:30:00");
    s.SetEndTimeText("00:30:00");
    // Hour 12 prints as "00 PM" and hour 0 as "00 AM": the hour is shown modulo 12, with no 12 put
    // in its place.
    EXPECT_EQ(s.FormatStartTime12h(), "00:30:00 PM");
    EXPECT_EQ(s.FormatEndTime12h(), "00:30:00 AM");
    // The 700 ms are dropped, and 13 h prints as 01 PM.
    s.SetStartTime(EncodeTime(13, 5, 6, 700));
    EXPECT_EQ(s.FormatStartTime12h(), "01:05:06 PM");
}

TEST(BrightnessSettings, TheDefaultSummerPlanLeavesHalfAnHourBeforeItsLastSlot) {
    const BrightnessSettings b(kToday);
    struct Slot {
        int sh, sm, eh, em, level;
    };
    const Slot summer[] = {{0, 0, 6, 0, 60}, {6, 0, 7, 30, 80}, {7, 30, 19, 0, 100}, {19, 0, 21, 0, 80}, {21, 30, 0, 0, 60}};
    ASSERT_EQ(b.Periods[2].Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const BrightScheduleData& d = b.Periods[2].Items(i);
        EXPECT_EQ(d.StartHour, summer[i].sh) << i;
        EXPECT_EQ(d.StartMinute, summer[i].sm) << i;
        EXPECT_EQ(d.EndHour, summer[i].eh) << i;
        EXPECT_EQ(d.EndMinute, summer[i].em) << i;
        EXPECT_EQ(d.Level, summer[i].level) << i;
    }
    // The other periods run on without a gap.
    for (int p : {0, 1, 3})
        for (int i = 1; i < 5; ++i) {
            // Each slot's start hour and minute must equal the previous slot's end hour and
            // minute.
            EXPECT_EQ(b.Periods[p].Items(i).StartHour, b.Periods[p].Items(i - 1).EndHour) << p << " " << i;
            EXPECT_EQ(b.Periods[p].Items(i).StartMinute, b.Periods[p].Items(i - 1).EndMinute) << p << " " << i;
        }
}

TEST(BrightnessSettings, RoundTripThroughFile) {
    TTempFolder folder;
    std::string path = folder.File("Bright.brs");
    BrightnessSettings b(kToday);
    // The changes touch both header levels, one slot level and one slot count (period 2 gets a
    // sixth slot), so the round trip covers each kind of field.
    b.SignLevel = -2;
    b.DefaultLevel = -1;
    b.Periods[3].Items(4).Level = 33;
    b.Periods[1].Add(BrightScheduleData(kToday));
    ASSERT_TRUE(b.SaveToFile(path));

    // loaded is built with a different date, so equality shows that every field came from the file
    // and none from the defaults.
    BrightnessSettings loaded(EncodeDate(2030, 1, 1));
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_TRUE(loaded == b);

    // A missing file leaves the settings as they are.
    BrightnessSettings untouched(kToday);
    // A missing file still returns true.
    EXPECT_TRUE(untouched.LoadFromFile(folder.File("missing.brs")));
    EXPECT_TRUE(untouched == BrightnessSettings(kToday));
}

TEST(BrightnessSettings, FileCutInsideThirdSlot) {
    BrightnessSettings custom(kToday);
    custom.DefaultLevel = 70;
    for (int i = 0; i < 5; ++i) custom.Periods[0].Items(i).Level = 11 + i;
    TMemoryStream full;
    custom.SaveToStream(full);
    // Header 12 bytes, count 4, two slots, then the used flag and 2 bytes
    // of the third slot's level.
    std::vector<uint8_t> cut(full.Bytes().begin(), full.Bytes().begin() + 12 + 4 + 2 * 27 + 3);
    TMemoryStream ms(cut);

    BrightnessSettings b(kToday);
    b.LoadFromStream(ms);
    // Everything read before the cut is kept: the header's default level, the first two levels and
    // the third slot's used flag. The unfinished level keeps its default, and the later slots and
    // periods stay as freshly built.
    EXPECT_EQ(b.DefaultLevel, 70);
    ASSERT_EQ(b.Periods[0].Count(), 5);
    EXPECT_EQ(b.Periods[0].Items(0).Level, 11);
    EXPECT_EQ(b.Periods[0].Items(1).Level, 12);
    EXPECT_EQ(b.Periods[0].Items(2).Used, 1);
    EXPECT_EQ(b.Periods[0].Items(2).Level, 100);  // cut inside: default kept
    EXPECT_TRUE(b.Periods[0].Items(3) == BrightScheduleData(kToday));
    EXPECT_TRUE(b.Periods[0].Items(4) == BrightScheduleData(kToday));
    BrightnessSettings fresh(kToday);
    for (int p = 1; p < 4; ++p) EXPECT_TRUE(b.Periods[p] == fresh.Periods[p]);
}

TEST(BrightnessSettings, HugeCountDoesNotCreateHugeList) {
    Bytes bytes;
    // The count claims 0x7FFFFFFF slots, but no slot data follows it.
    bytes.i32(90).i32(100).i32(100).i32(0x7FFFFFFF);
    TMemoryStream ms(bytes.get());
    BrightnessSettings b(kToday);
    b.LoadFromStream(ms);
    // Loading must not grow the list past 32 slots, whatever count the stream claims.
    EXPECT_LE(b.Periods[0].Count(), 32);
}
