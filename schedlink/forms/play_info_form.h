#pragma once
// "PLAY INFORMATION": what the sign plays and since when, asked every
// second.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "transfer/send_files.h"
#include "transfer/sign_requests.h"
#include "winkit/window_wait.h"

class TPlayInfoForm : public QDialog {
public:
    explicit TPlayInfoForm(QWidget* parent = nullptr);
    // Connects and asks until the user closes the window. False when it
    // could not connect or the link was lost while the window was open.
    bool Execute(TSendFilesContext& context);
    void UpdateLabels(const TPlayInfo& info);
    // One tick of the timer: asks the sign when no tick is waiting. A
    // question the sign leaves unanswered stops the asking, and the caption
    // says that the link is lost: the last reading is no longer live.
    void TimerTimer();

    QLabel *LabelPlayFile, *LabelPlayTime;
    QPushButton* bsSkinButton1;
    QTimer* Timer;

private:
    TSignRequests* requests_ = nullptr;
    winkit::TBusyMark busy_;
    bool linkLost_ = false;
    // The last question went unanswered while the link was up.
    bool unanswered_ = false;
};
