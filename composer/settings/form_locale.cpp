/*
 * Builds the language dialog in code: a label, a group of three radio buttons, and OK and Cancel,
 * laid out vertically at a fixed size. Every visible text is set in RetranslateUi, which runs at
 * construction and again on each LanguageChange event. The dialog therefore follows a language
 * installed while it is open. Execute runs it modally, and the caller sets and reads the choice
 * through SetItemIndex and ItemIndex.
 */
#include "composer/settings/form_locale.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

TFormLocale::TFormLocale(QWidget* parent) : QDialog(parent) {
    setObjectName("FormLocale");
    label_ = new QLabel(this);
    radioGroup1_ = new QGroupBox(this);
    radioGroup1_->setObjectName("RadioGroup1");
    auto* group = new QVBoxLayout(radioGroup1_);
    for (auto*& item : items_) {
        item = new QRadioButton(radioGroup1_);
        group->addWidget(item);
    }
    // The buttons share one group box, so they exclude each other. Checking the first makes
    // ItemIndex give 0 (English) unless SetItemIndex picks another.
    items_[0]->setChecked(true);
    button1_ = new QPushButton(this);
    button1_->setObjectName("Button1");
    button1_->setDefault(true);
    button2_ = new QPushButton(this);
    button2_->setObjectName("Button2");
    winkit::Connect(button1_, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(button2_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1_);
    buttons->addWidget(button2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(radioGroup1_);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TFormLocale::RetranslateUi() {
    setWindowTitle(tr("Set Language"));
    label_->setText(tr("Set Language settings for drawing/reading text\n in Graphic frames."));
    radioGroup1_->setTitle(tr("Language"));
    items_[0]->setText(tr("English (Default)"));
    items_[1]->setText(tr("Arabic"));
    items_[2]->setText(tr("Hebrew"));
    button1_->setText(tr("&OK"));
    button2_->setText(tr("&Cancel"));
}

void TFormLocale::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

// Accepted comes only from button1_, which as the default button also answers Enter. Cancel and
// closing the window give false.
bool TFormLocale::Execute() { return ExecModal(*this) == QDialog::Accepted; }

int TFormLocale::ItemIndex() const {
    for (int i = 0; i < 3; ++i)
        if (items_[i]->isChecked()) return i;
    // The result is -1 only when no button is checked.
    return -1;
}

void TFormLocale::SetItemIndex(int index) {
    // An index outside 0..2 leaves the current choice as it is.
    if (index >= 0 && index < 3) items_[index]->setChecked(true);
}
