#pragma once
// TLogoSelectForm, "Select Logo": chooses one picture of a sign image file,
// previewed at twice the sign's size, for a logo cell of a text frame or a
// picture item of a graphic frame.
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>
#include <string>

class ELogoFile;
class QLabel;
class QPushButton;
class QScrollBar;

class TLogoSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogoSelectForm(QWidget* parent = nullptr);
    ~TLogoSelectForm() override;

    // Modal use, for a picture item of a graphic frame: true when closed
    // with OK, a file chosen, the picture index below its picture count and
    // the file one of two or four planes (another kind is refused with
    // "Wrong LOGO file format !").
    [[nodiscard]] bool Execute();
    // Modeless use: prepares the chooser and shows it.
    void ShowLogos();
    // Forgets the chosen file (the next use releases it).
    void ClearChosenPath() { chosenPath_.clear(); }

    // Browse: the file chooser, then the file opened with every picture.
    void BitBtn3Click();
    // Opens the file as the chosen one.
    void ChooseFile(const std::string& path);
    // Insert: the picture goes into the current frame's text.
    void BitBtn1Click();

    // Inserts (path, picture index) at the caret; set by the main window.
    std::function<void(const std::string&, int)> insertLogo = [](const std::string&, int) {};

    const std::string& ChosenPath() const { return chosenPath_; }
    int PictureIndex() const { return pictureIndex_; }
    int PictureCount() const;
    QScrollBar* ScrollBar1() const { return scrollBar1_; }
    QLabel* LabelIndex() const { return labelIndex_; }
    QLabel* LabelFileName() const { return labelFileName_; }
    const QImage& Preview() const { return preview_; }
    // The media dialog's filter and default extension as last prepared.
    const QString& MediaFilter() const { return mediaFilter_; }
    // The file dialog's filters: every kind of sign picture file.
    static QString PictureFileFilter();
    const QString& MediaDefaultExt() const { return mediaDefaultExt_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void Prepare();
    void DrawPreview();
    void ReleaseFile();

    std::string chosenPath_;
    std::unique_ptr<ELogoFile> file_;
    int pictureIndex_ = 0;
    bool accepted_ = false;
    QImage preview_;
    QString mediaFilter_ = tr("CX4 Files") + " (*.CX4)";
    QString mediaDefaultExt_;
    QLabel* image1_;
    QScrollBar* scrollBar1_;
    QWidget* bottomPanel_;
    QPushButton* bitBtn3_;
    QLabel* label1_;
    QLabel* labelIndex_;
    QLabel* label5_;
    QLabel* labelFileName_;
    QLabel* label2_;
    QLabel* labelLogoName_;
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;
};
