/*
 * Configures the last three bytes of the sign's MAC address. Twelve two-character hex fields show
 * the last used address, all disabled, and the new one, whose first three fields are disabled so
 * only bytes four to six can be edited. Execute loads the last used address from the composer ini
 * file and proposes the next one through StepMacAddress; the +1 and -1 buttons step the new
 * address. Send builds a network command for the first sign, then saves the sent address as last
 * used and shows it in the top row.
 */
#include "composer/signdialogs/mac_config_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "winkit/guarded_connect.h"

TMacConfigForm::TMacConfigForm(QWidget* parent) : QDialog(parent) {
    setObjectName("MacConfigForm");
    setWindowTitle(tr("Sign MAC Address Configuration"));
    // One validator, shared by all twelve fields, allows at most two hex digits; the textEdited
    // handler below turns lower-case letters into upper case.
    auto* hex = new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Last used MAC:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("New MAC address:"), this), 1, 0);
    for (int i = 0; i < 6; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto* f = new QLineEdit(this);
            // Row 0 holds LastMac1 to LastMac6, row 1 holds NewMac1 to NewMac6; grid columns 1, 3,
            // up to 11 hold fields and columns 2 to 10 the colons between them.
            f->setObjectName(QString(row ? "NewMac%1" : "LastMac%1").arg(i + 1));
            f->setMaxLength(2);
            f->setValidator(hex);
            // Wide enough for two wide characters plus a margin.
            f->setFixedWidth(f->fontMetrics().horizontalAdvance("WW") + 16);
            f->installEventFilter(this);
            winkit::Connect(f, &QLineEdit::textEdited, f, [f](const QString& t) {
                if (t != t.toUpper()) f->setText(t.toUpper());
            });
            grid->addWidget(f, row, 1 + 2 * i);
            if (i < 5) grid->addWidget(new QLabel(":", this), row, 2 + 2 * i);
            (row ? NewFields : LastFields)[i] = f;
        }
        LastFields[i]->setEnabled(false);
        if (i < 3) NewFields[i]->setEnabled(false);
    }
    Button1 = new QPushButton(tr("+ 1"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(tr("- 1"), this);
    Button2->setObjectName("Button2");
    btnSend = new QPushButton(tr("Send new MAC"), this);
    btnSend->setObjectName("btnSend");
    btnExit = new QPushButton(tr("Exit"), this);
    btnExit->setObjectName("btnExit");
    winkit::Connect(Button1, &QPushButton::clicked, this, &TMacConfigForm::Button1Click);
    winkit::Connect(Button2, &QPushButton::clicked, this, &TMacConfigForm::Button2Click);
    winkit::Connect(btnSend, &QPushButton::clicked, this, &TMacConfigForm::btnSendClick);
    winkit::Connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The new row shows kDefaultMac until Execute replaces it with the proposed address.
    ShowAddress(NewFields, kDefaultMac);
}

void TMacConfigForm::ShowAddress(const std::array<QLineEdit*, 6>& fields, const TMacAddress& mac) {
    // Each byte is shown as two upper-case hex digits with a leading zero, so 10 becomes "0A".
    for (int i = 0; i < 6; ++i) fields[i]->setText(QString("%1").arg(mac[i], 2, 16, QChar('0')).toUpper());
}

TMacAddress TMacConfigForm::NewAddress() const {
    TMacAddress mac = kDefaultMac;
    // Only bytes 3 to 5 come from the fields; the first three always come from kDefaultMac,
    // whatever the disabled fields show. A field that is empty or does not parse gives 0, because
    // toUInt returns 0 on failure.
    for (int i = 3; i < 6; ++i) mac[i] = static_cast<uint8_t>(NewFields[i]->text().toUInt(nullptr, 16));
    return mac;
}

int TMacConfigForm::Execute() {
    const TMacAddress last = ReadLastUsedMac(TIniFile(ComposerIniPath()));
    ShowAddress(LastFields, last);
    ShowAddress(NewFields, StepMacAddress(last, 1));
    // It talks to the first sign of the list: its title says which.
    setWindowTitle(FirstSignCaption(tr("Sign MAC Address Configuration")));
    PlaceDialog(*this);
    return ShowDialogModal(*this);
}

void TMacConfigForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus starts on the last byte of the new address.
    NewFields[5]->setFocus();
}

bool TMacConfigForm::eventFilter(QObject* watched, QEvent* event) {
    // Typing on the second character of a field moves on to the next one.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* field = qobject_cast<QLineEdit*>(watched);
        // A letter or digit typed while the cursor is after the first character goes to the field
        // first, and then focus moves to the next new field. NewFields[5] has no next field, so
        // focus stays there. Returning true keeps the key from being handled a second time.
        if (field && !key->text().isEmpty() && key->text()[0].isLetterOrNumber() && field->cursorPosition() == 1) {
            field->event(event);
            for (size_t i = 0; i + 1 < NewFields.size(); ++i)
                if (NewFields[i] == field) NewFields[i + 1]->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Both buttons step from the address as NewAddress reads it, so the displayed prefix is rebuilt
// from kDefaultMac each time.
void TMacConfigForm::Button1Click() { ShowAddress(NewFields, StepMacAddress(NewAddress(), 1)); }
void TMacConfigForm::Button2Click() { ShowAddress(NewFields, StepMacAddress(NewAddress(), -1)); }

void TMacConfigForm::btnSendClick() {
    const TMacAddress mac = NewAddress();
    const std::string text = FormatMacAddress(mac);
    TCommandFile file;
    file.SetNetwork("", "", "", text);
    // The dialog waits for its send; a close asked for meanwhile comes
    // after it.
    // The sign's answer is not examined: the address counts as used (a
    // failed send was shown).
    static_cast<void>(SendCommandFromDialog(*this, file, &SendToFirstSign, "Set Sign MAC " + text + " ..."));
    // The ini file is written after the send returns, so the next Execute proposes this address
    // plus one.
    TIniFile ini(ComposerIniPath());
    WriteLastUsedMac(ini, mac);
    ForgetSignHardwareAddress();
    ShowAddress(LastFields, mac);
}
