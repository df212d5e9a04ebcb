#pragma once
// The size dialog: width (1..600) and height (1..400) of a new document or
// of the current frame, within what the colour mode's picture files hold (a
// mode of a byte or more a pixel holds at most 65535 pixels a picture; the
// dialog then says so).
#include <QDialog>

class QLabel;
class QSpinBox;
class QPushButton;

class TQueryImageSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TQueryImageSizeForm(QWidget* parent = nullptr);
    // Shows the dialog with the given size; false on Cancel. On OK the
    // values are brought into range (a width above 600 becomes 600, below 1
    // becomes 64; a height above 400 becomes 400, below 1 becomes 64) and
    // written back. A size the colour mode's files cannot hold is refused
    // with the reason, and the dialog asks again.
    bool Execute(int& width, int& height);

    QSpinBox* WidthEdit() const { return widthEdit_; }
    QSpinBox* HeightEdit() const { return heightEdit_; }
    QPushButton* OkButton() const { return okButton_; }

    // Whether a picture of that size can be saved in the colour mode.
    static bool Saveable(int width, int height);
    // Brings a size the colour mode cannot save down to the largest one it
    // can, keeping the proportions; false when the size was saveable.
    [[nodiscard]] static bool FitSaveable(int& width, int& height);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* widthLabel_;
    QLabel* heightLabel_;
    QSpinBox* widthEdit_;
    QSpinBox* heightEdit_;
    // The colour mode's limit, when it is below the range.
    QLabel* limitLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
