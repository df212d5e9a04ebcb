#pragma once
// The colour-swap dialog: two lists of palette indexes, each entry drawn in
// its colour.
#include <QDialog>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class TSwapColorForm : public QDialog {
    Q_OBJECT
public:
    explicit TSwapColorForm(QWidget* parent = nullptr);
    // Fills both lists with the indexes of palette (32-bit pixels), selects
    // 0 and 1, shows the form; true when OK was pressed and the two chosen
    // colours differ.
    bool Execute(const std::vector<uint32_t>& palette);
    uint32_t Color1() const { return color1_; }
    uint32_t Color2() const { return color2_; }

    QComboBox* ComboColor1() const { return combo1_; }
    QComboBox* ComboColor2() const { return combo2_; }
    QPushButton* OkButton() const { return okButton_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    QLabel* label1_;
    QLabel* label2_;
    QComboBox* combo1_;
    QComboBox* combo2_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    uint32_t color1_ = 0, color2_ = 0;
};
