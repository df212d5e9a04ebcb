#include "schedlink/windows/file_send_progress_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/file_util.h"
#include "base/wait.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_dialogs/sign_report_texts.h"

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
QString N(int64_t n) { return QString::number(static_cast<qlonglong>(n)); }
}  // namespace

TFileSendProgressForm::TFileSendProgressForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("File send progress");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout;
    auto add = [&](int row, const char* caption, QLabel*& value, int col = 0) {
        grid->addWidget(new QLabel(caption, this), row, col);
        value = new QLabel(this);
        grid->addWidget(value, row, col + 1);
    };
    add(0, "Filename:", LabelFileName);
    grid->addWidget(LabelFileName, 0, 1, 1, 3);
    LabelFileNameShort = new QLabel(this);
    grid->addWidget(LabelFileNameShort, 1, 1, 1, 3);
    LabelFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label1 = new QLabel("File Sent :", this);
    grid->addWidget(Label1, 2, 0);
    LabelFileBytesSent = new QLabel("0", this);
    grid->addWidget(LabelFileBytesSent, 2, 1);
    add(2, "File Size :", LabelFileSize, 2);
    ProgressBar1 = new QProgressBar(this);
    grid->addWidget(ProgressBar1, 3, 0, 1, 4);
    Label2 = new QLabel("Sent :", this);
    grid->addWidget(Label2, 4, 0);
    LabelTotalBytesSent = new QLabel(this);
    grid->addWidget(LabelTotalBytesSent, 4, 1);
    add(4, "Total :", labelTotalBytes, 2);
    TotalProgress = new QProgressBar(this);
    grid->addWidget(TotalProgress, 5, 0, 1, 4);
    grid->addWidget(new QLabel("Transfer rate:", this), 6, 0);
    LabelSpeed = new QLabel("0", this);
    grid->addWidget(LabelSpeed, 6, 1);
    grid->addWidget(new QLabel("KBytes/s", this), 6, 2);
    add(7, "Time Elapsed:", LabelElapsed);
    add(7, "Time Left:", LabelLeft, 2);
    for (QProgressBar* bar : {ProgressBar1, TotalProgress}) {
        bar->setRange(0, 100);
        bar->setAlignment(Qt::AlignCenter);
    }
    ProgressBar1->setStyleSheet("QProgressBar::chunk { background-color: #1e50c8; }");
    BitBtn1 = new QPushButton("Cancel", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    RefreshTimer = new QTimer(this);
    RefreshTimer->setSingleShot(true);
    RefreshTimer->setInterval(kProgressRefreshMs);
    connect(RefreshTimer, &QTimer::timeout, this, [this] { ShowPendingProgress(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (transfer_) transfer_->UserCancel();
        close();
    });
}

void TFileSendProgressForm::SetDirection(const std::string& word) {
    Label1->setText(Q("File " + word + ":"));
    Label2->setText(Q(word + ":"));
    std::string verb = word == "received" ? "receive" : word == "sent" ? "send" : word;
    setWindowTitle(Q("File " + verb + " progress"));
}

void TFileSendProgressForm::StartFile(const std::string& path) {
    LabelFileName->setText(Q(path));
    LabelFileNameShort->setText(Q(ExtractFileName(path)));
    LabelFileBytesSent->setText("0");
    ProgressBar1->setValue(0);
    // Figures of the previous file that were never shown stay unshown; the
    // first of this file show at once.
    pending_ = false;
    shownForFile_ = false;
    RefreshTimer->stop();
    raised_ = false;
}

void TFileSendProgressForm::SetFileBytesSent(int64_t n) {
    LabelFileBytesSent->setText(N(n));
    ProgressBar1->setValue(ProgressPercent(n, fileSize_));
}

void TFileSendProgressForm::SetTotalBytesSent(int64_t n) {
    lastTotalSent_ = n;
    LabelTotalBytesSent->setText(N(n));
    TotalProgress->setValue(std::min(ProgressPercent(n, total_), 100));
}

void TFileSendProgressForm::SetFileSize(int64_t n) {
    fileSize_ = n;
    LabelFileSize->setText(N(n));
}

void TFileSendProgressForm::SetTotalBytes(int64_t n) {
    total_ = n;
    labelTotalBytes->setText(N(n));
}

void TFileSendProgressForm::DisplayProgress(int64_t bytesSended, int64_t totalBytes) {
    pendingBytes_ = bytesSended;
    pendingSize_ = totalBytes;
    pending_ = true;
    // The rate and the time left use the latest figure, shown or not.
    lastTotalSent_ = completed_ + bytesSended;
    if (!raised_) {
        raise();
        raised_ = true;
    }
    // Every packet reports: redrawing the window for each would cost the
    // transfer more than the transfer itself.
    const bool fileDone = bytesSended >= totalBytes;
    if (fileDone || !shownForFile_ || TickCountMs() - shownAtMs_ >= static_cast<uint64_t>(kProgressRefreshMs))
        ShowPendingProgress();
    else if (!RefreshTimer->isActive())
        RefreshTimer->start();
}

void TFileSendProgressForm::ShowPendingProgress() {
    if (!pending_) return;
    pending_ = false;
    shownForFile_ = true;
    shownAtMs_ = TickCountMs();
    RefreshTimer->stop();
    SetFileSize(pendingSize_);
    SetFileBytesSent(pendingBytes_);
    SetTotalBytesSent(completed_ + pendingBytes_);
    SetTotalBytes(total_);
}

void TFileSendProgressForm::StartTimer() {
    ticks_ = 0;
    Timer1->start();
}

void TFileSendProgressForm::Timer1Timer() {
    ++ticks_;
    if (LabelTotalBytesSent->text().isEmpty()) {
        LabelSpeed->setText("0");
        return;
    }
    TProgressFigures f = ComputeProgressFigures(lastTotalSent_, total_, ticks_);
    LabelSpeed->setText(Q(f.Rate));
    LabelElapsed->setText(Q(f.Elapsed));
    LabelLeft->setText(Q(f.Left));
}
