#include "composer/settings/about_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "composer/settings/ui_hooks.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    icon_ = new QLabel(this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    productName_ = new QLabel(this);
    productName_->setObjectName("ProductName");
    QFont big = productName_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    productName_->setFont(big);
    version_ = new QLabel(this);
    version_->setObjectName("Version");
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    notice1_ = new QLabel(this);
    notice2_ = new QLabel(this);
    notice2_->setWordWrap(true);
    okButton_ = new QPushButton(this);
    okButton_->setObjectName("OKButton");
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(productName_);
    text->addWidget(version_);
    text->addWidget(label1_);
    text->addSpacing(8);
    text->addWidget(notice1_);
    text->addWidget(notice2_);
    auto* panel = new QHBoxLayout;
    panel->addWidget(icon_, 0, Qt::AlignTop);
    panel->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TAboutBox::RetranslateUi() {
    setWindowTitle(tr("About"));
    productName_->setText(tr("Nuvix Message Composer"));
    notice1_->setText(tr("Copyright (c) Nuvix Signs. All rights reserved."));
    notice2_->setText(tr("Composes messages for Nuvix LED signs and sends them to the signs."));
    okButton_->setText(tr("OK"));
}

void TAboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TAboutBox::Execute(const QString& versionText, const QString& buildDate) {
    version_->setText("Version " + versionText + "   " + "  (" + buildDate + ")");
    label1_->setText(QString());
    ExecModal(*this);
}

QString TAboutBox::VersionCaption() const { return version_->text(); }
