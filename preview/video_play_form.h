#pragma once
// TVideoPlayForm ("Media Preview"): plays one media file at its own size,
// once: a picture, every picture of a sign image file one a second, or a
// video at its frame rate. Play shows it modally until Esc or the close
// button.
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "model/bitmap.h"

class QLabel;
class QTimer;
class TFFmpegVideoPlayer;

class TVideoPlayForm : public QDialog {
    Q_OBJECT
public:
    enum TMode { mdNone = 0, mdPictures = 1, mdVideo = 2 };

    explicit TVideoPlayForm(QWidget* parent = nullptr);
    ~TVideoPlayForm() override;

    // Loads the file by its kind and, when it can be shown, runs the window
    // modally; false when nothing was shown.
    [[nodiscard]] bool Play(const std::string& path);
    // Loads the file and draws its first picture without running the
    // window; false when the file cannot be shown.
    [[nodiscard]] bool Load(const std::string& path);
    // Every picture of a sign image file; false when there is none.
    [[nodiscard]] bool LoadLogos(const std::string& path);
    // Shows the next picture or video frame.
    void TimerTimer();

    TMode Mode() const { return mode; }
    QTimer* Timer;
    QLabel* Image;
    // The picture the window shows now.
    const QImage& Canvas() const { return canvas; }
    int32_t PictureCounter() const { return pictureCounter; }
    int32_t PictureCount() const { return static_cast<int32_t>(pictures.size()); }
    TFFmpegVideoPlayer& Player() { return *player; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpPictures();
    void SetClientSize(int32_t width, int32_t height);

    std::unique_ptr<TFFmpegVideoPlayer> player;
    std::vector<QImage> pictures;
    QImage canvas;
    TMode mode = mdNone;
    int32_t pictureCounter = 0;
    int32_t listWidth = 0, listHeight = 0;
};
