#pragma once
// "Set Soft ID ": the sign's new soft ID, 256 to 65535.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <string>

class TSetSignIDForm : public QDialog {
public:
    explicit TSetSignIDForm(QWidget* parent = nullptr);
    // Runs the window; true when an ID in range was set.
    bool Execute();
    uint16_t NewId() const { return newId_; }
    // Shows the range errors (caption "ERROR").
    std::function<void(const std::string&, const std::string&)> ShowMessage;

    QLineEdit* NewIDEdit;
    QPushButton *bsSkinButton1, *CancelBtn;

private:
    bool ok_ = false;
    uint16_t newId_ = 0;
};
