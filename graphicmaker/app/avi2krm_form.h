#pragma once
// "AVI 2 Plavo Video": turns a video file into the sign's header-kind .KRM
// file.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TAvi2KrmForm : public QDialog {
    Q_OBJECT
public:
    explicit TAvi2KrmForm(QWidget* parent = nullptr);
    // Centred on the screen, modal.
    void Execute();
    // Convert: "Video File is not exist..." when the source is missing;
    // "Done!" after a conversion. The dialog stays open.
    void Button1Click();

    QLineEdit* SourceEdit() const { return sourceEdit_; }
    QLineEdit* OutputEdit() const { return outputEdit_; }
    QPushButton* ConvertButton() const { return button1_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QLabel* label1_;
    QLabel* label2_;
    QLineEdit* sourceEdit_;
    QLineEdit* outputEdit_;
    QToolButton* speedButton1_;
    QToolButton* speedButton2_;
    QPushButton* button1_;
    QPushButton* button2_;
};
