/*
 * Shows the program's name, a version line and notices in a fixed-size modal dialog. The
 * constructor builds the widgets and calls RetranslateUi, which sets every fixed text and runs
 * again on each language change. Execute fills the version line on every call and then runs the
 * box modally.
 */
#include "composer/settings/about_box.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "composer/settings/ui_hooks.h"
#include "winkit/about_frame.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    icon_ = winkit::NewAboutPicture(this);
    productName_ = new QLabel(this);
    productName_->setObjectName("ProductName");
    winkit::SetTitleFace(productName_, 1.3);
    version_ = new QLabel(this);
    version_->setObjectName("Version");
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    notice1_ = new QLabel(this);
    notice2_ = new QLabel(this);
    notice2_->setWordWrap(true);
    okButton_ = winkit::NewAboutOkButton(this);
    okButton_->setObjectName("OKButton");

    auto* text = new QVBoxLayout;
    text->addWidget(productName_);
    text->addWidget(version_);
    text->addWidget(label1_);
    text->addSpacing(8);
    text->addWidget(notice1_);
    text->addWidget(notice2_);
    // SetFixedSize makes the box take its layout's size, so it cannot be resized.
    winkit::LayOutAboutBox(this, icon_, text, winkit::RightButtonRow({okButton_}))
        ->setSizeConstraint(QLayout::SetFixedSize);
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
    // The version line is built only here, not in RetranslateUi, so a language change keeps its
    // old wording until the next Execute.
    version_->setText(tr("Version %1     (%2)").arg(versionText, buildDate));
    label1_->setText(QString());
    ExecModal(*this);
}

// The version text as set by the last Execute.
QString TAboutBox::VersionCaption() const { return version_->text(); }
