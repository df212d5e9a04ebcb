#pragma once
// "Connection Properties": how the scheduler reaches the sign (modem, LAN,
// local controller or direct serial line) with port, rate, number, address
// and the user access key.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>

#include "transfer/data_transfer.h"

class TTransmiteSetupForm : public QDialog {
public:
    explicit TTransmiteSetupForm(QWidget* parent = nullptr);
    // Edits the transfer and the process-wide LOCAL flag; saves to the
    // settings file and the registry store on OK. True after OK.
    bool Execute(TDataTransfer& transfer, bool& localFlag, const std::string& iniPath);
    void LoadFields();
    void ApplyVisibility();
    // OK: false (the dialog stays open) when the port is not a number.
    [[nodiscard]] bool BitBtn1Click();
    // Refreshes the main window's connection indicator after OK.
    std::function<void()> OnConnectionChanged;
    std::function<void(const std::string&, const std::string&)> ShowMessage;

    QRadioButton *UseModemCheck, *UseInternetCheck, *LocalCheck, *DirectLinkCheck;
    QComboBox *ComList, *BaudList;
    QLineEdit *TelEdit, *IPEdit, *PortEdit, *AccessKeyEdit;
    QLabel *LabelComPort, *LabelBaudRate, *LabelTel, *LabelIp, *LabelPort;
    QPushButton *DefaultPortBtn, *BitBtn1, *BitBtn2;

private:
    TDataTransfer* transfer_ = nullptr;
    bool* local_ = nullptr;
    std::string ini_;
};
