#include "graphicmaker/tools/edit_tool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/basic_tools.h"
#include "graphicmaker/zol_image.h"

namespace gm {

namespace {

constexpr TColor kSelectionBlue = 0xFF0000;
constexpr TColor kHandleYellow = 0x00FFFF;

// Copies the source stretched (nearest pixel) into a new w x h picture.
TBitmap32 Stretched(const TBitmap32& source, int32_t w, int32_t h) {
    TBitmap32 out;
    if (w <= 0 || h <= 0) return out;
    out.SetSize(w, h);
    if (source.Empty()) return out;
    TBitmap32 copy = source;
    copy.DrawMode = dmOpaque;
    copy.DrawTo(out, TRect{0, 0, w, h}, TRect{0, 0, source.Width(), source.Height()});
    return out;
}

}  // namespace

TSelectionRect TSelectionRect::Normalised() const {
    return {std::min(X0, X1), std::min(Y0, Y1), std::max(X0, X1), std::max(Y0, Y1)};
}

EditTool::EditTool() { Floating.DrawMode = dmBlend; }

void EditTool::Attach(TBitmap32* view, ZolImage* image) {
    DrawTool::Attach(view, image);
    Selection = TSelectionRect();
}

void EditTool::DrawSelectionFrame() {
    if (!HasSelection()) return;
    const TSelectionRect r = Selection.Normalised();
    TToolCanvas& c = *canvas_;
    c.Pen.Color = kSelectionBlue;
    c.Pen.Mode = TPenMode::Xor;
    c.Pen.Style = TPenStyle::Dot;
    c.Pen.Width = 1;
    DrawFrameRect(c, r.X0, r.Y0, r.X1, r.Y1);
    HandleRect = {r.X1 - 2, r.Y1 - 2, r.X1, r.Y1};
    c.Brush.Color = kHandleYellow;
    c.Brush.Style = TBrushStyle::Solid;
    c.FillRect(HandleRect);
}

void EditTool::DrawFloating() {
    if (view_ && !Floating.Empty()) Floating.DrawTo(*view_, Selection.X0, Selection.Y0);
}

void EditTool::MouseDown(int32_t x, int32_t y) {
    DrawTool::MouseDown(x, y);
    if (PointInRect(Selection.X0, Selection.Y0, Selection.X1, Selection.Y1, x, y)) {
        DragMode = Cursor == crSizeNWSE ? dmResize : dmMove;
        LiftSelection(x, y);
        return;
    }
    if (HasSelection()) DropSelection();
    Selection = {x, y, x, y};
    ShowImage();
    DrawSelectionFrame();
    DragMode = dmMark;
}

void EditTool::MouseMove(int32_t x, int32_t y) {
    if (HasSelection() && PointInRect(HandleRect.Left, HandleRect.Top, HandleRect.Right, HandleRect.Bottom, x, y))
        Cursor = crSizeNWSE;
    else if (PointInRect(Selection.X0, Selection.Y0, Selection.X1, Selection.Y1, x, y))
        Cursor = crSizeAll;
    else
        Cursor = crDefault;
    if (!MouseIsDown || !image_) return;
    x = std::min(x, image_->Width() - 1);
    y = std::min(y, image_->Height() - 1);
    switch (DragMode) {
    case dmMark:
        Selection.X1 = x;
        Selection.Y1 = y;
        ShowImage();
        DrawSelectionFrame();
        break;
    case dmMove: MoveSelection(x, y); break;
    case dmResize: ResizeSelection(x, y); break;
    }
}

void EditTool::MouseUp(int32_t x, int32_t y) {
    MouseIsDown = false;
    if (!image_) return;
    x = std::min(x, image_->Width() - 1);
    y = std::min(y, image_->Height() - 1);
    switch (DragMode) {
    case dmMark:
        if (!HasSelection()) break;  // no rectangle was started
        Selection.X1 = x;
        Selection.Y1 = y;
        if (x == Selection.X0 && y == Selection.Y0) Selection = TSelectionRect();
        ShowImage();
        Floating.SetSize(0, 0);
        pasted_ = false;
        if (HasSelection()) Selection = Selection.Normalised();
        DrawSelectionFrame();
        break;
    case dmMove: MoveSelection(x, y); break;
    case dmResize:
        ResizeSelection(x, y);
        Floating = Stretched(Floating, Selection.X1 - Selection.X0 + 1, Selection.Y1 - Selection.Y0 + 1);
        Floating.DrawMode = dmBlend;
        break;
    }
    DragMode = dmMark;
}

void EditTool::Commit() {
    if (HasSelection()) DropSelection();
}

TBitmap32 EditTool::CopyFramePixels() const {
    const TSelectionRect r = Selection.Normalised();
    TBitmap32 out(r.X1 - r.X0 + 1, r.Y1 - r.Y0 + 1);
    if (image_) {
        const TBitmap32& frame = image_->Bitmap();
        for (int32_t y = std::max(r.Y0, 0); y <= std::min(r.Y1, frame.Height() - 1); ++y)
            for (int32_t x = std::max(r.X0, 0); x <= std::min(r.X1, frame.Width() - 1); ++x)
                out.SetPixel(x - r.X0, y - r.Y0, frame.Pixel(x, y));
    }
    MakeColorTransparent(out, kBlack32);
    return out;
}

void EditTool::BlackOutFramePixels() {
    if (!image_ || !HasSelection()) return;
    const TSelectionRect r = Selection.Normalised();
    image_->Bitmap().FillRect({r.X0, r.Y0, r.X1 + 1, r.Y1 + 1}, kBlack32);
}

void EditTool::LiftSelection(int32_t x, int32_t y) {
    DragPoint = {x, y};
    ShowImage();
    if (!Floating.Empty()) {
        DrawFloating();
    } else {
        Floating = CopyFramePixels();
        Floating.DrawMode = dmBlend;
        pasted_ = false;
        // The frame loses the lifted pixels. The lift's step is the one of
        // every later change of the lifted picture, up to its drop.
        ChangeFrame(TStep::Frame, [this] { BlackOutFramePixels(); });
    }
    DrawSelectionFrame();
}

void EditTool::MoveSelection(int32_t x, int32_t y) {
    const int32_t dx = x - DragPoint.X, dy = y - DragPoint.Y;
    Selection.X0 += dx;
    Selection.X1 += dx;
    Selection.Y0 += dy;
    Selection.Y1 += dy;
    ShowImage();
    DrawFloating();
    DragPoint = {x, y};
    DrawSelectionFrame();
}

void EditTool::ResizeSelection(int32_t x, int32_t y) {
    // The corner cannot pass the top-left corner: a stretch to nothing would
    // lose the lifted picture, whose area the frame no longer holds.
    x = std::max(x, Selection.X0);
    y = std::max(y, Selection.Y0);
    Selection.X1 = x;
    Selection.Y1 = y;
    const TBitmap32 preview = Stretched(Floating, x - Selection.X0 + 1, y - Selection.Y0 + 1);
    ShowImage();
    // Copied as it is: the preview shows transparent pixels as black.
    if (view_)
        for (int32_t py = 0; py < preview.Height(); ++py)
            for (int32_t px = 0; px < preview.Width(); ++px) {
                const int32_t vx = Selection.X0 + px, vy = Selection.Y0 + py;
                if (view_->Contains(vx, vy)) view_->SetPixel(vx, vy, preview.Pixel(px, py) | 0xFF000000u);
            }
    DrawSelectionFrame();
}

void EditTool::DropSelection() {
    ShowImage();
    // A marked rectangle holds nothing that is not in the frame: no step,
    // no change.
    if (Floating.Empty()) return;
    DrawFloating();
    // A lifted picture's step is the one its lift took (or its last
    // rotation's): the frame before the move. Only a pasted picture takes
    // its step now.
    StoreView(pasted_ ? TStep::Frame : TStep::TakenBefore);
    pasted_ = false;
}

void EditTool::SaveUndoWithWork() {
    // A pasted picture never took a step: the frame's step holds the frame.
    if (Floating.Empty() || pasted_ || !image_) {
        RecordFrameStep();
        return;
    }
    TBitmap32& frame = image_->Bitmap();
    const TBitmap32 withHole = frame;
    Floating.DrawTo(frame, Selection.X0, Selection.Y0);
    RecordFrameStep();
    frame = withHole;
}

void EditTool::DropWorkWithoutUndoStep() {
    if (!HasWorkWithoutUndoStep()) return;
    Selection = TSelectionRect();
    Floating.SetSize(0, 0);
    pasted_ = false;
    ShowImage();
}

void EditTool::ShowWork() {
    ShowImage();
    if (!HasSelection()) return;
    DrawFloating();
    DrawSelectionFrame();
}

void EditTool::PasteBitmap(const TBitmap32& picture) {
    if (HasSelection()) DropSelection();
    Selection = {0, 0, picture.Width() - 1, picture.Height() - 1};
    pasted_ = true;
    Floating = picture;
    Floating.DrawMode = dmBlend;
    MakeColorTransparent(Floating, kBlack32);
    ShowImage();
    DrawFloating();
    DrawSelectionFrame();
}

void EditTool::CopySelection() {
    if (!HasSelection()) return;
    PutPictureOnClipboard(Floating.Empty() ? CopyFramePixels() : Floating);
}

void EditTool::CutSelection() {
    if (!HasSelection()) return;
    if (!Floating.Empty()) {
        // The step holds the picture where it floats, as Save would have
        // written it; the frame keeps its hole and the picture goes.
        PutPictureOnClipboard(Floating);
        ChangeFrame(TStep::FrameWithWork, [] {});
    } else {
        const TBitmap32 copy = CopyFramePixels();
        PutPictureOnClipboard(copy);
        // Undo brings the cut area back, not the state before the last
        // drawing (a lifted picture left its snapshot when it was lifted).
        ChangeFrame(TStep::Frame, [this] { BlackOutFramePixels(); });
    }
    Selection = TSelectionRect();
    Floating.SetSize(0, 0);
    pasted_ = false;
    ShowImage();
}

void EditTool::ClearSelection() {
    if (!HasSelection()) return;
    // One step: the frame with a lifted picture dropped where it floats (a
    // pasted one never entered the frame). The picture goes with the
    // cleared area and the rectangle stays marked.
    ChangeFrame(TStep::FrameWithWork, [this] {
        Floating.SetSize(0, 0);
        pasted_ = false;
        ShowImage();
        if (view_) {
            const TSelectionRect r = Selection.Normalised();
            view_->FillRect({r.X0, r.Y0, r.X1 + 1, r.Y1 + 1}, kBlack32);
        }
        CopyViewToFrame();
    });
    DrawSelectionFrame();
}

void EditTool::RotateSelection(int32_t degrees) {
    if (!HasSelection()) return;
    const bool lifting = Floating.Empty();
    // The lift's snapshot is then the rotation's undo step.
    if (lifting) LiftSelection(0, 0);
    auto rotate = [this, degrees] {
        TBitmap32 turned;
        int32_t left = 0, top = 0;
        RotatePicture(Floating, degrees, turned, left, top);
        QuantizeToPalette(turned, Floating);
        MakeColorTransparent(Floating, kBlack32);
        Floating.DrawMode = dmBlend;
        const int32_t x0 = Selection.X0 + left, y0 = Selection.Y0 + top;
        Selection = {x0, y0, x0 + Floating.Width() - 1, y0 + Floating.Height() - 1};
    };
    if (pasted_) {
        // A pasted picture stays work without a step, which Undo drops
        // alone.
        rotate();
    } else {
        // A picture lifted earlier took its step when it was lifted: the
        // rotation's step holds the frame with the picture dropped where it
        // floats, so Undo gives it back there instead of losing it.
        ChangeFrame(lifting ? TStep::TakenBefore : TStep::FrameWithWork, rotate);
    }
    ShowImage();
    DrawFloating();
    DrawSelectionFrame();
}

void RotatePicture(const TBitmap32& source, int32_t degrees, TBitmap32& destination, int32_t& left, int32_t& top) {
    const int32_t w = source.Width(), h = source.Height();
    const double pi = std::acos(-1.0);
    const double a = static_cast<double>(degrees) * pi / 180.0;
    double c = std::cos(a), s = std::sin(a);
    const int32_t quarter = degrees % 90 == 0 ? ((degrees / 90) % 4 + 4) % 4 : -1;
    if (quarter >= 0) {  // exact values for right angles
        const double cs[4] = {1, 0, -1, 0}, sn[4] = {0, 1, 0, -1};
        c = cs[quarter];
        s = sn[quarter];
    }
    // On the screen (y downwards) a counter-clockwise turn about the centre:
    // X = cx + (x - cx) c + (y - cy) s, Y = cy - (x - cx) s + (y - cy) c.
    const double cx = w / 2.0, cy = h / 2.0;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const double corners[4][2] = {{0, 0}, {static_cast<double>(w), 0}, {static_cast<double>(w), static_cast<double>(h)},
                                  {0, static_cast<double>(h)}};
    for (const auto& p : corners) {
        const double X = cx + (p[0] - cx) * c + (p[1] - cy) * s;
        const double Y = cy - (p[0] - cx) * s + (p[1] - cy) * c;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    // Bounds rounded to the nearest pixel (halves to even).
    left = static_cast<int32_t>(std::nearbyint(minX));
    top = static_cast<int32_t>(std::nearbyint(minY));
    int32_t dw = static_cast<int32_t>(std::nearbyint(maxX)) - left;
    int32_t dh = static_cast<int32_t>(std::nearbyint(maxY)) - top;
    if (quarter >= 0) {  // right angles keep every pixel: the sides swap or stay
        dw = quarter % 2 ? h : w;
        dh = quarter % 2 ? w : h;
    }
    destination.SetSize(dw, dh);  // transparent black
    if (w <= 0 || h <= 0) return;
    for (int32_t dy = 0; dy < dh; ++dy)
        for (int32_t dx = 0; dx < dw; ++dx) {
            int32_t sx, sy;
            switch (quarter) {
            case 0: sx = dx; sy = dy; break;
            case 1: sx = w - 1 - dy; sy = dx; break;
            case 2: sx = w - 1 - dx; sy = h - 1 - dy; break;
            case 3: sx = dy; sy = h - 1 - dx; break;
            default: {
                // The nearest source pixel of the destination pixel's centre.
                const double X = dx + left + 0.5 - cx, Y = dy + top + 0.5 - cy;
                sx = static_cast<int32_t>(std::floor(cx + X * c - Y * s));
                sy = static_cast<int32_t>(std::floor(cy + X * s + Y * c));
            }
            }
            if (source.Contains(sx, sy)) destination.SetPixel(dx, dy, source.Pixel(sx, sy));
        }
}

void PutPictureOnClipboard(const TBitmap32& picture) {
    if (picture.Empty()) return;
    TBitmap32 copy = picture;
    QGuiApplication::clipboard()->setImage(copy.Image().copy());
}

bool TakePictureFromClipboard(TBitmap32& picture) {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return false;
    picture.AssignImage(image);
    return true;
}

}  // namespace gm
