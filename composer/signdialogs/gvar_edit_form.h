#pragma once
// "Send Variables": the table of the sign's twenty global variables, sent
// as twenty commands 253 on "&Send".
#include <QDialog>

#include "signlink/global_variables.h"

class QTableWidget;
class QPushButton;

class TGVAREditForm : public QDialog {
    Q_OBJECT
public:
    explicit TGVAREditForm(QWidget* parent = nullptr);
    // Edits the table between the fill and the close.
    int Execute(TGlobalVariableTable& table);
    void SendBtnClick();
    void BitBtn1Click();

    // Picks a colour: false when cancelled. Default: the colour dialog.
    using TColorPicker = std::function<bool(QWidget* parent, uint32_t& color)>;
    static TColorPicker& ColorPicker();

    QTableWidget* VarEditGrid;
    QPushButton* SendBtn;
    QPushButton* BitBtn1;

protected:
    void done(int result) override;

private:
    void FillGrid();
    // The grid as a table: false (after a message) when a colour cell holds
    // no colour number.
    [[nodiscard]] bool ReadGrid(TGlobalVariableTable& table);
    void PaintColorCell(int row, int column);
    void ChooseColor(int row, int column);

    TGlobalVariableTable* table_ = nullptr;
};
