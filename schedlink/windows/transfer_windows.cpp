#include "schedlink/windows/transfer_windows.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "base/file_util.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/message_form.h"
#include "transfer/data_transfer.h"

namespace {

void PumpEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// A shown window that stays on top stays shown, in its place, without
// staying on top (Qt hides a window whose flags change).
void DropStayOnTop(QWidget* window) {
    if (!window || !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    const bool shown = window->isVisible();
    const QPoint at = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (!shown) return;
    window->move(at);
    window->show();
}

}  // namespace

struct TTransferWindows::Windows {
    QWidget* parent = nullptr;
    std::unique_ptr<TConnectInformationForm> connect;
    std::unique_ptr<TMessageForm> status;
    std::unique_ptr<TFileSendProgressForm> progress;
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
    if (!w_->connect) w_->connect = std::make_unique<TConnectInformationForm>(w_->parent);
    w_->connect->SetMessage(text);
    w_->connect->ShowFor(target);
    PumpEvents();
}

void TTransferWindows::CloseConnectInfo() {
    if (w_->connect) w_->connect->hide();
}

void TTransferWindows::ShowStatus(const std::string& text) {
    if (!WindowsAvailable()) return;
    if (!w_->status) w_->status = std::make_unique<TMessageForm>(w_->parent);
    w_->status->ShowText(text);
    PumpEvents();
}

void TTransferWindows::CloseStatus() {
    if (w_->status) w_->status->hide();
}

void TTransferWindows::BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) {
    if (!WindowsAvailable()) return;
    w_->progress = std::make_unique<TFileSendProgressForm>(w_->parent);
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

void TTransferWindows::LowerWorkWindows() {
    DropStayOnTop(w_->connect.get());
    DropStayOnTop(w_->status.get());
    DropStayOnTop(w_->progress.get());
}

void TTransferWindows::ShowMessage(const std::string& text, const std::string& caption) {
    LowerWorkWindows();
    ShowBox(text, caption);
}

int TTransferWindows::Execute(const std::string& text, const std::string& caption, int type) {
    LowerWorkWindows();
    return AskBox(text, caption, type);
}
