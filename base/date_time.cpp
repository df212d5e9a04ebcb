/*
 * Converts between calendar dates, clock times and the day-count double TDateTime, and formats a
 * TDateTime as text. Every decoder first rounds the value to whole milliseconds with ToMs and then
 * splits it with FloorDiv, so the date, the time, the weekday and DateOf/TimeOf agree on which day
 * a value falls in, even before the epoch. The encoders check their fields, count days from
 * 0001-01-01 with DaysFromCivil and then shift by kEpochDays. Now and UnixToLocalDateTime go
 * through the C library's local time and then DateTimeFromTm.
 */
#include "base/date_time.h"

#include <chrono>
#include <cmath>

#include "base/exceptions.h"
#include "base/text.h"

namespace {
constexpr int64_t kMsPerDay = 86400000;
// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int64_t kEpochDays = 693593;

// Counts the whole years before y by the Gregorian leap rules, then adds the month's offset and
// the day. Example 2000-03-01: 1999*365 + 499 - 19 + 4 = 730119, plus 59 for January and February
// gives 730178, plus 1 for leap 2000 gives 730179; less kEpochDays that is 36586. The fields are
// not checked here; TryEncodeDate checks them.
int64_t DaysFromCivil(int y, int m, int d) {
    // Days since 0001-01-01 (day 0).
    int64_t yy = y - 1;
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    days += kBefore[m - 1] + d - 1;
    if (m > 2 && IsLeapYear(y)) days += 1;
    return days;
}

// Milliseconds since the epoch, rounded as the class library rounds.
int64_t ToMs(TDateTime dt) { return static_cast<int64_t>(std::llround(dt * kMsPerDay)); }

// Division that rounds toward minus infinity, so -1 ms / kMsPerDay gives day -1 (1899-12-29), not
// the 0 that C++ truncation gives.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    out = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDays);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // A fraction of a day: 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, minute, second, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

DateParts DecodeDate(TDateTime dt) {
    // The value is rounded to milliseconds first and then floored, so -0.25 decodes as 1899-12-29.
    int64_t days = FloorDiv(ToMs(dt), kMsPerDay) + kEpochDays;  // since 0001-01-01
    DateParts p;
    // Civil-from-days on a 400-year cycle.
    int64_t n400 = FloorDiv(days, 146097);
    int64_t r = days - n400 * 146097;
    int64_t n100 = r / 36524;
    // The last day of a 400-year cycle (day 146096, a 31 December) would give n100 = 4, but it
    // belongs to the fourth century.
    if (n100 == 4) n100 = 3;
    r -= n100 * 36524;
    int64_t n4 = r / 1461;
    r -= n4 * 1461;
    int64_t n1 = r / 365;
    // In the same way, the 366th day of a leap year gives n1 = 4. Example days = 1460: n4 = 0, n1
    // is clipped to 3 and r = 365, so the year is 4 and the month loop ends on December 31.
    if (n1 == 4) n1 = 3;
    r -= n1 * 365;
    p.year = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    int month = 1;
    // r is now the zero-based day of the year; month lengths of p.year are taken off until r falls
    // inside one month.
    while (r >= DaysInMonth(p.year, month)) {
        r -= DaysInMonth(p.year, month);
        ++month;
    }
    p.month = month;
    p.day = static_cast<int>(r) + 1;
    return p;
}

TimeParts DecodeTime(TDateTime dt) {
    int64_t ms = ToMs(dt);
    // The time within the day, in [0, 86400000), also for values before the epoch. Because
    // rounding comes first, 0.999999999 becomes the next midnight, which matches DecodeDate.
    int64_t inDay = ms - FloorDiv(ms, kMsPerDay) * kMsPerDay;
    TimeParts t;
    t.hour = static_cast<int>(inDay / 3600000);
    t.minute = static_cast<int>(inDay / 60000 % 60);
    t.second = static_cast<int>(inDay / 1000 % 60);
    t.msec = static_cast<int>(inDay % 1000);
    return t;
}

int DayOfWeek(TDateTime dt) {
    // Day 0 gives (0 + 6) % 7 + 1 = 7 and day -1 gives 6, a Friday.
    int64_t days = FloorDiv(ToMs(dt), kMsPerDay);
    // 1899-12-30 was a Saturday (7).
    int64_t w = (days + 6) % 7;
    // C++ % keeps the sign of the dividend, so day -7 gives -1 here, which is lifted to 6.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

TDateTime DateOf(TDateTime dt) { return static_cast<double>(FloorDiv(ToMs(dt), kMsPerDay)); }

TDateTime TimeOf(TDateTime dt) {
    int64_t ms = ToMs(dt);
    return static_cast<double>(ms - FloorDiv(ms, kMsPerDay) * kMsPerDay) / kMsPerDay;
}

TDateTime IncMonth(TDateTime dt, int months) {
    DateParts p = DecodeDate(dt);
    // Months are counted from year 0, month 0, so the carry into the year is a plain division:
    // 2024-01-31 plus 1 gives 24289, that is year 2024, month 2, and the day is clipped to 29.
    // EncodeDate throws EConvertError when the year leaves 1..9999.
    int total = p.year * 12 + (p.month - 1) + months;
    int year = total / 12;
    int month = total % 12 + 1;
    int day = p.day;
    if (day > DaysInMonth(year, month)) day = DaysInMonth(year, month);
    return EncodeDate(year, month, day) + TimeOf(dt);
}

TDateTime DateTimeFromTm(const std::tm& t, int msec) {
    // tm counts years from 1900 and months from 0; % 60 folds a leap second of 60 to 0. Fields out
    // of range throw through EncodeDate or EncodeTime.
    return EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) + EncodeTime(t.tm_hour, t.tm_min, t.tm_sec % 60, msec);
}

TDateTime UnixToLocalDateTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return DateTimeFromTm(local);
}

