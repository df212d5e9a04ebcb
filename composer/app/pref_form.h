#pragma once
// "Preferences": the default folder of message and graphic files, the
// connection option for opening files, the default presentation functions
// of the text lines and the hotkey options.
#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TPrefForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrefForm(QWidget* parent = nullptr);

    // Prepares the line controls for a sign of signLines lines and shows
    // the dialog modally: its result.
    [[nodiscard]] int Execute(int signLines);
    // The readable form of one line's function codes.
    std::string LineFunctionText(int line) const;
    void FillFunctionRows();

    // The line functions the dialog shows and changes with "Function"; the
    // caller gives a copy and takes it over on OK only.
    std::array<std::string, 24>* lineFunctions = nullptr;

    QTabWidget* PageControl1;
    QLineEdit* Edit1;
    QPushButton* Browse;
    QCheckBox* CheckBoxConnect;
    QCheckBox* CheckBoxUpdate;
    QCheckBox* CheckBoxFunc;
    QLineEdit* EditLine;
    QSpinBox* UpDownLine;
    QPushButton* Button3;
    QLineEdit* EditFunc;
    QGroupBox* AllFunc;
    std::array<QLabel*, 8> RowLabels;  // Label2 .. Label9
    QCheckBox* EnableHotkeys;
    QSpinBox* CSpinEdit1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void Button3Click();
    void BrowseClick();
    void EditLineChange();
    // The line number the Line box shows, or 0 when it is no line of the sign.
    int TypedLine() const;
    // Until Execute names the sign's, any line a sign can have.
    int signLines_ = 24;
};
