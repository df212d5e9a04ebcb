/*
 * Edits the table of global variables sent to the signs, one grid row each with a value,
 * foreground and background colour numbers, and a hint. Execute points table_ at the caller's
 * table, fills the grid and runs the dialog modally, and table_ is cleared again afterwards. Every
 * close goes through done, which copies the grid back into the table only when all colours parse.
 * Send reads the grid into a copy, refuses characters the sign cannot show, and sends the variable
 * commands to the sign list, closing only on success.
 */
#include "composer/signdialogs/gvar_edit_form.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "model/program_data.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "winkit/guarded_connect.h"

namespace {
// Grid column indices; column 0 holds the 1-based row number.
constexpr int kValue = 1, kFore = 2, kBack = 3, kHint = 4;
}

// One picker shared by every form, returned by reference so that assigning to it replaces it. A
// cancelled colour dialog returns false and leaves color unchanged. Example: 255 (0x0000FF) opens
// the dialog at pure red.
TGVAREditForm::TColorPicker& TGVAREditForm::ColorPicker() {
    static TColorPicker picker = [](QWidget* parent, uint32_t& color) {
        // Windows colours are 0x00BBGGRR.
        const QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        const QColor c = QColorDialog::getColor(start, parent);
        if (!c.isValid()) return false;
        color = static_cast<uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
        return true;
    };
    return picker;
}

TGVAREditForm::TGVAREditForm(QWidget* parent) : QDialog(parent) {
    setObjectName("GVAREditForm");
    setWindowTitle(tr("Send Variables"));
    VarEditGrid = new QTableWidget(kGlobalVariableCount, 5, this);
    VarEditGrid->setObjectName("VarEditGrid");
    VarEditGrid->setHorizontalHeaderLabels({"", tr("Value"), tr("FORE"), tr("BACK"), tr("Hint")});
    VarEditGrid->verticalHeader()->hide();
    VarEditGrid->horizontalHeader()->setSectionResizeMode(kValue, QHeaderView::Stretch);
    VarEditGrid->horizontalHeader()->setSectionResizeMode(kHint, QHeaderView::Stretch);
    VarEditGrid->setColumnWidth(0, 32);
    // The colour cells as wide as their largest number, the value and the
    // hint room for a readable text each; the window is made that wide when
    // it is placed, whatever its first size.
    const QFontMetrics metrics(VarEditGrid->font());
    // The colour columns fit the widest decimal uint32_t, plus two 'M' widths of padding.
    const int colourWidth = metrics.horizontalAdvance("4294967295") + 2 * metrics.horizontalAdvance('M');
    VarEditGrid->setColumnWidth(kFore, colourWidth);
    VarEditGrid->setColumnWidth(kBack, colourWidth);
    const int textWidth = metrics.horizontalAdvance('M') * 16;
    // The minimum width adds up the number column, both colour columns, 16 'M' widths each for the
    // value and hint, the scroll bar and both frame edges.
    VarEditGrid->setMinimumWidth(32 + 2 * colourWidth + 2 * textWidth + VarEditGrid->verticalScrollBar()->sizeHint().width() +
                                 2 * VarEditGrid->frameWidth());
    // Room for the header and 12 rows.
    VarEditGrid->setMinimumHeight(VarEditGrid->horizontalHeader()->sizeHint().height() +
                                  12 * VarEditGrid->verticalHeader()->defaultSectionSize() + 2 * VarEditGrid->frameWidth());
    for (int r = 0; r < kGlobalVariableCount; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // Row numbers are enabled but neither selectable nor editable.
        number->setFlags(Qt::ItemIsEnabled);
        VarEditGrid->setItem(r, 0, number);
        for (int c = kValue; c <= kHint; ++c) {
            auto* item = new QTableWidgetItem;
            // The colour cells are chosen with the colour dialog, never typed.
            if (c == kFore || c == kBack) item->setFlags(Qt::ItemIsEnabled);
            VarEditGrid->setItem(r, c, item);
        }
    }
    VarEditGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    winkit::Connect(VarEditGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kFore || column == kBack) ChooseColor(row, column);
    });
    SendBtn = new QPushButton(tr("&Send"), this);
    SendBtn->setObjectName("SendBtn");
    BitBtn1 = new QPushButton(tr("&Exit"), this);
    BitBtn1->setObjectName("BitBtn1");
    winkit::Connect(SendBtn, &QPushButton::clicked, this, &TGVAREditForm::SendBtnClick);
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &TGVAREditForm::BitBtn1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SendBtn);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(VarEditGrid);
    layout->addLayout(buttons);
    resize(560, 600);
}

