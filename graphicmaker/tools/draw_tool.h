#pragma once
// The drawing tools of the graphic creator and the font editor.
//
// The main window keeps a scratch picture, the view, at least as large as
// the current frame. A tool copies the frame onto the view (ShowImage),
// draws rubber bands and strokes on the view, and when an action ends it
// changes the frame through its one road (ChangeFrame): the undo step is
// recorded before the change and the document marked modified after it.
//
// What the main window calls (points are frame pixels: the view control's
// mouse position divided by the zoom factor):
//   - mouse down (not the right button): MouseDown(x, y), then redraw;
//   - mouse move: MouseMove(x, y), then redraw;
//   - mouse up (not the right button): MouseUp(x, y), then redraw;
//   - key down / key up / key press: KeyDown(key, shift), KeyUp(key, shift),
//     KeyPress(ch); key codes are Windows key codes (WindowsKeyCode), a
//     character is one byte of the text charset (Windows-1252); a tool that
//     takes a key sets it to 0;
//   - changing the tool: Commit() on the old one, CurrentTool = the new one,
//     Attach(view, current frame);
//   - changing, resizing or removing the frame, opening or saving: Commit()
//     of the current tool, then Attach(view, new current frame);
//   - a new layout of the view (a zoom change): ShowWork(), which keeps
//     the pending work pending;
//   - after each event the view control shows the tool's Cursor
//     (CursorShapeOf).
#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>

#include "graphicmaker/tools/tool_canvas.h"

namespace gm {

class ZolImage;

// Cursor values a tool shows (0 the default arrow).
enum : int16_t {
    crDefault = 0,
    crSizeNWSE = -8,
    crSizeAll = -22,
};

class DrawTool {
public:
    DrawTool();
    virtual ~DrawTool();
    DrawTool(const DrawTool&) = delete;
    DrawTool& operator=(const DrawTool&) = delete;

    // Clears MouseIsDown, keeps the view and the frame and points the
    // canvas at the view.
    virtual void Attach(TBitmap32* view, ZolImage* image);
    // Sets MouseIsDown, then ShowImage.
    virtual void MouseDown(int32_t x, int32_t y);
    virtual void MouseMove(int32_t x, int32_t y);
    // Clears MouseIsDown.
    virtual void MouseUp(int32_t x, int32_t y);
    virtual void KeyDown(uint16_t& key, uint8_t shift);
    virtual void KeyUp(uint16_t& key, uint8_t shift);
    virtual void KeyPress(char& key);
    // Finishes pending work before the main window switches tool or frame,
    // opens a file or saves.
    virtual void Commit();
    // True while the tool shows work on the view that the frame does not
    // hold yet (a lifted or pasted picture, a typed line): the work a
    // Commit stores, and a change the program asks about before closing.
    virtual bool HasPendingWork() const { return false; }
    // True while part of that work has no undo step yet (a typed line, a
    // pasted picture not yet dropped): Undo then drops that work alone.
    virtual bool HasWorkWithoutUndoStep() const { return false; }
    // Drops the work that has no undo step; the frame stays as it is.
    virtual void DropWorkWithoutUndoStep() {}
    // Draws the frame onto the view again with the tool's pending work over
    // it (after the view was laid out anew, as on a zoom change); nothing
    // is stored.
    virtual void ShowWork() { ShowImage(); }
    // Redraws the tool's preview after its options changed.
    virtual void OptionsChanged();

    // Draws the frame onto the view at 0,0, removing rubber bands.
    void ShowImage();

    // How the undo step of a change is taken.
    enum class TStep {
        // The frame as it was before the change.
        Frame,
        // The frame with the tool's work dropped into it (SaveUndoWithWork).
        FrameWithWork,
        // An earlier change of the same work took it (a lifted picture's
        // lift): the change is only marked.
        TakenBefore,
    };
    // The one road of every change a tool makes to its frame: the undo step
    // is recorded before the change (a snapshot of the frame with its index
    // onto the undo list, or to the save-undo hook when one is set), and the
    // document is marked modified after it, so that Exit asks and one Undo
    // takes back this change alone.
    void ChangeFrame(TStep step, const std::function<void()>& change);
    // The change most tools make: the frame's area of the view (the stroke
    // drawn on it) copied into the frame.
    void StoreView(TStep step = TStep::Frame);

    int16_t Cursor = crDefault;
    TToolCanvas& Canvas() { return *canvas_; }
    TBitmap32* View() const { return view_; }
    ZolImage* Image() const { return image_; }

protected:
    // The step of TStep::FrameWithWork; the frame as it is by default.
    virtual void SaveUndoWithWork() { RecordFrameStep(); }
    // Records the frame as it is now as an undo step.
    void RecordFrameStep();
    // Copies the frame's area of the view into the frame.
    void CopyViewToFrame();

    std::unique_ptr<TToolCanvas> canvas_;
    TBitmap32* view_ = nullptr;
    ZolImage* image_ = nullptr;
};

// Shared by all tools.
extern bool MouseIsDown;
// The drawing colour (a Windows colour 0x00BBGGRR).
extern TColor ForeColor;
// The pen width of PenTool and its descendants, 1 to 5.
extern int32_t PenWidth;
// The tool that receives the view's mouse and keys, or nullptr. The main
// window sets it; the option panels act on it.
extern DrawTool* CurrentTool;

// Where the tools' snapshots go instead of the program-wide undo list: the
// font editor keeps one undo list per frame. An empty function restores the
// program-wide list.
using TSaveUndoHook = std::function<void(ZolImage& frame)>;
void SetSaveUndoHook(TSaveUndoHook hook);
// Pushes a snapshot of one frame of the document, as a tool does before it
// stores into the frame (onto the save-undo hook when one is set).
void SaveFrameUndo(ZolImage& frame);

// The Windows key code of a Qt key (the keys the tools look at and the
// usual editing keys; 0 for the others).
uint16_t WindowsKeyCode(int qtKey);
// Windows key codes the tools use.
enum : uint16_t { vkBack = 8, vkReturn = 13, vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkDelete = 46 };
// The Qt cursor of a tool's Cursor value.
Qt::CursorShape CursorShapeOf(int16_t cursor);

}  // namespace gm
