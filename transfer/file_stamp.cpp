/*
 * Converts between Unix times and packed DOS date-time stamps in local time, and reads or sets a
 * file's modification time as such a stamp after finding the file by FindFileNoCase.
 */
#include "transfer/file_stamp.h"

#include <sys/stat.h>
#include <utime.h>


#include "base/file_util.h"

int32_t UnixToDosStamp(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    // Years before 1980 cannot be packed and become day 1 of month 1 of year field 0 (1980-01-01
    // 00:00); later years clamp to 2107, the top of the seven-bit field.
    if (year < 1980) return static_cast<int32_t>((1u << 21) | (1u << 16));  // 1980-01-01 00:00
    if (year > 2107) year = 2107;
    uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(tm.tm_mon + 1) << 5) |
                    static_cast<uint32_t>(tm.tm_mday);
    uint32_t time = (static_cast<uint32_t>(tm.tm_hour) << 11) | (static_cast<uint32_t>(tm.tm_min) << 5) |
                    static_cast<uint32_t>(tm.tm_sec / 2);
    return static_cast<int32_t>((date << 16) | time);
}

std::time_t DosStampToUnix(int32_t stamp) {
    uint32_t v = static_cast<uint32_t>(stamp);
    uint32_t date = v >> 16, time = v & 0xFFFF;
    int month = static_cast<int>((date >> 5) & 15), day = static_cast<int>(date & 31);
    int hour = static_cast<int>(time >> 11), minute = static_cast<int>((time >> 5) & 63);
    int second = static_cast<int>(time & 31) * 2;
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return -1;
    std::tm tm{};
    // The field counts years from 1980, tm_year from 1900, hence +80.
    tm.tm_year = static_cast<int>(date >> 9) + 80;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime decide whether daylight saving applies.
    tm.tm_isdst = -1;
    return ::mktime(&tm);
}

int32_t GetFileStamp(const std::string& path) {
    std::string found = FindFileNoCase(path);
    struct stat st{};
    if (found.empty() || ::stat(found.c_str(), &st) != 0) return 0;
    return UnixToDosStamp(st.st_mtime);
}

void SetFileStamp(const std::string& path, int32_t stamp) {
    std::time_t t = DosStampToUnix(stamp);
    std::string found = FindFileNoCase(path);
    if (t == static_cast<std::time_t>(-1) || found.empty()) return;
    utimbuf times{t, t};
    ::utime(found.c_str(), &times);
}
