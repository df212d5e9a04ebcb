#include "schedlink/windows/transfer_windows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "base/file_util.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/message_form.h"
#include "transfer/data_transfer.h"

namespace {

// A window just shown is drawn; the input it takes is handled by the wait of
// the work (the engine's pump), which runs while the window shows it.
void DrawShownWindow() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A window of the work, owned by the work, also when it is made as a child
// of a dialog that may end first (the dialog then deletes it).
template <class T>
class TWorkWindow {
public:
    TWorkWindow() = default;
    ~TWorkWindow() { reset(); }
    TWorkWindow(const TWorkWindow&) = delete;
    TWorkWindow& operator=(const TWorkWindow&) = delete;
    T* get() const { return window_.data(); }
    T* operator->() const { return window_.data(); }
    explicit operator bool() const { return !window_.isNull(); }
    void reset(T* window = nullptr) {
        delete window_.data();
        window_ = window;
    }

private:
    QPointer<T> window_;
};

// The window the work's windows belong to: the dialog running modally now,
// which the work was started from (a window outside it would take no input
// while it runs), else the one the host named, else none.
QWidget* HostWindow(QWidget* named) {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : named;
}

// Makes the work's window (again) when there is none or when the window it
// belongs to changed, and makes it usable: a dialog that waits for the work
// takes no command, but the windows of its work do.
template <class T>
T* WindowFor(TWorkWindow<T>& window, QWidget* named) {
    QWidget* host = HostWindow(named);
    if (!window || window->parentWidget() != host) window.reset(new T(host));
    window->setEnabled(true);
    return window.get();
}

}  // namespace

struct TTransferWindows::Windows {
    QWidget* parent = nullptr;
    TWorkWindow<TConnectInformationForm> connect;
    TWorkWindow<TMessageForm> status;
    TWorkWindow<TFileSendProgressForm> progress;
    // Where the current file began in the transfer's byte count, the last
    // count reported and the current file's size.
    int64_t fileStart = 0, lastDone = 0, fileSize = 0;
};

TTransferWindows::TTransferWindows(QWidget* parent) : w_(std::make_unique<Windows>()) { w_->parent = parent; }

TTransferWindows::~TTransferWindows() = default;

bool TTransferWindows::WindowsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

TConnectInformationForm* TTransferWindows::ConnectForm() { return w_->connect.get(); }
TFileSendProgressForm* TTransferWindows::ProgressForm() { return w_->progress.get(); }

void TTransferWindows::ShowConnectInfo(const std::string& text, TDataTransfer* target) {
    if (!WindowsAvailable()) return;
    TConnectInformationForm* form = WindowFor(w_->connect, w_->parent);
    form->SetMessage(text);
    form->ShowFor(target);
    DrawShownWindow();
}

void TTransferWindows::CloseConnectInfo() {
    if (w_->connect) w_->connect->hide();
}

void TTransferWindows::ShowStatus(const std::string& text) {
    if (!WindowsAvailable()) return;
    WindowFor(w_->status, w_->parent)->ShowText(text);
    DrawShownWindow();
}

void TTransferWindows::CloseStatus() {
    if (w_->status) w_->status->hide();
}

void TTransferWindows::BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) {
    if (!WindowsAvailable()) return;
    w_->progress.reset();
    WindowFor(w_->progress, w_->parent);
    w_->progress->Bind(&transfer);
    w_->progress->SetDirection(receiving ? "received" : "sent");
    w_->progress->SetTotalBytes(totalBytes);
    w_->fileStart = w_->lastDone = w_->fileSize = 0;
    w_->progress->StartTimer();
}

void TTransferWindows::ShowProgressFile(const std::string& name) {
    if (!w_->progress) return;
    w_->fileStart = w_->lastDone;
    w_->fileSize = std::max<int64_t>(0, FileSize(name));
    w_->progress->StartFile(SentFileDisplayName(name));
    w_->progress->SetFileSize(w_->fileSize);
    w_->progress->show();
    w_->progress->raise();
}

void TTransferWindows::Progress(int64_t doneBytes, int64_t totalBytes) {
    if (!w_->progress) return;
    w_->lastDone = doneBytes;
    w_->progress->SetTotalBytes(totalBytes);
    w_->progress->SetCompletedBytes(w_->fileStart);
    const int64_t inFile = doneBytes - w_->fileStart;
    w_->progress->DisplayProgress(inFile, std::max(w_->fileSize, inFile));
}

void TTransferWindows::ProgressFileSize(int64_t size) {
    if (!w_->progress) return;
    w_->fileSize = size;
    w_->progress->SetFileSize(size);
}

void TTransferWindows::EndProgress() {
    if (!w_->progress) return;
    w_->progress->Bind(nullptr);
    w_->progress.reset();
    // The window system hears of the closing at once and the windows under
    // the progress window redraw, whatever keeps the caller busy next; else
    // the closed window stays drawn over them. No input is handled here.
    if (WindowsAvailable()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The boxes show in front of the work's windows, which step aside while
// they show: the program's modal watcher sees to that.
void TTransferWindows::ShowMessage(const std::string& text, const std::string& caption) { ShowBox(text, caption); }

int TTransferWindows::Execute(const std::string& text, const std::string& caption, int type) {
    return AskBox(text, caption, type);
}
