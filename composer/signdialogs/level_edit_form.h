#pragma once
// The common part of the two brightness dialogs: "Reduced Level:" with an
// edit, its up-down and a gauge in percent, and "&OK" / "&Cancel".
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class TLevelEditForm : public QDialog {
    Q_OBJECT
public:
    // Gauge, edit text and up-down to n.
    void SetLevel(int n);
    int Level() const;

    QLabel* Label1;  // the heading
    QLineEdit* Edit1;
    QSpinBox* UpDown1;
    QProgressBar* Gauge1;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    TLevelEditForm(const QString& title, const QString& heading, const QString& objectName, QWidget* parent);
    // Controls between the level and the buttons.
    QVBoxLayout* Body() const { return body_; }

private:
    QVBoxLayout* body_;
    bool syncing_ = false;
};
