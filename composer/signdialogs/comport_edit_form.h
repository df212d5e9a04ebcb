#pragma once
// "Communication Settings": the sign-ID list, the serial port and rate, the
// TCP address and port, and the modem's initialisation string of the
// composer's link to signs of the older kind.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TSend;

class TComportEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TComportEditForm(TSend& link, QWidget* parent = nullptr);
    // True when the settings were stored at least once.
    [[nodiscard]] bool Execute();
    // Fills the port list (and the schedule editor's) with the ports 1..20
    // that the COM port search finds (the link's own port always is).
    void DetectComPorts(int currentPort);
    // The search for the link's port, shown in the progress window as
    // "Detecting Available COM ports...".
    void FindComPorts();
    // The schedule editor's port list, filled and selected with this one.
    QComboBox* schedulePortList = nullptr;

    QLineEdit* IDEdit;
    QComboBox* PortBox;
    QComboBox* BaudBox;
    QLineEdit* IPEdit;
    QLineEdit* InternetPortEdit;
    QCheckBox* ModemInitCheckBox;
    QLineEdit* Edit_InitStr;
    QLabel* Label1;
    QCheckBox* WakeupResponseCheck;
    QCheckBox* InternetAckCheck;
    QSpinBox* RepeatEdit;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void BitBtn1Click();
    void ArrangeForLink();
    void StoreSettings();

    TSend& link_;
    QLabel* ipLabel_;
    QLabel* portLabel_;
    QLabel* comLabel_;
    QLabel* baudLabel_;
    bool valid_ = false;
    std::string warnings_;
};
