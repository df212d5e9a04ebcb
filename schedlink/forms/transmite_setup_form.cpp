/*
 * A connection settings dialog that edits a TDataTransfer and a caller's local flag. Execute keeps
 * pointers to both and to the ini path, fills the controls through LoadFields, runs the dialog
 * through winkit::ExecModal and then drops the pointers. The four radio buttons choose which input
 * rows ApplyVisibility shows. OK runs BitBtn1Click, which writes the controls back into the
 * transfer, the serial settings, the ini's Setup section and an encrypted registry value, and the
 * dialog accepts only when that returns true. LoadFields and BitBtn1Click dereference transfer_
 * without a check, so they rely on Execute having set it.
 */
#include "schedlink/forms/transmite_setup_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "base/report.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/registry_values.h"
#include "transfer/transfer_settings.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
// Converts with the local 8-bit encoding, for the transfer's strings shown in the edits.
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
// Row i of BaudList holds kRates[i]; LoadFields maps a rate back to its row through this table,
// and its loop bound of 7 has to match the table's size.
const int kRates[7] = {1200, 2400, 9600, 19200, 38400, 57600, 115200};
}  // namespace

TTransmiteSetupForm::TTransmiteSetupForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Connection Properties");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    UseModemCheck = new QRadioButton("Use TEL Modem", this);
    UseInternetCheck = new QRadioButton("Use LAN", this);
    LocalCheck = new QRadioButton("Local Controler", this);
    DirectLinkCheck = new QRadioButton("Direct Connection", this);
    ComList = new QComboBox(this);
    // Row i holds COM(i+1), so a port number n is row n-1 both when loading and when saving.
    for (int i = 1; i <= 8; ++i) ComList->addItem(QString("COM%1").arg(i));
    BaudList = new QComboBox(this);
    for (int rate : kRates) BaudList->addItem(QString::number(rate));
    // Row 2 is 9600, the same rate LoadFields assumes when the transfer has no Comm.
    BaudList->setCurrentIndex(2);
    TelEdit = new QLineEdit(this);
    IPEdit = new QLineEdit(this);
    PortEdit = new QLineEdit(this);
    // Only digits can be typed, but empty text or a number too big for int still reaches
    // BitBtn1Click, where toInt reports the failure.
    PortEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), PortEdit));
    AccessKeyEdit = new QLineEdit(this);
    AccessKeyEdit->setEchoMode(QLineEdit::Password);
    LabelComPort = new QLabel("Com port:", this);
    LabelBaudRate = new QLabel("Baud rate:", this);
    LabelTel = new QLabel("TEL:", this);
    LabelIp = new QLabel("IP", this);
    LabelPort = new QLabel("PORT", this);
    DefaultPortBtn = new QPushButton("Default", this);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn1->setDefault(true);

    auto* radios = new QVBoxLayout;
    for (QRadioButton* r : {UseModemCheck, UseInternetCheck, LocalCheck, DirectLinkCheck}) radios->addWidget(r);
    auto* fields = new QGridLayout;
    fields->addWidget(LabelComPort, 0, 0);
    fields->addWidget(ComList, 0, 1);
    fields->addWidget(LabelBaudRate, 1, 0);
    fields->addWidget(BaudList, 1, 1);
    fields->addWidget(LabelTel, 2, 0);
    fields->addWidget(TelEdit, 2, 1, 1, 2);
    fields->addWidget(LabelIp, 3, 0);
    fields->addWidget(IPEdit, 3, 1, 1, 2);
    fields->addWidget(LabelPort, 4, 0);
    fields->addWidget(PortEdit, 4, 1);
    fields->addWidget(DefaultPortBtn, 4, 2);
    fields->addWidget(new QLabel("User Access key", this), 5, 0);
    fields->addWidget(AccessKeyEdit, 5, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    // The empty row 6 takes the extra height, so the fields stay at the top when the dialog grows.
    fields->setRowStretch(6, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(radios);
    top->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // clicked fires only for user clicks, not for setChecked, so LoadFields calls ApplyVisibility
    // itself after it sets the radios.
    for (QRadioButton* r : {UseModemCheck, UseInternetCheck, LocalCheck, DirectLinkCheck})
        winkit::Connect(r, &QRadioButton::clicked, this, [this] { ApplyVisibility(); });
    // "Default" gives the port the engine and the player use by default.
    winkit::Connect(DefaultPortBtn, &QPushButton::clicked, this,
            [this] { PortEdit->setText(QString::number(kDefaultTransferPort)); });
    // accept only on success, so a rejected port leaves the dialog open with what was typed.
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click()) accept();
    });
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FollowLanguage(this);
}

// Hides every mode-specific widget, then shows one set. Each branch replaces the list instead of
// adding to it. LocalCheck shows none of them, and the access key row is never hidden.
void TTransmiteSetupForm::ApplyVisibility() {
    for (QWidget* w : {static_cast<QWidget*>(ComList), static_cast<QWidget*>(BaudList),
                       static_cast<QWidget*>(TelEdit), static_cast<QWidget*>(IPEdit),
                       static_cast<QWidget*>(PortEdit), static_cast<QWidget*>(DefaultPortBtn),
                       static_cast<QWidget*>(LabelComPort), static_cast<QWidget*>(LabelBaudRate),
                       static_cast<QWidget*>(LabelTel), static_cast<QWidget*>(LabelIp),
                       static_cast<QWidget*>(LabelPort)})
        w->hide();
    QList<QWidget*> shown;
    if (UseInternetCheck->isChecked()) shown = {LabelIp, LabelPort, IPEdit, PortEdit, DefaultPortBtn};
    if (UseModemCheck->isChecked()) shown = {ComList, BaudList, TelEdit, LabelComPort, LabelBaudRate, LabelTel};
    if (DirectLinkCheck->isChecked()) shown = {ComList, BaudList, LabelComPort, LabelBaudRate};
    for (QWidget* w : shown) w->show();
}

