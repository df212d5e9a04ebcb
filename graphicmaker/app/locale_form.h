#pragma once
// The text-language dialog: the input language of the text tool.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TLocaleForm : public QDialog {
    Q_OBJECT
public:
    explicit TLocaleForm(QWidget* parent = nullptr);
    // Shows the form with index preselected; true when closed with OK, and
    // index is then the chosen one (0 English, 1 Arabic, 2 Hebrew).
    bool Execute(int& index);

    QRadioButton* LanguageButton(int index) const;
    QPushButton* OkButton() const { return okButton_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* label_;
    QGroupBox* languageBox_;
    QButtonGroup* language_;
    QRadioButton* buttons_[3];
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
