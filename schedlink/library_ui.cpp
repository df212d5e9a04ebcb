#include "schedlink/library_ui_private.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include "base/file_util.h"
#include "schedlink/forms/connect_information_form.h"
#include "schedlink/forms/file_send_progress_form.h"
#include "schedlink/forms/message_form.h"
#include "transfer/data_transfer.h"

namespace {

SchedlinkMessageHandler g_handler = nullptr;
void* g_handlerContext = nullptr;

bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }

}  // namespace

bool EnsureLibraryApplication() {
    if (QCoreApplication::instance()) return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!HasDisplay()) return false;
    // Made once and kept for the life of the process, as a host's would be.
    static int argc = 1;
    static char name[] = "schedlink";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return true;
}

void PumpLibraryEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void SetLibraryMessageHandler(SchedlinkMessageHandler handler, void* context) {
    g_handler = handler;
    g_handlerContext = context;
}

int ShowLibraryMessage(const std::string& text, const std::string& caption, bool modal) {
    if (g_handler) return g_handler(g_handlerContext, text.c_str(), caption.c_str());
    if (!EnsureLibraryApplication()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return 1;
    }
    if (modal) {
        QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok);
        box.exec();
        return 1;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    box->raise();
    return 1;
}

struct TLibraryUi::Windows {
    std::unique_ptr<TConnectInformationForm> connect;
    std::unique_ptr<TMessageForm> status;
    std::unique_ptr<TFileSendProgressForm> progress;
    int64_t fileStart = 0, lastDone = 0, fileSize = 0;
};

TLibraryUi::TLibraryUi() : w_(std::make_unique<Windows>()) {}

TLibraryUi::~TLibraryUi() = default;

TConnectInformationForm* TLibraryUi::ConnectForm() { return w_->connect.get(); }
TFileSendProgressForm* TLibraryUi::ProgressForm() { return w_->progress.get(); }

void TLibraryUi::ShowConnectInfo(const std::string& text, TDataTransfer* target) {
    if (!EnsureLibraryApplication()) return;
    if (!w_->connect) w_->connect = std::make_unique<TConnectInformationForm>();
    w_->connect->SetMessage(text);
    w_->connect->ShowFor(target);
    PumpLibraryEvents();
}

void TLibraryUi::CloseConnectInfo() {
    if (w_->connect) w_->connect->hide();
}

void TLibraryUi::ShowMessage(const std::string& text, const std::string& caption) {
    ShowLibraryMessage(text, caption, caption == "ERROR");
}

int TLibraryUi::Execute(const std::string& text, const std::string& caption, int) {
    return ShowLibraryMessage(text, caption, true);
}

void TLibraryUi::ShowStatus(const std::string& text) {
    if (!EnsureLibraryApplication()) return;
    if (!w_->status) w_->status = std::make_unique<TMessageForm>();
    w_->status->ShowText(text);
    PumpLibraryEvents();
}

void TLibraryUi::CloseStatus() {
    if (w_->status) w_->status->hide();
}

void TLibraryUi::BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) {
    if (!EnsureLibraryApplication()) return;
    w_->progress = std::make_unique<TFileSendProgressForm>();
    w_->progress->Bind(&transfer);
    w_->progress->SetDirection(receiving ? "received" : "sent");
    w_->progress->SetTotalBytes(totalBytes);
    w_->fileStart = w_->lastDone = w_->fileSize = 0;
    w_->progress->StartTimer();
}

void TLibraryUi::ShowProgressFile(const std::string& name) {
    if (!w_->progress) return;
    w_->fileStart = w_->lastDone;
    int64_t size = FileSize(name);
    w_->fileSize = size > 0 ? size : 0;
    w_->progress->StartFile(name);
    w_->progress->SetFileSize(w_->fileSize);
    w_->progress->show();
    w_->progress->raise();
}

void TLibraryUi::Progress(int64_t doneBytes, int64_t totalBytes) {
    if (!w_->progress) return;
    w_->lastDone = doneBytes;
    w_->progress->SetTotalBytes(totalBytes);
    w_->progress->SetCompletedBytes(w_->fileStart);
    int64_t inFile = doneBytes - w_->fileStart;
    w_->progress->DisplayProgress(inFile, std::max(w_->fileSize, inFile));
}

void TLibraryUi::EndProgress() {
    if (w_->progress) w_->progress->Bind(nullptr);
    w_->progress.reset();
}