void TTransmiteSetupForm::LoadFields() {
    TDataTransfer& t = *transfer_;
    // With no Comm the form shows COM1 at 9600. A port outside 1..8, for example 12, gives row -1
    // (no selection), and BitBtn1Click later saves that as COM1.
    int port = t.Comm ? t.Comm->GetComNumber() : 1;
    ComList->setCurrentIndex(port >= 1 && port <= 8 ? port - 1 : -1);
    int rate = t.Comm ? t.Comm->GetBaudRate() : 9600;
    // A rate that is not in kRates leaves BaudList on its previous row.
    for (int i = 0; i < 7; ++i)
        if (kRates[i] == rate) BaudList->setCurrentIndex(i);
    LocalCheck->setChecked(*local_);
    UseModemCheck->setChecked(t.UseModem);
    UseInternetCheck->setChecked(t.UseInternet);
    // Direct connection is what remains when none of the three flags is set.
    if (!*local_ && !t.UseModem && !t.UseInternet) DirectLinkCheck->setChecked(true);
    PortEdit->setText(QString::number(t.TcpPort()));
    IPEdit->setText(Q(t.TargetIP()));
    TelEdit->setText(Q(t.Tel));
    AccessKeyEdit->setText(Q(t.AccessKey));
    ApplyVisibility();
}

bool TTransmiteSetupForm::BitBtn1Click() {
    TDataTransfer& t = *transfer_;
    // With no selection the form saves COM1.
    if (ComList->currentIndex() < 0) ComList->setCurrentIndex(0);
    if (t.Comm) {
        t.Comm->SetComNumber(ComList->currentIndex() + 1);
        // The list offers only the rates a port takes.
        static_cast<void>(t.Comm->SetBaudRate(BaudList->currentText().toInt()));
    }
    t.UseModem = UseModemCheck->isChecked();
    t.UseInternet = UseInternetCheck->isChecked();
    // The mode flags and the IP are written to the transfer before the port check, so they are
    // already changed if the check fails and the dialog stays open.
    t.SetTargetIP(IPEdit->text().toStdString());
    bool ok = false;
    // Any int passes with no range check. For example, "" or "99999999999" sets ok to false, and
    // the message repeats the text.
    int port = PortEdit->text().toInt(&ok);
    if (!ok) {
        if (ShowMessage)
            ShowMessage(SignDialogMessage("'" + PortEdit->text().toStdString() + "' is not a valid integer value"),
                        SignDialogMessage("Error"));
        return false;
    }
    t.SetTcpPort(port);
    *local_ = LocalCheck->isChecked();
    t.Local = *local_;
    t.Tel = TelEdit->text().toStdString();
    t.AccessKey = AccessKeyEdit->text().toStdString();
    // Runs after the transfer holds the new values and before anything is written to disk.
    if (OnConnectionChanged) OnConnectionChanged();
    // The serial port settings go to the ini under the section name "ComPort1".
    if (t.Comm) WriteSerialSettings(*t.Comm, ini_, "ComPort1");
    TIniFile ini(ini_);
    ini.WriteBool("Setup", "UseModem", t.UseModem);
    ini.WriteBool("Setup", "LOCAL", *local_);
    ini.WriteString("Setup", "TEL", t.Tel);
    ini.WriteBool("Setup", "UseInternet", t.UseInternet);
    ini.WriteString("Setup", "TargetIP", t.TargetIP());
    ini.WriteInteger("Setup", "InternetPort", t.TcpPort());
    // The registry value is encrypted with a key derived from the ini. If the write fails, the ini
    // and the transfer have already been updated, but false keeps the dialog open.
    if (!WriteEncryptedRegValue("UserAccessKey", t.AccessKey, RegistryCipherKeyFromIni(ini_), t.RegistryFile)) {
        // The key stays in this run only: the window stays open to say so.
        const std::string text = "The access key could not be stored in " + t.RegistryFile +
                                 "; the next start does not know it.";
        if (ShowMessage)
            ShowMessage(text, SignDialogMessage("Error"));
        else
            ReportMessage(text, "ERROR", TReportIcon::Error);
        return false;
    }
    return true;
}

bool TTransmiteSetupForm::Execute(TDataTransfer& transfer, bool& localFlag, const std::string& iniPath) {
    transfer_ = &transfer;
    local_ = &localFlag;
    ini_ = iniPath;
    LoadFields();
    CentreOnScreen(*this);
    // ExecModal lets a hook answer in place of a real modal loop, as the tests use it.
    bool ok = winkit::ExecModal(*this) == QDialog::Accepted;
    // The pointers are cleared so that no later LoadFields or BitBtn1Click can reach the caller's
    // objects after this call returns.
    transfer_ = nullptr;
    local_ = nullptr;
    return ok;
}
