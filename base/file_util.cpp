/*
 * Handles file names in both slash styles, finds them on disk without regard to case and answers
 * what exists there; deletes, renames and path-based replacements are limited to a list of the
 * program's own folders. FindFileNoCase is the lookup that nearly every query goes through, and
 * DiskName resolves names through links so that InOwnFolder compares real locations with each
 * listed folder. A replacement goes through ResolveFilePlace, NewFileBeside, the writer, fsync,
 * chmod and rename, so the file at the name, or at the end of its link chain, is swapped as a
 * whole. The folder list starts as the temporary folders plus the current folder, until
 * AddOwnFolder or SetOwnFolders names the folders.
 */
#include "base/file_util.h"
#include "base/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/exceptions.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/text.h"

namespace {

// A failed write, with the file and the system's reason in place of %1.
constexpr char kCannotWriteText[] = "Cannot write %1";
constexpr char kNoTemporaryText[] = "Cannot create a temporary file for %1";
constexpr char kNotOwnFolderText[] = "Refused to write %1: it is not in the program's own folders";

// ':' counts as a separator too, so a Windows name such as C:a.txt splits into C: and a.txt.
bool IsDelim(char c) { return c == '\\' || c == '/' || c == ':'; }

// An empty name is never passed to stat and counts as absent.
bool Stat(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

// Returns the first entry whose name SameText matches, so readdir's order decides between entries
// that differ only in case. An empty folder means the current one; the result is "" when the
// folder cannot be opened or nothing matches.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    while (dirent* e = ::readdir(dir)) {
        if (SameText(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}
}  // namespace

// Accepts a single entry name only: no separator of either kind, no control character or DEL, and
// not "." or ".."; ':' and spaces pass.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') return false;
    }
    return true;
}

std::string ExtractFileName(const std::string& path) {
    size_t i = path.size();
    while (i > 0 && !IsDelim(path[i - 1])) --i;
    return path.substr(i);
}

// Keeps the trailing delimiter: dir/a.txt gives dir/, and a bare name gives "".
std::string ExtractFilePath(const std::string& path) {
    size_t i = path.size();
    while (i > 0 && !IsDelim(path[i - 1])) --i;
    return path.substr(0, i);
}

// Takes the text from the last dot of the name alone, dot included: a.tar.gz gives .gz, dir.d/file
// gives "" and .profile gives .profile.
std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// dir/a.txt with .bak gives dir/a.bak; a name without a dot just gets ext appended.
std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string folder = ExtractFilePath(path);
    std::string name = ExtractFileName(path);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return folder + name + ext;
}

// Either slash counts as already there; an empty folder gives the delimiter alone.
std::string IncludeTrailingPathDelimiter(const std::string& folder) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder;
    return folder + kPathDelim;
}

// Only backslashes change; a drive prefix such as C: stays as part of a name.
std::string ToNativePath(const std::string& path) {
    std::string r = path;
    for (auto& c : r)
        if (c == '\\') c = '/';
    return r;
}

// Returns the name as it stands on disk, or "" when nothing matches.
std::string FindFileNoCase(const std::string& path) {
    if (path.empty()) return std::string();
    std::string native = ToNativePath(path);
    struct stat st;
    if (Stat(native, st)) return native;
    // Walk the parts, matching each one that does not exist as written.
    std::string built;
    size_t i = 0;
    // An absolute path starts from the root and a relative one from "", which FindInFolder reads
    // as the current folder.
    if (native[0] == '/') {
        built = "/";
        i = 1;
    }
    // The bound includes size so that the part after the last slash is handled; empty parts from
    // doubled or trailing slashes are skipped.
    while (i <= native.size()) {
        size_t end = native.find('/', i);
        if (end == std::string::npos) end = native.size();
        std::string part = native.substr(i, end - i);
        if (!part.empty()) {
            std::string candidate = built + part;
            // A part that exists as written is kept, so an exact match wins over a case variant.
            if (!Stat(candidate, st)) {
                std::string match = FindInFolder(built, part);
                if (match.empty()) return std::string();
                candidate = built + match;
            }
            built = candidate;
            if (end < native.size()) built += '/';
        }
        i = end + 1;
    }
    return Stat(built, st) ? built : std::string();
}

