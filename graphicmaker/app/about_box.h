#pragma once
// The About box: the program's name and version.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    void Execute();

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* productName_;
    QLabel* version_;
    QPushButton* okButton_;
};
