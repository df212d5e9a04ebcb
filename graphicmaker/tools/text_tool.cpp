/*
 * Lets the user type a line of text onto the view. The state is Text, Caret and TextX/TextY. Every
 * edit redraws with ShowImage, which puts the frame back over the view, and then draws the text
 * and the caret on top, so until it is stored the line exists only on the view. StoreLine draws
 * the text without the caret and calls StoreView, after which the tests find the line in the frame
 * and one more undo step. Mouse presses and moves are ignored; MouseUp starts a line.
 */
#include "graphicmaker/tools/text_tool.h"

#include <algorithm>

#include "graphicmaker/graphic_data.h"

namespace gm {

void TextTool::Attach(TBitmap32* view, ZolImage* image) {
    DrawTool::Attach(view, image);
    Text.clear();
    Caret = 0;
}

void TextTool::MouseDown(int32_t, int32_t) {}

void TextTool::MouseMove(int32_t, int32_t) {}

void TextTool::PrepareFont() {
    // Colour and charset are set before every draw or measure, since ForeColor or the charset may
    // have changed since the last one.
    canvas_->Font.Color = ForeColor;
    canvas_->Font.Charset = GraphicData().TextCharset;
}

void TextTool::DrawText() {
    // ShowImage erases the previous line and caret. The Clear brush keeps TextOut from filling a
    // box behind the text, and it must be set each time because DrawCaret leaves the brush Solid.
    ShowImage();
    canvas_->Brush.Style = TBrushStyle::Clear;
    PrepareFont();
    canvas_->TextOut(TextX, TextY, Text);
}

void TextTool::DrawCaret() {
    PrepareFont();
    // Caret 1 in "AB" puts the bar at TextX + width("A").
    const int32_t left = TextX + canvas_->TextWidth(Text.substr(0, static_cast<size_t>(Caret)));
    canvas_->Brush.Color = 0xFFFFFF;
    canvas_->Brush.Style = TBrushStyle::Solid;
    canvas_->FillRect({left, TextY, left + 2, TextY + canvas_->TextHeight("A")});
}

void TextTool::StoreLine() {
    // DrawText leaves the view without the caret, so the store copies only the text.
    DrawText();
    StoreView();
}

void TextTool::MouseUp(int32_t x, int32_t y) {
    // The pending line is stored at its old place before the position moves.
    if (!Text.empty()) StoreLine();
    TextX = x;
    TextY = y;
    Text.clear();
    Caret = 0;
    DrawText();
    DrawCaret();
}

// The arrows are not zeroed, so the caller may still act on them. Delete is zeroed even when there
// is nothing to delete. Other keys return without a redraw.
void TextTool::KeyDown(uint16_t& key, uint8_t) {
    const int32_t length = static_cast<int32_t>(Text.size());
    switch (key) {
    case vkLeft: Caret = std::max(Caret - 1, 0); break;
    case vkRight: Caret = std::min(Caret + 1, length); break;
    case vkDelete:
        if (Caret < length) Text.erase(static_cast<size_t>(Caret), 1);
        key = 0;
        break;
    default: return;
    }
    DrawText();
    DrawCaret();
}

void TextTool::KeyPress(char& key) {
    if (key == vkBack) {
        if (Caret > 0) {
            Text.erase(static_cast<size_t>(Caret - 1), 1);
            --Caret;
        }
        key = 0;
    } else if (key == vkReturn) {
        if (!Text.empty())
            StoreLine();
        else
            ShowImage();
        PrepareFont();
        // PrepareFont comes first because the line height is measured with the canvas font.
        TextY += canvas_->TextHeight("A");
        Text.clear();
        Caret = 0;
        DrawCaret();
        key = 0;
        return;
    } else if (static_cast<unsigned char>(key) < 32 || key == 127) {
        return;  // other control characters (and the Delete key's) are no text
    } else {
        Text.insert(static_cast<size_t>(Caret), 1, key);
        ++Caret;
    }
    DrawText();
    DrawCaret();
}

void TextTool::Commit() {
    // Text is not cleared, so the stored line stays in Text until the next Attach.
    if (!Text.empty())
        StoreLine();
    else
        ShowImage();
}

void TextTool::DropWorkWithoutUndoStep() {
    Text.clear();
    Caret = 0;
    ShowImage();
}

// With no text, only the frame is shown and no caret is drawn.
void TextTool::ShowWork() {
    if (Text.empty()) {
        ShowImage();
        return;
    }
    DrawText();
    DrawCaret();
}

void TextTool::OptionsChanged() {
    DrawText();
    DrawCaret();
}

}  // namespace gm
