#pragma once
// The two small windows of the Fonts menu: TImportFontFileForm asks for a
// file path (typed, or chosen with "..."), TSelectFontForm picks one name
// of a list with a single button whose caption the caller sets.
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TImportFontFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportFontFileForm(QWidget* parent = nullptr);

    // Default extension of the file choosers and their filter "(*.X)|*.X".
    void SetFileExtension(const std::string& extension);
    // True (with the path) when closed with OK and the path names a folder;
    // a path without extension gets the default one.
    [[nodiscard]] bool Execute(std::string& path);

    QLineEdit* FileNameEdit() const { return fileNameEdit_; }
    const QString& Filter() const { return filter_; }

private:
    void BrowseClick();
    QLabel* label_;
    QLineEdit* fileNameEdit_;
    QPushButton* browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString extension_;
    QString filter_;
    bool result_ = false;
};

class TSelectFontForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFontForm(QWidget* parent = nullptr);

    void SetButtonCaption(const QString& caption);
    // 1 when the button was clicked (the chosen name in ResultText), else 0.
    [[nodiscard]] int Execute(const std::vector<std::string>& names);
    const std::string& ResultText() const { return resultText_; }
    QComboBox* FontCombo() const { return fontCombo_; }

private:
    QLabel* label_;
    QComboBox* fontCombo_;
    QPushButton* button_;
    std::string resultText_;
    int flag_ = 0;
};
