/*
 * Asks for a temperature offset as text in a single line edit, limited to digits, signs, points
 * and the unit letters, with a hint of the accepted forms below it; OK accepts, Cancel rejects,
 * and Execute returns the result of the modal run.
 */
#include "composer/temperature_edit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "composer/sign_dialog_support.h"

TTemperatureEditForm::TTemperatureEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TemperatureEditForm");
    setWindowTitle(tr("Adjust Temperature"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // Digits, '+', '-', '.', 'C' and 'F'; letters become capitals.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9+\\-.CFcf]*"), this));
    // textEdited fires only for the operator's own edits, not for setText, so the uppercase
    // rewrite does not set itself off again; the comparison leaves text already in capitals
    // untouched, e.g. typing "+1f" becomes "+1F".
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) Edit1->setText(t.toUpper());
    });
    OkButton = new QPushButton(tr("&OK"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Temperature Offset:"), this));
    row->addWidget(Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(new QLabel(tr("( For Fahrenheit degree, use -1F, 0F, +1F, +2F, etc.\r\nFor Celsius degree, use "
                                    "-0.5C, +0C, +0.5C, +1C or 1.5C, etc)"),
                                 this));
    layout->addLayout(buttons);
}

// Edit1 is not cleared here, so a later run opens with the last text entered.
int TTemperatureEditForm::Execute() {
    PlaceDialog(*this);
    return ShowDialogModal(*this);
}
