#pragma once
// "PLAY INFORMATION": what the sign plays and since when, asked every
// second.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "transfer/send_files.h"
#include "transfer/sign_requests.h"

class TPlayInfoForm : public QDialog {
public:
    explicit TPlayInfoForm(QWidget* parent = nullptr);
    void Execute(TSendFilesContext& context);
    void UpdateLabels(const TPlayInfo& info);
    // One tick of the timer: asks the sign when no tick is waiting.
    void TimerTimer();

    QLabel *LabelPlayFile, *LabelPlayTime;
    QPushButton* bsSkinButton1;
    QTimer* Timer;

private:
    TSignRequests* requests_ = nullptr;
    bool busy_ = false;
};
