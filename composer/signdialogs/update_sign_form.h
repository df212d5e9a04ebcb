#pragma once
// "Update Sign Firmware": shows the versions inside a firmware package and
// on the sign, and sends the package's payload as "UpdateSign.tar" with
// command 9.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TUpdateSignForm : public QDialog {
    Q_OBJECT
public:
    explicit TUpdateSignForm(QWidget* parent = nullptr);
    int Execute();
    void BtnBrowseFileClick();
    void BtnGetSignInfoClick();
    void BtnUpdateSignClick();
    void BitBtn1Click();
    // Reads the package named in the edit and shows its versions.
    [[nodiscard]] bool ShowPackageVersions();

    QLineEdit* FileEdit;
    QPushButton* BtnBrowseFile;
    QLabel* PackageLine1;
    QLabel* PackageLine2;
    QPushButton* BtnGetSignInfo;
    QLabel* SignLine1;
    QLabel* SignLine2;
    QPushButton* BtnUpdateSign;
    QPushButton* BitBtn1;
    // After each reading of the sign's versions: whether they were read
    // (the program's status line tells it).
    std::function<void(bool read)> onReading;
};
