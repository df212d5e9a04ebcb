#include "composer/settings/sibling_programs.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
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

// Whether the process still runs (a zombie has ended).
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

}  // namespace

int EndProgramRunning(const std::string& path) {
    const std::string program = RealPath(path);
    if (program.empty()) return 0;
    std::vector<pid_t> found;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0' || pid == self) continue;
            struct stat info {};
            if (::stat(("/proc/" + std::string(entry->d_name)).c_str(), &info) != 0 || info.st_uid != me) continue;
            if (ProcessProgram(static_cast<pid_t>(pid)) == program) found.push_back(static_cast<pid_t>(pid));
        }
        ::closedir(proc);
    }
    for (pid_t pid : found) ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (pid_t pid : found) {
        while (Running(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Checked again by its program file, so that a number taken over by
        // another process in the meantime is left alone.
        if (Running(pid) && ProcessProgram(pid) == program) ::kill(pid, SIGKILL);
    }
    return static_cast<int>(found.size());
}
