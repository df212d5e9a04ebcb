#include "schedlink/forms/play_info_form.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_dialogs/sign_report_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
constexpr const char* kTitle = QT_TRANSLATE_NOOP("SignDialogs", "PLAY INFORMATION");
constexpr const char* kLinkLost = QT_TRANSLATE_NOOP("SignDialogs", "PLAY INFORMATION - link lost");
constexpr const char* kNoAnswer = QT_TRANSLATE_NOOP("SignDialogs", "PLAY INFORMATION - no answer");
}  // namespace

TPlayInfoForm::TPlayInfoForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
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
    if (busy_.Held() || linkLost_ || !requests_) return;
    // The window takes no command while it waits for the answer.
    bool answered = false;
    bool asked = false;
    {
        const winkit::TBusyScope busy(busy_);
        asked = RunDialogTimerWork(
            *this, [this, &answered] { answered = requests_->Transfer().Connected() && requests_->RequestPlayInfo(); });
    }
    if (!asked) return;
    if (answered) {
        if (unanswered_) setWindowTitle(SignDialogText(kTitle));
        unanswered_ = false;
        UpdateLabels(requests_->PlayInfo);
        return;
    }
    const TDataTransfer& t = requests_->Transfer();
    if (t.Connected() && !t.LinkLost()) {
        // An answer slower than its wait, on a link that is up: the last
        // reading stays, the caption says it is not current, and the next
        // tick asks again.
        unanswered_ = true;
        setWindowTitle(SignDialogText(kNoAnswer));
        return;
    }
    // The last reading stays, and the caption says it is no longer live;
    // the window can only be closed.
    linkLost_ = true;
    Timer->stop();
    setWindowTitle(SignDialogText(kLinkLost));
}

bool TPlayInfoForm::Execute(TSendFilesContext& context) {
    CentreOnScreen(*this);
    linkLost_ = false;
    unanswered_ = false;
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (!t) return false;
    TSignRequests requests(*t);
    requests_ = &requests;
    Timer->start();
    winkit::ExecModal(*this);
    Timer->stop();
    requests_ = nullptr;
    // The link is read only while a question waits: a link cut since the
    // last reading (the window closed before the next question) is found in
    // what came meanwhile, read without waiting.
    t->ServiceIo(0);
    // A view whose last question went unanswered, or whose link is gone, did
    // not show the sign to the end.
    const bool held = !linkLost_ && !unanswered_ && t->Connected() && !t->LinkLost();
    t->Disconnect();
    return held;
}
