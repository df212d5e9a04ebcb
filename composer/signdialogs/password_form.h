#pragma once
// "Change Login Password": a new login password typed twice. The password
// is kept only as its hash; an empty password removes the login.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;

class TPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordForm(QWidget* parent = nullptr);
    // Runs the dialog until the two texts agree or it is cancelled. True
    // with the new hash (1 for an empty password) after reporting the
    // change.
    [[nodiscard]] bool Execute(int32_t& hash);

    QLineEdit* PassEdit1;
    QLineEdit* PassEdit2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
