/*
 * Holds the state that all tools share and the base tool's behaviour: attaching to a view and a
 * frame, copying the frame onto the view (ShowImage) and the view back into it (CopyViewToFrame),
 * and ChangeFrame, which takes the undo step before a change and sets the modified mark after it.
 * SaveFrameUndo sends a snapshot to the hook when one is set; otherwise it finds the frame's index
 * in the document's image list and pushes it onto the undo list. Qt keys and tool cursor values
 * are translated here for the main window.
 */
#include "graphicmaker/tools/draw_tool.h"

#include <algorithm>

#include "graphicmaker/graphic_data.h"

namespace gm {

bool MouseIsDown = false;
TColor ForeColor = 0;
int32_t PenWidth = 1;
DrawTool* CurrentTool = nullptr;

namespace {
// While this is empty, SaveFrameUndo uses the document's own undo list.
TSaveUndoHook g_saveUndoHook;
}  // namespace

void SetSaveUndoHook(TSaveUndoHook hook) { g_saveUndoHook = std::move(hook); }

DrawTool::DrawTool() : canvas_(std::make_unique<TToolCanvas>()) {}

DrawTool::~DrawTool() {
    // Clears the shared pointer so that CurrentTool does not point at a destroyed tool.
    if (CurrentTool == this) CurrentTool = nullptr;
}

void DrawTool::Attach(TBitmap32* view, ZolImage* image) {
    // Cleared so that a press begun before the switch is not read as a drag on the new frame.
    MouseIsDown = false;
    view_ = view;
    image_ = image;
    canvas_->SetTarget(view);
}

void DrawTool::MouseDown(int32_t, int32_t) {
    MouseIsDown = true;
    ShowImage();
}

void DrawTool::MouseMove(int32_t, int32_t) {}

void DrawTool::MouseUp(int32_t, int32_t) { MouseIsDown = false; }

void DrawTool::KeyDown(uint16_t&, uint8_t) {}

void DrawTool::KeyUp(uint16_t&, uint8_t) {}

void DrawTool::KeyPress(char&) {}

void DrawTool::Commit() {}

void DrawTool::OptionsChanged() {}

namespace {

// Copies the top-left w x h pixels of one picture onto another.
void CopyTopLeft(const TBitmap32& from, TBitmap32& to) {
    // Only the overlap is copied. A 40 x 30 frame on a 64 x 64 view fills columns 0-39 of rows
    // 0-29, and the rest of the view keeps its pixels.
    const int32_t w = std::min(from.Width(), to.Width()), h = std::min(from.Height(), to.Height());
    if (w <= 0) return;
    for (int32_t y = 0; y < h; ++y) std::copy(from.ScanLine(y), from.ScanLine(y) + w, to.ScanLine(y));
}

}  // namespace

void DrawTool::ShowImage() {
    if (view_ && image_) CopyTopLeft(image_->Bitmap(), *view_);
}

void DrawTool::RecordFrameStep() {
    if (image_) SaveFrameUndo(*image_);
}

void DrawTool::ChangeFrame(TStep step, const std::function<void()>& change) {
    // Without a frame there is no undo step and no modified mark, but the change still runs.
    if (!image_) {
        change();
        return;
    }
    switch (step) {
    case TStep::Frame:
        RecordFrameStep();
        change();
        break;
    case TStep::FrameWithWork:
        SaveUndoWithWork();
        change();
        break;
    // The step was taken by an earlier change of the same work, so only the change runs here.
    case TStep::TakenBefore:
        change();
        break;
    }
    // Set for every kind of step, so that closing the program asks about the change.
    GraphicData().ImageModified = true;
}

void DrawTool::StoreView(TStep step) {
    ChangeFrame(step, [this] { CopyViewToFrame(); });
}

void SaveFrameUndo(ZolImage& frame) {
    if (g_saveUndoHook) {
        g_saveUndoHook(frame);
        return;
    }
    TGraphicData& data = GraphicData();
    if (!data.Images || !data.Undo) return;
    // The frame is matched by address. A frame that is not in the list gets no snapshot.
    for (int32_t i = 0; i < data.Images->Count(); ++i)
        if (data.Images->Item(i) == &frame) {
            data.Undo->PushFrame(frame, i);
            return;
        }
}

void DrawTool::CopyViewToFrame() {
    if (view_ && image_) CopyTopLeft(*view_, image_->Bitmap());
}

uint16_t WindowsKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return vkDelete;
    default: break;
    }
    // Qt and Windows both use the ASCII codes of the digits and capital letters.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<uint16_t>(qtKey);  // the same codes as Windows
    // F1 to F12 become 112 to 123. For example, F5 is Key_F1 + 4, which gives 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
    // 0 marks a key that the tools do not handle.
    return 0;
}

Qt::CursorShape CursorShapeOf(int16_t cursor) {
    switch (cursor) {
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

}  // namespace gm
