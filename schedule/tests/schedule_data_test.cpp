/*
 * Tests for Scheduledata defaults, time texts, weekday masks, trigger values and texts, and
 * display names for files, token lists and sequences. They also cover ScheduleList copying and
 * deleting by weekday or date, moving entries, assigning and removing. The expected values record
 * edge cases: hours of 24, a parse that fails partway, an empty weekday mask, and stored name
 * lengths that run past the text.
 */
#include "schedule/schedule_data.h"

#include <gtest/gtest.h>

#include "schedule/sequence.h"
#include "schedule/tests/test_bytes.h"

TEST(Scheduledata, NewEntryHasTheDefaults) {
    // The half-day fraction is dropped from StartDate. The end is one year later, and 2025 has no
    // 29 February, so it becomes 28 February.
    Scheduledata e(EncodeDate(2024, 2, 29) + 0.5);
    EXPECT_EQ(e.StartDate, EncodeDate(2024, 2, 29));
    EXPECT_EQ(e.EndDate, EncodeDate(2025, 2, 28));
    EXPECT_EQ(e.Weekdays, 127);
    EXPECT_EQ(e.FormatStartTime(), "00:00:00");
    EXPECT_EQ(e.FormatEndTime(), "23:59:59");
    EXPECT_EQ(e.Continuous, 0);
    EXPECT_EQ(e.TriggerKind, 0);
    EXPECT_EQ(e.FormatTrigger(), "");
    // Dates print as month.day.year.
    EXPECT_EQ(e.FormatStartDate(), "02.29.2024");
}

TEST(Scheduledata, TimeTexts) {
    Scheduledata e(EncodeDate(2024, 1, 1));
    // An end hour of 24 clamps to 23:59:59, but a start text keeps hour 24 as given.
    e.SetEndTimeText("24:10:10");
    EXPECT_EQ(e.FormatEndTime(), "23:59:59");
    e.SetStartTimeText("24:10:10");
    EXPECT_EQ(e.StartHour, 24);

    e.SetStartTimeText("08:30:15");
    EXPECT_EQ(e.StartHour, 8);
    EXPECT_EQ(e.StartMinute, 30);
    EXPECT_EQ(e.StartSecond, 15);
    // A bad pair stops the parse; the fields before it keep their new values.
    EXPECT_THROW(e.SetStartTimeText("09:xx:00"), EConvertError);
    EXPECT_EQ(e.StartHour, 9);
    EXPECT_EQ(e.StartMinute, 30);
    EXPECT_THROW(e.SetStartTimeText("09"), EConvertError);
    EXPECT_THROW(e.SetStartTimeText("-1:00:00"), EConvertError);

    e.SetEndTime(EncodeTime(17, 45, 30, 999));
    EXPECT_EQ(e.FormatEndTime(), "17:45:30");
}

TEST(Scheduledata, Weekdays) {
    Scheduledata e(EncodeDate(2024, 1, 1));
    struct Case {
        uint8_t mask;
        int day;
    } cases[] = {{0, 1}, {1, 1}, {127, 7}, {2, 2}, {0x24, 6}};
    for (const Case& c : cases) {
        e.Weekdays = c.mask;
        EXPECT_EQ(e.GetWeekday(), c.day) << int(c.mask);
    }
    e.SetWeekday(3);
    // SetWeekday(3) sets only bit 2 (value 4) and widens the dates to 1999 through 3999. Day 8 has
    // no bit, so its mask is 0.
    EXPECT_EQ(e.Weekdays, 4);
    EXPECT_EQ(e.StartDate, EncodeDate(1999, 1, 1));
    EXPECT_EQ(e.EndDate, EncodeDate(3999, 1, 1));
    EXPECT_EQ(e.GetWeekdayMark(3), "X");
    EXPECT_EQ(e.GetWeekdayMark(2), "");
    e.SetWeekday(8);
    EXPECT_EQ(e.Weekdays, 0);
}

TEST(Scheduledata, Triggers) {
    Scheduledata e(EncodeDate(2024, 1, 1));
    e.SetTriggerBetween(60, 80);
    // The lower bound goes in the upper 16 bits and the upper bound in the lower 16 bits.
    EXPECT_EQ(static_cast<uint32_t>(e.TriggerValue), (60u << 16) | 80u);
    EXPECT_EQ(e.FormatTrigger(), "60F<T<80F");
    e.SetTriggerBetween(0, 65535);
    EXPECT_EQ(e.FormatTrigger(), "0F<T<65535F");
    // Both bounds must lie within 0 to 65535.
    EXPECT_THROW(e.SetTriggerBetween(-1, 10), EConvertError);
    EXPECT_THROW(e.SetTriggerBetween(10, 65536), EConvertError);
    e.TriggerKind = kTriggerAbove;
    e.TriggerValue = 95;
    EXPECT_EQ(e.FormatTrigger(), "T>95F");
    e.TriggerKind = kTriggerBelow;
    e.TriggerValue = -5;
    EXPECT_EQ(e.FormatTrigger(), "T<-5F");
}

