#pragma once
// "File send progress": the current file and the whole run, with rate,
// elapsed and remaining time.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "winkit/work_dialog.h"

class TDataTransfer;

// Cancel, Escape and the title bar's close button cancel the bound transfer.
class TFileSendProgressForm : public winkit::TWorkDialog {
public:
    explicit TFileSendProgressForm(QWidget* parent = nullptr);
    void Bind(TDataTransfer* transfer) { transfer_ = transfer; }
    // "received" or "sent" as the window's verb.
    void SetDirection(const std::string& word);
    void StartFile(const std::string& path);
    void SetFileBytesSent(int64_t n);
    void SetTotalBytesSent(int64_t n);
    void SetFileSize(int64_t n);
    void SetTotalBytes(int64_t n);
    // The engine's progress of the current file, reported for every packet.
    // The window shows the latest figures at most every
    // kProgressRefreshMs (the first and the last figures of a file at
    // once); it is brought to the front at the first report of each file.
    void DisplayProgress(int64_t bytesSended, int64_t totalBytes);
    // Shows figures that DisplayProgress has taken but not yet shown.
    void ShowPendingProgress();
    static constexpr int kProgressRefreshMs = 100;
    // The bytes of the files finished before the current one.
    void SetCompletedBytes(int64_t n) { completed_ = n; }
    // One tick of Timer1 (a second).
    void Timer1Timer();
    // Starts Timer1 and the run's clock.
    void StartTimer();

    QLabel *Label1, *Label2;
    QLabel *LabelFileName, *LabelFileNameShort, *LabelFileBytesSent, *LabelFileSize;
    QLabel *LabelTotalBytesSent, *labelTotalBytes, *LabelSpeed, *LabelElapsed, *LabelLeft;
    QProgressBar *ProgressBar1, *TotalProgress;
    QPushButton* BitBtn1;
    QTimer* Timer1;
    // Shows the figures held back by DisplayProgress when no later report
    // comes (single shot).
    QTimer* RefreshTimer;

    // The whole path of the current file (the label may show it shortened).
    QString FilePath() const { return filePath_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Cancel: the bound transfer's "User Canceled...", the window hidden.
    void CancelWork() override;

private:
    void RetranslateUi();
    // The path in the label's width, shortened in the middle so that the
    // file's name stays readable.
    void ShowFilePath();
    QString filePath_;
    // The path and the label's width of the shortened text on show.
    QString shortenedPath_;
    int shortenedWidth_ = -1;
    // The captions beside the figures and the direction word.
    std::vector<std::pair<QLabel*, const char*>> captions_;
    std::string direction_ = "sent";
    TDataTransfer* transfer_ = nullptr;
    int64_t total_ = 0, completed_ = 0, lastTotalSent_ = 0, fileSize_ = 0;
    int64_t ticks_ = 0;
    uint64_t startedAtMs_ = 0;
    // Rate, elapsed and remaining time after the given seconds.
    void ShowFigures(int64_t seconds);
    // The last report of DisplayProgress, its time on the shown figures and
    // whether it waits to be shown.
    int64_t pendingBytes_ = 0, pendingSize_ = 0;
    bool pending_ = false, raised_ = false, shownForFile_ = false;
    uint64_t shownAtMs_ = 0;
};
