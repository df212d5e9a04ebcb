#pragma once
// Runs a copy of a host program from a folder, as a program installed there
// runs: the transfer library reads its settings in the folder of the
// calling program's executable.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"
#include "base/wait.h"

extern char** environ;

namespace schedlink_test {

// How the copy finds a display: Qt's offscreen platform, or none at all
// (no QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY).
enum class Display { Offscreen, None };

// Copies the program into the folder (with a closing '/') and runs the copy
// with the arguments and QT_QPA_PLATFORM=offscreen (or without a display);
// whileWaiting runs between the checks for its end. Returns what it
// printed, "spawn failed", or "timed out" when it had to be killed after
// timeoutMs; its exit code goes to exitCode when given (-1 when it did not
// exit by itself).
inline std::string RunFromFolder(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& folder, const std::function<void()>& whileWaiting,
                                 uint64_t timeoutMs = 60000, Display display = Display::Offscreen,
                                 int* exitCode = nullptr) {
    if (exitCode) *exitCode = -1;
    const std::string copy = folder + ExtractFileName(program);
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> argStore{copy};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    if (display == Display::Offscreen) envStore.push_back("QT_QPA_PLATFORM=offscreen");
    for (char** e = environ; *e; ++e) {
        const bool displayVariable = std::strncmp(*e, "QT_QPA_PLATFORM=", 16) == 0 ||
                                     std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0;
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && !(display == Display::None && displayVariable))
            envStore.push_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string out = folder + "probe.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, copy.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return "spawn failed";
    uint64_t start = TickCountMs();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (TickCountMs() - start > timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return "timed out";
        }
        whileWaiting();
    }
    if (exitCode && WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    std::vector<uint8_t> b = ReadWholeFile(out);
    return std::string(b.begin(), b.end());
}

}  // namespace schedlink_test
