/*
 * Edits twelve rows of brightness, one level or AUTO per row, and hands the levels to the onSend
 * callback before writing them back. Execute fills the second column from the caller's table
 * through BrightnessCellText, remembers the table and runs the dialog modally. BitBtn1Click parses
 * every cell with BrightnessCellValue and stops at the first one that does not parse. It then asks
 * onSend, and only when that succeeds does it store the levels and accept. table_ is set only
 * while Execute runs, and saved_ is how Execute learns whether a send went through.
 */
#include "composer/signdialogs/schedule_brightness_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/report.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "winkit/guarded_connect.h"

namespace {
// Digits only in the cells.
class TDigitsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The validator is parented to the editor, so it goes when the editor goes. Typed letters
    // never reach a level cell, and AUTO can only come from a double click.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        return w;
    }
};
}  // namespace

TScheduleBrightnessForm::TScheduleBrightnessForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ScheduleBrightnessForm");
    setWindowTitle(tr("Schedule Brightness"));
    Grid = new QTableWidget(12, 2, this);
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels({tr("TIME"), tr("Brightness (1-100)")});
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the level column gets the digits delegate; the label column cannot be edited at all.
    Grid->setItemDelegateForColumn(1, new TDigitsDelegate(Grid));
    Grid->setMouseTracking(true);
    for (int r = 0; r < 12; ++r) {
        auto* label = new QTableWidgetItem(QString::fromStdString(BrightnessSlotLabel(r)));
        // With only ItemIsEnabled, a label cell can be neither selected nor edited.
        label->setFlags(Qt::ItemIsEnabled);
        Grid->setItem(r, 0, label);
        auto* cell = new QTableWidgetItem;
        cell->setToolTip(tr("Double click to enable Auto Brightness"));
        Grid->setItem(r, 1, cell);
    }
    // Double click is not an edit trigger, so a double click sets AUTO instead of opening an
    // editor.
    Grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    winkit::Connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Grid->item(row, 1)->setText("AUTO"); });
    // A text that the parser accepts but whose level prints differently is rewritten as the plain
    // number. The itemChanged signal that this raises again finds the text equal to the number and
    // stops.
    winkit::Connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 1) return;
        const QString t = item->text();
        // Empty and AUTO cells stay as they are; BitBtn1Click is where an empty cell is reported.
        if (t.isEmpty() || t == "AUTO") return;
        uint8_t level = 0;
        if (BrightnessCellValue(t.toStdString(), level) && QString::number(level) != t)
            item->setText(QString::number(level));
    });
    BitBtn1 = new QPushButton(tr("Send Brightness"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(tr("Cancel"), this);
    BitBtn2->setObjectName("BitBtn2");
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &TScheduleBrightnessForm::BitBtn1Click);
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    resize(320, 420);
}

bool TScheduleBrightnessForm::Execute(TBrightnessTable& table) {
    table_ = &table;
    for (int r = 0; r < 12; ++r) Grid->item(r, 1)->setText(QString::fromStdString(BrightnessCellText(table[r])));
    // Reset on each run, so a dialog reused after a successful send does not return true when it
    // is cancelled this time.
    saved_ = false;
    PlaceDialog(*this);
    ShowDialogModal(*this);
    // Cleared so that no click after Execute returns can write into the caller's table.
    table_ = nullptr;
    return saved_;
}

void TScheduleBrightnessForm::BitBtn1Click() {
    // The levels are built in a local table, so a bad cell or a failed send leaves the caller's
    // table untouched.
    TBrightnessTable levels{};
    for (int r = 0; r < 12; ++r) {
        // An empty cell is no level: the dialog stays open.
        if (!BrightnessCellValue(Grid->item(r, 1)->text().toStdString(), levels[r])) {
            ReportMessage(tr("%1: no brightness level").arg(QString::fromStdString(BrightnessSlotLabel(r))).toStdString(),
                          "ERROR", TReportIcon::Error);
            return;
        }
    }
    // Without an onSend callback the levels are taken without sending anything.
    if (onSend && !onSend(levels)) return;
    if (table_) *table_ = levels;
    saved_ = true;
    accept();
}
