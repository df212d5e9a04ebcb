#pragma once
// "RECEIVING": a message with a spinner while the scheduler waits for a
// file from the sign.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>

class TDataTransfer;

class TReceiveFileForm : public QDialog {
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
    void closeEvent(QCloseEvent* event) override;
    // Escape hides the window as closing does: the wait is cancelled too.
    void reject() override;

private:
    int position_ = 1;
};
