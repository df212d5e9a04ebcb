#pragma once
// "Set Date Name": the file of date names (*.DNS) that the legacy link
// sends to the signs.
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

class TDateNameEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TDateNameEditForm(QWidget* parent = nullptr);
    // Shows the dialog modally: true on OK.
    [[nodiscard]] bool Execute();
    std::string FileName() const;
    void BrowseClick();

    QLineEdit* Edit1;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* BrowseButton;
};
