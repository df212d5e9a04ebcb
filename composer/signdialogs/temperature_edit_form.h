#pragma once
// "Adjust Temperature": the temperature offset text ("-1F", "+0.5C", ...).
#include <QDialog>

class QLineEdit;
class QPushButton;

class TTemperatureEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTemperatureEditForm(QWidget* parent = nullptr);
    // The modal result.
    [[nodiscard]] int Execute();

    QLineEdit* Edit1;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    // OK closes the dialog only with a valid offset; otherwise the error is
    // shown and the text can be corrected.
    void OkButtonClick();
};
