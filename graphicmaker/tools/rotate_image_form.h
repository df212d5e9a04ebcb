#pragma once
// "Rotate": the small stay-on-top window that turns the Edit tool's
// selection by a multiple of 90 degrees.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TRotateImageForm : public QDialog {
    Q_OBJECT
public:
    explicit TRotateImageForm(QWidget* parent = nullptr);
    void RetranslateUi();

    // "&Rotate Image": shows the window while the Edit tool is current,
    // else the message "Please select a image first...".
    void ShowForSelection();
    // "&Rotate": the value cut to a multiple of 90 (written back), then the
    // rotation, which is one undo step. With another tool current or
    // nothing selected, nothing turns and the message above says why.
    void BitBtn1Click();

    QSpinBox* DegreeEdit() const { return degreeEdit_; }
    QPushButton* RotateButton() const { return rotateBtn_; }

Q_SIGNALS:
    // The selection turned: the main window redraws the view.
    void Rotated();

protected:
    void changeEvent(QEvent* event) override;

private:
    // "Please select a image first..." titled "ERROR".
    static void TellNoSelection();

    QLabel* degreeLabel_ = nullptr;
    QSpinBox* degreeEdit_ = nullptr;
    QPushButton* rotateBtn_ = nullptr;
};
