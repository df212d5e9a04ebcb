#include "schedlink/windows/file_send_progress_form.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "base/file_util.h"
#include "base/wait.h"
#include "schedlink/windows/transfer_texts.h"
#include "transfer/data_transfer.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "winkit/guarded_connect.h"

namespace {
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
QString N(int64_t n) { return QString::number(static_cast<qlonglong>(n)); }
}  // namespace

TFileSendProgressForm::TFileSendProgressForm(QWidget* parent) : winkit::TWorkDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout;
    auto caption = [&](const char* text) {
        auto* label = new QLabel(this);
        captions_.push_back({label, text});
        return label;
    };
    auto add = [&](int row, const char* text, QLabel*& value, int col = 0) {
        grid->addWidget(caption(text), row, col);
        value = new QLabel(this);
        grid->addWidget(value, row, col + 1);
    };
    // The path spans the row beside its caption (one layout item: two
    // would give the label two widths, one after the other, at every
    // layout pass).
    grid->addWidget(caption(QT_TRANSLATE_NOOP("TransferWindows", "Filename:")), 0, 0);
    LabelFileName = new QLabel(this);
    grid->addWidget(LabelFileName, 0, 1, 1, 3);
    LabelFileNameShort = new QLabel(this);
    grid->addWidget(LabelFileNameShort, 1, 1, 1, 3);
    LabelFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path does not widen the window: it is shortened in the middle.
    // The label takes the width the window gives it whatever its text, so
    // that a new text never moves the layout (which would resize the label
    // and shorten the path again, at every pass of the event loop).
    LabelFileName->setMinimumWidth(1);
    LabelFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelFileName->installEventFilter(this);
    Label1 = new QLabel(this);
    grid->addWidget(Label1, 2, 0);
    LabelFileBytesSent = new QLabel("0", this);
    grid->addWidget(LabelFileBytesSent, 2, 1);
    add(2, QT_TRANSLATE_NOOP("TransferWindows", "File Size :"), LabelFileSize, 2);
    ProgressBar1 = new QProgressBar(this);
    grid->addWidget(ProgressBar1, 3, 0, 1, 4);
    Label2 = new QLabel(this);
    grid->addWidget(Label2, 4, 0);
    LabelTotalBytesSent = new QLabel(this);
    grid->addWidget(LabelTotalBytesSent, 4, 1);
    add(4, QT_TRANSLATE_NOOP("TransferWindows", "Total :"), labelTotalBytes, 2);
    TotalProgress = new QProgressBar(this);
    grid->addWidget(TotalProgress, 5, 0, 1, 4);
    grid->addWidget(caption(QT_TRANSLATE_NOOP("TransferWindows", "Transfer rate:")), 6, 0);
    LabelSpeed = new QLabel("0", this);
    grid->addWidget(LabelSpeed, 6, 1);
    grid->addWidget(caption(QT_TRANSLATE_NOOP("TransferWindows", "KBytes/s")), 6, 2);
    add(7, QT_TRANSLATE_NOOP("TransferWindows", "Time Elapsed:"), LabelElapsed);
    add(7, QT_TRANSLATE_NOOP("TransferWindows", "Time Left:"), LabelLeft, 2);
    for (QProgressBar* bar : {ProgressBar1, TotalProgress}) {
        bar->setRange(0, 100);
        bar->setAlignment(Qt::AlignCenter);
    }
    ProgressBar1->setStyleSheet("QProgressBar::chunk { background-color: #1e50c8; }");
    BitBtn1 = new QPushButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    RetranslateUi();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    RefreshTimer = new QTimer(this);
    RefreshTimer->setSingleShot(true);
    RefreshTimer->setInterval(kProgressRefreshMs);
    winkit::Connect(RefreshTimer, &QTimer::timeout, this, [this] { ShowPendingProgress(); });
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, [this] { CancelWork(); });
}

void TFileSendProgressForm::CancelWork() {
    if (transfer_) transfer_->UserCancel();
    hide();
}

void TFileSendProgressForm::ShowFilePath() {
    // Shortening measures the text: only a new path or a new width asks for it.
    const int width = LabelFileName->width();
    if (filePath_ == shortenedPath_ && width == shortenedWidth_) return;
    shortenedPath_ = filePath_;
    shortenedWidth_ = width;
    const QString shown = LabelFileName->fontMetrics().elidedText(filePath_, Qt::ElideMiddle, width);
    LabelFileName->setText(shown);
    LabelFileName->setToolTip(shown == filePath_ ? QString() : filePath_);
}

bool TFileSendProgressForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelFileName) {
        if (event->type() == QEvent::Resize) {
            ShowFilePath();
        } else if (event->type() == QEvent::FontChange) {
            // Another font (a skin) measures the path anew.
            shortenedWidth_ = -1;
            ShowFilePath();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFileSendProgressForm::SetDirection(const std::string& word) {
    direction_ = word;
    RetranslateUi();
}

void TFileSendProgressForm::RetranslateUi() {
    for (const auto& [label, text] : captions_) label->setText(TransferText(text));
    BitBtn1->setText(TransferText("Cancel"));
    if (direction_ == "received") {
        Label1->setText(TransferText("File received:"));
        Label2->setText(TransferText("received:"));
        setWindowTitle(TransferText("File receive progress"));
    } else if (direction_ == "sent") {
        Label1->setText(TransferText("File sent:"));
        Label2->setText(TransferText("sent:"));
        setWindowTitle(TransferText("File send progress"));
    } else {
        Label1->setText(Q("File " + direction_ + ":"));
        Label2->setText(Q(direction_ + ":"));
        setWindowTitle(Q("File " + direction_ + " progress"));
    }
}

void TFileSendProgressForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TFileSendProgressForm::StartFile(const std::string& path) {
    filePath_ = Q(path);
    ShowFilePath();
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
    // A short file is done before the first tick: the figures follow the
    // bytes, counting a second begun as a whole one.
    if (startedAtMs_ != 0) {
        const int64_t begun = static_cast<int64_t>((TickCountMs() - startedAtMs_ + 999) / 1000);
        ShowFigures(std::max<int64_t>({ticks_, begun, 1}));
    }
}

void TFileSendProgressForm::StartTimer() {
    ticks_ = 0;
    startedAtMs_ = TickCountMs();
    Timer1->start();
}

void TFileSendProgressForm::Timer1Timer() {
    ++ticks_;
    if (LabelTotalBytesSent->text().isEmpty()) {
        LabelSpeed->setText("0");
        return;
    }
    ShowFigures(ticks_);
}

void TFileSendProgressForm::ShowFigures(int64_t seconds) {
    TProgressFigures f = ComputeProgressFigures(lastTotalSent_, total_, seconds);
    LabelSpeed->setText(Q(f.Rate));
    LabelElapsed->setText(Q(f.Elapsed));
    LabelLeft->setText(TransferStatusText(f.Left));
}
