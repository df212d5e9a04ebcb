#include "player/foundation/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "player/foundation/system_clock.h"
#include "player/foundation/tests/test_folder.h"

namespace {

// Runs a test in a fixed zone five hours behind UTC, without daylight saving.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

SystemTimeRecord Record(uint16_t y, uint16_t mo, uint16_t d, uint16_t h, uint16_t mi, uint16_t s) {
  SystemTimeRecord r{};
  r.wYear = y;
  r.wMonth = mo;
  r.wDay = d;
  r.wHour = h;
  r.wMinute = mi;
  r.wSecond = s;
  return r;
}

// 2014-05-19 15:00:00 UTC.
const std::time_t kMay19At15Utc = 1400511600;

}  // namespace

TEST(DateTimeTest, EncodeAndDecodeDates) {
  struct Case {
    uint16_t y, m, d;
    double day;
  } cases[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {2000, 3, 1, 36586}, {1, 1, 1, -693593},
               {9999, 12, 31, 2958465}, {2014, 5, 19, 41778}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
    uint16_t y, m, d;
    DecodeDate(c.day >= 0 ? c.day + 0.75 : c.day, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  uint16_t y = 9, m = 9, d = 9;
  DecodeDate(-693594, y, m, d);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2012));
  EXPECT_FALSE(IsLeapYear(2013));
  // Every day of a leap-year cycle survives the round trip.
  for (double day = 36000; day < 38000; ++day) {
    DecodeDate(day, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), day);
  }
}

TEST(DateTimeTest, TimesTruncate) {
  uint16_t h, mi, s, ms;
  DecodeTime(0.75, h, mi, s, ms);
  EXPECT_EQ(h, 18);
  EXPECT_EQ(mi, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(ms, 0);
  DecodeTime(36000 / 86400.0 - 0.5 / 86400000.0, h, mi, s, ms);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(mi, 59);
  EXPECT_EQ(s, 59);
  EXPECT_EQ(ms, 999);
  TTimeStamp stamp = DateTimeToTimeStamp(EncodeDate(2000, 2, 29) + EncodeTime(12, 34, 56, 789));
  EXPECT_EQ(stamp.Date, 36585 + 693594);
  EXPECT_EQ(stamp.Time, 45296789);
  // Whole milliseconds survive being added to a date.
  for (uint16_t second = 0; second < 60; ++second) {
    DecodeTime(EncodeDate(2014, 5, 19) + EncodeTime(10, 0, second, 0), h, mi, s, ms);
    ASSERT_EQ(s, second);
    ASSERT_EQ(ms, 0);
  }
}

TEST(DateTimeTest, WeekDays) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2014, 5, 19)), 2);  // Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(2014, 5, 18)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2014, 5, 24)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
  SystemTimeRecord r{};
  DateTimeToSystemTime(EncodeDate(2014, 5, 19) + EncodeTime(7, 8, 9, 10), r);
  EXPECT_EQ(r.wYear, 2014);
  EXPECT_EQ(r.wMonth, 5);
  EXPECT_EQ(r.wDay, 19);
  EXPECT_EQ(r.wDayOfWeek, 2);
  EXPECT_EQ(r.wHour, 7);
  EXPECT_EQ(r.wMinute, 8);
  EXPECT_EQ(r.wSecond, 9);
  EXPECT_EQ(r.wMilliseconds, 10);
}

TEST(DateTimeTest, MakeTimeUtcLeavesTheZoneAlone) {
  ZoneGuard zone("TTT+5");
  std::tm t{};
  t.tm_year = 114;
  t.tm_mon = 4;
  t.tm_mday = 19;
  t.tm_hour = 15;
  EXPECT_EQ(MakeTimeUtc(t), kMay19At15Utc);
  EXPECT_STREQ(std::getenv("TZ"), "TTT+5");
}

TEST(DateTimeTest, NowIsLocalTimeOfTheInjectedClock) {
  TestFolder folder;
  ZoneGuard zone("TTT+5");
  auto clock = std::make_shared<ManualClockSource>(kMay19At15Utc * 1000000LL, 0);
  Hardware::Instance().SetClock(clock);
  clock->Advance(250000);  // frame clock: 15 ticks = 250 ms
  TDateTime now = Now();
  EXPECT_NEAR(now, EncodeDate(2014, 5, 19) + EncodeTime(10, 0, 0, 250), 1e-9);
  // Today's date in whole days and the time of day, which add up to Now.
  EXPECT_EQ(Date(), EncodeDate(2014, 5, 19));
  EXPECT_NEAR(Time(), EncodeTime(10, 0, 0, 250), 1e-9);
  EXPECT_NEAR(Date() + Time(), now, 1e-9);
  SystemTimeRecord r{};
  r.wMilliseconds = 77;
  GetLocalSystemTime(r);
  EXPECT_EQ(r.wHour, 10);
  EXPECT_EQ(r.wDayOfWeek, 1);  // Monday, counted from Sunday = 0
  EXPECT_EQ(r.wMilliseconds, 77);
}

class SystemClockTest : public testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<ManualClockSource>(kMay19At15Utc * 1000000LL, 0);
    Hardware::Instance().SetClock(clock_);
    rtc_ = std::make_shared<PcRealTimeClock>(clock_);
    setter_ = std::make_shared<PcSystemClockSetter>();
    Hardware::Instance().SetRtc(rtc_);
    Hardware::Instance().SetClockSetter(setter_);
  }
  TestFolder folder_;
  ZoneGuard zone_{"TTT+5"};
  std::shared_ptr<ManualClockSource> clock_;
  std::shared_ptr<PcRealTimeClock> rtc_;
  std::shared_ptr<PcSystemClockSetter> setter_;
};

