#include "scheduler/send/schedule_preview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <optional>

#include "winkit/window_wait.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "base/file_util.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/wait.h"
#include "schedule/schedule_files.h"
#include "schedule/sequence.h"
#include "schedule/token_list_text.h"

extern char** environ;

namespace {

// While the preview runs: the waiting window's status bar says what it waits
// for, and any of the program's windows that the window system raises (a
// click on a title bar) steps behind again, so that the preview's windows
// and boxes stay in front.
class TPreviewInFront : public QObject {
public:
    TPreviewInFront(QWidget& window, const QString& what) {
        if (auto* main = qobject_cast<QMainWindow*>(&window)) {
            status_ = main->statusBar();
            status_->showMessage(what);
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TPreviewInFront() override {
        QCoreApplication::instance()->removeEventFilter(this);
        if (status_) status_->clearMessage();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) w->lower();
        return false;
    }

private:
    QPointer<QStatusBar> status_;
};

}  // namespace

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
    closeAsked_ = false;
    std::optional<winkit::TWindowWait> wait;
    std::optional<TPreviewInFront> front;
    if (Window) {
        wait.emplace(*Window, WaitText);
        front.emplace(*Window, WaitText);
    }
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) break;
        PumpMessages();
        SleepMs(10);
    }
    // What arrived while the preview ran is handled once more while the
    // wait holds and Running() still says so: input meant for the windows
    // behind (the Esc that closed the preview) is dropped, not queued.
    PumpMessages();
    running_ = false;
    if (wait) closeAsked_ = wait->CloseAsked();
    return true;
}

bool TSchedulePreview::PreviewFile(const std::string& path) {
    if (!FileExists(path)) {
        ReportMessage(path + " does not exist...", "ERROR", TReportIcon::Error);
        return false;
    }
    return RunPreview({path});
}

std::string TSchedulePreview::EntryPath(const std::string& name, bool archiveKind) const {
    if (archiveKind) {
        const std::string archived = ResolveArchivedFile(ArchiveFolder, name);
        if (!archived.empty()) return archived;
    }
    return name;
}

namespace {

void Refuse(const char* english) {
    ReportMessage(QCoreApplication::translate("TSchedulePreview", english).toStdString(), "INFO",
                  TReportIcon::Information);
}

}  // namespace

bool TSchedulePreview::PreviewEntry(const std::string& name, bool archiveKind) {
    if (running_) return false;
    if (IsTokenListData(name)) {
        Refuse(QT_TRANSLATE_NOOP("TSchedulePreview",
                                 "This entry plays a token list: the preview shows message files only."));
        return false;
    }
    if (!IsSequenceData(name)) return PreviewFile(EntryPath(name, archiveKind));
    // A sequence: its message files, in its order, in one preview.
    TSequence sequence;
    try {
        sequence.LoadFromString(name);
    } catch (const std::exception&) {
        Refuse(QT_TRANSLATE_NOOP("TSchedulePreview",
                                 "The sequence of this entry is damaged: there is nothing to preview."));
        return false;
    }
    std::vector<std::string> paths;
    for (int i = 0; i < sequence.Count(); ++i) {
        if (IsTokenListData(sequence.GetItem(i))) continue;
        const std::string path = EntryPath(sequence.GetItem(i), archiveKind);
        if (!FileExists(path)) {
            ReportMessage(path + " does not exist...", "ERROR", TReportIcon::Error);
            return false;
        }
        paths.push_back(path);
    }
    if (paths.empty()) {
        Refuse(QT_TRANSLATE_NOOP("TSchedulePreview",
                                 "This sequence plays token lists only: the preview shows message files only."));
        return false;
    }
    return RunPreview(paths);
}

bool TSchedulePreview::PreviewAll(const ScheduleList& shown, bool archiveKind) {
    if (running_) return false;
    // Each file once, where it first comes: however many entries play it,
    // the command line stays short.
    std::vector<std::string> paths;
    std::unordered_set<std::string> listed;
    for (int i = 0; i < shown.Count(); ++i) {
        const std::string path = EntryPath(shown.Items(i).Name, archiveKind);
        if (!listed.count(path) && FileExists(path)) {
            listed.insert(path);
            paths.push_back(path);
        }
    }
    return RunPreview(paths);
}
