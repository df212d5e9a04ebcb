/*
 * Builds a small modal dialog with one line edit for a telephone number and OK and Cancel buttons.
 * OK accepts and Cancel rejects, with no check of the text. Execute places the dialog, runs it
 * modally and reports whether it closed with OK; the number is then in Edit1.
 */
#include "composer/signdialogs/tel_edit_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/signdialogs/sign_dialog_support.h"
#include "winkit/guarded_connect.h"

TTelEditForm::TTelEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TelEditForm");
    setWindowTitle(tr("Phone number"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    OkButton = new QPushButton(tr("&OK"), this);
    OkButton->setObjectName("OkButton");
    // As the default button, OK is also pressed by Enter in the line edit.
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(tr("Tel:"), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Fixed starting width of 300 pixels, with only the height taken from the layout.
    resize(300, sizeHint().height());
}

bool TTelEditForm::Execute() {
    // The dialog is placed before it is shown.
    PlaceDialog(*this);
    return ShowDialogModal(*this) == QDialog::Accepted;
}
