#pragma once
// "SELECT LOGO": picks one frame of an image file, shown at twice its size
// with a scroll bar through the file's frames. The text animation window
// uses it to animate a logo instead of text. A picture larger than the
// screen leaves room for the dialog's labels and buttons: it is shown in a
// scrolled area that fits the screen's work area.
#include <QDialog>
#include <memory>

#include "model/bitmap.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class TToolPaintBox;

namespace gm {
class ELogoFile;
}

class TLogoSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogoSelectForm(QWidget* parent = nullptr);
    ~TLogoSelectForm() override;
    void RetranslateUi();

    // "Choose File": the open dialog, then the chosen file's first frame.
    void BitBtn3Click();
    // Opens the chosen file (closing the one before) and shows frame 0.
    void OpenLogoFile();
    void ScrollBar1Change();
    // Shows the dialog modally: true when it closed with "Insert", a file
    // was chosen and the chosen frame exists.
    bool Execute();
    // The chosen frame decoded, or nullptr when no file is open.
    const TBitmap32* SelectedBitmap();

    const QString& FileName() const { return fileName_; }
    int Position() const { return position_; }
    int FrameCount() const;
    QScrollBar* ScrollBar1() const { return scrollBar_; }
    QLabel* FileLabel() const { return fileLabel_; }
    QLabel* IndexLabel() const { return indexLabel_; }
    QLabel* NameLabel() const { return nameLabel_; }
    QPushButton* ChooseFileButton() const { return chooseBtn_; }
    QPushButton* InsertButton() const { return insertBtn_; }
    // The picture shown (twice the frame's size).
    const TBitmap32& Picture() const { return picture_; }
    const QString& DefaultExt() const { return defaultExt_; }
    const QString& Filter() const { return filter_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowPicture();
    // Sizes the picture's area and the frame scroll bar to the picture,
    // within the screen's work area.
    void FitPictureArea();

    QString defaultExt_, filter_, fileName_;
    std::unique_ptr<gm::ELogoFile> file_;
    int position_ = 0;
    TBitmap32 picture_;
    TToolPaintBox* image1_ = nullptr;
    QScrollArea* pictureArea_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QLabel* fileTitle_ = nullptr;
    QLabel* indexTitle_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLabel* indexLabel_ = nullptr;
    QLabel* nameTitle_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QPushButton* chooseBtn_ = nullptr;
    QPushButton* insertBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};
