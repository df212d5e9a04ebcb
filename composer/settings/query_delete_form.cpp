/*
 * Asks Yes or No before a frame is deleted. The button handlers record 1 or 0 in answer_, and
 * Execute returns it once the modal run ends.
 */
#include "composer/settings/query_delete_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/settings/query_save_form.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

TQueryDeleteForm::TQueryDeleteForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QueryDeleteForm");
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    button1_ = new QPushButton(this);
    button1_->setObjectName("Button1");
    button2_ = new QPushButton(this);
    button2_->setObjectName("Button2");
    // Yes records 1 and accepts; No records 0 and rejects. That 0 is the same value a close
    // without a button leaves, because Execute resets answer_ before showing the dialog.
    winkit::Connect(button1_, &QPushButton::clicked, this, [this] {
        answer_ = 1;
        accept();
    });
    winkit::Connect(button2_, &QPushButton::clicked, this, [this] {
        answer_ = 0;
        reject();
    });
    auto* text = new QHBoxLayout;
    text->addWidget(label1_);
    text->addWidget(label2_);
    text->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1_);
    buttons->addWidget(button2_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TQueryDeleteForm::RetranslateUi() {
    setWindowTitle(tr("Confirm Delete Frame"));
    label1_->setText(tr("Do you really want to delete frame"));
    button1_->setText(tr("&Yes"));
    button2_->setText(tr("&No"));
}

void TQueryDeleteForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

// Only label2_ takes the caller's text. RetranslateUi leaves it alone, so the text survives a
// language change but is never translated itself.
void TQueryDeleteForm::SetFrameText(const QString& text) { label2_->setText(text); }

int32_t TQueryDeleteForm::Execute() {
    CentreOnScreen(*this);
    answer_ = 0;
    ExecModal(*this);
    return answer_;
}
