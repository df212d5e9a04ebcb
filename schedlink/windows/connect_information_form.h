#pragma once
// "Connect information": what connecting is doing, with a Cancel button
// that cancels the bound transfer; Escape and the title bar's close button
// cancel it too.
#include <QLabel>
#include <QPushButton>
#include <string>

#include "winkit/work_dialog.h"

class TDataTransfer;

class TConnectInformationForm : public winkit::TWorkDialog {
public:
    explicit TConnectInformationForm(QWidget* parent = nullptr);
    // Shows the text; the window widens to the text's width + 20.
    void SetMessage(const std::string& text);
    // Binds the transfer and shows the window modeless.
    void ShowFor(TDataTransfer* transfer);
    TDataTransfer* Bound() const { return transfer_; }

    QLabel* Label1;
    QPushButton* CancelBtn;

protected:
    void changeEvent(QEvent* event) override;
    // Cancel: the bound transfer cancelled, the window hidden (which ends
    // the waits of connecting).
    void CancelWork() override;

private:
    void RetranslateUi();
    TDataTransfer* transfer_ = nullptr;
    std::string message_;
};
