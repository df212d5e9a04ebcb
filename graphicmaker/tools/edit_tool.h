#pragma once
// The "Edit" tool: marks a rectangle of the frame, lifts it into a floating
// picture that can be moved and stretched, drops it back, and serves the
// Cut, Copy, Paste, Clear and Rotate commands.
//
// States: no selection; marked (a rectangle, Floating empty, the pixels
// still in the frame); floating (Floating holds the picture and the frame's
// lifted area is black). Black pixels of the floating picture are
// transparent. A lift takes the undo step (the frame before it); a drop
// draws the floating picture into the frame, taking a step of its own only
// for a pasted picture, and the picture stays floating until the next new
// rectangle. Cut and Clear take the picture away as one step.
//
// The main window calls CopySelection and CutSelection while this tool is
// current, and selects this tool before PasteBitmap (with the clipboard's
// picture reduced to the palette) and ClearSelection.
#include <cstdint>

#include "graphicmaker/tools/draw_tool.h"

class QImage;

namespace gm {

// A rectangle of frame pixels, inclusive at both ends.
struct TSelectionRect {
    int32_t X0 = -10000, Y0 = -10000, X1 = -10000, Y1 = -10000;
    bool Empty() const { return X0 == -10000 && Y0 == -10000 && X1 == -10000 && Y1 == -10000; }
    // x0 <= x1, y0 <= y1.
    TSelectionRect Normalised() const;
    bool operator==(const TSelectionRect& o) const {
        return X0 == o.X0 && Y0 == o.Y0 && X1 == o.X1 && Y1 == o.Y1;
    }
};

class EditTool : public DrawTool {
public:
    EditTool();

    void Attach(TBitmap32* view, ZolImage* image) override;
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;
    // Drops the selection into the frame when there is one.
    void Commit() override;
    // A floating picture (lifted or pasted) is held.
    bool HasPendingWork() const override { return HasSelection() && !Floating.Empty(); }
    // A pasted picture has no undo step until it is dropped (a lifted one
    // took its step when it was lifted).
    bool HasWorkWithoutUndoStep() const override { return HasPendingWork() && pasted_; }
    // The pasted picture is dropped without touching the frame.
    void DropWorkWithoutUndoStep() override;
    // The floating picture and the selection frame, drawn again over the
    // frame.
    void ShowWork() override;
    void OptionsChanged() override {}

    // The clipboard commands.
    void CopySelection();
    void CutSelection();
    // The picture becomes the floating selection at the frame's top left
    // (an old selection is dropped first).
    void PasteBitmap(const TBitmap32& picture);
    // Fills the selection with black in the frame and drops a lifted or
    // pasted picture, as one undo step (the frame with a lifted picture
    // dropped where it floats). Nothing without a selection.
    void ClearSelection();
    // Turns the selection (lifted first) by the degrees, counter-clockwise
    // for positive values, around its centre, as one undo step: a marked
    // rectangle's lift, or for a lifted picture a snapshot of the frame with
    // the picture dropped in place (a pasted picture stays without a step).
    // Nothing without a selection.
    void RotateSelection(int32_t degrees);

    bool HasSelection() const { return !Selection.Empty(); }
    // Dragging modes.
    enum : int32_t { dmMark = 0, dmMove = 1, dmResize = 2 };

    TBitmap32 Floating;
    TRect HandleRect;
    TCanvasPoint DragPoint;
    int32_t DragMode = dmMark;
    TSelectionRect Selection;

    void DrawSelectionFrame();
    void DropSelection();
    void LiftSelection(int32_t x, int32_t y);
    void MoveSelection(int32_t x, int32_t y);
    void ResizeSelection(int32_t x, int32_t y);

private:
    // The frame pixels of the selection, black made transparent.
    TBitmap32 CopyFramePixels() const;
    // Fills the selection's frame pixels with black, inside the frame.
    void BlackOutFramePixels();
    void DrawFloating();
    // The undo step of TStep::FrameWithWork: the frame with a lifted
    // picture drawn in where it floats (the frame alone when nothing or a
    // pasted picture floats); the frame keeps its hole.
    void SaveUndoWithWork() override;

    // Floating holds a pasted picture that no drop has stored yet.
    bool pasted_ = false;
};

// The picture the clipboard receives from the Edit tool, and the picture it
// holds (any format; empty when it holds none).
void PutPictureOnClipboard(const TBitmap32& picture);
[[nodiscard]] bool TakePictureFromClipboard(TBitmap32& picture);

// A picture turned by the degrees (counter-clockwise for positive values)
// around its centre into the bounds of the turned rectangle; uncovered
// pixels are transparent black. left and top receive the bounds' corner
// relative to the picture's own top left.
void RotatePicture(const TBitmap32& source, int32_t degrees, TBitmap32& destination, int32_t& left, int32_t& top);

}  // namespace gm