// Text that does not parse leaves the cell's colours unchanged; the text is white on dark colours
// and black on light ones, so it stays readable.
void TGVAREditForm::PaintColorCell(int row, int column) {
    QTableWidgetItem* item = VarEditGrid->item(row, column);
    uint32_t color = 0;
    if (!ParseVariableColor(item->text().toStdString(), color)) return;
    const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    item->setBackground(c);
    item->setForeground(c.lightness() < 128 ? Qt::white : Qt::black);
}

void TGVAREditForm::ChooseColor(int row, int column) {
    QTableWidgetItem* item = VarEditGrid->item(row, column);
    uint32_t color = 0;
    // A cell that holds no colour starts the chooser at black.
    static_cast<void>(ParseVariableColor(item->text().toStdString(), color));
    if (!ColorPicker()(this, color)) return;
    // Stored as a decimal number, the form ParseVariableColor reads back.
    item->setText(QString::number(color));
    PaintColorCell(row, column);
}

void TGVAREditForm::FillGrid() {
    for (int r = 0; r < kGlobalVariableCount; ++r) {
        const TGlobalVariable& v = (*table_)[r];
        VarEditGrid->item(r, kValue)->setText(QString::fromStdString(v.value));
        VarEditGrid->item(r, kFore)->setText(QString::number(v.Fore()));
        VarEditGrid->item(r, kBack)->setText(QString::number(v.Back()));
        VarEditGrid->item(r, kHint)->setText(QString::fromStdString(v.hint));
        PaintColorCell(r, kFore);
        PaintColorCell(r, kBack);
    }
}

// Stops at the first row whose colour does not parse and reports it by its 1-based number. Rows
// before it are already written into table, so callers pass a copy.
bool TGVAREditForm::ReadGrid(TGlobalVariableTable& table) {
    for (int r = 0; r < kGlobalVariableCount; ++r) {
        uint32_t fore = 0, back = 0;
        if (!ParseVariableColor(VarEditGrid->item(r, kFore)->text().toStdString(), fore) ||
            !ParseVariableColor(VarEditGrid->item(r, kBack)->text().toStdString(), back)) {
            ReportMessage(tr("Invalid colour of variable %1").arg(r + 1).toStdString(), "ERROR", TReportIcon::Error);
            return false;
        }
        table[r].value = VarEditGrid->item(r, kValue)->text().toStdString();
        table[r].hint = VarEditGrid->item(r, kHint)->text().toStdString();
        table[r].colors = VariableColors(fore, back);
    }
    return true;
}

int TGVAREditForm::Execute(TGlobalVariableTable& table) {
    table_ = &table;
    FillGrid();
    PlaceDialog(*this);
    const int result = ShowDialogModal(*this);
    table_ = nullptr;
    return result;
}

void TGVAREditForm::done(int result) {
    // Every close copies the grid back, sent or not.
    if (table_) {
        VarEditGrid->setCurrentItem(nullptr);
        // Working on a copy leaves the caller's table untouched when a colour is invalid.
        TGlobalVariableTable edited = *table_;
        if (ReadGrid(edited)) *table_ = edited;
    }
    QDialog::done(result);
}

void TGVAREditForm::SendBtnClick() {
    VarEditGrid->setCurrentItem(nullptr);
    TGlobalVariableTable table = *table_;
    if (!ReadGrid(table)) return;
    // The sign's fonts hold ASCII and the letters of its code page: a value
    // with another character is refused before anything is sent.
    std::string character;
    // n is the 0-based index of the first variable with an unshowable character, or negative when
    // every variable can be shown.
    if (const int n = UnshowableVariable(table, character); n >= 0) {
        ReportMessage(tr("Variable %1: the sign cannot show \"%2\".")
                          .arg(n + 1)
                          .arg(QString::fromUtf8(character.c_str()))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    TCommandFile file;
    AddGlobalVariableCommands(file, table);
    // A send that did not reach every sign keeps the dialog open with the
    // operator's values (the send reports its failures).
    if (!SendCommandFromDialog(*this, file, SignListSend())) return;
    accept();
}

void TGVAREditForm::BitBtn1Click() { reject(); }
