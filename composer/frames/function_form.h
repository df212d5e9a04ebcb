#pragma once
// TFunctionForm, "Line Presentation Functions": the dialog in which the
// operator writes the function-code string of a line group: effect letters
// to bring the text in and take it out, their speeds, pauses and waits.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TFunctionForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResultSize = 48;

    explicit TFunctionForm(QWidget* parent = nullptr);

    // Shows the dialog with the string put into Edit1. False on Cancel; on
    // OK true once the string passed the checks (each failed check shows
    // its message and the dialog again).
    [[nodiscard]] bool Execute();
    // The accepted string: Edit1's first 48 bytes, zero-filled.
    const std::array<char, kResultSize>& Result() const { return result_; }
    std::string ResultString() const;

    QLineEdit* Edit1() const { return edit1_; }
    QLabel* FunLabel() const { return funLabel_; }
    QListWidget* ListBox1() const { return listBox1_; }
    QListWidget* ListBox2() const { return listBox2_; }
    QToolButton* SpeedButton(int digit) const { return speedButtons_[static_cast<size_t>(digit)]; }
    QLabel* SlowLabel() const { return slowLabel_; }
    QLabel* ArrowLabel() const { return arrowLabel_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void Insert(const QString& text);
    void PlaceSpeedLabels();
    // The entries of the string, spelled out in the program's language.
    void SpellEntries();

    std::array<char, kResultSize> result_{};
    QListWidget* listBox1_;
    QListWidget* listBox2_;
    QLabel* inLabel_;
    QLabel* outLabel_;
    QLabel* fastLabel_;
    QLabel* arrowLabel_;
    QLabel* slowLabel_;
    QWidget* speedPanel_;
    std::vector<QToolButton*> speedButtons_;
    QLineEdit* edit1_;
    QLabel* funLabel_;
    QLabel* help1_;
    QLabel* help2_;
    QLabel* help3_;
    QLabel* help4_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

// The program's one function dialog; made on first use as a child of the
// owner's window.
TFunctionForm& FunctionForm(QWidget* owner);
