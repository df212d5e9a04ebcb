#pragma once
// The size dialog: width (1..600) and height (1..400) of a new document or
// of the current frame.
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
    // written back.
    bool Execute(int& width, int& height);

    QSpinBox* WidthEdit() const { return widthEdit_; }
    QSpinBox* HeightEdit() const { return heightEdit_; }
    QPushButton* OkButton() const { return okButton_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* widthLabel_;
    QLabel* heightLabel_;
    QSpinBox* widthEdit_;
    QSpinBox* heightEdit_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
