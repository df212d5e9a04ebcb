#pragma once
// The animation player: plays the document's frames every 200 ms at a
// chosen zoom, once or in a loop. Stays on top of the main window.
#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;
class QWidget;

class TAnimateForm : public QDialog {
    Q_OBJECT
public:
    // Where the frames come from: their number and frame n's picture.
    struct TFrameSource {
        std::function<int()> count;
        std::function<QImage(int)> frame;
    };

    explicit TAnimateForm(QWidget* parent = nullptr);
    void SetFrameSource(TFrameSource source) { source_ = std::move(source); }

    // Zoom 4, then SetZoom(4).
    void ResetZoom();
    // Sizes the picture to the largest frame at scale z, starts again at
    // frame 0 and shows it. A picture too large for the screen at that
    // scale shows smaller, so that the window and its buttons stay within
    // the screen.
    void SetZoom(int z);
    int Zoom() const { return zoom_; }
    void ZoomIn();
    void ZoomOut();
    // The next-frame step of the 200 ms timer.
    void TimerTimer();
    void Play();

    int NextFrame() const { return next_; }
    // The picture shown (largest frame size, unscaled).
    const QImage& Picture() const { return picture_; }
    QCheckBox* LoopCheck() const { return loopCheck_; }
    QToolButton* PlayBtn() const { return playBtn_; }
    QTimer* Timer() const { return timer_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void ShowFrame(int n);
    // The room the picture has on the screen of the main window.
    QSize PictureRoom() const;
    int FrameCount() const { return source_.count ? source_.count() : 0; }

    TFrameSource source_;
    int zoom_ = 4;
    int next_ = 0;
    QImage picture_;
    // The picture's size on the screen.
    QSize shownSize_;
    // The room a window manager's frame and title bar take.
    static constexpr int kFrameRoom = 16;
    static constexpr int kTitleRoom = 40;
    QLabel* image_;
    QWidget* buttonPanel_;
    QToolButton* playBtn_;
    QToolButton* zoomIn_;
    QToolButton* zoomOut_;
    QCheckBox* loopCheck_;
    QTimer* timer_;
};
