/*
 * Shows one line of status text in a modeless tool window that stays on top. ShowText widens the
 * window to fit the text but never narrows it.
 */
#include "schedlink/windows/message_form.h"

#include <QApplication>
#include <QScreen>

#include "schedlink/windows/transfer_texts.h"

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowTitle(TransferText("MessageForm"));
    setModal(false);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    resize(360, 60);
}

void TMessageForm::ShowText(const std::string& text) {
    Label1->setText(TransferStatusText(text));
    Label1->adjustSize();
    if (width() < Label1->width()) resize(Label1->width() + 10, height());
    // No layout is installed, so the label is centred by hand after adjustSize.
    Label1->move((width() - Label1->width()) / 2, (height() - Label1->height()) / 2);
    if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}
