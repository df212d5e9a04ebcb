/*
 * Lists the processes of the current user, other than the caller, whose program file and working
 * folder resolve to the given path and folder. Both arguments are made canonical first. Each
 * process's exe link and cwd are read from /proc and compared with them as text, so a symlink or
 * relative spelling of the same file still matches.
 */
#include "composer/settings/sibling_programs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    // Empty when the path cannot be resolved. The caller then returns no processes rather than
    // comparing against an empty text.
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The program file a process runs; "" when it cannot be read.
std::string ProcessProgram(pid_t pid) {
    char buffer[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

// The working folder of a process; "" when it cannot be read.
std::string ProcessFolder(pid_t pid) {
    return RealPath("/proc/" + std::to_string(pid) + "/cwd");
}

}  // namespace

std::vector<pid_t> ProgramsRunningIn(const std::string& path, const std::string& folder) {
    const std::string program = RealPath(path);
    const std::string place = RealPath(folder);
    std::vector<pid_t> found;
    if (program.empty() || place.empty()) return found;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // Only all-digit names are process entries, and the calling process itself is never
            // listed.
            if (pid <= 0 || *end != '\0' || pid == self) continue;
            struct stat info {};
            // The owner of the /proc entry decides whose process it is.
            if (::stat(("/proc/" + std::string(entry->d_name)).c_str(), &info) != 0 || info.st_uid != me) continue;
            if (ProcessProgram(static_cast<pid_t>(pid)) == program && ProcessFolder(static_cast<pid_t>(pid)) == place)
                found.push_back(static_cast<pid_t>(pid));
        }
        ::closedir(proc);
    }
    return found;
}
