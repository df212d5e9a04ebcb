#pragma once
// "Input ": asks for a month (1..12), for the sign's log file of that month.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

class TInputMonthForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputMonthForm(QWidget* parent = nullptr);
    // Shows the current month, modally; true for "OK". month gets the
    // field's value whether accepted or not.
    bool Execute(int& month);

    QSpinBox* MonthEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    QLabel* label_;
};
