#include "schedlink/forms/play_image_form.h"

#include <QPainter>
#include <cstring>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_settings.h"

TPlayImageForm::TPlayImageForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("SIGN VIEWER");
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(256, 64);
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    FollowLanguage(this);
}

void TPlayImageForm::ApplySettings(const TLiveViewSettings& settings) {
    settings_ = settings;
    palette_ = TLiveViewPalette(settings.R4B4);
}

void TPlayImageForm::DrawPicture(const TPlayImage& picture) {
    if (!DrawLivePicture(picture, settings_, palette_, frame_)) return;
    if (image_.width() != frame_.Width || image_.height() != frame_.Height)
        image_ = QImage(frame_.Width, frame_.Height, QImage::Format_RGB32);
    if (width() != frame_.Width * 2 || height() != frame_.Height * 2) resize(frame_.Width * 2, frame_.Height * 2);
    for (int y = 0; y < frame_.Height; ++y)
        std::memcpy(image_.scanLine(y), &frame_.Pixels[static_cast<size_t>(y) * frame_.Width],
                    static_cast<size_t>(frame_.Width) * 4);
    update();
}

void TPlayImageForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!image_.isNull()) p.drawImage(rect(), image_);
}

void TPlayImageForm::TimerTimer() {
    TViewerCountdown::Tick tick = countdown_.Step(Timer->interval());
    setWindowTitle(QString::fromStdString(tick.Caption));
    if (tick.Close) {
        Timer->stop();
        close();
    }
    if (tick.KeepAlive && transfer_ && transfer_->Idle() && transfer_->Connected()) transfer_->SendEndPacket();
}

void TPlayImageForm::Execute(TSendFilesContext& context) {
    ApplySettings(ReadLiveViewSettings(TransferIniPath()));
    CentreOnScreen(*this);
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (!t) return;
    TSignRequests requests(*t);
    t->OnLiveViewImage = [this](const TPlayImage& image) { DrawPicture(image); };
    transfer_ = t.get();
    requests.StartLiveView();
    countdown_ = TViewerCountdown();
    // The pictures arrive while the engine reads its input.
    QTimer service;
    service.setInterval(15);
    connect(&service, &QTimer::timeout, this, [this] {
        if (transfer_ && transfer_->Idle()) transfer_->ServiceIo(0);
    });
    service.start();
    Timer->start();
    exec();
    Timer->stop();
    service.stop();
    requests.StopLiveView();
    t->Delay(500);
    t->OnLiveViewImage = nullptr;
    transfer_ = nullptr;
    t->Disconnect();
}
