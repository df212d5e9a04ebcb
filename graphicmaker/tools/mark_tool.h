#pragma once
// The "Stamp" tool: paints small pictures, the stamps (the frames of an
// image file), centred on the mouse at a chosen scale. Dragging leaves a
// trail of stamps that lands in the frame as one undo step.
//
// The main window loads the start stamps with LoadMarkFile ("Default.cx9"
// in the working folder in colour mode 9, else "Default.cx4"), binds the
// stamp strip to the tool, and when the mouse leaves the view clears
// StampVisible and calls OptionsChanged (which takes the preview away).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphicmaker/tools/draw_tool.h"

namespace gm {

class MarkTool : public DrawTool {
public:
    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;
    void OptionsChanged() override;

    // Replaces the stamps with the frames of an image file (reduced to the
    // palette above colour mode 9), each with the colour of its bottom-left
    // pixel transparent. A missing or unreadable file leaves no stamps after
    // the reader's message.
    void LoadMarkFile(const std::string& path);
    // Replaces the stamps with the pictures, prepared as LoadMarkFile does.
    void SetStampPictures(const std::vector<TBitmap32>& pictures);
    // Draws the current stamp centred on (x, y) while the preview is shown.
    void DrawStamp(int32_t x, int32_t y);
    // The scale in percent, rounded to whole pixels of the stamp's width,
    // at least 4 pixels wide and at most MaxScale(). Nothing without a stamp.
    void SetScale(int32_t percent);
    // The largest scale of the current stamp: no wider and no taller than
    // twice the attached frame (the largest frame size when none is
    // attached), or the stamp's own size when that is larger.
    int32_t MaxScale() const;

    // The current stamp, or nullptr.
    const TBitmap32* CurrentStamp() const;
    // The current stamp's size at StampScale (0 x 0 without a stamp).
    int32_t ScaledWidth() const;
    int32_t ScaledHeight() const;

    int32_t StampIndex = 0;
    bool StampVisible = false;
    std::vector<std::unique_ptr<TBitmap32>> Stamps;
    TCanvasPoint StampPos;
    // 0 opaque (every pixel copied), 1 blend (transparent pixels skipped).
    uint8_t StampDrawMode = 0;
    int32_t StampScale = 100;
};

// Reads the pictures of a stamp file; false (after its own message) when
// the file cannot be read. The font editor installs its own reader; an
// empty function restores the image file reader.
using TStampFileReader = std::function<bool(const std::string& path, std::vector<TBitmap32>& pictures)>;
void SetStampFileReader(TStampFileReader reader);

}  // namespace gm
