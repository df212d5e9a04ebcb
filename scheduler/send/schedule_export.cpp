// The copies of a schedule's files: local mode's "Movie/" under temporary
// names for a player on the same PC, and the export to a volume.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/text.h"
#include "base/user_file.h"
#include "base/wait.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/forms/select_disk_form.h"
#include <QCoreApplication>

#include "scheduler/send/schedule_sender.h"
#include "transfer/file_stamp.h"
#include "schedule/schedule_files.h"
#include "transfer/message_roads.h"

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

// The list of what an export wrote into its folder, one name a line, kept
// in that folder so that the next export removes only those files.
const char* const kExportListName = ".signscheduler-export";

std::vector<std::string> ReadExportList(const std::string& folder) {
    std::vector<std::string> names;
    std::vector<uint8_t> bytes;
    try {
        if (FileExists(folder + kExportListName)) bytes = ReadWholeFile(folder + kExportListName);
    } catch (const std::exception&) {
        // No list: nothing of the folder is taken for an export's.
    }
    std::string line;
    for (const char c : bytes) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // Never a path: only a file of the folder itself is ever removed.
        if (!line.empty() && ExtractFileName(line) == line && line != "." && line != "..") names.push_back(line);
        line.clear();
    }
    return names;
}

// Whether the operator lets a file of the export folder that no export
// wrote be replaced (No is the default).
bool MayReplaceUnexported(const std::string& target) {
    return AskQuestion(QCoreApplication::translate("TScheduleSender",
                                                   "%1 is in the export folder and no export wrote it. "
                                                   "Replace it?")
                           .arg(QString::fromStdString(target))
                           .toStdString(),
                       "WARNING", TReportButtons::YesNoDefaultNo) == TReportAnswer::Yes;
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
}

}  // namespace

bool TScheduleSender::CopyFile(const std::string& source, const std::string& target, int64_t size, bool userFolder) {
    TFd in;
    in.fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0) {
        ShowError(source + " Read error...");
        return false;
    }
    if (DirectoryExists(target)) {
        ShowError(target + " Create error...");
        return false;
    }
    // The copy is made beside the target and takes its place only when
    // whole: a cut or cancelled copy leaves a file of that name as it was.
    enum class TEnd { Created, NotCreated, ReadFailed, Stopped, WriteFailed };
    TEnd end = TEnd::NotCreated;
    struct ECopyEnded {};
    try {
        const auto copy = [&](TStream& out) {
            end = TEnd::WriteFailed;
            // A Cancel taken as the window showed ends the copy at the
            // loop's first check below.
            static_cast<void>(ShowProgressFile(source, size));
            DisplayProgress(0, size);
            std::vector<char> block(kCopyBlock);
            int64_t done = 0;
            for (;;) {
                PumpMessages();
                if (t_.CommandCancel) {
                    end = TEnd::Stopped;
                    throw ECopyEnded{};
                }
                const ssize_t n = ::read(in.fd, block.data(), block.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    end = TEnd::ReadFailed;
                    throw ECopyEnded{};
                }
                if (n == 0) break;
                out.WriteBuffer(block.data(), n);
                done += n;
                DisplayProgress(done, size);
            }
            end = TEnd::Created;
        };
        if (userFolder)
            WriteConfirmedUserFileThroughStream(target, copy);
        else
            WriteFileThroughStream(target, copy);
    } catch (const ECopyEnded&) {
    } catch (const std::exception&) {
        // No file beside the target, or the whole copy did not take its
        // place.
        if (end == TEnd::Created) end = TEnd::WriteFailed;
    }
    if (end != TEnd::Created) {
        // A copy cut short never takes the source's place. Unless the
        // operator stopped it, the file is named: a full or lost disk
        // must not pass for a whole export.
        if (end == TEnd::NotCreated)
            ShowError(target + " Create error...");
        else if (end == TEnd::ReadFailed)
            ShowError(source + " Read error...");
        else if (end == TEnd::WriteFailed && !t_.CommandCancel)
            ShowError(target + " Write error...");
        return false;
    }
    SetFileStamp(target, GetFileStamp(source));
    return true;
}

