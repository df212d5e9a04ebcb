#pragma once
// The freehand pen, the eraser, the line, circle/ellipse and box tools and
// the flood fill. Shapes are rubber bands on the view while the button is
// held (not-XOR pen) and land in the frame, after one undo snapshot, when
// it is released.
#include "graphicmaker/tools/draw_tool.h"

namespace gm {

// The "Pen" tool: a freehand stroke in ForeColor with PenWidth.
class PenTool : public DrawTool {
public:
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;

    TCanvasPoint LastPoint;

protected:
    // The colour the pen draws with: ForeColor, the colour the colour bar
    // shows.
    virtual TColor PenColor() const { return ForeColor; }
    // Pen colour PenColor(), width PenWidth and the given mode.
    void SetPen(TPenMode mode);
    void Segment(const TCanvasPoint& from, const TCanvasPoint& to);
};

// The "Eraser" tool: the pen in black. ForeColor is never touched, so a
// stroke whose release never comes (a dialog opened while the button was
// held) cannot leave the other tools drawing in a colour the colour bar
// does not show.
class EraserTool : public PenTool {
protected:
    TColor PenColor() const override;
};

// The "Line" tool.
class LineTool : public PenTool {
public:
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;

    TCanvasPoint StartPoint, EndPoint;

private:
    void DrawRubberBand();
};

// The "Circle" tool (centre, then a point of the circle) and, with
// EllipseMode, the "Ellipse" tool (two corners of the bounding rectangle).
class CircleTool : public PenTool {
public:
    explicit CircleTool(bool ellipseMode = false) : EllipseMode(ellipseMode) {}
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;

    bool EllipseMode;
    TCanvasPoint FirstPoint, SecondPoint;

    // The rectangle Ellipse is called with for the two points.
    TRect ShapeRect() const;

private:
    void DrawShape();
};

// The "Box" tool: the outline of the rectangle of two corners.
class BoxTool : public PenTool {
public:
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;

    TCanvasPoint FirstCorner, SecondCorner;

private:
    void DrawBox();
};

// The "Fill" tool: fills the region of the clicked pixel's exact colour.
class FillTool : public DrawTool {
public:
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;
};

// Outlines the rectangle of two corners with the canvas's pen:
// MoveTo(x0, y0), LineTo(x1, y0), LineTo(x1, y1), LineTo(x0, y1),
// LineTo(x0, y0), so each outline pixel of a one-pixel pen is set once.
void DrawFrameRect(TToolCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

}  // namespace gm
