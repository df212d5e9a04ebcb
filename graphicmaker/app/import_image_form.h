#pragma once
// The picture import: an image file of the sign, an animated GIF or any
// picture becomes frames of the document, sized to the current frame or
// kept at their own size, and reduced to the colour mode's palette.
#include <QDialog>
#include <QImage>
#include <vector>

#include "graphicmaker/app/gif_bitmap_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TImportImageForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportImageForm(QWidget* parent = nullptr);
    // Selects "Nearest" when no dither mode is selected and shows the form
    // modally.
    // Runs the dialog; the number of frames its Insert put into the
    // document (0 when cancelled or when nothing could be read).
    int Execute();
    // The import of the picture named in the file name field into the
    // document (the Insert button); the form closes.
    void Insert();
    // Loads the file into the preview; "File not exist ..." when missing.
    void ShowPreview(const QString& path);

    // The pictures of a file that is no sign image file: the GIF's frames,
    // or the one picture. Empty when it could not be read. leftOut, when
    // given, receives the GIF's frames not among them.
    [[nodiscard]] static std::vector<QImage> LoadPictures(const QString& path, TGifBitmapForm::TLeftOut* leftOut = nullptr);
    // A picture sized for the import: stretched to target with "fit", else
    // one of more than 65535 pixels becomes 256 x 128 (tooLarge set).
    static QImage SizeForImport(const QImage& picture, bool fit, QSize target, bool& tooLarge);

    QLineEdit* FileNameEdit() const { return fileNameEdit_; }
    QRadioButton* FitImageBtn() const { return fitImageBtn_; }
    QRadioButton* OriginalImageBtn() const { return originalImageBtn_; }
    QComboBox* ComboDitherMode() const { return comboDitherMode_; }
    QPushButton* InsertButton() const { return insertButton_; }
    const QImage& Preview() const { return preview_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Frames the last Insert put into the document.
    int inserted_ = 0;
    void RetranslateUi();
    void Browse();
    void SetPreview(const QImage& image);

    QLabel* fileLabel_;
    QLineEdit* fileNameEdit_;
    QToolButton* browseButton_;
    QRadioButton* fitImageBtn_;
    QRadioButton* originalImageBtn_;
    QLabel* ditherLabel_;
    QComboBox* comboDitherMode_;
    QLabel* image_;
    QPushButton* insertButton_;
    QPushButton* cancelButton_;
    QImage preview_;
};
