/*
 * Renders the zoomed view's picture and draws the frame strip, and turns both widgets' input into
 * signals. TDrawImage paints a finished QImage at its own size and reports presses, moves and
 * releases in picture pixels. It emits MouseLost whenever a press may never see its release.
 * TFrameStrip reads its frames through a const pointer to a list it does not own. It lays one cell
 * per column with a 1-pixel gap after each and repaints only the cells the paint rectangle
 * touches. SetCellSize and SetColumnCount fix the widget's size from sizeHint.
 */
#include "graphicmaker/app/view_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "graphicmaker/zol_image.h"

namespace {
// Graphics32's grey.
const QRgb kGridGrey = qRgb(0x80, 0x80, 0x80);

// The selected cell's frame: a blue 6-pixel pen on the cell inset by 3
// pixels.
void DrawCellFrame(QPainter& painter, const QRect& cell) {
    // The pen is centred on the rectangle's outline, so it reaches about 3 pixels to each side and
    // the band lies along the cell's edges.
    QPen pen(Qt::blue, 6);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(3, 3, -4, -4));
}

// The cell as the other cells show it (the picture in its place over the
// cell's ground), with the pixels under the frame exclusive-or'ed with
// blue.
QImage XorFramedCell(const QImage& picture, QSize cell, const QRect& place, const QColor& ground) {
    // RGB32 makes the result opaque; the ground shows wherever the picture's place does not cover
    // the cell.
    QImage out(cell, QImage::Format_RGB32);
    out.fill(ground);
    // The frame goes into a separate transparent mask so that the pixels it covers can be found by
    // their alpha instead of being painted over.
    QImage mask(cell, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.drawImage(place, picture);
        QPainter maskPainter(&mask);
        DrawCellFrame(maskPainter, mask.rect());
    }
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* covered = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(covered[x])) row[x] ^= 0x0000FFu;
    }
    return out;
}
}  // namespace

QImage RenderZoomedView(const QImage& source, int width, int height, int zoom) {
    QImage out(width * zoom, height * zoom, QImage::Format_RGB32);
    out.fill(kGridGrey);
    // The grey fill is also the grid, because the loops below never write the first row or column
    // of a block.
    if (zoom < 1 || width <= 0 || height <= 0) return out;
    // Only what the source holds is read; the rest stays grey.
    const int rows = std::min(height, source.height()), columns = std::min(width, source.width());
    for (int y = 0; y < rows; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Both dy and dx start at 1. At zoom 4, source pixel (2, 1) fills x 9 to 11 and y 5 to 7,
        // which leaves x 8 and y 4 grey.
        for (int dy = 1; dy < zoom; ++dy) {
            QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y * zoom + dy));
            for (int x = 0; x < columns; ++x) {
                // The source rows are read as 32-bit pixels, so the source must be in a 32-bit
                // format. The alpha is forced to 255.
                const QRgb p = src[x] | 0xFF000000u;
                for (int dx = 1; dx < zoom; ++dx) dst[x * zoom + dx] = p;
            }
        }
    }
    return out;
}

QImage ShownFrame(const QImage& picture) {
    // A copy: the frame's own picture is not touched.
    QImage out = picture.format() == QImage::Format_ARGB32 ? picture.copy()
                                                          : picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000u;
    }
    return out;
}

TDrawImage::TDrawImage(QWidget* parent) : QWidget(parent) {
    setObjectName("DrawImage");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent draws the whole picture over the widget, whose size SetPicture fixes to the
    // picture's, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    // The fixed size keeps widget pixels one-to-one with picture pixels, which is what the mouse
    // signals report.
    setFixedSize(picture_.size());
    update();
}

void TDrawImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void TDrawImage::mousePressEvent(QMouseEvent* event) {
    setFocus();
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
}

void TDrawImage::mouseMoveEvent(QMouseEvent* event) {
    // The right button starts nothing on the view.
    if (!(event->buttons() & ~Qt::RightButton)) Q_EMIT MouseLost();
    Q_EMIT MouseMove(event->position().toPoint());
}

void TDrawImage::mouseReleaseEvent(QMouseEvent* event) {
    Q_EMIT MouseUp(event->button(), event->position().toPoint(), event->globalPosition().toPoint());
}

bool TDrawImage::event(QEvent* event) {
    // The window's widgets hear of a modal window that blocks it.
    if (event->type() == QEvent::WindowBlocked) Q_EMIT MouseLost();
    return QWidget::event(event);
}

void TDrawImage::focusOutEvent(QFocusEvent* event) {
    Q_EMIT MouseLost();
    QWidget::focusOutEvent(event);
}

void TDrawImage::leaveEvent(QEvent* event) {
    Q_EMIT Left();
    QWidget::leaveEvent(event);
}

TFrameStrip::TFrameStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("ImageGrid");
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TFrameStrip::SetCellSize(int width, int height) {
    cell_ = QSize(width, height);
    // updateGeometry tells layouts that sizeHint changed before the size is fixed to it.
    updateGeometry();
    setFixedSize(sizeHint());
    update();
}

