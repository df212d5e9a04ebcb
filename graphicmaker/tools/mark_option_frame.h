#pragma once
// The stamp tool's options: the stamp file, opacity and scale. The main
// window turns the keys "*", "+" and "-" into the scale buttons while the
// panel is visible (ScaleKey) and binds the stamp strip again after a file
// was loaded (StampFileLoaded).
#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;

class TMarkOptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TMarkOptionFrame(QWidget* parent = nullptr);
    void RetranslateUi();

    // The open dialog for the colour mode's image files; the chosen file
    // becomes the current stamp tool's stamps.
    void LoadMarkFileBtnClick();
    // Checked: opaque stamps; unchecked: transparent pixels are skipped.
    void OpaqueCheckMouseUp();
    void OriginalBtnClick();
    void IncreaseBtnClick();
    void DecreaseBtnClick();
    // "*", "+" or "-": the button's action; false for other keys.
    bool ScaleKey(char key);
    // The open dialog's filter ("description|pattern|..."); empty gives the
    // colour mode's image files.
    void SetFileFilter(const QString& filter) { fileFilter_ = filter; }

    QPushButton* LoadMarkFileBtn() const { return loadBtn_; }
    QCheckBox* OpaqueCheck() const { return opaqueCheck_; }
    QPushButton* IncreaseBtn() const { return increaseBtn_; }
    QPushButton* DecreaseBtn() const { return decreaseBtn_; }
    QPushButton* OriginalBtn() const { return originalBtn_; }
    QLabel* BottomLineLabel() const { return bottomLine_; }

Q_SIGNALS:
    void StampFileLoaded();
    // The stamp's scale or opacity changed: the view shows the new preview.
    void Changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Scale(int percent, bool relative);

    QString fileFilter_;
    QLabel* fileTitle_ = nullptr;
    QLabel* sizeTitle_ = nullptr;
    QPushButton* loadBtn_ = nullptr;
    QCheckBox* opaqueCheck_ = nullptr;
    QPushButton* increaseBtn_ = nullptr;
    QPushButton* decreaseBtn_ = nullptr;
    QPushButton* originalBtn_ = nullptr;
    QLabel* bottomLine_ = nullptr;
};
