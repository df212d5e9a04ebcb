#include "composer/signdialogs/net_config_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/sign_network.h"
#include "winkit/guarded_connect.h"

TNetConfigForm::TNetConfigForm(QWidget* parent) : QDialog(parent) {
    setObjectName("NetConfigForm");
    setWindowTitle(tr("Net Config"));
    auto* form = new QFormLayout;
    // Keys: digits, '.' and backspace.
    auto* keys = new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), this);
    auto edit = [&](QLineEdit*& e, const char* name, const QString& label) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(29);
        e->setValidator(keys);
        form->addRow(label, e);
    };
    edit(IPEdit, "IPEdit", tr("IP"));
    edit(NetmaskEdit, "NetmaskEdit", tr("Netmask"));
    edit(GatewayEdit, "GatewayEdit", tr("gateway"));
    Button1 = new QPushButton(tr("Send Config"), this);
    Button1->setObjectName("Button1");
    BitBtn1 = new QPushButton(tr("Cancel"), this);
    BitBtn1->setObjectName("BitBtn1");
    winkit::Connect(Button1, &QPushButton::clicked, this, &TNetConfigForm::Button1Click);
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &TNetConfigForm::BitBtn1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(320, sizeHint().height());
}

int TNetConfigForm::Execute() {
    const TNetSettings net = ReadNetSettings(TIniFile(ComposerIniPath()));
    IPEdit->setText(QString::fromStdString(net.ip));
    NetmaskEdit->setText(QString::fromStdString(net.netmask));
    GatewayEdit->setText(QString::fromStdString(net.gateway));
    // It talks to the first sign of the list: its title says which.
    setWindowTitle(FirstSignCaption(tr("Net Config")));
    PlaceDialog(*this);
    return ShowDialogModal(*this);
}

void TNetConfigForm::Button1Click() {
    TNetSettings net;
    net.ip = IPEdit->text().toStdString();
    net.netmask = NetmaskEdit->text().toStdString();
    net.gateway = GatewayEdit->text().toStdString();
    const std::string problem = CheckNetSettings(net);
    if (!problem.empty()) {
        ReportMessage(problem, "ERROR", TReportIcon::Error);
        return;
    }
    TCommandFile file;
    file.SetNetwork(net.ip, net.netmask, net.gateway, "");
    const bool sent = SendCommandFromDialog(*this, file, &SendToFirstSign,
                                            Format("NET config IP=%s  NETMASK=%s  GATEWAY=%s", net.ip.c_str(),
                                                   net.netmask.c_str(), net.gateway.c_str()));
    // A send that did not go through changes nothing: the dialog stays open
    // with the operator's values, to send again or cancel (the status line
    // and the library's box tell the failure).
    if (!sent) return;
    // The texts are kept as the ones last sent, so that the next opening
    // shows what the sign was given.
    TIniFile ini(ComposerIniPath());
    WriteNetSettings(ini, net);
    ForgetSignHardwareAddress();
    accept();
}

void TNetConfigForm::BitBtn1Click() { reject(); }
