#pragma once
// TVideoEncodeForm ("Encode Video"): converts a media file into a form the
// sign plays: a video into H.264 in AVI, into MPEG-2, or into the sign
// video kind (.KRM), and a picture into a one-picture .CXT file. Outputs go
// to the folder "Convert/" under the program folder. The window is created
// once and reused; Execute shows it modally and tells whether a file was
// made, whose path is then OutputPath().
#include <QDialog>
#include <memory>
#include <string>

#include "preview/video_encoder.h"
#include "winkit/window_wait.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace winkit {
class TWindowWait;
}

class TVideoEncodeForm : public QDialog {
    Q_OBJECT
public:
    explicit TVideoEncodeForm(QWidget* parent = nullptr);

    // Prepares the window for the source and shows it modally; true when a
    // file was produced.
    bool Execute(const std::string& source, int32_t width, int32_t height);
    // Converts a picture to .CXT at that size without showing the window,
    // into the first output name that is free or already holds the same
    // picture (never over another file); 0, or -1 on failure.
    [[nodiscard]] int32_t ConvertToCxt(const std::string& picture, int32_t width, int32_t height);

    const std::string& OutputPath() const { return outputPath; }
    const std::string& OutputFolder() const { return outputFolder; }
    bool Busy() const { return busy.Held(); }
    bool Done() const { return done; }

    // The format handlers: each chooses the output path for its format.
    void H264Click();
    void Mpeg2Click();
    void CXTClick();
    void KRMClick();
    void BtnConvertClick();
    void BitBtn2Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* FilterCombo;
    QCheckBox* FitFrameSize;
    QRadioButton* H264;
    QRadioButton* Mpeg2;
    QRadioButton* CXT;
    QRadioButton* KRM;
    QProgressBar* ProgressBar;
    QPushButton* BtnConvert;
    QPushButton* BitBtn2;

protected:
    void reject() override;

private:
    void ChooseOutput(TEncodeFormat format);
    TEncodeFormat OutputFormat() const;
    void SetAnimation(bool running);
    [[nodiscard]] int32_t Convert(TEncodeFormat format, int32_t width, int32_t height, const std::string& output);
    // The wait of the window that opened this one (none without one).
    std::unique_ptr<winkit::TWindowWait> WaitOnOwner();

    std::string sourcePath;
    std::string outputFolder;
    std::string outputPath;
    int32_t sourceWidth = 0, sourceHeight = 0;
    bool done = false;
    winkit::TBusyMark busy;
    volatile bool cancelRequested = false;
};
