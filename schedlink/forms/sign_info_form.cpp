#include "schedlink/forms/sign_info_form.h"

#include <QVBoxLayout>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "transfer/sign_requests.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

TSignInfoForm::TSignInfoForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Sign Info");
    bsSignInfoText = new QPlainTextEdit(this);
    bsSignInfoText->setReadOnly(true);
    bsSkinButton1 = new QPushButton("Close", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bsSignInfoText);
    layout->addWidget(bsSkinButton1, 0, Qt::AlignRight);
    resize(380, 360);
    Timer1 = new QTimer(this);
    Timer1->setInterval(3000);
    winkit::Connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    winkit::Connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::close);
    FollowLanguage(this);
}

void TSignInfoForm::ShowStatus(const TDataTransfer& t) {
    QString text = QString::fromUtf8(FormatSignStatus(t.SignStatus, t.SignIdentity).c_str());
    bsSignInfoText->setPlainText(text.replace("\r\n", "\n"));
}

void TSignInfoForm::Timer1Timer() {
    if (busy_.Held() || !transfer_) return;
    const winkit::TBusyScope busy(busy_);
    if (!transfer_->Connected()) return;
    // The window takes no command while it waits for the answer. A question
    // not asked now (a box is open over the window) is asked on a later
    // tick; the status shown meanwhile is the last one read.
    static_cast<void>(RunDialogTimerWork(*this, [this] {
        // The shared engine has no answer parser of its own: the status
        // answer is read through one attached for the request.
        TSignRequests requests(*transfer_);
        transfer_->RequestSignStatus();
        if (transfer_->Local) transfer_->PollMailbox("SignResponce");
    }));
    ShowStatus(*transfer_);
}

void TSignInfoForm::Execute(TDataTransfer& transfer) {
    transfer_ = &transfer;
    transfer.Connect();
    if (transfer.Connected()) {
        Timer1->start();
        winkit::ExecModal(*this);
        Timer1->stop();
    }
    transfer_ = nullptr;
}
