#pragma once
// "Confirm Delete Frame": Yes or No before a frame is deleted.
#include <QDialog>

class QLabel;
class QPushButton;

class TQueryDeleteForm : public QDialog {
    Q_OBJECT
public:
    explicit TQueryDeleteForm(QWidget* parent = nullptr);
    // The caller's second label: the frame number followed by " ?".
    void SetFrameText(const QString& text);
    // 1 Yes, 0 No or the close box.
    [[nodiscard]] int32_t Execute();

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    int32_t answer_ = 0;
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* button1_;
    QPushButton* button2_;
};
