/*
 * Asks for a month number in a small modal dialog. The constructor builds a label, a spin box
 * limited to 1..12 and the OK and Cancel buttons, then sets their texts through RetranslateUi,
 * which is called again on every language change. Execute selects the current month each time, so
 * no earlier answer carries over.
 */
#include "scheduler/forms/input_month_form.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "winkit/guarded_connect.h"

TInputMonthForm::TInputMonthForm(QWidget* parent) : QDialog(parent) {
    setObjectName("InputMonthForm");
    label_ = new QLabel(this);
    MonthEdit = new QSpinBox(this);
    MonthEdit->setObjectName("MonthEdit");
    MonthEdit->setRange(1, 12);
    label_->setBuddy(MonthEdit);
    OkButton = new QPushButton(this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label_);
    field->addWidget(MonthEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(ButtonRow({OkButton, CancelButton}));
    RetranslateUi();
    // The width is fixed at 220 and the height comes from the layout; this runs after
    // RetranslateUi so that the size hint includes the texts.
    resize(220, sizeHint().height());
}

void TInputMonthForm::RetranslateUi() {
    setWindowTitle(tr("Input "));
    label_->setText(tr("Month"));
    OkButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
}

void TInputMonthForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

bool TInputMonthForm::Execute(int& month) {
    CentreOnScreen(*this);
    MonthEdit->setValue(QDate::currentDate().month());
    const bool accepted = ExecModalDialog(*this) == QDialog::Accepted;
    // The month is written even on Cancel, so callers must check the returned flag before using
    // it.
    month = MonthEdit->value();
    return accepted;
}
