/*
 * Asks whether to save the message before it is replaced or the program closes, and supplies the
 * centring helper the other query dialogs use. Execute picks the question from its argument, shows
 * the dialog modally and returns the code the pressed button left in answer_.
 */
#include "composer/settings/query_save_form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "composer/settings/ui_hooks.h"
#include "winkit/guarded_connect.h"

void CentreOnScreen(QWidget& dialog) {
    // Laid out first so that width() and height() give the final size. For example, a 400×120
    // dialog on a 1920×1080 screen at the origin moves to (760, 480).
    dialog.adjustSize();
    // A dialog not yet on a screen falls back to the primary screen. With no screen at all, the
    // dialog stays where it is.
    QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    dialog.move((area.width() - dialog.width()) / 2 + area.left(), (area.height() - dialog.height()) / 2 + area.top());
}

TQuerySaveForm::TQuerySaveForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QuerySaveForm");
    label_ = new QLabel(this);
    label_->setObjectName("Label1");
    bitBtn1_ = new QPushButton(this);
    bitBtn1_->setObjectName("BitBtn1");
    bitBtn1_->setDefault(true);
    bitBtn2_ = new QPushButton(this);
    bitBtn2_->setObjectName("BitBtn2");
    bitBtn3_ = new QPushButton(this);
    bitBtn3_->setObjectName("BitBtn3");
    winkit::Connect(bitBtn1_, &QPushButton::clicked, this, [this] {
        answer_ = kSave;
        accept();
    });
    // Don't save also accepts, so only answer_ tells it apart from Save.
    winkit::Connect(bitBtn2_, &QPushButton::clicked, this, [this] {
        answer_ = kDontSave;
        accept();
    });
    winkit::Connect(bitBtn3_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bitBtn1_);
    buttons->addWidget(bitBtn2_);
    buttons->addWidget(bitBtn3_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    RetranslateUi();
}

void TQuerySaveForm::RetranslateUi() {
    setWindowTitle(tr("Confirm Save File"));
    switch (before_) {
    case TSaveBefore::NewMessage:
        label_->setText(tr("Do you want to save the file before starting a new message?"));
        break;
    case TSaveBefore::OpeningAnother:
        label_->setText(tr("Do you want to save the file before opening another message?"));
        break;
    default:
        label_->setText(tr("Do you want to save file before closing SignComposer?"));
    }
    bitBtn1_->setText(tr("&Save"));
    bitBtn2_->setText(tr("&Don't save"));
    bitBtn3_->setText(tr("&Cancel"));
}

void TQuerySaveForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

int32_t TQuerySaveForm::Execute(TSaveBefore before) {
    before_ = before;
    // Rebuilt here because the question depends on before_, which RetranslateUi reads.
    RetranslateUi();
    CentreOnScreen(*this);
    // Reset before each run so that Cancel, Esc and the close box, which all reject without
    // touching answer_, return kCancel.
    answer_ = kCancel;
    ExecModal(*this);
    return answer_;
}
