#pragma once
// "RECEIVING": a message with a spinner while the scheduler waits for a
// file from the sign.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "winkit/work_dialog.h"

class TDataTransfer;

// Cancel, Escape and the title bar's close button cancel the wait.
class TReceiveFileForm : public winkit::TWorkDialog {
public:
    explicit TReceiveFileForm(QWidget* parent = nullptr);
    void SetMessage(const std::string& text);
    // One tick of the spinner (while visible).
    void Timer1Timer();
    // The transfer whose CommandCancel closing sets (may be null).
    TDataTransfer* Transfer = nullptr;

    QLabel *Label1, *Label2;
    QPushButton* BitBtn1;
    QTimer* Timer1;

protected:
    // CommandCancel of the transfer set, the window hidden.
    void CancelWork() override;

private:
    int position_ = 1;
};
