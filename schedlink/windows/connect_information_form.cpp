#include "schedlink/windows/connect_information_form.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "transfer/data_transfer.h"

TConnectInformationForm::TConnectInformationForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Connect information");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    CancelBtn = new QPushButton("&Cancel", this);
    layout->addWidget(Label1);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        if (transfer_) transfer_->UserCancel();
        close();
    });
}

void TConnectInformationForm::SetMessage(const std::string& text) {
    Label1->setText(QString::fromLocal8Bit(text.c_str()));
    int needed = Label1->fontMetrics().horizontalAdvance(Label1->text()) + 20 + layout()->contentsMargins().left() +
                 layout()->contentsMargins().right();
    if (width() < needed) resize(needed, height());
    repaint();
}

void TConnectInformationForm::ShowFor(TDataTransfer* transfer) {
    transfer_ = transfer;
    CancelBtn->setVisible(true);
    if (!isVisible()) {
        adjustSize();
        if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    }
    show();
    raise();
}
