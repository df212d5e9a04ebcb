#include "schedlink/forms/play_image_form.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "base/wait.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_settings.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

namespace {
constexpr const char* kLinkLost = QT_TRANSLATE_NOOP("SignDialogs", "SIGN VIEWER - link lost");
}  // namespace

TPlayImageForm::TPlayImageForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("SIGN VIEWER");
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(256, 64);
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    winkit::Connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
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
    // Twice the sign's size, and never narrower than its whole caption.
    const QSize size(std::max(frame_.Width * 2, CaptionWidth()), frame_.Height * 2);
    if (this->size() != size) resize(size);
    for (int y = 0; y < frame_.Height; ++y)
        std::memcpy(image_.scanLine(y), &frame_.Pixels[static_cast<size_t>(y) * frame_.Width],
                    static_cast<size_t>(frame_.Width) * 4);
    update();
}

void TPlayImageForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    // The picture at twice its size, centred where the caption makes the
    // window wider.
    QRect target(QPoint(0, 0), image_.size() * 2);
    target.moveCenter(rect().center());
    p.drawImage(target, image_);
}

void TPlayImageForm::changeEvent(QEvent* event) {
    // A caption in another language or with another count is never cut.
    if (event->type() == QEvent::WindowTitleChange && width() < CaptionWidth()) resize(CaptionWidth(), height());
    QDialog::changeEvent(event);
}

int TPlayImageForm::CaptionWidth() const {
    return fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarAllowance;
}

bool TPlayImageForm::SilentPastKeepAlive() {
    if (!transfer_ || !keepAlivePending_) return false;
    if (transfer_->BytesReceived() != bytesAtKeepAlive_) {
        keepAlivePending_ = false;
        return false;
    }
    const uint64_t answerMs = std::max<uint64_t>(transfer_->Timings.EndPacketReplyMs, Timer->interval());
    return TickCountMs() - keepAliveAt_ > answerMs;
}

void TPlayImageForm::TimerTimer() {
    // A link that closed, or that has said nothing since a keep-alive for
    // longer than its answer takes (open, but frozen), is lost.
    if (transfer_ && (!transfer_->Connected() || SilentPastKeepAlive())) {
        // No picture comes any more: the last one stays, the count stops
        // and the caption says that the sign is no longer shown live.
        Timer->stop();
        linkLost_ = true;
        setWindowTitle(SignDialogText(kLinkLost));
        return;
    }
    TViewerCountdown::Tick tick = countdown_.Step(Timer->interval());
    setWindowTitle(QString::fromStdString(SignDialogMessage(tick.Caption)));
    if (tick.Close) {
        Timer->stop();
        close();
    }
    if (tick.KeepAlive && transfer_ && transfer_->Idle() && transfer_->Connected()) {
        transfer_->SendEndPacket();
        if (!keepAlivePending_) {
            keepAlivePending_ = true;
            keepAliveAt_ = TickCountMs();
            bytesAtKeepAlive_ = transfer_->BytesReceived();
        }
    }
}

bool TPlayImageForm::Execute(TSendFilesContext& context) {
    ApplySettings(ReadLiveViewSettings(TransferIniPath(), ApplySignColour));
    CentreOnScreen(*this);
    linkLost_ = false;
    keepAlivePending_ = false;
    std::unique_ptr<TDataTransfer> t = ConnectSignDialog(context);
    if (!t) return false;
    TSignRequests requests(*t);
    t->OnLiveViewImage = [this](const TPlayImage& image) { DrawPicture(image); };
    transfer_ = t.get();
    requests.StartLiveView();
    countdown_ = TViewerCountdown();
    // The pictures arrive while the engine reads its input.
    QTimer service;
    service.setInterval(15);
    winkit::Connect(&service, &QTimer::timeout, this, [this] {
        if (transfer_ && transfer_->Idle()) transfer_->ServiceIo(0);
    });
    service.start();
    Timer->start();
    winkit::ExecModal(*this);
    Timer->stop();
    service.stop();
    const bool held = !linkLost_ && t->Connected();
    requests.StopLiveView();
    t->Delay(500);
    t->OnLiveViewImage = nullptr;
    transfer_ = nullptr;
    t->Disconnect();
    return held;
}
