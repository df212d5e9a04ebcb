#pragma once
// "Net Config": the sign's IP address, netmask and gateway, sent as
// command 248 to the sign of the last connection settings.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TNetConfigForm : public QDialog {
    Q_OBJECT
public:
    explicit TNetConfigForm(QWidget* parent = nullptr);
    int Execute();
    void Button1Click();
    void BitBtn1Click();

    QLineEdit* IPEdit;
    QLineEdit* NetmaskEdit;
    QLineEdit* GatewayEdit;
    QPushButton* Button1;
    QPushButton* BitBtn1;
};
