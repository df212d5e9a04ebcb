#pragma once
// What this PC sent to each sign, kept beside the program's settings
// ("SentFiles.ini" in the program folder), so that a later run, another
// program of the folder or a fresh engine knows whether a sign holds a
// file's present content. A sign answers a file's stamp and size only, and
// a stamp tells versions apart only to two seconds (a file can also be set
// back to an older one): whether the sign has a file is decided by the
// content this PC sent it, never by size and stamp alone.
#include <cstdint>
#include <string>

class TDataTransfer;

// The content of a file as it was sent: its CRC-32, size and stamp, and
// the modification time (ns) it had when read.
struct TSentContent {
    bool valid = false;
    uint32_t crc = 0;
    int64_t size = 0;
    int32_t stamp = 0;
    int64_t modifiedNs = 0;
};

// Reads the file whole for its content; not valid when it cannot be read.
TSentContent ReadSentContent(const std::string& path);
// Whether the file still is the version that was read (same size and
// modification time to the nanosecond).
[[nodiscard]] bool StillTheSameFile(const std::string& path, const TSentContent& content);

// The sign an engine talks to, as the record names it: its link (address
// and port, telephone number or serial device) and the sign ID.
std::string SentFilesSignKey(const TDataTransfer& transfer);
// The record's file in a program folder.
std::string SentFilesPath(const std::string& programFolder);

// Notes that the sign now holds `content` under the name; false when the
// record could not be written (the file is then sent again next time).
[[nodiscard]] bool NoteSentFile(const std::string& programFolder, const std::string& sign, const std::string& remoteName,
                  const TSentContent& content);
// Whether the sign holds the present content of the local file: this PC
// sent it that content under the file's name, the sign answers the size
// and stamp it was sent with, and the local file's content is still the
// same. A file the record does not name is not held.
[[nodiscard]] bool SignHoldsFile(const std::string& programFolder, const std::string& sign, const std::string& localPath,
                   int32_t remoteStamp, int32_t remoteSize);
// The same for the engine's sign and program folder.
[[nodiscard]] bool SignHoldsFile(const TDataTransfer& transfer, const std::string& localPath, int32_t remoteStamp,
                   int32_t remoteSize);