void TFrameStrip::SetColumnCount(int count) {
    columns_ = count;
    setFixedSize(sizeHint());
    update();
}

void TFrameStrip::SetSelected(int column) {
    selected_ = column;
    update();
}

void TFrameStrip::SetShowHint(bool show) {
    showHint_ = show;
    if (!show) QToolTip::hideText();
}

void TFrameStrip::SetXorFrame(bool xorFrame) {
    xorFrame_ = xorFrame;
    update();
}

// Zero columns still reserve one cell. Three 64 x 64 cells give 195 x 65.
QSize TFrameStrip::sizeHint() const { return QSize(std::max(columns_, 1) * (cell_.width() + 1), cell_.height() + 1); }

int TFrameStrip::ColumnAt(QPoint at) const {
    if (at.x() < 0 || at.y() < 0 || at.y() > cell_.height()) return -1;
    // Each cell takes its width plus a 1-pixel gap. With width 64, x 130 gives 130 / 65 = column
    // 2, and a point in a gap counts as the cell to its left.
    const int column = at.x() / (cell_.width() + 1);
    return column < columns_ ? column : -1;
}

void TFrameStrip::SetPictureScale(int scale) {
    scale_ = std::max(scale, 0);
    update();
}

QRect TFrameStrip::PictureRect(int column) const {
    const gm::ZolImage* frame = frames_ && column >= 0 && column < columns_ ? frames_->Item(column) : nullptr;
    if (!frame) return QRect();
    const QRect cell(column * (cell_.width() + 1), 0, cell_.width(), cell_.height());
    if (scale_ == 0) return cell;
    // A scaled picture may be larger than its cell; paintEvent clips it to the cell.
    return QRect(cell.topLeft(), QSize(frame->Width() * scale_, frame->Height() * scale_));
}

QString TFrameStrip::HintAt(QPoint at) const {
    const int column = ColumnAt(at);
    const gm::ZolImage* frame = frames_ && column >= 0 ? frames_->Item(column) : nullptr;
    if (!frame) return QString();
    // Height comes before width: column 0 holding a frame 32 wide and 16 high gives "1: 16X32".
    return QString("%1: %2X%3").arg(column + 1).arg(frame->Height()).arg(frame->Width());
}

void TFrameStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The window colour stays visible in the 1-pixel gaps between cells.
    painter.fillRect(rect(), palette().window());
    const int count = frames_ ? frames_->Count() : 0;
    for (int n = 0; n < columns_; ++n) {
        const QRect cell(n * (cell_.width() + 1), 0, cell_.width(), cell_.height());
        // Only the cells to be painted: each frame is copied to be shown.
        if (!event->rect().intersects(cell)) continue;
        // Columns beyond the list's Count stay plain white.
        painter.fillRect(cell, Qt::white);
        if (n >= count) continue;
        gm::ZolImage* frame = frames_->Item(n);
        // At a fixed scale the cell beyond the picture is the picture's
        // black ground.
        const QColor ground = scale_ == 0 ? QColor(Qt::white) : QColor(Qt::black);
        const QRect place = PictureRect(n);
        painter.save();
        // The clip keeps a scaled picture from spilling into the next cell.
        painter.setClipRect(cell);
        // Exclusive-or needs the pixels already under the frame, so the whole cell is composed
        // off-screen and drawn in one step.
        if (n == selected_ && xorFrame_) {
            painter.drawImage(cell.topLeft(), XorFramedCell(ShownFrame(frame->Bitmap().Image()), cell.size(),
                                                            place.translated(-cell.topLeft()), ground));
            painter.restore();
            continue;
        }
        painter.fillRect(cell, ground);
        painter.drawImage(place, ShownFrame(frame->Bitmap().Image()));
        if (n == selected_) DrawCellFrame(painter, cell);
        painter.restore();
    }
}

void TFrameStrip::mousePressEvent(QMouseEvent* event) {
    setFocus();
    // Only the left button selects here; the right button acts on release, in mouseReleaseEvent.
    if (event->button() != Qt::LeftButton) return;
    const int column = ColumnAt(event->position().toPoint());
    if (column >= 0) Q_EMIT CellClicked(column);
}

void TFrameStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) return;
    const int column = ColumnAt(event->position().toPoint());
    if (column >= 0) Q_EMIT CellRightClicked(column, event->globalPosition().toPoint());
}

void TFrameStrip::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT Hovered();
    if (!showHint_) return;
    const QString hint = HintAt(event->position().toPoint());
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), hint, this);
}

void TFrameStrip::keyPressEvent(QKeyEvent* event) {
    // Returning without calling the base leaves the arrow keys accepted, so they do not reach the
    // parent. Other keys go to QWidget::keyPressEvent, which ignores them and lets them propagate.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) return;
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT DeletePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}
