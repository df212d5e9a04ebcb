/*
 * Offers the text tool's input language as three exclusive radio buttons. Their ids in the button
 * group are the indexes 0 to 2 that Execute takes in and gives back.
 */
#include "graphicmaker/app/locale_form.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "graphicmaker/app/ui_hooks.h"
#include "winkit/guarded_connect.h"

TLocaleForm::TLocaleForm(QWidget* parent) : QDialog(parent) {
    setObjectName("LocaleForm");
    label_ = new QLabel(this);
    languageBox_ = new QGroupBox(this);
    language_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout(languageBox_);
    // Each button's id equals its array index, so checkedId() gives the same index that
    // LanguageButton and Execute use.
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QRadioButton(languageBox_);
        language_->addButton(buttons_[i], i);
        column->addWidget(buttons_[i]);
    }
    okButton_ = new QPushButton(this);
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(this);
    winkit::Connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(languageBox_);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TLocaleForm::RetranslateUi() {
    setWindowTitle(tr("Set Language"));
    label_->setText(tr("Select an input Language when drawing text"));
    languageBox_->setTitle(tr("Language"));
    buttons_[0]->setText(tr("English"));
    buttons_[1]->setText(tr("Arabic"));
    buttons_[2]->setText(tr("Hebrew"));
    okButton_->setText(tr("&OK"));
    cancelButton_->setText(tr("&Cancel"));
}

void TLocaleForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

QRadioButton* TLocaleForm::LanguageButton(int index) const {
    // An index outside 0 to 2 gives nullptr instead of reading past the array.
    return index >= 0 && index < 3 ? buttons_[index] : nullptr;
}

bool TLocaleForm::Execute(int& index) {
    // An index outside 0 to 2 preselects English.
    buttons_[index >= 0 && index < 3 ? index : 0]->setChecked(true);
    // When cancelled, index is left as the caller passed it.
    if (gm::ExecModal(*this) != QDialog::Accepted) return false;
    // checkedId() is -1 when no button is checked; that case gives English (0).
    index = language_->checkedId() < 0 ? 0 : language_->checkedId();
    return true;
}
