#pragma once
// The pen-width picker: five bars one to five pixels thick, the current
// width outlined in red. A click on a bar sets PenWidth while a pen tool
// (the pen, eraser, line, circle, ellipse or box tool) is current.
#include <QFrame>

#include "model/bitmap.h"

class TPenWidthOptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TPenWidthOptionFrame(QWidget* parent = nullptr);

    // Repaints the picture: the bars only while a pen tool is current.
    void DrawWidths();
    // A click at height y: width (y - 4) / 10 + 1 when it is 1..5 and a pen
    // tool is current; redraws then.
    void ImageMouseDown(int y);
    // The picture as last drawn (client-sized).
    const TBitmap32& Picture() const { return picture_; }

Q_SIGNALS:
    void PenWidthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TBitmap32 picture_;
};
