#pragma once
// Small dialogs that feed content into the current frame:
// TCallFrameDialog names the message file a call frame plays, with a loop
// count; TTokenSelectForm inserts a date, time or temperature token at the
// caret. (The picture chooser is TLogoSelectForm.)
#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "model/text_grid.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

// The short name of a file as a call frame names it: the name after the
// last folder separator up to its first '.', cut to 8 characters.
std::string ShortBaseName(const std::string& path);

class TCallFrameDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kFilter = "Qel Files(*.S99)|*.S99";
    static constexpr const char* kDefaultExt = "S99";

    explicit TCallFrameDialog(QWidget* parent = nullptr);

    // Edit1 empty, loop count 1.
    void Reset();
    // True when closed with OK.
    [[nodiscard]] bool Execute();
    // The spin edit's value; 1 for any value of 0 or less.
    int LoopCount() const;
    // The name entered (the 16-byte buffer's text).
    std::string FileName() const;
    void SpeedButton1Click();

    QLineEdit* Edit1() const { return edit1_; }
    QSpinBox* Edit2() const { return edit2_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void OkClick();

    std::array<char, 16> nameBuffer_{};
    QLabel* label1_;
    QLabel* label2_;
    QLineEdit* edit1_;
    QToolButton* speedButton1_;
    QSpinBox* edit2_;
    QPushButton* bitBtn2_;
    QPushButton* bitBtn1_;
};

class TTokenSelectForm : public QWidget {
    Q_OBJECT
public:
    explicit TTokenSelectForm(QWidget* parent = nullptr);

    // The cell of token n as the current attributes make it (switching to
    // font 1 first when font 9 lacks its letters).
    static ETextCell MakeTokenCell(int token);
    // A click on token n: records undo and inserts its cell at the caret
    // (nothing on call, animation and graphic frames).
    void TokenClick(int token);

    // Inserts the cell at the caret of the current frame, recording undo
    // first; set by the main window.
    std::function<void(const ETextCell&)> insertCell = [](const ETextCell&) {};
    // Called when the window closes (releases the main window's button).
    std::function<void()> onClose = [] {};

    QListWidget* TokenListBox() const { return tokenListBox_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    QListWidget* tokenListBox_;
};
