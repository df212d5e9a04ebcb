#pragma once
// "File send progress": the current file and the whole run, with rate,
// elapsed and remaining time.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <string>

class TDataTransfer;

class TFileSendProgressForm : public QDialog {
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
    // The engine's progress of the current file.
    void DisplayProgress(int64_t bytesSended, int64_t totalBytes);
    // The bytes of the files finished before the current one.
    void SetCompletedBytes(int64_t n) { completed_ = n; }
    // One tick of Timer1 (a second).
    void Timer1Timer();
    void StartTimer();

    QLabel *Label1, *Label2;
    QLabel *LabelFileName, *LabelFileNameShort, *LabelFileBytesSent, *LabelFileSize;
    QLabel *LabelTotalBytesSent, *labelTotalBytes, *LabelSpeed, *LabelElapsed, *LabelLeft;
    QProgressBar *ProgressBar1, *TotalProgress;
    QPushButton* BitBtn1;
    QTimer* Timer1;

private:
    TDataTransfer* transfer_ = nullptr;
    int64_t total_ = 0, completed_ = 0, lastTotalSent_ = 0, fileSize_ = 0;
    int64_t ticks_ = 0;
};
