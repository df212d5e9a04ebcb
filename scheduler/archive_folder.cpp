#include "scheduler/archive_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "scheduler/scheduler_settings.h"

namespace {

// The names of the schedulers' own folders under the root.
constexpr char kFolderPrefix[] = "run-";

// Opens a folder and takes its lock; -1 when it cannot (wait: block until
// the holder lets go, else give up at once when it is held).
int LockFolder(const std::string& folder, bool wait) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder with its files and the folders the scheduler made in it (for
// the files copied rows carry); a link is never followed.
void RemoveFolder(const std::string& folder) {
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = IncludeTrailingPathDelimiter(folder) + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveFolder(path);
    }
    DeleteFilesInFolder(folder);
    // A folder that still holds something stays: nothing in it is lost.
    static_cast<void>(::rmdir(folder.c_str()));
}

bool SameFolder(int fd, const std::string& path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Whether a folder holds a scheduler's mark: a regular file of that name
// (not a link to one, not a folder).
bool HoldsRunMark(const std::string& folder) {
    struct stat st {};
    return ::lstat((IncludeTrailingPathDelimiter(folder) + kArchiveRunMark).c_str(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

// Puts the mark into a folder the scheduler made and holds.
bool PutRunMark(const std::string& folder) {
    try {
        WriteFileAtomic(IncludeTrailingPathDelimiter(folder) + kArchiveRunMark, "", 0);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The folders of schedulers that ended without removing theirs: they hold
// a scheduler's mark, and nobody holds their lock. A folder of the
// operator's under the same prefix holds no mark and stays.
void RemoveAbandoned(const std::string& root) {
    for (const std::string& name : ListFolder(root)) {
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        const std::string folder = root + name;
        struct stat st {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !HoldsRunMark(folder)) continue;
        const int fd = LockFolder(folder, false);
        if (fd < 0) continue;
        // Checked again under the lock: the folder is still the marked one.
        if (SameFolder(fd, folder) && HoldsRunMark(folder)) RemoveFolder(folder);
        ::close(fd);
    }
}

// The root in the system's temporary folder, of this user's own, where the
// start folder's cannot be made (a file takes its name, a read-only folder).
std::string TemporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    return IncludeTrailingPathDelimiter(base) + "signscheduler-archive-" + std::to_string(::getuid()) + "/";
}

}  // namespace

TArchiveFolder::TArchiveFolder(const std::string& archiveRoot) {
    std::string root = IncludeTrailingPathDelimiter(archiveRoot);
    if (!ForceDirectories(root)) {
        root = TemporaryRoot();
        // Another user's folder of that name is never used.
        struct stat st {};
        if (!ForceDirectories(root) || ::lstat(root.c_str(), &st) != 0 || st.st_uid != ::getuid()) return;
        ::chmod(root.c_str(), 0700);
    }
    path_ = root;
    RemoveAbandoned(root);
    for (int attempt = 0; attempt < 5 && lock_ < 0; ++attempt) {
        std::string pattern = root + kFolderPrefix + "XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) return;
        const std::string folder = name.data();
        // Another scheduler's start may take the new folder for an
        // abandoned one before its lock is held: once held, the folder
        // must still be there.
        const int fd = LockFolder(folder, true);
        if (fd < 0) continue;
        // Marked only once held: a folder still without its mark is never
        // taken for an abandoned one.
        if (!SameFolder(fd, folder) || !PutRunMark(folder)) {
            ::close(fd);
            continue;
        }
        lock_ = fd;
        path_ = IncludeTrailingPathDelimiter(folder);
    }
}

std::string TArchiveFolder::MakeCarryFolder() {
    if (path_.empty()) return "";
    std::string pattern = path_ + "clipboard-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return "";
    carryFolders_.emplace_back(name.data());
    return IncludeTrailingPathDelimiter(name.data());
}

TArchiveFolder::~TArchiveFolder() {
    for (const std::string& folder : carryFolders_) RemoveFolder(folder);
    // Without a folder of its own, the root is shared with the operator and
    // other schedulers: the window removes the files it unpacked there.
    if (lock_ < 0) return;
    RemoveFolder(path_);
    ::close(lock_);
}