TEST_F(SystemClockTest, FailedRtcReadLeavesTheClockAlone) {
  rtc_->SetFailing(true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(LoadSystemClockFromRtc(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot GET RTC TIME\n");
  EXPECT_TRUE(setter_->Recorded().empty());
}

// The clock command carries UTC, the link's clock message the local time;
// both leave UTC in the RTC, which start-up reads back as UTC.
TEST_F(SystemClockTest, TheRtcKeepsUtcWhicheverSetterWroteIt) {
  testing::internal::CaptureStdout();
  SetSystemClock(Record(2014, 5, 19, 15, 0, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Set System Time...2014/05/19  15:00:00\n");
  std::tm rtc{};
  ASSERT_TRUE(ReadRtc(rtc));
  EXPECT_EQ(rtc.tm_hour, 15);
  SetSystemClockQuiet(Record(2014, 5, 19, 10, 0, 0));  // 10:00 five hours behind UTC
  ASSERT_TRUE(ReadRtc(rtc));
  EXPECT_EQ(rtc.tm_hour, 15);
  EXPECT_EQ(rtc.tm_mday, 19);
  EXPECT_EQ(LoadSystemClockFromRtc(), 0);
  std::vector<std::time_t> set = setter_->Recorded();
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set[0], kMay19At15Utc);
  EXPECT_EQ(set[1], kMay19At15Utc);
  EXPECT_EQ(set[2], kMay19At15Utc);
}

// The clock command's record: the date the operator chose, with the time of
// day the PC's UTC time has in the sign's zone, as a UTC record.
TEST_F(SystemClockTest, ClockRecordsGiveTheChosenDateAndTheZonesTimeOfDay) {
  const TDateTime may19 = EncodeDate(2014, 5, 19), may20 = EncodeDate(2014, 5, 20);
  struct Case {
    const char* what;
    TDateTime utc, day;
    ClockZone zone;
    int year, month, dayOfMonth, hour, minute, second;
  } cases[] = {
      // 22:30 UTC is 04:00 of the next day at +5:30, the date chosen there.
      {"+5:30 after UTC midnight", may19 + EncodeTime(22, 30, 0, 0), may20, {true, -330}, 2014, 5, 19, 22, 30, 0},
      // 02:00 UTC is 21:00 of the day before at -5.
      {"-5 before UTC midnight", may20 + EncodeTime(2, 0, 0, 0), may19, {true, 300}, 2014, 5, 20, 2, 0, 0},
      // The process's own zone (five hours behind UTC here).
      {"own zone", may20 + EncodeTime(2, 0, 0, 0), may19, {false, 0}, 2014, 5, 20, 2, 0, 0},
      // Another date: the time of day is kept, the date is the chosen one.
      {"other date", may19 + EncodeTime(15, 0, 0, 0), EncodeDate(2030, 7, 4), {true, -330}, 2030, 7, 4, 15, 0, 0},
      {"zone of UTC", may19 + EncodeTime(15, 0, 7, 0), may19, {true, 0}, 2014, 5, 19, 15, 0, 7},
  };
  for (const Case& c : cases) {
    SystemTimeRecord r{};
    ASSERT_TRUE(SignClockRecord(c.utc, c.day, c.zone, r)) << c.what;
    EXPECT_EQ(r.wYear, c.year) << c.what;
    EXPECT_EQ(r.wMonth, c.month) << c.what;
    EXPECT_EQ(r.wDay, c.dayOfMonth) << c.what;
    EXPECT_EQ(r.wHour, c.hour) << c.what;
    EXPECT_EQ(r.wMinute, c.minute) << c.what;
    EXPECT_EQ(r.wSecond, c.second) << c.what;
  }
  // Values from a damaged record set nothing.
  SystemTimeRecord r{};
  for (double bad : {std::nan(""), 1e300, -1e7})
    EXPECT_FALSE(SignClockRecord(bad, may19, {true, 0}, r) || SignClockRecord(may19, bad, {true, 0}, r)) << bad;
  // Today in a zone, from the local time of the process's zone: 21:00 here
  // is already the next day at +5:30.
  EXPECT_EQ(ZoneToday(may19 + EncodeTime(21, 0, 0, 0), {true, -330}), may20);
  EXPECT_EQ(ZoneToday(may19 + EncodeTime(21, 0, 0, 0), {false, 0}), may19);
  EXPECT_EQ(ZoneToday(may19 + EncodeTime(1, 0, 0, 0), {true, 600}), EncodeDate(2014, 5, 18));
}

TEST_F(SystemClockTest, TimeZoneFiles) {
  struct Case {
    int32_t bias;
    const char* zone;
  } cases[] = {{300, "TTT+5"}, {-330, "TTT-5:30"}, {0, "TTT+0"}, {-60, "TTT-1"}, {-30, "TTT-0:30"}, {570, "TTT+9:30"}};
  const SystemPaths& paths = Hardware::Instance().Paths();
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(SetTimeZone(c.bias), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("\nS=") + c.zone + " ");
    EXPECT_EQ(TestFolder::Read(paths.SystemFile(kTimeZoneFile)), c.zone);
    EXPECT_EQ(TestFolder::Read(paths.SystemFile(kSetTimeZoneFile)), std::string("TZ=") + c.zone);
  }
  EXPECT_EQ(paths.SystemFile(kTimeZoneFile), folder_.Path() + "/root/usr/etc/TZ");
  EXPECT_STREQ(std::getenv("TZ"), "TTT+5");  // the process's own zone is unchanged
}
