#pragma once
// "Phone number": the telephone number of the modem link.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TTelEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TTelEditForm(QWidget* parent = nullptr);
    // True when closed with OK.
    [[nodiscard]] bool Execute();

    QLineEdit* Edit1;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};
