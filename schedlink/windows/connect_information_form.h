#pragma once
// "Connect information": what connecting is doing, with a Cancel button
// that cancels the bound transfer.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

class TDataTransfer;

class TConnectInformationForm : public QDialog {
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

private:
    void RetranslateUi();
    TDataTransfer* transfer_ = nullptr;
    std::string message_;
};
