#include "scheduler/transfer_windows.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "base/file_util.h"
#include "base/report.h"
#include "schedlink/forms/connect_information_form.h"
#include "schedlink/forms/file_send_progress_form.h"
#include "schedlink/forms/message_form.h"
#include "transfer/data_transfer.h"

struct TSchedulerTransferUi::Windows {
    QWidget* parent = nullptr;
    std::unique_ptr<TConnectInformationForm> connect;
    std::unique_ptr<TMessageForm> status;
    std::unique_ptr<TFileSendProgressForm> progress;
    int64_t fileStart = 0, lastDone = 0, fileSize = 0;
};

TSchedulerTransferUi::TSchedulerTransferUi(QWidget* parent) : w_(std::make_unique<Windows>()) { w_->parent = parent; }

TSchedulerTransferUi::~TSchedulerTransferUi() = default;

TConnectInformationForm* TSchedulerTransferUi::ConnectForm() { return w_->connect.get(); }
TFileSendProgressForm* TSchedulerTransferUi::ProgressForm() { return w_->progress.get(); }

void TSchedulerTransferUi::ShowConnectInfo(const std::string& text, TDataTransfer* target) {
    if (!w_->connect) w_->connect = std::make_unique<TConnectInformationForm>(w_->parent);
    w_->connect->SetMessage(text);
    w_->connect->ShowFor(target);
    QApplication::processEvents();
}

void TSchedulerTransferUi::CloseConnectInfo() {
    if (w_->connect) w_->connect->hide();
}

void TSchedulerTransferUi::ShowMessage(const std::string& text, const std::string& caption) {
    ReportMessage(text, caption, caption == "ERROR" ? TReportIcon::Error : TReportIcon::Information);
}

int TSchedulerTransferUi::Execute(const std::string& text, const std::string& caption, int type) {
    if (type == 3 || type == 4) {
        const TReportAnswer a =
            AskQuestion(text, caption, type == 3 ? TReportButtons::YesNoCancel : TReportButtons::YesNo);
        return a == TReportAnswer::Yes ? 6 : a == TReportAnswer::No ? 7 : 2;
    }
    ReportMessage(text, caption, TReportIcon::Information);
    return 1;
}

void TSchedulerTransferUi::ShowStatus(const std::string& text) {
    if (!w_->status) w_->status = std::make_unique<TMessageForm>(w_->parent);
    w_->status->ShowText(text);
    QApplication::processEvents();
}

void TSchedulerTransferUi::CloseStatus() {
    if (w_->status) w_->status->hide();
}

void TSchedulerTransferUi::BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) {
    w_->progress = std::make_unique<TFileSendProgressForm>(w_->parent);
    w_->progress->Bind(&transfer);
    w_->progress->SetDirection(receiving ? "received" : "sent");
    w_->progress->SetTotalBytes(totalBytes);
    w_->fileStart = w_->lastDone = w_->fileSize = 0;
    w_->progress->StartTimer();
}

void TSchedulerTransferUi::ShowProgressFile(const std::string& name) {
    if (!w_->progress) return;
    w_->fileStart = w_->lastDone;
    w_->fileSize = std::max<int64_t>(0, FileSize(name));
    w_->progress->StartFile(name);
    w_->progress->SetFileSize(w_->fileSize);
    w_->progress->show();
    w_->progress->raise();
}

void TSchedulerTransferUi::Progress(int64_t doneBytes, int64_t totalBytes) {
    if (!w_->progress) return;
    w_->lastDone = doneBytes;
    w_->progress->SetTotalBytes(totalBytes);
    w_->progress->SetCompletedBytes(w_->fileStart);
    const int64_t inFile = doneBytes - w_->fileStart;
    w_->progress->DisplayProgress(inFile, std::max(w_->fileSize, inFile));
}

void TSchedulerTransferUi::EndProgress() {
    if (w_->progress) w_->progress->Bind(nullptr);
    w_->progress.reset();
}
