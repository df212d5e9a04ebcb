/*
 * Shows one media file in a black canvas inside a label: a single picture, every picture of a sign
 * image file (".CX…" or ".CRGB" extension), or a video decoded by the owned TFFmpegVideoPlayer.
 * Load chooses the mode by the file's kind, sizes the canvas, sets the timer step and draws the
 * first picture at once; Play then centres the window, starts the timer and runs it modally. Each
 * tick goes through TimerTimer, which advances one picture or one video frame and stops the timer
 * at the end, so the last image stays on screen.
 */
#include "preview/video_play_form.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "base/file_util.h"
#include "base/text.h"
#include "model/jbitmap.h"
#include "preview/media_files.h"
#include "preview/video_player.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

TVideoPlayForm::TVideoPlayForm(QWidget* parent) : QDialog(parent), player(std::make_unique<TFFmpegVideoPlayer>()) {
    setObjectName("VideoPlayForm");
    setWindowTitle(tr("Media Preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image->setStyleSheet("background: black");
    layout->addWidget(Image);
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    // Ticks that arrive while the window is hidden do nothing, so the picture counter and the
    // video position only move while it is shown.
    winkit::Connect(Timer, &QTimer::timeout, this, [this] {
        if (isVisible()) TimerTimer();
    });
    resize(160, 120);
}

// The timer is stopped before the player closes, so no tick can ask a closed player for a frame.
TVideoPlayForm::~TVideoPlayForm() {
    Timer->stop();
    player->Close();
}

void TVideoPlayForm::SetClientSize(int32_t width, int32_t height) {
    // Sides below 1 become 1, so an empty logo list still gives a 1 x 1 black canvas rather than a
    // null image.
    canvas = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    Image->setFixedSize(canvas.size());
    Image->setPixmap(QPixmap::fromImage(canvas));
    adjustSize();
}

void TVideoPlayForm::SetUpPictures() {
    SetClientSize(listWidth, listHeight);
    Timer->setInterval(1000);
}

bool TVideoPlayForm::LoadLogos(const std::string& path) {
    std::vector<TBitmap> logos;
    // Cleared before loading, so a failed load leaves no pictures or size from the previous file.
    pictures.clear();
    listWidth = listHeight = 0;
    if (!LoadLogoPictures(path, logos)) return false;
    for (const TBitmap& logo : logos) {
        listWidth = std::max(listWidth, logo.Width());
        listHeight = std::max(listHeight, logo.Height());
        pictures.push_back(ToImage(logo));
    }
    return true;
}

bool TVideoPlayForm::Load(const std::string& path) {
    // No tick may draw the old mode while the new file is being set up.
    Timer->stop();
    mode = mdNone;
    pictures.clear();
    // Kinds are tested in this order; the extension test is a substring match, so ".cxt"
    // (upper-cased to ".CXT") is taken as a sign image file.
    if (IsPictureFile(path)) {
        TBitmap picture;
        if (LoadPictureFile(picture, path) != 0 || picture.Empty()) return false;
        mode = mdPictures;
        pictures.push_back(ToImage(picture));
        listWidth = picture.Width();
        listHeight = picture.Height();
        SetUpPictures();
    } else if (IsVideoFile(path)) {
        // On failure mode stays mdNone and nothing is drawn.
        if (player->Open(path) != 0) return false;
        mode = mdVideo;
        SetClientSize(player->width, player->height);
        // A video without a whole frame rate plays at the default step.
        Timer->setInterval(FrameInterval(player->GetFrameRate()));
    } else if (UpperCase(ExtractFileExt(path)).find(".CX") != std::string::npos ||
               UpperCase(ExtractFileExt(path)) == ".CRGB") {
        if (!LoadLogos(path)) return false;
        mode = mdPictures;
        SetUpPictures();
    } else {
        return false;
    }
    // The counter restarts and one tick runs now, so Load alone already shows the first picture or
    // frame (and the counter is then 1).
    pictureCounter = 0;
    TimerTimer();
    return true;
}

bool TVideoPlayForm::Play(const std::string& path) {
    if (!Load(path)) return false;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    Timer->start();
    winkit::ExecModal(*this);
    Timer->stop();
    return true;
}

void TVideoPlayForm::TimerTimer() {
    if (mode == mdPictures) {
        // With one picture, Load draws it (counter 1) and the first timer tick stops the timer.
        if (pictureCounter >= PictureCount()) {
            Timer->stop();  // the last picture stays
        } else {
            // Each picture on black: a smaller one after a larger one leaves
            // nothing of it.
            canvas.fill(Qt::black);
            QPainter painter(&canvas);
            painter.drawImage(0, 0, pictures[static_cast<size_t>(pictureCounter++)]);
        }
    } else if (mode == mdVideo) {
        // State 3 is the player's end: no frame decoded, or the counted frame total reached.
        if (player->GetState() == 3) {
            Timer->stop();  // the last frame stays
        } else {
            JBitmap frame = player->GetFrame(-1);
            frame.ApplyKeyColour();
            QPainter painter(&canvas);
            painter.drawImage(0, 0, ToImage(frame));
        }
    }
    // The label is refreshed on every tick, even the one that stops the timer.
    Image->setPixmap(QPixmap::fromImage(canvas));
}

void TVideoPlayForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Timer->stop();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
