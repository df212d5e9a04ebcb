/*
 * Builds the save question dialog, with a question icon, two lines of text and Yes, No and Cancel
 * buttons, and returns which answer ended it. Yes and No store their code and then accept. Cancel,
 * like closing the window, leaves the Cancel code that Execute sets before each showing.
 */
#include "graphicmaker/app/query_file_save_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "graphicmaker/app/ui_hooks.h"
#include "winkit/guarded_connect.h"

TQueryFileSaveForm::TQueryFileSaveForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QueryFileSaveForm");
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    label1_ = new QLabel(this);
    label2_ = new QLabel(this);
    yesButton_ = new QPushButton(this);
    yesButton_->setObjectName("YesButton");
    // Enter answers Yes.
    yesButton_->setDefault(true);
    noButton_ = new QPushButton(this);
    noButton_->setObjectName("NoButton");
    cancelButton_ = new QPushButton(this);
    cancelButton_->setObjectName("CancelButton");
    winkit::Connect(yesButton_, &QPushButton::clicked, this, [this] {
        result_ = Yes;
        accept();
    });
    winkit::Connect(noButton_, &QPushButton::clicked, this, [this] {
        result_ = No;
        accept();
    });
    winkit::Connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->addWidget(label1_);
    text->addWidget(label2_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yesButton_);
    buttons->addWidget(noButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout needs, so it resizes itself when retranslated texts
    // change length.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TQueryFileSaveForm::RetranslateUi() {
    setWindowTitle(tr("Save"));
    label1_->setText(tr("Image modified!!  "));
    label2_->setText(tr("Do you want to save file?"));
    yesButton_->setText(tr("&Yes"));
    noButton_->setText(tr("&No"));
    cancelButton_->setText(tr("Cancel"));
}

void TQueryFileSaveForm::changeEvent(QEvent* event) {
    // A language change rewrites every caption, and the base handler still runs.
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

int TQueryFileSaveForm::Execute() {
    // Without this reset, a reject after an earlier Yes or No would return that stale answer.
    result_ = Cancel;
    gm::ExecModal(*this);
    return result_;
}
