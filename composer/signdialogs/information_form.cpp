#include "composer/signdialogs/information_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TInformationForm::TInformationForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("InformationForm");
    setWindowTitle(tr("INFORMATION"));
    setModal(false);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName("LabelStatus");
    LabelStatus->setAlignment(Qt::AlignCenter);
    LabelStatus->setWordWrap(true);
    CancelButton = new QPushButton(tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    connect(CancelButton, &QPushButton::clicked, this, &TInformationForm::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelStatus, 1);
    layout->addLayout(buttons);
    resize(380, 120);
}

void TInformationForm::ShowStatus(const std::string& text) {
    LabelStatus->setText(QString::fromStdString(text));
    if (!isVisible()) {
        if (QWidget* owner = parentWidget()) {
            const QRect r = owner->window()->geometry();
            move(r.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    repaint();
    QApplication::processEvents();
}

void TInformationForm::CancelClick() {
    cancelled_ = true;
    LabelStatus->setText(tr("Cancelled by user..."));
    if (onCancel) onCancel();
    hide();
}
