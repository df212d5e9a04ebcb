#pragma once
// A plain control that its owner paints and whose mouse and keys its owner
// handles through callbacks: the colour grid, the spectrum, the swatch, the
// stamp strip and the logo picture.
#include <QWidget>
#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPainter;

class TToolPaintBox : public QWidget {
public:
    explicit TToolPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter& painter)> OnPaint;
    std::function<void(QMouseEvent* event)> OnMouseDown;
    std::function<void(QMouseEvent* event)> OnMouseMove;
    std::function<void(QMouseEvent* event)> OnMouseUp;
    // Keys reach the handler (when set) and are taken in any case.
    std::function<void(QKeyEvent* event)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
