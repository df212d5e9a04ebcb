/*
 * Draws a pen-width picker into an off-screen picture and copies that picture onto the widget on
 * each paint. On the button colour it draws five black bars, each one row thicker than the last,
 * and a red frame round the bar for the current PenWidth. The bars appear only while a PenTool is
 * current. A left click maps its y position to a width, stores it and signals the change, and a
 * resize redraws at the new size.
 */
#include "graphicmaker/tools/pen_width_option_frame.h"

#include <QMouseEvent>
#include <QPainter>

#include "graphicmaker/tools/basic_tools.h"

using namespace gm;

namespace {

// The dynamic_cast is true for PenTool and for any type derived from it.
bool PenToolIsCurrent() { return dynamic_cast<PenTool*>(CurrentTool) != nullptr; }

}  // namespace

TPenWidthOptionFrame::TPenWidthOptionFrame(QWidget* parent) : QFrame(parent) {
    setObjectName("PenWidthOptionFrame");
    setMinimumSize(60, 64);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    picture_.SetSize(width(), height());
    DrawWidths();
}

void TPenWidthOptionFrame::DrawWidths() {
    if (picture_.Width() != width() || picture_.Height() != height()) picture_.SetSize(width(), height());
    const int w = picture_.Width();
    // The alpha byte is forced to 0xFF so the button colour is stored opaque.
    picture_.Clear(0xFF000000u | (palette().color(QPalette::Button).rgb() & 0x00FFFFFFu));
    if (PenToolIsCurrent()) {
        for (int i = 0; i < 5; ++i) picture_.FillRect({6, 9 * i + 13, w - 6, 10 * i + 14}, 0xFF000000u);
        TToolCanvas canvas;
        canvas.SetTarget(&picture_);
        canvas.Pen.Color = 0x0000FF;  // red
        // The canvas takes colours with red in the low byte. For PenWidth 2 the frame spans rows
        // 16 to 26, round bar 1 at rows 22 to 24.
        DrawFrameRect(canvas, 3, 10 * PenWidth - 4, w - 3, 10 * PenWidth + 6);
    }
    update();
}

void TPenWidthOptionFrame::ImageMouseDown(int y) {
    // For example, y = 35 gives 31 / 10 + 1 = 4. A result outside 1..5, or a click while no pen
    // tool is current, changes nothing.
    const int w = (y - 4) / 10 + 1;
    if (w < 1 || w > 5 || !PenToolIsCurrent()) return;
    PenWidth = w;
    DrawWidths();
    Q_EMIT PenWidthChanged();
}

void TPenWidthOptionFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    QImage image = picture_.Image();
    if (!image.isNull()) painter.drawImage(0, 0, image);
}

void TPenWidthOptionFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ImageMouseDown(event->position().toPoint().y());
    QFrame::mousePressEvent(event);
}

void TPenWidthOptionFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    DrawWidths();
}
