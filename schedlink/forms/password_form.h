#pragma once
// "Password": asks for the code that unlocks sending and deleting on the
// sign.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

class TPasswordForm : public QDialog {
public:
    explicit TPasswordForm(QWidget* parent = nullptr);
    // Shows the held text in the edit and runs the window: true after
    // "Proceed", which keeps the typed text as the held text.
    [[nodiscard]] bool AskPassword();
    std::string Text;

    QLineEdit* PassEdit;
    QPushButton *BitBtn1, *BitBtn2;

private:
    bool ok_ = false;
};
