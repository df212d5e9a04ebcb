#pragma once
// "Sign Access Passwords setup": the old full-access password and the two
// new ones, each new one typed twice. The texts stay in memory for the
// caller; the dialog never writes or logs them.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string>

class TPasswordsSetupForm : public QDialog {
public:
    explicit TPasswordsSetupForm(QWidget* parent = nullptr);
    // Empties the five fields and runs the window: true after OK, with the
    // three texts kept.
    bool Execute();
    const std::string& OldFull() const { return oldFull_; }
    const std::string& NewFull() const { return newFull_; }
    const std::string& NewLimited() const { return newLimited_; }

    // The match check of the timer: shows the marks beside a pair that
    // differs and sets whether the window may close.
    void TimerTimer();
    bool MayClose() const { return mayClose_; }

    QLineEdit *PasswordEdit1, *PasswordEdit2, *PasswordEdit3, *PasswordEdit4, *PasswordEdit5;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QPushButton *btnOK, *btnCancel;
    QTimer* Timer;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
    bool mayClose_ = true;
    bool cancelled_ = false;
    std::string oldFull_, newFull_, newLimited_;
};
