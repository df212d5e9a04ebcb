#pragma once
// "Sign MAC Address Configuration": the last three bytes of the sign's MAC
// address behind the fixed prefix 02:4C:19, sent as command 248.
#include <QDialog>
#include <array>

#include "signlink/sign_network.h"

class QLineEdit;
class QPushButton;

class TMacConfigForm : public QDialog {
    Q_OBJECT
public:
    explicit TMacConfigForm(QWidget* parent = nullptr);
    int Execute();
    void btnSendClick();
    void Button1Click();  // + 1
    void Button2Click();  // - 1

    // The new address of the six fields (an empty field counts as 0).
    TMacAddress NewAddress() const;

    std::array<QLineEdit*, 6> LastFields{};
    std::array<QLineEdit*, 6> NewFields{};
    QPushButton* btnSend;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* btnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowAddress(const std::array<QLineEdit*, 6>& fields, const TMacAddress& mac);
};
