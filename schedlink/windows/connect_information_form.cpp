/*
 * Shows what connecting is doing in a modeless, always-on-top dialog with a Cancel button. ShowFor
 * binds a transfer and shows the window. SetMessage keeps the raw text in message_ so that
 * RetranslateUi can translate it again on a language change. Cancel calls UserCancel on the bound
 * transfer and hides the window.
 */
#include "schedlink/windows/connect_information_form.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "schedlink/windows/transfer_texts.h"
#include "transfer/data_transfer.h"
#include "winkit/guarded_connect.h"

TConnectInformationForm::TConnectInformationForm(QWidget* parent) : winkit::TWorkDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    CancelBtn = new QPushButton(this);
    layout->addWidget(Label1);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
    RetranslateUi();
    winkit::Connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelWork(); });
}

void TConnectInformationForm::CancelWork() {
    // transfer_ stays null until ShowFor, so a Cancel before that only hides the window.
    if (transfer_) transfer_->UserCancel();
    hide();
}

void TConnectInformationForm::RetranslateUi() {
    setWindowTitle(TransferText("Connect information"));
    CancelBtn->setText(TransferText("&Cancel"));
    // Until SetMessage has run, message_ is empty and the label is left as it is.
    if (!message_.empty()) Label1->setText(TransferStatusText(message_));
}

void TConnectInformationForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TConnectInformationForm::SetMessage(const std::string& text) {
    message_ = text;
    Label1->setText(TransferStatusText(text));
    // The label's text width plus 20 plus the layout's left and right margins: a 300 px text with
    // margins of 9 gives 338, so a 280-wide window grows to 338; the window is never narrowed
    // here.
    int needed = Label1->fontMetrics().horizontalAdvance(Label1->text()) + 20 + layout()->contentsMargins().left() +
                 layout()->contentsMargins().right();
    if (width() < needed) resize(needed, height());
    // repaint draws at once instead of scheduling an update for the event loop.
    repaint();
}

void TConnectInformationForm::ShowFor(TDataTransfer* transfer) {
    transfer_ = transfer;
    CancelBtn->setVisible(true);
    // Size and position are set only when the window is hidden, so repeated ShowFor calls leave a
    // visible window where it is.
    if (!isVisible()) {
        adjustSize();
        if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    }
    show();
    raise();
}
