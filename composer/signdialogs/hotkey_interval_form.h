#pragma once
// "Hotkey Interval": the repeat interval of a hotkey in minutes.
#include <QDialog>

class QPushButton;
class QSpinBox;

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // Shows the dialog modally: true on OK.
    [[nodiscard]] bool Execute();

    QSpinBox* UpDown1;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};
