#include "scheduler/send/schedule_preview.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "base/file_util.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/wait.h"
#include "schedule/schedule_files.h"

extern char** environ;

std::string TSchedulePreview::Program() const {
    if (!ProgramPath.empty()) return ProgramPath;
    return FindSiblingProgram("signviewer", StartFolder);
}

bool TSchedulePreview::RunPreview(const std::vector<std::string>& paths) {
    if (paths.empty() || running_) return false;
    const std::string program = Program();
    if (program.empty()) {
        ReportMessage(SiblingProgramMissingText("signviewer"), "ERROR", TReportIcon::Error);
        return false;
    }
    // An argument list, never a shell: a path stays one argument whatever
    // it holds.
    std::vector<std::string> args{program};
    args.insert(args.end(), paths.begin(), paths.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!StartFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, StartFolder.c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        ReportMessage(program + " cannot be started: " + std::strerror(error), "ERROR", TReportIcon::Error);
        return false;
    }
    running_ = true;
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        PumpMessages();
        SleepMs(10);
    }
    running_ = false;
    return true;
}

bool TSchedulePreview::PreviewFile(const std::string& path) {
    if (!FileExists(path)) {
        ReportMessage(path + " does not exist...", "ERROR", TReportIcon::Error);
        return false;
    }
    return RunPreview({path});
}

bool TSchedulePreview::PreviewEntry(const std::string& name, bool archiveKind) {
    if (running_) return false;
    std::string path = name;
    if (archiveKind) {
        const std::string archived = ResolveArchivedFile(ArchiveFolder, name);
        if (!archived.empty()) path = archived;
    }
    return PreviewFile(path);
}

bool TSchedulePreview::PreviewAll(const ScheduleList& shown) {
    if (running_) return false;
    // Each file once, where it first comes: however many entries play it,
    // the command line stays short.
    std::vector<std::string> paths;
    std::unordered_set<std::string> listed;
    for (int i = 0; i < shown.Count(); ++i) {
        const std::string& name = shown.Items(i).Name;
        if (!listed.count(name) && FileExists(name)) {
            listed.insert(name);
            paths.push_back(name);
        }
    }
    return RunPreview(paths);
}
