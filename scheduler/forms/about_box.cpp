/*
 * Builds the modal "About" dialog: a picture, a title label with the program name and version, two
 * notice lines and an OK button, laid out by the winkit helpers. The notices, window title and
 * button text are set in RetranslateUi, which runs once here and again at every language change.
 * Execute fills the version label again each time it shows the box.
 */
#include "scheduler/forms/about_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/form_layout.h"
#include "winkit/about_frame.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    picture_ = winkit::NewAboutPicture(this);
    Version = new QLabel(this);
    Version->setObjectName("Version");
    winkit::SetTitleFace(Version, 1.2);
    notice1_ = new QLabel(this);
    notice2_ = new QLabel(this);
    notice2_->setWordWrap(true);
    OkButton = winkit::NewAboutOkButton(this);
    OkButton->setObjectName("OkButton");

    auto* text = new QVBoxLayout;
    text->addWidget(Version);
    text->addSpacing(6);
    text->addWidget(notice1_);
    text->addWidget(notice2_);
    text->addStretch();
    winkit::LayOutAboutBox(this, picture_, text, ButtonRow({OkButton}));
    RetranslateUi();
    // Until Execute runs, the label shows the program name alone, because an empty version adds no
    // " v" part.
    Version->setText(VersionText(std::string()));
    // The width is fixed at 380 pixels and the height is taken from the laid-out contents.
    resize(380, sizeHint().height());
}

void TAboutBox::RetranslateUi() {
    setWindowTitle(tr("About"));
    notice1_->setText(tr("Copyright (c) Nuvix Signs. All rights reserved."));
    notice2_->setText(
        tr("Schedules messages, token lists and sequences for Nuvix LED signs and sends them to "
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