TEST(Scheduledata, DisplayNames) {
    Scheduledata e(EncodeDate(2024, 1, 1));
    e.Name = "C:\\Messages\\Hello.S8H";
    // A file path shows as its file name. "~~~TOKE2" texts show "[T]" with the stored name, or
    // "..." for a zero length; a "~~~TOKEN" text shows "[T] ...". Sequences show "[G]".
    EXPECT_EQ(e.GetDisplayName(), "Hello.S8H");
    e.Name = Bytes().text("~~~TOKE2").i32(0).str();
    EXPECT_EQ(e.GetDisplayName(), "[T] ...");
    e.Name = Bytes().text("~~~TOKE2").text32("Prices").str();
    EXPECT_EQ(e.GetDisplayName(), "[T] Prices");
    e.Name = Bytes().text("~~~TOKEN").text32("Old").str();
    EXPECT_EQ(e.GetDisplayName(), "[T] ...");
    TSequence seq;
    seq.Name = "Morning";
    e.Name = seq.SaveToString();
    EXPECT_EQ(e.GetDisplayName(), "[G] Morning");
    // A stored length running past the text does not read beyond it.
    e.Name = Bytes().text("~~~SEQ~~").i32(1000).text("ab").str();
    EXPECT_EQ(e.GetDisplayName(), "[G] ...");
}

namespace {
// SetWeekday is called only for a non-zero day, because it also changes the entry's dates.
std::unique_ptr<Scheduledata> Named(const std::string& name, int weekday) {
    auto e = std::make_unique<Scheduledata>(EncodeDate(2024, 1, 1));
    e->Name = name;
    if (weekday) e->SetWeekday(weekday);
    return e;
}
}  // namespace

TEST(ScheduleList, WeekdayEditingCycle) {
    ScheduleList all;
    all.Add(Named("mon1", 1));
    all.Add(Named("tue", 2));
    all.Add(Named("mon2", 1));
    // Two entries on one day with overlapping windows are both kept.
    ScheduleList work;
    all.CopyWeekday(work, 1);
    ASSERT_EQ(work.Count(), 2);
    EXPECT_EQ(work.Items(0).Name, "mon1");
    EXPECT_EQ(work.Items(1).Name, "mon2");
    // CopyWeekday copies the matching entries in order; they are not shared with the source list.
    EXPECT_NE(&work.Items(0), &all.Items(0));

    work.Add(Named("", 1));
    work.Add(Named("mon3", 1));
    all.DeleteWeekday(1);
    ASSERT_EQ(all.Count(), 1);
    // Before the move, all holds one entry and work holds four. The move empties work but leaves
    // all with four, one fewer than the five together.
    all.MoveFrom(work);
    EXPECT_EQ(work.Count(), 0);
    ASSERT_EQ(all.Count(), 4);
    EXPECT_EQ(all.Items(0).Name, "tue");
    EXPECT_EQ(all.Items(3).Name, "mon3");
    EXPECT_THROW(all.Items(4), EListError);
    EXPECT_THROW(all.Items(-1), EListError);
}

TEST(ScheduleList, DatesAndAssign) {
    ScheduleList all;
    auto a = Named("a", 0);
    a->StartDate = EncodeDate(2024, 3, 1);
    a->EndDate = EncodeDate(2024, 3, 9);
    all.Add(std::move(a));
    auto b = Named("b", 0);
    b->SetDate(EncodeDate(2024, 3, 2));
    all.Add(std::move(b));
    ScheduleList day;
    // Entry a spans 1 to 9 March and is copied for 1 March with its EndDate cut to that day.
    all.CopyDate(day, EncodeDate(2024, 3, 1));
    ASSERT_EQ(day.Count(), 1);
    EXPECT_EQ(day.Items(0).EndDate, EncodeDate(2024, 3, 1));
    all.DeleteDate(EncodeDate(2024, 3, 2));
    EXPECT_EQ(all.Count(), 1);

    ScheduleList copy;
    copy.Add(Named("old", 0));
    // Assign replaces the old entry, so the two lists compare equal.
    copy.Assign(all);
    EXPECT_TRUE(copy == all);
    copy.Insert(0, Named("first", 0));
    EXPECT_EQ(copy.Items(0).Name, "first");
    // Remove takes the entry's address, and removing the inserted first entry brings back
    // equality.
    copy.Remove(&copy.Items(0));
    EXPECT_TRUE(copy == all);
}
