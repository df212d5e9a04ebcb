/*
 * Keeps a line log on disk that other programs may read between writes. AppendToLogFile opens the
 * file fresh for each entry. When the entry would bring the file to the limit, CutToTail first
 * rewrites the file with only its last kComposerLogTail bytes, and then the entry is appended at
 * the end. ReadComposerLog returns the whole file as text.
 */
#include "composer/settings/composer_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <algorithm>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"

namespace {

// Loops because write may take only part of the buffer; a zero or failing write stops with false.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Keeps the newest tail of the file: its last kComposerLogTail bytes from
// the first line start in them (all of them when there is none).
bool CutToTail(int fd, int64_t size) {
    // Example: a 3000-byte file with a 500-byte tail reads bytes 2500..2999.
    const int64_t keep = std::min<int64_t>(size, kComposerLogTail);
    std::string tail(static_cast<size_t>(keep), '\0');
    if (::pread(fd, tail.data(), tail.size(), static_cast<off_t>(size - keep)) != static_cast<ssize_t>(keep))
        return false;
    const size_t lineStart = tail.find('\n');
    // The bytes before the first '\n' are dropped, since they are probably the end of a cut line.
    // If '\n' is the last byte, the tail is kept whole.
    if (lineStart != std::string::npos && lineStart + 1 < tail.size()) tail.erase(0, lineStart + 1);
    // A tail that does not end a line gets CR LF so that the next entry starts on a line of its
    // own.
    if (!tail.empty() && tail.back() != '\n') tail += "\r\n";
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return false;
    return WriteAll(fd, tail.data(), tail.size());
}

}  // namespace

bool AppendToLogFile(const std::string& path, const std::string& text, int64_t limit) {
    int fd = -1;
    // Up to five open attempts, which may be needed while another program holds the file.
    for (int i = 0; i < 5 && fd < 0; ++i) fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // The size check counts the new entry, so reaching the limit exactly also cuts the file.
    if (ok && static_cast<int64_t>(st.st_size) + static_cast<int64_t>(text.size()) >= limit)
        ok = CutToTail(fd, st.st_size);
    // Seeks to the end after the cut, because CutToTail leaves the position after its rewritten
    // tail.
    if (ok) ok = ::lseek(fd, 0, SEEK_END) >= 0 && WriteAll(fd, text.data(), text.size());
    ::close(fd);
    return ok;
}

std::string ReadComposerLog(const std::string& path) {
    if (!FileExists(path)) return std::string();
    try {
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    } catch (...) {
        // Any exception from ReadWholeFile gives the same empty result as a missing file.
        return std::string();
    }
}
