/*
 * Implements the mouse handlers of the pen, line, circle/ellipse, box and fill tools on the tool
 * canvas. Each shape tool records its points on press, redraws with ShowImage followed by the
 * current shape on every move while the button is held, and on release draws once more with a copy
 * pen before StoreView. Every rubber-band draw uses a not-XOR pen. The fill tool acts on release
 * only.
 */
#include "graphicmaker/tools/basic_tools.h"

#include <cmath>
#include <cstdlib>

#include "graphicmaker/zol_image.h"

namespace gm {

void DrawFrameRect(TToolCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y0);
    canvas.LineTo(x1, y1);
    canvas.LineTo(x0, y1);
    canvas.LineTo(x0, y0);
}

// ------------------------------------------------------------------ PenTool

void PenTool::SetPen(TPenMode mode) {
    // All four pen properties are set on each call, so nothing remains from an earlier mode.
    canvas_->Pen.Color = PenColor();
    canvas_->Pen.Width = PenWidth;
    canvas_->Pen.Mode = mode;
    canvas_->Pen.Style = TPenStyle::Solid;
}

void PenTool::Segment(const TCanvasPoint& from, const TCanvasPoint& to) {
    canvas_->MoveTo(from.X, from.Y);
    canvas_->LineTo(to.X, to.Y);
}

void PenTool::MouseDown(int32_t x, int32_t y) {
    DrawTool::MouseDown(x, y);
    LastPoint = {x, y};
    SetPen(TPenMode::Copy);
    Segment(LastPoint, {x + 1, y});  // marks the pressed pixel
}

void PenTool::MouseMove(int32_t x, int32_t y) {
    // Moves without a pressed button are ignored.
    if (!MouseIsDown) return;
    Segment(LastPoint, {x, y});
    LastPoint = {x, y};
}

void PenTool::MouseUp(int32_t x, int32_t y) {
    // The release draws the last segment before StoreView records the result.
    MouseIsDown = false;
    Segment(LastPoint, {x, y});
    StoreView();
}

// --------------------------------------------------------------- EraserTool

TColor EraserTool::PenColor() const { return 0; }

// ----------------------------------------------------------------- LineTool

void LineTool::DrawRubberBand() {
    // Each redraw starts with ShowImage and then draws the line from StartPoint to EndPoint with
    // the current pen.
    ShowImage();
    Segment(StartPoint, EndPoint);
}

void LineTool::MouseDown(int32_t x, int32_t y) {
    PenTool::MouseDown(x, y);
    StartPoint = EndPoint = {x, y};
    SetPen(TPenMode::NotXor);
    DrawRubberBand();
}

void LineTool::MouseMove(int32_t x, int32_t y) {
    if (!MouseIsDown) return;
    EndPoint = {x, y};
    DrawRubberBand();
}

void LineTool::MouseUp(int32_t x, int32_t y) {
    MouseIsDown = false;
    EndPoint = {x, y};
    // The final line is drawn with a copy pen, so it lands in plain colour, not inverted.
    SetPen(TPenMode::Copy);
    DrawRubberBand();
    StoreView();
}

// --------------------------------------------------------------- CircleTool

TRect CircleTool::ShapeRect() const {
    // In ellipse mode the two points are the corners of the rectangle as they stand.
    if (EllipseMode) return {FirstPoint.X, FirstPoint.Y, SecondPoint.X, SecondPoint.Y};
    const int64_t dx = static_cast<int64_t>(SecondPoint.X) - FirstPoint.X;
    const int64_t dy = static_cast<int64_t>(SecondPoint.Y) - FirstPoint.Y;
    const int64_t sq = dx * dx + dy * dy;
    // The double square root is corrected both ways to the exact integer root. (10,10) and (13,14)
    // give sq 25, r 5 and the rectangle {5, 5, 15, 15}.
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(sq)));
    while (r * r > sq) --r;
    while ((r + 1) * (r + 1) <= sq) ++r;
    const int32_t ri = static_cast<int32_t>(r);
    return {FirstPoint.X - ri, FirstPoint.Y - ri, FirstPoint.X + ri, FirstPoint.Y + ri};
}

void CircleTool::DrawShape() {
    ShowImage();
    const TRect r = ShapeRect();
    canvas_->Ellipse(r.Left, r.Top, r.Right, r.Bottom);
}

void CircleTool::MouseDown(int32_t x, int32_t y) {
    DrawTool::MouseDown(x, y);
    FirstPoint = SecondPoint = {x, y};
    SetPen(TPenMode::NotXor);
    // A clear brush makes Ellipse draw the outline only.
    canvas_->Brush.Style = TBrushStyle::Clear;
    DrawShape();
}

void CircleTool::MouseMove(int32_t x, int32_t y) {
    if (!MouseIsDown) return;
    SecondPoint = {x, y};
    DrawShape();
}

void CircleTool::MouseUp(int32_t x, int32_t y) {
    MouseIsDown = false;
    SecondPoint = {x, y};
    SetPen(TPenMode::Copy);
    canvas_->Brush.Style = TBrushStyle::Clear;
    DrawShape();
    StoreView();
}

// ------------------------------------------------------------------ BoxTool

void BoxTool::DrawBox() {
    ShowImage();
    DrawFrameRect(*canvas_, FirstCorner.X, FirstCorner.Y, SecondCorner.X, SecondCorner.Y);
}

void BoxTool::MouseDown(int32_t x, int32_t y) {
    DrawTool::MouseDown(x, y);
    FirstCorner = SecondCorner = {x, y};
    SetPen(TPenMode::NotXor);
    canvas_->Brush.Style = TBrushStyle::Clear;
    DrawBox();
}

void BoxTool::MouseMove(int32_t x, int32_t y) {
    if (!MouseIsDown) return;
    SecondCorner = {x, y};
    DrawBox();
}

void BoxTool::MouseUp(int32_t x, int32_t y) {
    MouseIsDown = false;
    SecondCorner = {x, y};
    SetPen(TPenMode::Copy);
    DrawBox();
    StoreView();
}

// ----------------------------------------------------------------- FillTool

void FillTool::MouseDown(int32_t, int32_t) {}

void FillTool::MouseMove(int32_t, int32_t) {}

void FillTool::MouseUp(int32_t x, int32_t y) {
    canvas_->Brush.Color = ForeColor;
    canvas_->Brush.Style = TBrushStyle::Solid;
    // The fill stays inside the frame: a release outside it (after a drag
    // out of the view) fills nothing, and the view's spare area beyond the
    // frame never carries the fill back in.
    if (image_ && x >= 0 && y >= 0 && x < image_->Width() && y < image_->Height())
        canvas_->FloodFill(x, y, canvas_->Pixel(x, y), TRect{0, 0, image_->Width(), image_->Height()});
    StoreView();
}

}  // namespace gm
