#pragma once
// The save query: "Image modified!!" with Yes, No and Cancel.
#include <QDialog>

class QLabel;
class QPushButton;

class TQueryFileSaveForm : public QDialog {
    Q_OBJECT
public:
    enum { Yes = 0, No = 1, Cancel = 2 };
    explicit TQueryFileSaveForm(QWidget* parent = nullptr);
    // Shows the form modally: 0 Yes, 1 No, 2 Cancel or the window closed.
    int Execute();
    int Result() const { return result_; }

    QPushButton* YesButton() const { return yesButton_; }
    QPushButton* NoButton() const { return noButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    int result_ = Cancel;
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* yesButton_;
    QPushButton* noButton_;
    QPushButton* cancelButton_;
};
