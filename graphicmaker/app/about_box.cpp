/*
 * Builds a fixed-size About dialog holding a picture, the product name, a version line and an OK
 * button, laid out by the winkit helpers. RetranslateUi sets every visible text and runs again
 * whenever Qt delivers a language change, so the box follows the current translation. Execute
 * shows it through gm::ExecModal.
 */
#include "graphicmaker/app/about_box.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphicmaker/app/ui_hooks.h"
#include "winkit/about_frame.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    QLabel* icon = winkit::NewAboutPicture(this);
    productName_ = new QLabel(this);
    productName_->setObjectName("ProductName");
    winkit::SetTitleFace(productName_, 1.3);
    version_ = new QLabel(this);
    version_->setObjectName("Version");
    okButton_ = winkit::NewAboutOkButton(this);

    auto* text = new QVBoxLayout;
    text->addWidget(productName_);
    text->addWidget(version_);
    // The fixed-size constraint makes the dialog take exactly its layout's size hint, so it cannot
    // be resized.
    winkit::LayOutAboutBox(this, icon, text, winkit::RightButtonRow({okButton_}))
        ->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TAboutBox::RetranslateUi() {
    setWindowTitle(tr("About"));
    productName_->setText(tr("Nuvix Graphic Creator "));
    // The version line is not passed through tr, so it reads the same in every language.
    version_->setText("Version 1.62   (2011.01.26)");
    okButton_->setText(tr("OK"));
}

void TAboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TAboutBox::Execute() { gm::ExecModal(*this); }
