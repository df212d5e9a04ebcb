/*
 * Shows the stamps of a MarkTool as one row of 64-pixel cells between two arrow buttons, marking
 * the tool's current StampIndex with a yellow frame. leftColumn_ is the first stamp shown. The
 * arrows move it one step within the stamp count, and a click maps its x position to a stamp
 * index, stores it in the tool and emits StampChosen. Every change calls grid_->update(), so the
 * painting callback redraws from the tool's current state.
 */
#include "graphicmaker/tools/select_mark_frame.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "graphicmaker/tools/mark_tool.h"
#include "graphicmaker/tools/paint_box.h"
#include "winkit/guarded_connect.h"

using namespace gm;

TSelectMarkFrame::TSelectMarkFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("SelectMarkFrame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    leftBtn_ = new QToolButton(this);
    leftBtn_->setObjectName("LeftBtn");
    leftBtn_->setArrowType(Qt::LeftArrow);
    rightBtn_ = new QToolButton(this);
    rightBtn_->setObjectName("RightBtn");
    rightBtn_->setArrowType(Qt::RightArrow);
    grid_ = new TToolPaintBox(this);
    grid_->setObjectName("MarkGrid");
    // The grid is exactly one cell high and at least one cell wide; its width grows with the
    // layout.
    grid_->setFixedHeight(kCellSize);
    grid_->setMinimumWidth(kCellSize);
    grid_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->OnPaint = [this](QPainter& painter) { MarkGridDrawCell(painter); };
    grid_->OnMouseDown = [this](QMouseEvent* e) {
        // The clicked cell is offset by the scroll position. With leftColumn_ 2, x = 130 gives 2 +
        // 130 / 64 = 4.
        if (e->button() == Qt::LeftButton) MarkGridClick(leftColumn_ + e->position().toPoint().x() / kCellSize);
    };
    for (QToolButton* b : {leftBtn_, rightBtn_}) {
        b->setFixedSize(20, kCellSize);
        b->setFocusPolicy(Qt::NoFocus);
    }
    layout->addWidget(leftBtn_);
    layout->addWidget(grid_, 1);
    layout->addWidget(rightBtn_);
    winkit::Connect(leftBtn_, &QToolButton::clicked, this, &TSelectMarkFrame::LeftBtnClick);
    winkit::Connect(rightBtn_, &QToolButton::clicked, this, &TSelectMarkFrame::RightBtnClick);
}

void TSelectMarkFrame::SetMarkTool(MarkTool* tool) {
    tool_ = tool;
    // A new tool may have fewer stamps, so scrolling starts again from the first stamp.
    leftColumn_ = 0;
    grid_->update();
}

int TSelectMarkFrame::ColumnCount() const { return tool_ ? static_cast<int>(tool_->Stamps.size()) : 0; }

// Never 0, even for a grid narrower than one cell, so RightBtnClick's bound stays meaningful.
int TSelectMarkFrame::VisibleColumns() const { return std::max(1, grid_->width() / kCellSize); }

void TSelectMarkFrame::MarkGridDrawCell(QPainter& painter) {
    painter.fillRect(grid_->rect(), palette().color(QPalette::Window));
    if (!tool_) return;
    for (int column = leftColumn_; column < ColumnCount(); ++column) {
        const QRect cell((column - leftColumn_) * kCellSize, 0, kCellSize, kCellSize);
        // The loop stops at the first cell starting past the right edge; a partly visible last
        // cell is still drawn and clipped.
        if (cell.left() >= grid_->width()) break;
        TBitmap32 stamp = *tool_->Stamps[static_cast<size_t>(column)];
        // Conversion to RGB32 drops the stamp's alpha, so the cell shows the raw colours.
        QImage image = stamp.Image().convertToFormat(QImage::Format_RGB32);
        painter.drawImage(cell, image);
        if (column == tool_->StampIndex) {
            painter.setPen(QPen(QColor(255, 255, 0), 6));
            painter.setBrush(Qt::NoBrush);
            // The 6-pixel pen is centred on the rectangle, so an inset of 3 puts the outer edge of
            // the frame on the cell border.
            painter.drawRect(cell.adjusted(3, 3, -3, -3));
        }
    }
}

void TSelectMarkFrame::MarkGridClick(int column) {
    // Out-of-range columns, such as a click right of the last stamp, are ignored.
    if (!tool_ || column < 0 || column >= ColumnCount()) return;
    tool_->StampIndex = column;
    grid_->update();
    Q_EMIT StampChosen();
}

void TSelectMarkFrame::LeftBtnClick() {
    if (leftColumn_ > 0) --leftColumn_;
    grid_->update();
}

void TSelectMarkFrame::RightBtnClick() {
    // With 10 stamps and 4 visible columns, leftColumn_ can rise to 6, where the last stamp fills
    // the last cell.
    if (leftColumn_ + VisibleColumns() < ColumnCount()) ++leftColumn_;
    grid_->update();
}
