/*
 * Asks for a hotkey's repeat interval in minutes through one spin box. Execute neither loads nor
 * stores the value: the caller sets UpDown1 before Execute and reads it after a true result.
 */
#include "composer/signdialogs/hotkey_interval_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "composer/signdialogs/sign_dialog_support.h"
#include "winkit/guarded_connect.h"

TForm1::TForm1(QWidget* parent) : QDialog(parent) {
    setObjectName("Form1");
    setWindowTitle(tr("Hotkey Interval"));
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName("UpDown1");
    // Typed values are clamped by the spin box into 0 to 1000000, so 0 is a valid interval here.
    UpDown1->setRange(0, 1000000);
    OkButton = new QPushButton(tr("OK"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(tr("Minute:"), UpDown1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Set Interval for Hotkey:"), this));
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(260, sizeHint().height());
}

bool TForm1::Execute() {
    PlaceDialog(*this);
    // Only the OK or Cancel outcome is returned; the minutes stay in UpDown1 for the caller.
    return ShowDialogModal(*this) == QDialog::Accepted;
}
