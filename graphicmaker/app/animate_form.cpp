/*
 * Plays a document's frames as an animation in a non-modal, always-on-top window. A TFrameSource
 * supplies the frame count and each frame's image. SetZoom sizes a black picture to the largest
 * frame, fits its on-screen size to the room PictureRoom reports and shows frame 0. Play rewinds
 * and starts a 200 ms timer whose ticks call TimerTimer, which draws the frame at next_ through
 * ShowFrame and advances it, wrapping when Loop is checked. ZoomIn and ZoomOut step the zoom and
 * call SetZoom again, which restarts from frame 0.
 */
#include "graphicmaker/app/animate_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "winkit/guarded_connect.h"

TAnimateForm::TAnimateForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AnimateForm");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);
    image_ = new QLabel(this);
    image_->setObjectName("Image");
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_->setStyleSheet("background: black");
    buttonPanel_ = new QWidget(this);
    playBtn_ = new QToolButton(buttonPanel_);
    playBtn_->setObjectName("PlayBtn");
    zoomIn_ = new QToolButton(buttonPanel_);
    zoomIn_->setObjectName("SpeedButton1");
    zoomIn_->setText("+");
    zoomOut_ = new QToolButton(buttonPanel_);
    zoomOut_->setObjectName("SpeedButton2");
    zoomOut_->setText("-");
    loopCheck_ = new QCheckBox(buttonPanel_);
    loopCheck_->setObjectName("LoopCheck");
    auto* row = new QHBoxLayout(buttonPanel_);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(loopCheck_);
    row->addStretch();
    row->addWidget(playBtn_);
    row->addSpacing(5);
    row->addWidget(zoomIn_);
    row->addSpacing(4);
    row->addWidget(zoomOut_);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(image_, 1);
    layout->addWidget(buttonPanel_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    timer_ = new QTimer(this);
    timer_->setInterval(200);
    winkit::Connect(timer_, &QTimer::timeout, this, &TAnimateForm::TimerTimer);
    winkit::Connect(playBtn_, &QToolButton::clicked, this, &TAnimateForm::Play);
    winkit::Connect(zoomIn_, &QToolButton::clicked, this, &TAnimateForm::ZoomIn);
    winkit::Connect(zoomOut_, &QToolButton::clicked, this, &TAnimateForm::ZoomOut);
    RetranslateUi();
}

void TAnimateForm::RetranslateUi() {
    setWindowTitle(tr("Animate"));
    playBtn_->setText(tr("Play"));
    loopCheck_->setText(tr("Loop"));
}

void TAnimateForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TAnimateForm::ResetZoom() {
    zoom_ = 4;
    SetZoom(4);
}

// For example, frames of 10x8 and 12x6 give a 12x8 picture, shown at 48x32 when z is 4.
void TAnimateForm::SetZoom(int z) {
    zoom_ = z;
    int width = 0, height = 0;
    const int count = FrameCount();
    for (int i = 0; i < count; ++i) {
        const QImage frame = source_.frame(i);
        width = std::max(width, frame.width());
        height = std::max(height, frame.height());
    }
    // With no frames, width and height stay 0, so the 1x1 minimum keeps the picture valid.
    picture_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    picture_.fill(Qt::black);
    // The window, buttons included, stays within the screen: a picture too
    // large at this zoom shows smaller, in its own proportions.
    shownSize_ = QSize(picture_.width() * z, picture_.height() * z);
    const QSize room = PictureRoom();
    if (shownSize_.width() > room.width() || shownSize_.height() > room.height())
        shownSize_ = shownSize_.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    image_->setFixedSize(shownSize_);
    // Any zoom change therefore rewinds the animation to its first frame.
    next_ = 0;
    ShowFrame(0);
}

void TAnimateForm::ShowFrame(int n) {
    // Clearing first means a frame smaller than the largest one leaves no pixels of the previous
    // frame around it.
    picture_.fill(Qt::black);
    // With no frame (an open that read nothing) the picture stays black.
    if (n >= 0 && n < FrameCount()) {
        QPainter painter(&picture_);
        painter.drawImage(0, 0, source_.frame(n));
    }
    image_->setPixmap(QPixmap::fromImage(picture_.scaled(shownSize_)));
}

QSize TAnimateForm::PictureRoom() const {
    // The room is measured on the parent's screen when there is a parent. With no screen the room
    // is unlimited, so SetZoom never shrinks the picture.
    const QWidget* on = parentWidget() ? parentWidget() : this;
    const QScreen* screen = on->screen();
    if (!screen) return QSize(INT_MAX, INT_MAX);
    // The window's frame and title bar, and the buttons below the picture.
    const QSize frame(kFrameRoom, kFrameRoom + kTitleRoom + buttonPanel_->sizeHint().height());
    // For example, an available area of 1920x1040 with a 30-pixel button panel gives 1904x954.
    return (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

void TAnimateForm::Play() {
    next_ = 0;
    timer_->start();
}

void TAnimateForm::TimerTimer() {
    // While the window is hidden the timer keeps firing, but ticks neither draw nor advance.
    if (!isVisible()) return;
    const int count = FrameCount();
    // Without Loop, once next_ reaches the count the last frame stays shown and later ticks do
    // nothing. With Loop, next_ wraps to 0 right after the last frame, so the next tick shows
    // frame 0.
    if (next_ < count) {
        ShowFrame(next_);
        ++next_;
    }
    if (loopCheck_->isChecked() && next_ >= count) next_ = 0;
}

void TAnimateForm::ZoomIn() {
    int z = zoom_;
    // 1 goes to 2, even zooms from 2 to 14 step up by 2, and 16 stays. Any other value, such as 3,
    // resets to 4.
    if (z == 1) z = 2;
    else if (z >= 2 && z <= 14 && z % 2 == 0) z += 2;
    else if (z != 16) z = 4;
    SetZoom(z);
}

void TAnimateForm::ZoomOut() {
    int z = zoom_;
    // Even zooms from 4 to 16 step down by 2, and 1 and 2 stay. Any other value resets to 4, so
    // zoom 1 is reached only through SetZoom.
    if (z >= 4 && z <= 16 && z % 2 == 0) z -= 2;
    else if (z != 1 && z != 2) z = 4;
    SetZoom(z);
}
