#include "schedlink/library_ui_private.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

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
    std::unique_ptr<QWidget> connect;
    QLabel* connectText = nullptr;
    QPushButton* cancel = nullptr;
    TDataTransfer* target = nullptr;
    std::unique_ptr<QLabel> status;
    std::unique_ptr<QProgressDialog> progress;
};

TLibraryUi::TLibraryUi() : w_(std::make_unique<Windows>()) {}

TLibraryUi::~TLibraryUi() = default;

void TLibraryUi::ShowConnectInfo(const std::string& text, TDataTransfer* target) {
    if (!EnsureLibraryApplication()) return;
    if (!w_->connect) {
        w_->connect = std::make_unique<QWidget>(nullptr, Qt::Dialog);
        w_->connect->setWindowTitle("Connect information");
        auto* layout = new QVBoxLayout(w_->connect.get());
        w_->connectText = new QLabel(w_->connect.get());
        w_->connectText->setAlignment(Qt::AlignCenter);
        w_->cancel = new QPushButton("Cancel", w_->connect.get());
        layout->addWidget(w_->connectText);
        layout->addWidget(w_->cancel);
        QObject::connect(w_->cancel, &QPushButton::clicked, [this] {
            if (w_->target) w_->target->UserCancel();
        });
    }
    w_->target = target;
    w_->connectText->setText(Q(text));
    w_->connect->show();
    w_->connect->raise();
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
    if (!w_->status) {
        w_->status = std::make_unique<QLabel>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        w_->status->setAlignment(Qt::AlignCenter);
        w_->status->setMinimumWidth(360);
    }
    w_->status->setText(Q(text));
    w_->status->show();
    w_->status->raise();
    PumpLibraryEvents();
}

void TLibraryUi::CloseStatus() {
    if (w_->status) w_->status->hide();
}

void TLibraryUi::BeginProgress(TDataTransfer& transfer, bool receiving, int64_t totalBytes) {
    if (!EnsureLibraryApplication()) return;
    w_->progress = std::make_unique<QProgressDialog>();
    w_->progress->setWindowTitle(receiving ? "Receiving files" : "Sending files");
    w_->progress->setRange(0, 1000);
    w_->progress->setMinimumDuration(0);
    w_->progress->setAutoClose(false);
    w_->progress->setAutoReset(false);
    TDataTransfer* t = &transfer;
    QObject::connect(w_->progress.get(), &QProgressDialog::canceled, [t] { t->UserCancel(); });
    Progress(0, totalBytes);
}

void TLibraryUi::ShowProgressFile(const std::string& name) {
    if (!w_->progress) return;
    w_->progress->setLabelText(Q(name));
    w_->progress->show();
    w_->progress->raise();
}

void TLibraryUi::Progress(int64_t doneBytes, int64_t totalBytes) {
    if (!w_->progress) return;
    w_->progress->setValue(totalBytes > 0 ? static_cast<int>(doneBytes * 1000 / totalBytes) : 0);
}

void TLibraryUi::EndProgress() {
    if (w_->progress) QObject::disconnect(w_->progress.get(), nullptr, nullptr, nullptr);
    w_->progress.reset();
}