bool TScheduleSender::ExportFiles(const std::string& exportFolder, const ScheduleList& schedule) {
    // The copies of the last local send that the player has not taken yet:
    // one still in place and unchanged is named again, not copied again.
    std::vector<TRenameListItem> earlier;
    for (int i = 0; i < renames_.Count(); ++i) earlier.push_back(renames_.Items(i));
    renames_.Clear();
    exported_.clear();
    total_ = 0;
    // Each file once, as the sign is to get it, with what its message needs.
    const TScheduleFiles list = (exportFolder.empty() ? kLocalSend : kVolumeExport).ScheduleFiles(schedule, Settings.ArchiveFolder);
    std::vector<std::string> notCopied = list.Missing;
    for (const std::string& path : list.Files) total_ += std::max<int64_t>(FileSize(path), 0);
    ResetCounters();
    ClearAbort();
    const bool local = exportFolder.empty();
    const std::string movie = IncludeTrailingPathDelimiter(Settings.StartFolder) + "Movie/";
    // A folder that could not be made fails the copies into it, which say so.
    if (local) static_cast<void>(ForceDirectories(movie));
    const std::vector<std::string> written = local ? std::vector<std::string>() : ReadExportList(exportFolder);
    // The bare names this export has written (without regard to case).
    std::vector<std::string> exported;
    ProgressForm().StartTimer();
    // The copies this run made where no file was: on a failure they go, and
    // what was there before stays as it was.
    std::vector<std::string> created;
    bool failed = false;
    for (const std::string& name : list.Files) {
        if (t_.CommandCancel) break;
        if (!FileExists(name)) {
            notCopied.push_back(name);
            continue;
        }
        const std::string bare = ExtractFileName(name);
        const int64_t size = FileSize(name);
        const auto inPlace = [&](const std::string& copy) {
            return FileExists(copy) && FileSize(copy) == size &&
                   std::llabs(int64_t{GetFileStamp(copy)} - GetFileStamp(name)) <= 2;
        };
        std::string target;
        if (local) {
            if (inPlace(movie + bare)) {
                total_ -= size;
                continue;
            }
            const auto copy = std::find_if(earlier.begin(), earlier.end(), [&](const TRenameListItem& e) {
                return e.TargetName == bare && ExtractFilePath(e.TempPath) == movie && inPlace(e.TempPath);
            });
            if (copy != earlier.end()) {
                renames_.Add(copy->TempPath, bare);
                total_ -= size;
                continue;
            }
            try {
                target = MakeTempFileIn(movie, "sched");
            } catch (const std::exception&) {
                ShowError(movie + bare + " Create error...");
                failed = true;
                break;
            }
            // The temporary name is this run's own from here on.
            created.push_back(target);
        } else {
            // One of this export's own files never gives way to another of
            // the same name.
            if (std::find(exported.begin(), exported.end(), LowerCase(bare)) != exported.end()) {
                notCopied.push_back(name);
                continue;
            }
            exported.push_back(LowerCase(bare));
            target = IncludeTrailingPathDelimiter(exportFolder) + bare;
            // A message kept in the export folder is there already: played in
            // place, it stays the export's only when an export wrote it.
            if (SameFile(name, target)) {
                renames_.Add(target, bare);
                if (Listed(written, bare)) exported_.push_back(bare);
                total_ -= size;
                continue;
            }
            // A file of the same name that no export wrote is the user's.
            if (FileExists(target) && !Listed(written, bare) && !Listed(mayReplace_, bare) &&
                !MayReplaceUnexported(target)) {
                notCopied.push_back(name);
                continue;
            }
        }
        const bool existed = local || FileExists(target);
        if (!CopyFile(name, target, size, !local)) {
            // A copy that failed was shown (a Cancel needs no message); the
            // files after it would go for nothing.
            failed = true;
            break;
        }
        if (!existed) created.push_back(target);
        renames_.Add(target, bare);
        if (!local) exported_.push_back(bare);
    }
    CloseProgress();
    const bool cancelled = t_.CommandCancel;
    if (failed || cancelled || !notCopied.empty()) {
        // No command file may name what is not in place: this run's new
        // copies go, and the copies of the last run are named again.
        for (const std::string& copy : created)
            // The export's failure is told; a copy that stays is only clutter, which no command file names.
            if (FileExists(copy)) static_cast<void>((local ? DeleteFile : RemoveWrittenUserFile)(copy));
        renames_.Clear();
        for (const TRenameListItem& e : earlier) renames_.Add(e.TempPath, e.TargetName);
        exported_.clear();
    }
    if (!notCopied.empty() && !failed && !cancelled) {
        std::string text;
        for (const std::string& name : notCopied)
            text += QCoreApplication::translate("TScheduleSender", "%1 was not copied: it does not exist or was kept.")
                        .arg(QString::fromStdString(name))
                        .toStdString() +
                    "\n";
        ShowError(text);
    }
    return !failed && !cancelled && notCopied.empty();
}

