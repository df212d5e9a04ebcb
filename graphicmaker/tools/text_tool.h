#pragma once
// The "Text" tool: types one line at a time into the frame with a system
// font in ForeColor. The line lives on the view with a white caret until it
// is stored (Enter, a click elsewhere, a change of tool or frame, saving);
// each store is one undo step.
#include <string>

#include "graphicmaker/tools/draw_tool.h"

namespace gm {

class TextTool : public DrawTool {
public:
    // Base Attach; the line is emptied, the position stays.
    void Attach(TBitmap32* view, ZolImage* image) override;
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    // Stores a pending line, then starts an empty line at (x, y).
    void MouseUp(int32_t x, int32_t y) override;
    // Left and Right move the caret, Delete removes the character after it.
    void KeyDown(uint16_t& key, uint8_t shift) override;
    // Backspace, Enter (stores the line and goes one line down), or a
    // character inserted at the caret.
    void KeyPress(char& key) override;
    // Stores a pending line (it stays in Text until the next Attach).
    void Commit() override;
    // A typed line is held; it has no undo step until it is stored.
    bool HasPendingWork() const override { return !Text.empty(); }
    bool HasWorkWithoutUndoStep() const override { return !Text.empty(); }
    // The typed line is dropped; the next one starts where it began.
    void DropWorkWithoutUndoStep() override;
    // The typed line and its caret, drawn again over the frame.
    void ShowWork() override;
    void OptionsChanged() override;

    void DrawText();
    void DrawCaret();

    // The line, one byte per character in the text charset (Windows-1252).
    std::string Text;
    int32_t Caret = 0;
    int32_t TextX = 0, TextY = 0;
    // The font of the tool's canvas: name and size in points.
    void SetFontName(const std::string& name) { canvas_->Font.Name = name; }
    std::string FontName() const { return canvas_->Font.Name; }
    void SetFontSize(int32_t points) { canvas_->Font.Size = points; }
    int32_t FontSize() const { return canvas_->Font.Size; }

private:
    void StoreLine();
    void PrepareFont();
};

}  // namespace gm