TDateTime Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    // A clock before 1970 gives a negative count, and its remainder is negative too, so it is
    // taken as 0.
    return DateTimeFromTm(local, ms < 0 ? 0 : ms);
}

TDateTime Today() { return DateOf(Now()); }

std::string FormatDateTime(const std::string& format, TDateTime dt) {
    DateParts d = DecodeDate(dt);
    TimeParts t = DecodeTime(dt);
    std::string out;
    size_t i = 0;
    // The length of the run of letter c from i in either case, so "YYyy" counts as four.
    auto count = [&](char c) {
        size_t n = 0;
        while (i + n < format.size() && (format[i + n] == c || format[i + n] == c - 32 || format[i + n] == c + 32)) ++n;
        return n;
    };
    // Decided once for the whole format: an am/pm in either of these two spellings makes every h a
    // 12-hour value.
    bool ampm = format.find("am/pm") != std::string::npos || format.find("AM/PM") != std::string::npos;
    while (i < format.size()) {
        char c = format[i];
        char lc = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
        // format.
        if (c == '"' || c == '\'') {
            size_t end = format.find(c, i + 1);
            if (end == std::string::npos) end = format.size();
            out += format.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (StartsText("am/pm", format.substr(i))) {
            out += t.hour < 12 ? "am" : "pm";
            // When the marker begins with 'A', the two letters just added are replaced by AM or
            // PM. Example "hh:nn am/pm" at 13:05 gives "01:05 pm".
            if (format[i] == 'A') out = out.substr(0, out.size() - 2) + (t.hour < 12 ? "AM" : "PM");
            i += 5;
            continue;
        }
        size_t n;
        switch (lc) {
            case 'y':
                n = count('y');
                // One or two y give the year mod 100; three or more give the full year in four
                // digits.
                out += n <= 2 ? Format("%02d", d.year % 100) : Format("%04d", d.year);
                i += n;
                break;
            case 'm':
                n = count('m');
                // m is always the month; minutes are n.
                out += n >= 2 ? Format("%02d", d.month) : Format("%d", d.month);
                i += n;
                break;
            case 'd':
                n = count('d');
                out += n >= 2 ? Format("%02d", d.day) : Format("%d", d.day);
                i += n;
                break;
            case 'h': {
                n = count('h');
                int h = t.hour;
                if (ampm) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                out += n >= 2 ? Format("%02d", h) : Format("%d", h);
                i += n;
                break;
            }
            case 'n':
                n = count('n');
                out += n >= 2 ? Format("%02d", t.minute) : Format("%d", t.minute);
                i += n;
                break;
            case 's':
                n = count('s');
                out += n >= 2 ? Format("%02d", t.second) : Format("%d", t.second);
                i += n;
                break;
            case 'z':
                n = count('z');
                out += n >= 3 ? Format("%03d", t.msec) : Format("%d", t.msec);
                i += n;
                break;
            default:
                out += c;
                ++i;
        }
    }
    return out;
}
