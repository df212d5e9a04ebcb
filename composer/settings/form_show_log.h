#pragma once
// "Show Log Report": a read-only text of log lines.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFormShowLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormShowLog(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1() { return memo1_; }
    // Shows the window modally; always true.
    bool Execute();

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QPlainTextEdit* memo1_;
    QPushButton* button1_;
};
