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

// A stamp tells versions of a file apart only to two seconds. The versions
// this program sent are noted (at the send, to the nanosecond of their
// modification time, and their size); a file whose present version is
// another than the one last sent, under the same stamp, cannot be judged
// by its stamp, and is sent again.
void NoteFileSent(const std::string& path);
bool StampHidesChange(const std::string& path);
