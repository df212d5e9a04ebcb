#pragma once
// "Sign Info": the sign's status every three seconds through the shared
// engine, which stays connected.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "transfer/data_transfer.h"
#include "winkit/window_wait.h"

class TSignInfoForm : public QDialog {
public:
    explicit TSignInfoForm(QWidget* parent = nullptr);
    // Connects the shared engine and shows the status until closed.
    void Execute(TDataTransfer& transfer);
    void Timer1Timer();
    void ShowStatus(const TDataTransfer& transfer);

    QPlainTextEdit* bsSignInfoText;
    QPushButton* bsSkinButton1;
    QTimer* Timer1;

private:
    TDataTransfer* transfer_ = nullptr;
    winkit::TBusyMark busy_;
};
