#include "schedlink/forms/play_info_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "winkit/guarded_connect.h"

TPlayInfoForm::TPlayInfoForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("PLAY INFORMATION");
    LabelPlayFile = new QLabel("00:00:00", this);
    LabelPlayTime = new QLabel("00:00:00", this);
    QFont big = LabelPlayFile->font();
    big.setPointSize(big.pointSize() + 2);
    big.setBold(true);
    LabelPlayFile->setFont(big);
    LabelPlayTime->setFont(big);
    auto* form = new QFormLayout;
    form->addRow("Play file:", LabelPlayFile);
    form->addRow("Play time:", LabelPlayTime);
    bsSkinButton1 = new QPushButton("Close", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bsSkinButton1, 0, Qt::AlignRight);
    setMinimumWidth(360);
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    winkit::Connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    winkit::Connect(bsSkinButton1, &QPushButton::clicked, this, &QDialog::close);
    FollowLanguage(this);
}

void TPlayInfoForm::UpdateLabels(const TPlayInfo& info) {
    LabelPlayFile->setText(QString::fromLocal8Bit(PlayInfoDisplayName(info.Name).c_str()));
    std::string time = FormatTwelveHourTime(info.PlayTime.wHour, info.PlayTime.wMinute, info.PlayTime.wSecond);
    time.erase(time.find(' '), 1);
    LabelPlayTime->setText(QString::fromLatin1(time.c_str()));
}

void TPlayInfoForm::TimerTimer() {
    if (busy_) return;
    busy_ = true;
    // A lost connection leaves the window busy: it can only be closed.
    if (!requests_ || !requests_->Transfer().Connected()) return;
    if (requests_->RequestPlayInfo()) UpdateLabels(requests_->PlayInfo);
    busy_ = false;
}

void TPlayInfoForm::Execute(TSendFilesContext& context) {
    CentreOnScreen(*this);
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (!t) return;
    TSignRequests requests(*t);
    requests_ = &requests;
    busy_ = false;
    Timer->start();
    exec();
    Timer->stop();
    requests_ = nullptr;
    t->Disconnect();
}