bool TScheduleSender::SendLocalSchedule(const ScheduleList& schedule) {
    BusyGuard guard(busy_);
    if (!guard.Entered()) return false;
    // The player gives each copy its bare name in one folder: two files of
    // one name are refused (by the checks) before anything is copied.
    if (!CheckScheduleFiles(schedule, kLocalSend)) return false;
    // The copies the last send made, which the command file written now
    // replaces.
    const std::string movie = IncludeTrailingPathDelimiter(Settings.StartFolder) + "Movie/";
    std::vector<std::string> earlier;
    for (int i = 0; i < renames_.Count(); ++i) {
        const std::string& copy = renames_.Items(i).TempPath;
        if (ExtractFilePath(copy) == movie && StartsText("sched", ExtractFileName(copy))) earlier.push_back(copy);
    }
    // The command file is written only when every copy it names is in
    // place: after a failure or a Cancel the last one stays as it was.
    if (!ExportFiles("", schedule)) return false;
    const int index = Settings.ScheduleIndex;
    const bool written = WriteCommand([&](TStream& s) {
        WriteFilePairs(s, renames_, [](const std::string& path) { return static_cast<uint32_t>(GetFileStamp(path)); });
        WriteScheduleCommand(s, schedule, index, false);
    });
    if (!written) return false;
    // A copy that no command file names any more would lie in the Movie
    // folder for good: it is this program's own, and goes.
    for (const std::string& copy : earlier) {
        bool named = false;
        for (int i = 0; i < renames_.Count() && !named; ++i) named = renames_.Items(i).TempPath == copy;
        // A copy that stays is only clutter: no command file names it.
        if (!named && FileExists(copy)) static_cast<void>(DeleteFile(copy));
    }
    return written;
}

std::string TScheduleSender::ExportFolderOf(const std::string& volume) {
    return IncludeTrailingPathDelimiter(volume) + "LumaboardExport/";
}

bool TScheduleSender::ExportToDisk(const ScheduleList& schedule, std::string* folder) {
    if (busy_) return false;
    // A stick put in since the last export is offered, one taken out is not.
    TSelectDiskForm& form = SelectDiskForm();
    form.FillDrives(TSelectDiskForm::WritableVolumes());
    std::string volume;
    if (!form.Execute(volume) || !ExportToVolume(volume, schedule)) return false;
    if (folder) *folder = ExportFolderOf(volume);
    return true;
}

bool TScheduleSender::ExportToVolume(const std::string& volume, const ScheduleList& schedule) {
    BusyGuard guard(busy_);
    if (!guard.Entered()) return false;
    // The last export stays as it was when this one could not be whole (two
    // files of one name included: neither may take the other's place).
    if (!CheckScheduleFiles(schedule, kVolumeExport, true)) return false;
    const std::string folder = ExportFolderOf(volume);
    // A folder that could not be made fails the command file's write below, which says so.
    static_cast<void>(ForceDirectories(folder));
    // A command file that no export wrote is the operator's: replaced only
    // on Yes, and on No nothing is exported.
    if (FileExists(folder + kCommandFileName) && !Listed(ReadExportList(folder), kCommandFileName) &&
        !MayReplaceUnexported(folder + kCommandFileName))
        return false;
    // A file of the export's names that no export wrote is the user's: the
    // operator is asked before anything changes, and on No nothing is
    // exported (a command file would play the user's file in its place).
    const std::vector<std::string> sources = MediaFileList(schedule, kVolumeExport);
    const std::vector<std::string> written = ReadExportList(folder);
    mayReplace_.clear();
    for (const std::string& source : sources) {
        const std::string bare = ExtractFileName(source), target = folder + bare;
        if (!FileExists(target) || SameFile(source, target) || Listed(written, bare)) continue;
        if (!MayReplaceUnexported(target)) return false;
        mayReplace_.push_back(bare);
    }
    // The command file and the list are written only when every copy is in
    // place: after a failure or a Cancel the last export stays as it was.
    const bool copied = ExportFiles(folder, schedule);
    mayReplace_.clear();
    if (!copied) return false;
    // The list names only what an export wrote: never a file of the
    // operator's played where it is.
    std::string list = std::string(kCommandFileName) + "\n";
    for (const std::string& name : exported_) list += name + "\n";
    const int index = Settings.ScheduleIndex;
    try {
        WriteConfirmedUserFile(folder + kExportListName, std::vector<uint8_t>(list.begin(), list.end()));
        TMemoryStream command;
        WriteScheduleCommand(command, schedule, index, false);
        WriteConfirmedUserFile(folder + kCommandFileName, command.Bytes());
    } catch (const std::exception& e) {
        ShowError(folder + kCommandFileName + " Create error...");
        return false;
    }
    // What the last export wrote and this one did not goes, unless this
    // schedule plays it from there; nothing else of the folder is touched.
    for (const std::string& name : written) {
        const std::string path = folder + name;
        // A name this export wrote again, in any case, is the new copy.
        if (SameText(name, kCommandFileName) ||
            std::any_of(exported_.begin(), exported_.end(),
                        [&](const std::string& e) { return e == name || SameFile(folder + e, path); }))
            continue;
        const bool played = std::any_of(sources.begin(), sources.end(),
                                        [&](const std::string& source) { return SameFile(source, path); });
        // A stale copy that stays is only clutter: the command file does not name it.
        if (!played && FileExists(path)) static_cast<void>(RemoveWrittenUserFile(path));
    }
    return true;
}
