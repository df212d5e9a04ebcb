/*
 * Shows a pop-up grid of 8 by 32 colour cells that can be picked with the mouse or the arrow keys,
 * and blocks its caller until the grid closes. The inner grid view paints from the form's index
 * and colour tables and hands its mouse and key events to the form's Choose and MoveCurrent. The
 * form keeps the cursor cell, the choice and the cell geometry. PickColor refills the tables for
 * the sign's colour mode and puts the cursor on the given colour. It then shows the grid and runs
 * events until the grid hides, and copies the chosen cell's colour back. A choice exists only when
 * Choose closed the form.
 */
#include "composer/frames/color256_select_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "model/palettes.h"
#include "model/program_data.h"
#include "winkit/window_wait.h"

// The grid itself: paints the cells and turns the mouse and the keys into
// choices of its form.
class TColorGridView : public QWidget {
public:
    explicit TColorGridView(TColor256SelectForm* form) : QWidget(form), form_(form) {
        setObjectName("ColorGrid");
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(64, 64, 64));
        for (int cell = 0; cell < 256; ++cell) {
            // Each cell is painted through its index into the colour table. Colours are in Windows
            // order, with red in the low byte.
            const uint32_t c = form_->cellColor_[static_cast<size_t>(form_->cellIndex_[static_cast<size_t>(cell)])];
            const QColor colour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            const QRect r = form_->CellRect(cell);
            painter.fillRect(r, colour);
            // The cyan frame marks the keyboard cursor, which is separate from the choice.
            if (cell == form_->current_) {
                painter.setPen(QPen(Qt::cyan, 2));
                painter.drawRect(r.adjusted(1, 1, -1, -1));
            }
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const int cell = form_->CellAt(event->position().toPoint());
        const QString hint = cell < 0 ? QString() : form_->CellHint(cell);
        setToolTip(hint);
        if (!hint.isEmpty()) QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const int cell = form_->CellAt(event->position().toPoint());
        // A release over a gap or outside the grid does nothing. A release over a cell chooses it
        // and closes the form.
        if (cell >= 0) form_->Choose(cell);
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Left:
            form_->MoveCurrent(-1, 0);
            break;
        case Qt::Key_Right:
            form_->MoveCurrent(1, 0);
            break;
        case Qt::Key_Up:
            form_->MoveCurrent(0, -1);
            break;
        case Qt::Key_Down:
            form_->MoveCurrent(0, 1);
            break;
        case Qt::Key_Escape:
            form_->close();
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        // Enter acts on key release and chooses the cell under the keyboard cursor.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            form_->Choose(form_->current_);
        else
            QWidget::keyReleaseEvent(event);
    }

private:
    TColor256SelectForm* form_;
};

TColor256SelectForm::TColor256SelectForm(QWidget& owner) : QWidget(&owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName("Color256SelectForm");
    setWindowTitle(tr("Select Colors"));
    grid_ = new TColorGridView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    // Each cell takes kCellSize plus a one-pixel gap, so the window is (8+1)*8+3 = 75 pixels wide
    // and (8+1)*32+3 = 291 pixels high. This leaves room for the leading border pixel.
    setFixedSize((kCellSize + 1) * kColumns + 3, (kCellSize + 1) * kRows + 3);
    FillTables();
}

void TColor256SelectForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(tr("Select Colors"));
    QWidget::changeEvent(event);
}

QRect TColor256SelectForm::CellRect(int cell) const {
    // Cell 10 is in column 2, row 1, so its rectangle starts at (1+2*9, 1+1*9) = (19, 10).
    return QRect(1 + (cell % kColumns) * (kCellSize + 1), 1 + (cell / kColumns) * (kCellSize + 1), kCellSize,
                 kCellSize);
}

int TColor256SelectForm::CellAt(const QPoint& point) const {
    // The point (20, 11) gives column 19/9 = 2 and row 10/9 = 1, which is cell 10. A gap pixel
    // belongs to the cell on its left or above. x = 0 would divide to column 0, which is why the
    // test for points below 1 is separate.
    const int column = (point.x() - 1) / (kCellSize + 1);
    const int row = (point.y() - 1) / (kCellSize + 1);
    if (point.x() < 1 || point.y() < 1 || column >= kColumns || row >= kRows) return -1;
    return row * kColumns + column;
}

void TColor256SelectForm::FillTables() {
    // In yellow mode level i gets the colour i*257, the same level in the two low bytes (level 3
    // gives 0x0303). Otherwise level i is in the low byte only.
    const bool yellow = ProgramData().SignColorMode == cmYellow256;
    for (int i = 0; i < 256; ++i) {
        cellIndex_[static_cast<size_t>(i)] = i;
        cellColor_[static_cast<size_t>(i)] = yellow ? static_cast<uint32_t>(i) * 257 : static_cast<uint32_t>(i);
    }
}

QString TColor256SelectForm::CellHint(int cell) const {
    if (cell < 0 || cell >= 256) return QString();
    const int index = cellIndex_[static_cast<size_t>(cell)];
    if (index == 0) return tr("Transparent color");
    const bool yellow = ProgramData().SignColorMode == cmYellow256;
    // Other cells read Y or R followed by the index, with at least two digits: index 7 reads Y07.
    return QString::asprintf(yellow ? "Y%02d" : "R%02d", index);
}

void TColor256SelectForm::Choose(int cell) {
    // The choice is the cell's index, not the cell number. close() hides the form, which ends
    // PickColor's wait loop.
    choice_ = cellIndex_[static_cast<size_t>(cell)];
    close();
}

void TColor256SelectForm::MoveCurrent(int dx, int dy) {
    // The cursor stops at the edges instead of wrapping: Left on column 0 stays on column 0.
    const int column = std::clamp(current_ % kColumns + dx, 0, kColumns - 1);
    const int row = std::clamp(current_ / kColumns + dy, 0, kRows - 1);
    current_ = row * kColumns + column;
    grid_->update();
}

int32_t TColor256SelectForm::PickColor(int left, int top, uint32_t& colour) {
    move(left, top);
    FillTables();
    const bool yellow = ProgramData().SignColorMode == cmYellow256;
    // The start cell comes from the byte the mode uses. In yellow mode, colour 0x0505 starts the
    // cursor on cell 5 through the second byte.
    current_ = yellow ? static_cast<int>((colour >> 8) & 0xFF) : static_cast<int>(colour & 0xFF);
    // Resetting the choice stops an earlier pick from counting as this one.
    choice_ = -1;
    show();
    raise();
    activateWindow();
    grid_->setFocus();
    {
        // The window that asks takes no command while the grid is open; a
        // close of it asked for meanwhile closes the grid without a choice,
        // then the window.
        QWidget& owner = *parentWidget()->window();
        bool closeAsked = false;
        const winkit::TWindowWait wait(owner, windowTitle(), {this}, [this, &closeAsked] {
            closeAsked = true;
            close();
        });
        // Each pass sleeps until an event comes (a time-limited pass never
        // sleeps, and would keep a core busy while the grid is open).
        while (isVisible() && !QCoreApplication::closingDown())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        // A close requested while waiting overrides any pick, and the owner window closes after
        // this returns.
        if (closeAsked) {
            choice_ = -1;
            winkit::CloseLater(owner);
        }
    }
    // On -1 the caller's colour is left as it was.
    if (choice_ == -1) return -1;
    colour = cellColor_[static_cast<size_t>(choice_)];
    return 0;
}
