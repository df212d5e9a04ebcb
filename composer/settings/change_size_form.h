#pragma once
// "Sign Setup": the width and height of the sign in pixels, the pixel rows
// of a line (8 or 7) and the colour mode (RGB, red 256, yellow 256).
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QRadioButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

class TChangeSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TChangeSizeForm(QWidget* parent = nullptr);

    // Shows the dialog modally; true when OK passed every check.
    [[nodiscard]] bool Execute();

    bool Accepted = false;
    bool SevenRows = false;
    int32_t HeightPixels = 16;
    int32_t WidthPixels = 80;
    int32_t CustomRowHeight = 0;
    int32_t ColorMode = 253;
    bool Yellow = false;
    bool R4B4 = false;

    QLineEdit* sWidth() const { return sWidth_; }
    QLineEdit* sHeight() const { return sHeight_; }
    QButtonGroup* RadioGroup1() const { return rows_; }
    QButtonGroup* RadioGroupColor() const { return colours_; }

    // Fills the controls from the values.
    void FormShow();
    // OK: checks the entries, then closes with Accepted set.
    void Button1Click();

    // The colour mode of a colour item and the item of a mode.
    static int32_t ModeOfItem(int item);
    static int ItemOfMode(int32_t mode);

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    QGroupBox* resolution_;
    QGroupBox* rowBox_;
    QGroupBox* colourBox_;
    QLabel* widthLabel_;
    QLabel* heightLabel_;
    QLabel* pixels1_;
    QLabel* pixels2_;
    QLabel* note_;
    QLineEdit* sWidth_;
    QLineEdit* sHeight_;
    QButtonGroup* rows_;
    QButtonGroup* colours_;
    QPushButton* button1_;
    QPushButton* button2_;
};
