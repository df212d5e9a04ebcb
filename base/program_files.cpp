/*
 * Finds the programs and shipped files that a program uses beside itself. A sibling folder, set
 * under a lock, takes the place of the program file folder when one is given. FindSiblingProgram
 * looks for a regular file the user may run: first in that folder, then in a given program folder,
 * then in the absolute entries of PATH. FindShippedFile looks in the program folder first and the
 * sibling folder second, matching names without regard to case. TakeProgramFolderOption takes
 * "--program-folder" out of the arguments and falls back to the current folder.
 */
#include "base/program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

#include "base/file_util.h"

namespace {

// Shared by SiblingProgramFolder and SetSiblingProgramFolder, so a read never overlaps a change of
// the setting.
std::mutex& FolderLock() {
    static std::mutex lock;
    return lock;
}

// Empty when no sibling folder is set; otherwise it ends in a delimiter, which
// SetSiblingProgramFolder adds.
std::string& SiblingFolderSetting() {
    static std::string folder;
    return folder;
}

// A regular file the user may run.
bool Runnable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::string();
    const std::string list = path;
    size_t start = 0;
    // The "<=" also visits a trailing empty entry: "/a:" gives "/a", then "", which is skipped.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        // An empty entry means the current folder; it is not searched, so
        // that a file in a document folder never runs by accident.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = IncludeTrailingPathDelimiter(folder) + name;
            if (Runnable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

}  // namespace

std::string SiblingProgramFolder() {
    std::lock_guard<std::mutex> guard(FolderLock());
    const std::string& folder = SiblingFolderSetting();
    return folder.empty() ? ProgramFileFolder() : folder;
}

void SetSiblingProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(FolderLock());
    SiblingFolderSetting() = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

std::string FindSiblingProgram(const std::string& name, const std::string& programFolder) {
    // Only a bare name is searched; a name holding a folder gives "".
    if (name.empty() || name.find('/') != std::string::npos) return std::string();
    const std::string beside = SiblingProgramFolder() + name;
    if (Runnable(beside)) return beside;
    if (!programFolder.empty()) {
        const std::string inFolder = IncludeTrailingPathDelimiter(programFolder) + name;
        if (Runnable(inFolder)) return inFolder;
    }
    return OnPath(name);
}

std::string SiblingProgramMissingText(const std::string& name) {
    return "The program \"" + name + "\" was not found beside " + SiblingProgramFolder() +
           ", in the program folder or on the PATH.";
}

std::string FindShippedFile(const std::string& name, const std::string& programFolder) {
    if (name.empty()) return std::string();
    if (!programFolder.empty()) {
        const std::string found = FindFileNoCase(IncludeTrailingPathDelimiter(programFolder) + name);
        // FindFileNoCase may find a folder; FileExists keeps only a regular file.
        if (!found.empty() && FileExists(found)) return found;
    }
    const std::string found = FindFileNoCase(SiblingProgramFolder() + name);
    return !found.empty() && FileExists(found) ? found : std::string();
}

std::string TakeProgramFolderOption(std::vector<std::string>& args) {
    static const std::string kOption = "--program-folder";
    std::string folder;
    // i stays put after an erase, and a later option overrides an earlier one.
    // {"a","--program-folder","/x","b"} gives "/x/" and leaves {"a","b"}; a last
    // "--program-folder" with no value stays in args.
    for (size_t i = 0; i < args.size();) {
        if (args[i] == kOption && i + 1 < args.size()) {
            folder = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        } else if (args[i].compare(0, kOption.size() + 1, kOption + "=") == 0) {
            folder = args[i].substr(kOption.size() + 1);
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    if (folder.empty()) {
        char buffer[PATH_MAX];
        // When getcwd fails, the result is "./".
        folder = ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
    }
    return IncludeTrailingPathDelimiter(folder);
}
