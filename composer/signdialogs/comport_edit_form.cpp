/*
 * Edits the legacy sign link held in a TSend: the sign-ID list, serial port and baud rate or TCP
 * address and port, the modem initialisation options, the wakeup response and the message repeat
 * count. Execute loads the fields from ProgramData and the link, shows either the serial widgets
 * or the TCP widgets, and fills the port list, searching for ports when the list is empty. Each OK
 * validates the fields, then stores them into the link, ProgramData and the ini file. When the
 * fields are invalid, the dialog shows the warnings and opens again. Execute reports whether
 * anything was stored.
 */
#include "composer/signdialogs/comport_edit_form.h"

#include <QCheckBox>
#include <vector>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "composer/settings/dialog_place.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/com_port_search.h"
#include "winkit/window_wait.h"
#include "signlink/connection_checks.h"
#include "signlink/legacy_link.h"
#include "winkit/guarded_connect.h"

TComportEditForm::TComportEditForm(TSend& link, QWidget* parent) : QDialog(parent), link_(link) {
    setObjectName("ComportEditForm");
    setWindowTitle(tr("Communication Settings"));
    IDEdit = new QLineEdit(this);
    IDEdit->setObjectName("IDEdit");
    // Digits, ',' and '-'.
    IDEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,\\-]*"), this));
    PortBox = new QComboBox(this);
    PortBox->setObjectName("PortBox");
    BaudBox = new QComboBox(this);
    BaudBox->setObjectName("BaudBox");
    // Execute selects the link's baud rate only if it is one of these values; otherwise 9600 stays
    // selected.
    BaudBox->addItems({"1200", "2400", "9600", "19200", "56000", "115200"});
    BaudBox->setCurrentText("9600");
    IPEdit = new QLineEdit(this);
    IPEdit->setObjectName("IPEdit");
    InternetPortEdit = new QLineEdit(this);
    InternetPortEdit->setObjectName("InternetPortEdit");
    ModemInitCheckBox = new QCheckBox(tr("Use user-defined Modem Initialization Strings:"), this);
    ModemInitCheckBox->setObjectName("ModemInitCheckBox");
    Edit_InitStr = new QLineEdit(this);
    Edit_InitStr->setObjectName("Edit_InitStr");
    Label1 = new QLabel(tr("(Default: ATS0=0S37=9)"), this);
    WakeupResponseCheck = new QCheckBox(tr("Wakeup Response"), this);
    WakeupResponseCheck->setObjectName("WakeupResponseCheck");
    InternetAckCheck = new QCheckBox(tr(" ACK"), this);
    InternetAckCheck->setObjectName("InternetAckCheck");
    // This check box and RepeatEdit are never shown, but StoreSettings still reads and stores
    // them, so they carry the current values through unchanged.
    InternetAckCheck->hide();
    RepeatEdit = new QSpinBox(this);
    RepeatEdit->setRange(1, 255);
    RepeatEdit->hide();
    BitBtn1 = new QPushButton(tr("OK"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("Cancel"), this);
    BitBtn2->setObjectName("BitBtn2");
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &TComportEditForm::BitBtn1Click);
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The init-string field is enabled or disabled as the check box is ticked or cleared.
    winkit::Connect(ModemInitCheckBox, &QCheckBox::toggled, Edit_InitStr, &QLineEdit::setEnabled);

    ipLabel_ = new QLabel(tr("Internet IP"), this);
    portLabel_ = new QLabel(tr("Port"), this);
    comLabel_ = new QLabel(tr("Com Port"), this);
    baudLabel_ = new QLabel(tr("Baud Rate"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("ID:"), this), 0, 0);
    grid->addWidget(IDEdit, 0, 1);
    grid->addWidget(new QLabel(tr("(1, 2, 3, 5-8,...)"), this), 0, 2);
    grid->addWidget(comLabel_, 1, 0);
    grid->addWidget(PortBox, 1, 1);
    grid->addWidget(baudLabel_, 2, 0);
    grid->addWidget(BaudBox, 2, 1);
    grid->addWidget(ipLabel_, 3, 0);
    grid->addWidget(IPEdit, 3, 1, 1, 2);
    grid->addWidget(portLabel_, 4, 0);
    grid->addWidget(InternetPortEdit, 4, 1);
    grid->addWidget(InternetAckCheck, 4, 2);
    grid->addWidget(ModemInitCheckBox, 5, 0, 1, 3);
    grid->addWidget(Edit_InitStr, 6, 0, 1, 2);
    grid->addWidget(Label1, 6, 2);
    grid->addWidget(WakeupResponseCheck, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

// A TCP link shows the IP and port fields; a serial link shows the port and baud fields. The modem
// fields appear only for a serial link that uses a modem.
void TComportEditForm::ArrangeForLink() {
    Label1->hide();
    const bool tcp = link_.useInternet;
    for (QWidget* w : std::initializer_list<QWidget*>{ipLabel_, portLabel_}) w->setVisible(tcp);
    IPEdit->setVisible(tcp);
    InternetPortEdit->setVisible(tcp);
    IPEdit->setEnabled(tcp);
    InternetPortEdit->setEnabled(tcp);
    for (QWidget* w : std::initializer_list<QWidget*>{comLabel_, PortBox, baudLabel_, BaudBox}) {
        w->setVisible(!tcp);
        w->setEnabled(!tcp);
    }
    const bool modem = !tcp && link_.useModem;
    Label1->setVisible(modem);
    ModemInitCheckBox->setVisible(modem);
    ModemInitCheckBox->setEnabled(modem);
    Edit_InitStr->setVisible(modem);
    Edit_InitStr->setEnabled(modem && ModemInitCheckBox->isChecked());
}

// Both lists and link_.comPorts are rebuilt in the same order. Each list selects currentPort when
// the search found it, otherwise its first entry. Example: the search finds {3,4} and currentPort
// is 5, so the lists hold COM3 and COM4 and select COM3. An empty search result gives COM1 alone.
void TComportEditForm::DetectComPorts(int currentPort) {
    std::vector<QComboBox*> lists{PortBox};
    if (schedulePortList) lists.push_back(schedulePortList);
    for (QComboBox* list : lists) list->clear();
    link_.comPorts.clear();
    std::vector<int32_t> ports = ComPortSearch().Find(currentPort, ComposerIniPath());
    if (ports.empty()) ports.push_back(1);
    for (int32_t n : ports) {
        for (QComboBox* list : lists) {
            list->addItem(QString("COM%1").arg(n));
            if (n == currentPort) list->setCurrentIndex(list->count() - 1);
        }
        // Narrowed to uint16_t, with one entry per list row.
        link_.comPorts.push_back(static_cast<uint16_t>(n));
    }
    for (QComboBox* list : lists)
        if (list->currentIndex() < 0) list->setCurrentIndex(0);
}

void TComportEditForm::FindComPorts() {
    // The progress window, over the window the search was asked from; the
    // search cannot be cancelled.
    TInformationForm progress(parentWidget());
    progress.setObjectName("PortSearchProgress");
    progress.CancelButton->hide();
    // The window the search was asked from takes no command meanwhile; the
    // progress window is painted before the search, which processes no
    // events.
    QWidget& asking = parentWidget() ? *parentWidget()->window() : *window();
    const winkit::TWindowWait wait(asking, progress.windowTitle(), {&progress});
    progress.ShowStatus("Detecting Available COM ports...");
    // User input is excluded, so the progress text is painted without any clicks being handled
    // before the search.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    DetectComPorts(link_.GetComPort());
    progress.hide();
}

// Accepts even when the fields are invalid; valid_ and warnings_ tell Execute what to do next. The
// ID field takes fields.id, which CheckConnectionFields may have rewritten.
void TComportEditForm::BitBtn1Click() {
    TConnectionFields fields{IDEdit->text().toStdString(), IPEdit->text().toStdString(),
                             InternetPortEdit->text().toStdString(), link_.useInternet};
    valid_ = CheckConnectionFields(fields, warnings_);
    IDEdit->setText(QString::fromStdString(fields.id));
    accept();
}

void TComportEditForm::StoreSettings() {
    TProgramData& data = ProgramData();
    int port = 0;
    // A port that is no number in 0..65535 is not taken (the warning says so).
    if (ParseTcpPort(InternetPortEdit->text().toStdString(), port)) link_.SetInternetPort(port);
    data.MessageRepeat = RepeatEdit->value();
    data.SignIdList = IDEdit->text().toStdString();
    link_.SetInternetIP(IPEdit->text().toStdString());
    link_.internetAck = InternetAckCheck->isChecked();
    link_.wakeupResponse = WakeupResponseCheck->isChecked();
    link_.SetBaudRate(BaudBox->currentText().toInt());
    // Drops the "COM" prefix, so "COM7" gives 7; text that does not parse gives 0, which max
    // raises to 1.
    const int comPort = std::max(1, PortBox->currentText().mid(3).toInt());
    link_.SetComPort(comPort);

    TIniFile ini(ComposerIniPath());
    // With autosave off, all the writes reach the file together in UpdateFile.
    ini.SetAutoSave(false);
    ini.WriteString("SIGN", "ID", data.SignIdList);
    ini.WriteInteger("SIGN", "REPEAT", data.MessageRepeat);
    ini.WriteInteger("SIGN", "BAUD", link_.GetBaudRate());
    ini.WriteInteger("SIGN", "COMPORT", comPort);
    ini.WriteBool("SIGN", "USEMODEM", link_.useModem);
    ini.WriteBool("SIGN", "USEINTERNET", link_.useInternet);
    ini.WriteString("SIGN", "InternetIP", link_.GetInternetIP());
    ini.WriteInteger("SIGN", "InternetPort", link_.GetInternetPort());
    ini.WriteBool("SIGN", "InternetAck", link_.internetAck);
    ini.UpdateFile();
}

bool TComportEditForm::Execute() {
    ArrangeForLink();
    RepeatEdit->setValue(ProgramData().MessageRepeat);
    IDEdit->setText(QString::fromStdString(ProgramData().SignIdList));
    IPEdit->setText(QString::fromStdString(link_.GetInternetIP()));
    InternetPortEdit->setText(QString::number(link_.GetInternetPort()));
    InternetAckCheck->setChecked(link_.internetAck);
    WakeupResponseCheck->setChecked(link_.wakeupResponse);
    const int baud = BaudBox->findText(QString::number(link_.GetBaudRate()));
    if (baud >= 0) BaudBox->setCurrentIndex(baud);
    // A list that is already filled is reused, and the entry whose number matches the link's port
    // is selected; only an empty list starts a search.
    if (PortBox->count() > 0) {
        for (int i = 0; i < PortBox->count(); ++i)
            if (PortBox->itemText(i).mid(3).toInt() == link_.GetComPort()) PortBox->setCurrentIndex(i);
    } else {
        FindComPorts();
    }
    PlaceOverMainWindow(*this);
    bool stored = false;
    // Every OK stores the settings, even invalid ones, before warning and reopening. Cancel
    // returns whether an earlier pass stored them. Example: OK with a bad IP shows a warning,
    // stores the settings and reopens; Cancel then returns true.
    while (true) {
        // Reset on each pass, so warnings from an earlier OK are not shown again.
        valid_ = false;
        warnings_.clear();
        if (ShowDialogModal(*this) != QDialog::Accepted) return stored;
        if (!valid_) ReportMessage(warnings_, "Warnings! ", TReportIcon::Warning);
        StoreSettings();
        stored = true;
        if (valid_) return true;
    }
}
