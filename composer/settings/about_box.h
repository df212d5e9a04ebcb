#pragma once
// The About box: the program's name, its version and build date.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    // Shows the box modally with "Version " + version + "     (" + build
    // date + ")".
    void Execute(const QString& versionText, const QString& buildDate);
    QString VersionCaption() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* icon_;
    QLabel* productName_;
    QLabel* version_;
    QLabel* label1_;
    QLabel* notice1_;
    QLabel* notice2_;
    QPushButton* okButton_;
};
