#pragma once
// "Communication Settings": the sign-ID list, the serial port and rate, the
// TCP address and port, and the modem's initialisation string of the
// composer's link to signs of the older kind.
#include <QDialog>
#include <functional>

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
    bool Execute();
    // Fills the port list with the ports 1..20 that are available (the
    // link's own port always is).
    void DetectComPorts(int currentPort);
    // Whether a port can be opened; replaceable for tests.
    using TPortProbe = std::function<bool(int port)>;
    static TPortProbe& PortProbe();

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
