#pragma once
// "Login": the composer's start-up password, three tries.
#include <QDialog>
#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);
    // True when a typed password matches the stored hash; false after
    // Cancel or three wrong tries.
    // With a refusal, no password is taken: each try shows the refusal.
    [[nodiscard]] bool Execute(int32_t passwordHash, const std::string& refusal = std::string());

    QLineEdit* PasswordEdit;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
