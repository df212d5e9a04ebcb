#pragma once
// DOS date-time stamps of files, as the transfer records carry them: date in
// the high 16 bits (years since 1980, month, day), time in the low 16 bits
// (hour, minute, seconds / 2), local time.
#include <cstdint>
#include <ctime>
#include <string>

int32_t UnixToDosStamp(std::time_t t);
// -1 for a stamp that names no valid date and time.
std::time_t DosStampToUnix(int32_t stamp);
// The file's modification time as a stamp; 0 when it cannot be read.
int32_t GetFileStamp(const std::string& path);
// Sets the file's modification time; nothing when it cannot be set or the
// stamp is invalid.
void SetFileStamp(const std::string& path, int32_t stamp);
