#include "scheduler/forms/about_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    picture_ = new QLabel(this);
    picture_->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    Version = new QLabel(this);
    Version->setObjectName("Version");
    QFont big = Version->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    Version->setFont(big);
    notice1_ = new QLabel(this);
    notice2_ = new QLabel(this);
    notice2_->setWordWrap(true);
    OkButton = new QPushButton(this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(Version);
    text->addSpacing(6);
    text->addWidget(notice1_);
    text->addWidget(notice2_);
    text->addStretch();
    auto* panel = new QHBoxLayout;
    panel->addWidget(picture_, 0, Qt::AlignTop);
    panel->addLayout(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addLayout(ButtonRow({OkButton}));
    RetranslateUi();
    Version->setText(VersionText(std::string()));
    resize(380, sizeHint().height());
}

void TAboutBox::RetranslateUi() {
    setWindowTitle(tr("About"));
    notice1_->setText(tr("Copyright (c) Nuvix Signs. All rights reserved."));
    notice2_->setText(tr("Schedules messages, token lists and sequences for Nuvix LED signs and sends them to "
                         "the signs."));
    OkButton->setText(tr("OK"));
}

void TAboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

QString TAboutBox::VersionText(const std::string& version) {
    QString text = tr("Nuvix Message Scheduler");
    if (!version.empty()) text += " v" + QString::fromStdString(version);
    return text;
}

void TAboutBox::Execute() {
    Version->setText(VersionText(QCoreApplication::applicationVersion().toStdString()));
    ExecModalDialog(*this);
}
