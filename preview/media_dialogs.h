#pragma once
// TOpenMediaDialog: the file dialog widened by a
// preview area on the right that shows the file under the cursor once it
// has rested there for 1.5 seconds: a picture, every picture of a sign
// image file in turn (one a second), or a playing video stretched over the
// area, with its size in a label above. It hands the preview work to one
// TMediaDialogImpl, which owns the preview controls, three timers and a
// video player; TPaintPanel is the panel the pictures are drawn on.
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;
class TFFmpegVideoPlayer;

class TPaintPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPaintPanel(QWidget* parent = nullptr);

    // The pictures to show, all of the list's size (the largest picture's).
    std::vector<QImage> pictures;
    int32_t listWidth = 0, listHeight = 0;
    bool hasPictures = false;
    // The index of the picture that the next step shows (taken modulo the
    // count).
    int32_t pictureCounter = 0;

    // Shows the next picture, unscaled and centred.
    void NextPicture();
    // Shows a video frame stretched over the panel inside its border.
    void ShowFrame(const QImage& frame);
    // What the panel shows now: a picture (centred), a frame (stretched) or
    // nothing.
    const QImage& Shown() const { return shown; }
    bool ShowsFrame() const { return showsFrame; }
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage shown;
    bool showsFrame = false;
};

class TMediaDialogImpl : public QObject {
    Q_OBJECT
public:
    explicit TMediaDialogImpl(QFileDialog* owner);
    ~TMediaDialogImpl() override;

    void ExecuteEnter();
    void DoShow();
    void DoSelectionChange(const QString& path);
    void UpdateNotify();
    void PlayerNotify();
    void MediaNotify();
    void DoFolderChange();
    void DoClose();
    void OnShowCheck();
    // Every picture of a sign image file into the paint panel.
    [[nodiscard]] bool LoadLogos(const std::string& path);
    static bool ValidFile(const std::string& path);

    QFrame* PicturePanel;
    QLabel* PictureLabel;
    QToolButton* PreviewButton;
    TPaintPanel* PaintPanel;
    QFrame* CommandPanel;
    QCheckBox* LoopCheckBox;
    QCheckBox* ShowCheckBox;
    QTimer* mediaTimer;
    QTimer* updateTimer;
    QTimer* playTimer;
    TFFmpegVideoPlayer& Player() { return *player; }
    const std::string& CurrentFile() const { return currentFile; }
    bool Settled() const { return settled; }

private:
    QFileDialog* owner;
    std::unique_ptr<TFFmpegVideoPlayer> player;
    std::string selected;
    std::string currentFile;
    bool settled = false;
    bool shown = false;
};

// The media file dialog: the file dialog (drawn by Qt itself, so that the
// preview can sit in it) with the preview area, and the file dialog
// settings of the callers.
class TMediaFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // "Description|patterns|Description|patterns..." with patterns
    // separated by ';'.
    void SetFilter(const std::string& filter);
    // 1 for the first entry of the filter.
    void SetFilterIndex(int index);
    void SetInitialDir(const std::string& folder) { setDirectory(QString::fromStdString(folder)); }
    void SetDefaultExt(const std::string& ext) { setDefaultSuffix(QString::fromStdString(ext)); }
    std::string FileName() const;

    // "Show preview" and "Loop".
    bool GetAutoShow() const;
    void SetAutoShow(bool on);
    bool GetLoop() const;
    void SetLoop(bool on);

    // Runs the dialog (through the program's modal run, which tests
    // replace); true when a file was chosen.
    bool Execute();
    TMediaDialogImpl& Impl() { return *impl; }

protected:
    TMediaFileDialog(QWidget* owner, AcceptMode mode);
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TMediaDialogImpl* impl;
};

class TOpenMediaDialog : public TMediaFileDialog {
    Q_OBJECT
public:
    explicit TOpenMediaDialog(QWidget* owner = nullptr) : TMediaFileDialog(owner, AcceptOpen) {}
};
