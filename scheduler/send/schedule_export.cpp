// The copies of a schedule's files: local mode's "Movie/" under temporary
// names for a player on the same PC, and the export to a volume.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "base/wait.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "scheduler/send/schedule_sender.h"
#include "transfer/file_stamp.h"
#include "schedule/schedule_files.h"
#include "transfer/ftp_upload.h"

namespace {

constexpr size_t kCopyBlock = 32768;

void ShowError(const std::string& text) { ReportMessage(text, "ERROR", TReportIcon::Error); }

// Closes a descriptor once.
struct TFd {
    int fd = -1;
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
    bool Close() {
        const int f = fd;
        fd = -1;
        return f < 0 || ::close(f) == 0;
    }
};

bool WriteAll(int fd, const char* data, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Every file of the folder, hidden ones included; subfolders stay.
void DeleteFilesOf(const std::string& folder) {
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = folder + name;
        if (FileExists(path)) DeleteFile(path);
    }
}

}  // namespace

std::vector<std::string> TScheduleSender::ScheduleFileNames(const ScheduleList& schedule) {
    std::vector<std::string> names = CollectUploadFiles(schedule);
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

bool TScheduleSender::CopyFile(const std::string& source, const std::string& target, int64_t size) {
    TFd in, out;
    in.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) {
        ShowError(source + " Read error...");
        return false;
    }
    out.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out.fd < 0) {
        ShowError(target + " Create error...");
        return false;
    }
    ShowProgressFile(source, size);
    DisplayProgress(0, size);
    std::vector<char> block(kCopyBlock);
    int64_t done = 0;
    bool complete = false;
    for (;;) {
        PumpMessages();
        if (t_.CommandCancel) break;
        const ssize_t n = ::read(in.fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            complete = true;
            break;
        }
        if (!WriteAll(out.fd, block.data(), static_cast<size_t>(n))) break;
        done += n;
        DisplayProgress(done, size);
    }
    in.Close();
    complete = out.Close() && complete;
    if (!complete) {
        // A copy cut short never takes the source's place.
        DeleteFile(target);
        return false;
    }
    SetFileStamp(target, GetFileStamp(source));
    return true;
}

void TScheduleSender::ExportFiles(TStream* commandFile, const std::string& exportFolder, const ScheduleList& schedule) {
    renames_.Clear();
    total_ = 0;
    // Each name as the sign is to get it: an open archive's copy first, as
    // a send to the sign takes it.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : ScheduleFileNames(schedule)) {
        const std::string path = ResolveArchivedFile(Settings.ArchiveFolder, name);
        if (path.empty()) continue;
        files.emplace_back(path, ExtractFileName(name));
        total_ += std::max<int64_t>(FileSize(path), 0);
    }
    ResetCounters();
    ClearAbort();
    const bool local = exportFolder.empty();
    const std::string movie = IncludeTrailingPathDelimiter(Settings.StartFolder) + "Movie/";
    if (local) ForceDirectories(movie);
    ProgressForm().StartTimer();
    for (const auto& [name, bare] : files) {
        if (t_.CommandCancel) break;
        if (!FileExists(name)) continue;
        const int64_t size = FileSize(name);
        std::string target;
        if (local) {
            const std::string there = movie + bare;
            if (FileExists(there) && FileSize(there) == size &&
                std::llabs(int64_t{GetFileStamp(there)} - GetFileStamp(name)) <= 2) {
                total_ -= size;
                continue;
            }
            try {
                target = MakeTempFileIn(movie, "sched");
            } catch (const std::exception&) {
                ShowError(movie + bare + " Create error...");
                continue;
            }
        } else {
            target = IncludeTrailingPathDelimiter(exportFolder) + bare;
        }
        if (CopyFile(name, target, size))
            renames_.Add(target, bare);
        else if (local)
            DeleteFile(target);
    }
    CloseProgress();
    if (commandFile)
        WriteFilePairs(*commandFile, renames_, [](const std::string& path) {
            return static_cast<uint32_t>(GetFileStamp(path));
        });
}

bool TScheduleSender::SendLocalSchedule(const ScheduleList& schedule) {
    BusyGuard guard(busy_);
    if (!guard.Entered()) return false;
    if (!CheckScheduleFiles(schedule)) return false;
    const int index = Settings.ScheduleIndex;
    return WriteCommand([&](TStream& s) {
        ExportFiles(&s, "", schedule);
        WriteScheduleCommand(s, schedule, index, false);
    });
}

std::string TScheduleSender::ExportFolderOf(const std::string& volume) {
    return IncludeTrailingPathDelimiter(volume) + "LumaboardExport/";
}

bool TScheduleSender::ExportToDisk(const ScheduleList& schedule) {
    std::string volume;
    if (busy_ || !SelectDiskForm().Execute(volume)) return false;
    return ExportToVolume(volume, schedule);
}

bool TScheduleSender::ExportToVolume(const std::string& volume, const ScheduleList& schedule) {
    BusyGuard guard(busy_);
    if (!guard.Entered()) return false;
    // The last export stays as it was when this one could not be whole.
    if (!CheckScheduleFiles(schedule)) return false;
    const std::string folder = ExportFolderOf(volume);
    DeleteFilesOf(folder);
    ::rmdir(folder.c_str());
    ForceDirectories(folder);
    ExportFiles(nullptr, folder, schedule);
    const int index = Settings.ScheduleIndex;
    try {
        WriteCommandFile(folder + kCommandFileName,
                         [&](TStream& s) { WriteScheduleCommand(s, schedule, index, false); });
    } catch (const std::exception& e) {
        ShowError(folder + kCommandFileName + " Create error...");
        return false;
    }
    return !t_.CommandCancel;
}