// Falls back to the name as given, so callers can still report it or create it.
std::string FoundOr(const std::string& path) {
    std::string found = FindFileNoCase(path);
    return found.empty() ? path : found;
}

bool FileExists(const std::string& path) {
    std::string real = FindFileNoCase(path);
    struct stat st;
    return Stat(real, st) && S_ISREG(st.st_mode);
}

// Uses the name exactly as given, without the case search; a missing file gives false.
bool NotRegularFile(const std::string& path) {
    struct stat st;
    return Stat(path, st) && !S_ISREG(st.st_mode);
}

std::string MissingFileText(const std::string& path) {
    struct stat st;
    if (Stat(FindFileNoCase(path), st) && !S_ISREG(st.st_mode)) return path + " is not a regular file...";
    return path + " is not exist...";
}

bool DirectoryExists(const std::string& path) {
    std::string real = FindFileNoCase(path);
    struct stat st;
    return Stat(real, st) && S_ISDIR(st.st_mode);
}

// Gives -1 for a missing name or for anything but a regular file, so 0 means an empty file.
int64_t FileSize(const std::string& path) {
    std::string real = FindFileNoCase(path);
    struct stat st;
    if (!Stat(real, st) || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

namespace {

// The own folders as named (see AddOwnFolder); `named` once a program or a
// test named them, before which the current folder is one.
struct TOwnFolders {
    // Guards folders and named; InOwnFolder copies both under this lock and resolves them after
    // releasing it.
    std::mutex lock;
    std::vector<std::string> folders;
    bool named = false;
};

// TMPDIR counts only when it is absolute; /tmp is always listed.
std::vector<std::string> TemporaryFolders() {
    std::vector<std::string> folders;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && tmp[0] == '/') folders.emplace_back(tmp);
    folders.emplace_back("/tmp");
    return folders;
}

TOwnFolders& OwnFolderState() {
    static TOwnFolders state;
    static std::once_flag start;
    // Seeded with the temporary folders once, on first use from any thread.
    std::call_once(start, [] { state.folders = TemporaryFolders(); });
    return state;
}

// Gives "" when getcwd fails, for example when the current folder is longer than PATH_MAX.
std::string CurrentFolder() {
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? std::string(here) : std::string();
}

// The absolute name of path with every folder that exists taken as it
// stands on disk (links followed, any case found) and the parts below them
// as written; its last part is kept as the entry's own name unless
// `whole`. "" when a part that is not followed on disk is "." or "..", or
// the path is empty.
std::string DiskName(const std::string& path, bool whole) {
    std::string native = ToNativePath(path);
    if (native.empty()) return std::string();
    if (native[0] != '/') native = IncludeTrailingPathDelimiter(CurrentFolder()) + native;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= native.size()) {
        size_t end = native.find('/', i);
        if (end == std::string::npos) end = native.size();
        if (end > i) parts.push_back(native.substr(i, end - i));
        i = end + 1;
    }
    // The number of parts looked up on disk: all of them, or all but the last, so that a link or a
    // missing file named last is judged by its own place.
    const size_t followed = whole ? parts.size() : (parts.empty() ? 0 : parts.size() - 1);
    // The deepest folder that exists, resolved on disk.
    std::string built = "/";
    size_t k = 0;
    // Tries the longest prefix first: the first one that FindFileNoCase finds and realpath
    // resolves becomes the base, and k parts are used up. Example: /data/Out/new.txt with
    // /data/out present gives the base /data/out, and new.txt is then appended. When no prefix is
    // found, the base stays the root.
    for (size_t n = followed; n > 0; --n) {
        std::string prefix;
        for (size_t j = 0; j < n; ++j) prefix += "/" + parts[j];
        const std::string found = FindFileNoCase(prefix);
        char resolved[PATH_MAX];
        if (!found.empty() && ::realpath(found.c_str(), resolved) != nullptr) {
            built = resolved;
            k = n;
            break;
        }
    }
    for (; k < parts.size(); ++k) {
        // Unresolved parts are joined as text, where . or .. could step out of a folder, so such a
        // name is refused.
        if (parts[k] == "." || parts[k] == "..") return std::string();
        built = IncludeTrailingPathDelimiter(built) + parts[k];
    }
    return built;
}

// Strictly inside, by text: /tmp/a is in /tmp, while /tmpx/a and /tmp itself are not.
bool InFolder(const std::string& name, const std::string& folder) {
    if (folder.empty() || name.empty()) return false;
    const std::string prefix = IncludeTrailingPathDelimiter(folder);
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

void ReportNotOwnFolder(const std::string& path) {
    ReportMessage(NotOwnFolderText(path), "ERROR", TReportIcon::Error);
}

}  // namespace

// Exact-string duplicates are skipped. Naming any folder drops the implicit current folder; an
// empty name changes nothing.
void AddOwnFolder(const std::string& folder) {
    if (folder.empty()) return;
    TOwnFolders& state = OwnFolderState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (std::find(state.folders.begin(), state.folders.end(), folder) == state.folders.end())
        state.folders.push_back(folder);
    state.named = true;
}

// Replaces the whole list, the temporary folders included.
void SetOwnFolders(const std::vector<std::string>& folders) {
    TOwnFolders& state = OwnFolderState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folders = folders;
    state.named = true;
}

// Returns to the state of first use, with the current folder implicit again.
void ResetOwnFolders() {
    TOwnFolders& state = OwnFolderState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.folders = TemporaryFolders();
    state.named = false;
}

// The path's last part is judged as written, and each listed folder by its real location.
bool InOwnFolder(const std::string& path) {
    const std::string name = DiskName(path, false);
    if (name.empty()) return false;
    std::vector<std::string> folders;
    {
        TOwnFolders& state = OwnFolderState();
        std::lock_guard<std::mutex> guard(state.lock);
        folders = state.folders;
        // Until a folder is named, the current folder is asked for at each call, so a change of
        // working folder counts.
        if (!state.named) folders.push_back(CurrentFolder());
    }
    for (const std::string& folder : folders)
        if (InFolder(name, DiskName(folder, true))) return true;
    return false;
}

std::string NotOwnFolderText(const std::string& path) { return NamedMessage(kNotOwnFolderText, "\"" + path + "\""); }

// A missing name gives false without a report; the ownership check is made on the name found on
// disk.
bool DeleteFile(const std::string& path) {
    std::string real = FindFileNoCase(path);
    if (real.empty()) return false;
    if (!InOwnFolder(real)) {
        ReportNotOwnFolder(path);
        return false;
    }
    return ::unlink(real.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    std::string real = FindFileNoCase(from);
    if (real.empty()) return false;
    // The target is taken as written, without the case search, since it may not exist yet.
    const std::string target = ToNativePath(to);
    if (!InOwnFolder(real) || !InOwnFolder(target)) {
        // Names whichever side failed: to when the source is in an own folder, otherwise from.
        ReportNotOwnFolder(InOwnFolder(real) ? to : from);
        return false;
    }
    return ::rename(real.c_str(), target.c_str()) == 0;
}

bool DeleteFilesInFolder(const std::string& folder) {
    // An empty or absent folder leaves nothing to delete, which counts as success.
    if (folder.empty() || !DirectoryExists(folder)) return true;
    const std::string real = FoundOr(folder);
    // InFolder asks for names strictly inside, so a child name stands for the folder's entries.
    if (!InOwnFolder(IncludeTrailingPathDelimiter(real) + "x")) {
        ReportNotOwnFolder(folder);
        return false;
    }
    // FileExists passes regular files only, a link counting by what it leads to; subfolders and
    // their contents stay.
    for (const std::string& name : ListFolder(real)) {
        const std::string path = IncludeTrailingPathDelimiter(real) + name;
        // As said above: a file that cannot be removed stays, the rest go.
        if (FileExists(path)) static_cast<void>(DeleteFile(path));
    }
    return true;
}

bool ForceDirectories(const std::string& folder) {
    // Trailing slashes are removed below, but "/" itself is kept.
    std::string native = ToNativePath(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (native.empty()) return false;
    // DirectoryExists searches without regard to case, so a folder that exists in another case
    // counts as this one and nothing is created.
    if (DirectoryExists(native)) return true;
    // The folder above, by '/' alone: a drive of a Windows-style name ("C:")
    // is a folder's name here, as a stored name is found (FindFileNoCase).
    const size_t slash = native.rfind('/');
    // Parents are made first, recursively; slash > 0 stops at the root of an absolute name.
    // mkdir's EEXIST is accepted when a folder is what stands there, for example one made
    // meanwhile by another process.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(native.substr(0, slash))) return false;
    // A file of that name is no folder.
    return ::mkdir(native.c_str(), 0755) == 0 || (errno == EEXIST && DirectoryExists(native));
}

// Returns entry names of every kind in readdir order, without . and .., or nothing when the folder
// cannot be opened. The case search is tried first and the name as written after it.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::string real = FindFileNoCase(folder);
    DIR* dir = ::opendir(real.empty() ? ToNativePath(folder).c_str() : real.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

void FillTemporaryFile(const std::string& temporary, const void* data, size_t size, const std::string& shown) {
    // No O_CREAT: the temporary file must already exist, as NewFileBeside leaves it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw EWriteError(NamedMessage(kCannotWriteText, "\"" + shown + "\": " + std::strerror(errno)));
    const auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes is reported as ENOSPC, so the loop cannot spin.
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            throw EWriteError(NamedMessage(kCannotWriteText, "\"" + shown + "\": " + std::strerror(err)));
        }
        done += static_cast<size_t>(n);
    }
    // An error reported by close is treated as a failed write too.
    if (::close(fd) != 0) throw EWriteError(NamedMessage(kCannotWriteText, "\"" + shown + "\": " + std::strerror(errno)));
}

void WriteFileAtomic(const std::string& path, const void* data, size_t size, unsigned newFileMode) {
    WriteFileThrough(
        path, [&](const std::string& temporary) { FillTemporaryFile(temporary, data, size, path); }, newFileMode);
}

std::string NewFileBeside(const std::string& path) {
    const std::string native = ToNativePath(path);
    const std::string ext = ExtractFileExt(native);
    // A hidden name beside the file that keeps its extension: out/list.txt gives
    // out/.list.txt.XXXXXX.txt, where mkstemps replaces the X's. Being in the same folder keeps
    // the later rename within one file system.
    const std::string pattern = ExtractFilePath(native) + "." + ExtractFileName(native) + ".XXXXXX" + ext;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps creates the file exclusively with mode 0600 and leaves the ext.size() characters
    // after the X's untouched.
    const int fd = ::mkstemps(name.data(), static_cast<int>(ext.size()));
    if (fd < 0) throw EWriteError(NamedMessage(kNoTemporaryText, "\"" + path + "\": " + std::strerror(errno)));
    ::close(fd);
    return std::string(name.data());
}

TFilePlace ResolveFilePlace(const std::string& path) {
    TFilePlace place;
    place.given = path;
    place.native = ToNativePath(path);
    // Stat below uses found, so exists means the case search succeeded; stat follows links, so
    // mode, device and inode are those of the final target.
    place.found = FindFileNoCase(place.native);
    const std::string& name = place.Name();
    if (!name.empty() && name[0] == '/') {
        place.absolute = name;
    } else {
        char here[PATH_MAX];
        // A relative name is completed with the current folder, or kept relative if getcwd fails.
        place.absolute = ::getcwd(here, sizeof here) ? IncludeTrailingPathDelimiter(here) + name : name;
    }
    // Writes go to where the link chain ends; LinkedFile keeps the name itself for a new file.
    place.target = name.empty() ? name : LinkedFile(name);
    struct stat st;
    if (Stat(place.found, st)) {
        place.exists = true;
        place.regular = S_ISREG(st.st_mode);
        // Permission bits only, with setuid, setgid and sticky; WriteFileThrough applies them
        // again to the replacement.
        place.mode = st.st_mode & 07777;
        place.device = static_cast<uint64_t>(st.st_dev);
        place.inode = static_cast<uint64_t>(st.st_ino);
    }
    return place;
}

bool SamePlace(const TFilePlace& a, const TFilePlace& b) {
    if (a.native.empty() || b.native.empty()) return false;
    // Existing files compare by identity, so a case variant or a hard link of the same file
    // matches.
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    // Only two absent names are compared by text, ignoring case.
    if (a.exists || b.exists || !a.found.empty() || !b.found.empty()) return false;
    return SameText(a.absolute, b.absolute);
}

void WriteFileThroughWithMode(const TFilePlace& place,
                              const std::function<void(const std::string& temporary)>& writer, unsigned mode) {
    const std::string& shown = place.given;
    // The temporary is made beside the link's target, not the link, so the rename replaces the
    // target and the link stays.
    const std::string temporary = NewFileBeside(place.target);
    try {
        writer(temporary);
        // What was written is on the disk before it takes the file's place.
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        // The file is reopened only for fsync; errno is taken at once so that close cannot change
        // it.
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        const int err = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) throw EWriteError(NamedMessage(kCannotWriteText, "\"" + shown + "\": " + std::strerror(err)));
        ::chmod(temporary.c_str(), static_cast<mode_t>(mode & 07777));
        // rename replaces the target in one step, so readers see either the old file or the new
        // one.
        if (::rename(temporary.c_str(), place.target.c_str()) != 0)
            throw EWriteError(NamedMessage(kCannotWriteText, "\"" + shown + "\": " + std::strerror(errno)));
    } catch (...) {
        // The write's own failure is rethrown; a temporary left behind is only clutter.
        static_cast<void>(::unlink(temporary.c_str()));
        throw;
    }
}

void WriteFileThrough(const TFilePlace& place, const std::function<void(const std::string& temporary)>& writer,
                      unsigned newFileMode) {
    // An existing file keeps its permission bits; newFileMode applies only to a new one.
    WriteFileThroughWithMode(place, writer, place.exists ? place.mode : newFileMode);
}

void WriteFileThrough(const std::string& path, const std::function<void(const std::string& temporary)>& writer,
                      unsigned newFileMode) {
    // Ownership is checked here, on the resolved target; the TFilePlace overload makes no check of
    // its own.
    const TFilePlace place = ResolveFilePlace(path);
    // The file replaced is the one a link there leads to.
    if (!InOwnFolder(place.target)) throw EWriteError(NotOwnFolderText(path));
    WriteFileThrough(place, writer, newFileMode);
}

void WriteFileThroughStream(const std::string& path, const std::function<void(TStream& out)>& writer,
                            unsigned newFileMode) {
    WriteFileThrough(
        path,
        [&](const std::string& temporary) {
            // out goes out of scope when the lambda returns, before the temporary is reopened for
            // fsync and renamed.
            TFileStream out(temporary, fmOpenWrite);
            writer(out);
        },
        newFileMode);
}

void WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    // New files get 0644; an existing file keeps its own mode.
    WriteFileAtomic(path, data, size, 0644);
}

void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFileAtomic(path, bytes.data(), bytes.size());
}

std::string LinkedFile(const std::string& path) {
    std::string target = path;
    // At most 40 links are followed; a longer or circular chain gives back path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A missing name or a broken link gives back path, so a new file is created at the name
        // itself.
        if (::lstat(target.c_str(), &st) != 0) return path;
        // Stops at the first name that is not a link: a regular file is returned, and anything
        // else, such as a folder or a device, gives path.
        if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? target : path;
        // st_size is the length of the link text, which some file systems give as 0, hence the
        // fallback; the extra byte tells a truncated read, where n fills the buffer, from a
        // complete one.
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return path;
        const std::string next(buffer.data(), static_cast<size_t>(n));
        // A relative link names a file beside the link.
        const size_t slash = target.rfind('/');
        // Example: a link /d/a that holds b leads to /d/b.
        target = next[0] != '/' && slash != std::string::npos ? target.substr(0, slash + 1) + next : next;
    }
    return path;
}

std::string ProgramFileFolder() {
    char buf[PATH_MAX];
    // Linux's link to the running executable; one byte is kept free for the terminator. The result
    // ends in a delimiter, or is ./ when the link cannot be read.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    buf[n] = '\0';
    return ExtractFilePath(buf);
}
