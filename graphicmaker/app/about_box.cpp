#include "graphicmaker/app/about_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "graphicmaker/app/ui_hooks.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    productName_ = new QLabel(this);
    productName_->setObjectName("ProductName");
    QFont big = productName_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    productName_->setFont(big);
    version_ = new QLabel(this);
    version_->setObjectName("Version");
    okButton_ = new QPushButton(this);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(productName_);
    text->addWidget(version_);
    auto* panel = new QHBoxLayout;
    panel->addWidget(icon, 0, Qt::AlignTop);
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
    productName_->setText(tr("Nuvix Graphic Creator "));
    version_->setText("Version 1.62   (2011.01.26)");
    okButton_->setText(tr("OK"));
}

void TAboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TAboutBox::Execute() { gm::ExecModal(*this); }
