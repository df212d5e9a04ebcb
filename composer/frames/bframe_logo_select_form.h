#pragma once
// "Logo Select": the dialog in which the operator chooses the back logo of
// a frame -- a sign image file, a JPEG or BMP picture (converted first to
// a picture sequence) or a video -- and the first and last picture to use.
// It previews every picture or video frame at the sign's size and offers to
// convert videos whose format or size does not suit the sign.
#include <QDialog>
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QWidget;
class TVideoPlayer;

class TProgressForm;

// Whether the upper-cased extension is one of the sign image files.
bool IsLogoFileExt(const std::string& path);

// Adds a back-logo file to the message's back-logo list, which reads its
// pictures (again, when the file is there already): the list's index. The
// progress window, when one is set, shows "Reload Animations" meanwhile.
uint16_t ReloadBackLogo(const std::string& path);
// The progress window of ReloadBackLogo (none: no window). The caller
// keeps it; it is forgotten when it goes.
void SetBackLogoProgressForm(TProgressForm* form);

class TBFrameLogoSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TBFrameLogoSelectForm(QWidget* parent = nullptr);
    ~TBFrameLogoSelectForm() override;

    // True when the dialog was closed with OK (the frame then holds the
    // choice).
    [[nodiscard]] bool Execute(EFrame* frame);

    // The video converter: the converted file's path for (file, width,
    // height), "" when nothing was converted. Without one nothing converts.
    using TVideoEncode = std::function<std::string(const std::string& file, int width, int height)>;
    static void SetVideoEncoder(TVideoEncode encode);
    // The refusals of a chosen file, naming it beside the system's text: a
    // picture that does not load ("Unknown File Format!"), a file the video
    // player cannot open ("Unknown file format...").
    static std::string UnknownPictureText(const std::string& file);
    static std::string UnknownVideoText(const std::string& file);

    int PictureCount() const;
    // The preview size for the current sign.
    static QSize PreviewSize();

    void LoadPreviewPictures();
    // Shows the file's pictures; false (said) for a file not read whole.
    [[nodiscard]] bool LoadPictureFile(const std::string& path);
    void UpdateRange();
    void UpdateCounter();
    void LayoutPreview();
    void ClearPreview();
    void ShowPreviewFrame();

    // Called with the folder of each chosen file, to be kept in the
    // settings.
    std::function<void(const std::string&)> onLastAniDir;

    // The buttons.
    void BitBtn3Click();
    void LastFileBtnClick();
    void BitBtn4Click();
    void BitBtn1Click();
    void StartEndChange();

    QLabel* Image1() const { return image1_; }
    const QImage& PreviewImage() const { return preview_; }
    QScrollBar* ScrollBar1() const { return scrollBar1_; }
    QLabel* LabelLogoCount() const { return labelLogoCount_; }
    QLabel* LabelFileName() const { return labelFileName_; }
    QSpinBox* StartEdit() const { return startEdit_; }
    QSpinBox* EndEdit() const { return endEdit_; }
    const std::string& LastFile() const { return lastFile_; }
    TVideoPlayer& VideoPlayer() { return *player_; }

private:
    void Accept(const std::string& file);
    // Opens the video; false (with the message) when it cannot be.
    [[nodiscard]] bool OpenVideo(const std::string& file);
    void RetranslateUi();
    void changeEvent(QEvent* event) override;
    // The window takes its size when it shows, with the buttons as the style
    // and the language make them.
    void showEvent(QShowEvent* event) override;

    EFrame* frame_ = nullptr;
    std::string lastFile_;
    std::vector<QImage> previewPictures_;
    std::unique_ptr<TVideoPlayer> player_;
    QImage preview_;
    bool adjusting_ = false;

    QLabel* image1_;
    QScrollBar* scrollBar1_;
    QLabel* labelLogoCount_;
    QLabel* labelFileName_;
    QWidget* bottomPanel_;
    QLabel* startLabel_;
    QLabel* endLabel_;
    QSpinBox* startEdit_;
    QSpinBox* endEdit_;
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;
    QPushButton* bitBtn3_;
    QPushButton* bitBtn4_;
    QPushButton* lastFileBtn_;
};
