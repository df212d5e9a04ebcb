/*
 * Forwards a widget's paint, mouse and key events to callbacks its owner sets. An unset callback
 * leaves that event unhandled, except key presses, which are accepted either way.
 */
#include "graphicmaker/tools/paint_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Mouse tracking makes move events arrive with no button held, so OnMouseMove sees hovering too.
TToolPaintBox::TToolPaintBox(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TToolPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (OnPaint) OnPaint(painter);
}

void TToolPaintBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(event);
}

void TToolPaintBox::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(event);
}

void TToolPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(event);
}

void TToolPaintBox::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown) OnKeyDown(event);
    // Accepting the key stops it from reaching the parent widget, whether or not OnKeyDown is set.
    event->accept();
}
