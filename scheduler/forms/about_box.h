#pragma once
// "About": a picture, the program's texts and its version.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Shows the box modally with the program's version
    // (QCoreApplication::applicationVersion, "%d.%d.%d.%d").
    void Execute();
    // "Nuvix Message Scheduler" followed by " v" and the version; the name
    // alone when there is no version.
    static QString VersionText(const std::string& version);

    QLabel* Version;
    QPushButton* OkButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    QLabel* picture_;
    QLabel* notice1_;
    QLabel* notice2_;
};
