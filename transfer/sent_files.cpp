#include "transfer/sent_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "base/crc.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "base/text.h"
#include "transfer/data_transfer.h"
#include "transfer/file_stamp.h"
#include "transfer/serial_port.h"

namespace {

constexpr char kRecordName[] = "SentFiles.ini";
constexpr char kLockName[] = "SentFiles.lock";
// How far the stamp a sign answers may lie from the one it was sent.
constexpr int64_t kStampSlack = 2;

std::string Folder(const std::string& programFolder) {
    return programFolder.empty() ? std::string("./") : IncludeTrailingPathDelimiter(programFolder);
}

// The record's lock, held across processes while the record is read and
// written (the record itself is replaced whole at each write, so its own
// file cannot carry the lock). A lock that cannot be taken leaves the
// record unlocked: a lost note only makes a file go again.
class TRecordLock {
public:
    explicit TRecordLock(const std::string& folder) {
        const std::string path = folder + kLockName;
        if (!FileExists(path)) {
            try {
                WriteFileAtomic(path, "", 0);
            } catch (const std::exception&) {
                return;
            }
        }
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return;
        int r;
        do {
            r = ::flock(fd_, LOCK_EX);
        } while (r != 0 && errno == EINTR);
    }
    ~TRecordLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    TRecordLock(const TRecordLock&) = delete;
    TRecordLock& operator=(const TRecordLock&) = delete;

private:
    int fd_ = -1;
};

int64_t ModifiedNs(const struct stat& st) {
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// "crc size stamp" as the record keeps it.
std::string RecordText(const TSentContent& c) {
    return Format("%08X %lld %d", static_cast<unsigned>(c.crc), static_cast<long long>(c.size),
                  static_cast<int>(c.stamp));
}

bool ParseRecord(const std::string& text, TSentContent& c) {
    unsigned crc = 0;
    long long size = 0;
    int stamp = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%8X %lld %d %c", &crc, &size, &stamp, &extra) != 3) return false;
    c.valid = true;
    c.crc = crc;
    c.size = size;
    c.stamp = stamp;
    return true;
}

}  // namespace

TSentContent ReadSentContent(const std::string& path) {
    TSentContent c;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return c;
    try {
        TFileStream in(path, fmOpenRead);
        std::vector<uint8_t> piece(1 << 16);
        uint32_t crc = 0;
        int64_t total = 0;
        for (;;) {
            const int64_t n = in.Read(piece.data(), static_cast<int64_t>(piece.size()));
            if (n <= 0) break;
            crc = Crc32(piece.data(), static_cast<size_t>(n), crc);
            total += n;
        }
        c.crc = crc;
        c.size = total;
    } catch (const std::exception&) {
        return TSentContent();
    }
    c.stamp = GetFileStamp(path);
    c.modifiedNs = ModifiedNs(st);
    c.valid = c.size == static_cast<int64_t>(st.st_size);
    return c;
}

bool StillTheSameFile(const std::string& path, const TSentContent& content) {
    struct stat st {};
    return content.valid && ::stat(path.c_str(), &st) == 0 && static_cast<int64_t>(st.st_size) == content.size &&
           ModifiedNs(st) == content.modifiedNs;
}

std::string SentFilesSignKey(const TDataTransfer& t) {
    std::string link;
    if (t.Local)
        link = "local";
    else if (t.UseModem)
        link = "modem " + t.Tel;
    else if (t.UseInternet)
        link = Format("tcp %s:%d", t.TargetIP().c_str(), static_cast<int>(t.TcpPort()));
    else
        link = "serial " + (t.Comm ? t.Comm->DevicePath() : std::string());
    return link + Format(" id %d", static_cast<int>(t.TargetSignID));
}

std::string SentFilesPath(const std::string& programFolder) { return Folder(programFolder) + kRecordName; }

bool NoteSentFile(const std::string& programFolder, const std::string& sign, const std::string& remoteName,
                  const TSentContent& content) {
    if (!content.valid || remoteName.empty()) return false;
    const std::string folder = Folder(programFolder);
    TRecordLock lock(folder);
    try {
        TIniFile record(SentFilesPath(folder));
        record.WriteString(sign, UpperCase(ExtractFileName(remoteName)), RecordText(content));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SignHoldsFile(const std::string& programFolder, const std::string& sign, const std::string& localPath,
                   int32_t remoteStamp, int32_t remoteSize) {
    TSentContent sent;
    {
        const std::string folder = Folder(programFolder);
        TRecordLock lock(folder);
        const TIniFile record(SentFilesPath(folder));
        if (!ParseRecord(record.ReadString(sign, UpperCase(ExtractFileName(localPath)), ""), sent)) return false;
    }
    // The sign's file is the one this PC sent, not another sent since: its
    // size (the answer carries the low 32 bits) and the stamp it was sent
    // with, which a sign may keep a step or two off.
    if (static_cast<int32_t>(static_cast<uint32_t>(sent.size)) != remoteSize ||
        std::llabs(int64_t{remoteStamp} - sent.stamp) > kStampSlack)
        return false;
    const TSentContent now = ReadSentContent(FindFileNoCase(localPath));
    return now.valid && now.size == sent.size && now.crc == sent.crc;
}

bool SignHoldsFile(const TDataTransfer& t, const std::string& localPath, int32_t remoteStamp, int32_t remoteSize) {
    return SignHoldsFile(t.ProgramFolder, SentFilesSignKey(t), localPath, remoteStamp, remoteSize);
}
