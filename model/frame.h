#pragma once
// EFrame: one frame of a message -- its type, mode, line splits, fixed
// offset, coded texts, graphic items or background data, and the back logo
// it shows behind itself -- and the frame record, the byte form in which a
// frame travels in message files, undo data and the frame list.
//
// Frame record (little-endian):
//   uint8 type, uint8 mode, 24 split bytes (boundary 0 to 23: 0 split, 255
//   no split or no such boundary), int16 fixed offset, the texts
//   (EMessage), the graphic items (type 240 only), the background data
//   (type 241 only), uint8 logo position, uint8 logo speed, uint32
//   background colour, uint16 back logo (0xFFFF none), uint16 first and
//   uint16 last picture.
//
// Boundary i lies between grid line i + 1 and grid line i (line 0 is the
// bottom line); a frame of n lines has the boundaries 0 to n - 2. Lines not
// split apart form one line group. The on-screen frame control is built on
// this class; everything here works without a display.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/background_frame.h"
#include "model/coded_text.h"
#include "model/graphic_items.h"
#include "model/program_data.h"

class TStream;
class TBackLogoList;
class ESubFileList;
class JBitmap;

enum : uint8_t {
    kFrameText = 226,
    kFrameFixed = 227,
    kFrameFixedEnd = 228,
    kFrameAnimation = 231,
    kFrameCall = 238,
    kFrameGraphic = 240,
    kFrameBackground = 241,
};

enum : uint8_t { kFrameModeNew = 0, kFrameModeGlobal = 2, kFrameModeLines = 3 };

constexpr int kFrameBoundaries = 24;
constexpr uint16_t kFrameNoBackLogo = 0xFFFF;

class EFrame {
public:
    // A text frame of the sign's size. The first frame made installs the
    // text grid's access to frame type and fixed offset.
    EFrame();
    EFrame(int32_t width, int32_t lines);
    ~EFrame();
    EFrame(const EFrame&) = delete;
    EFrame& operator=(const EFrame&) = delete;

    void SetFrameSize(int32_t width, int32_t lines);
    int32_t Width() const { return width_; }
    int32_t LineCount() const { return lines_; }
    // Boundaries that exist: line count - 1.
    int BoundaryCount() const { return lines_ > 1 ? lines_ - 1 : 0; }

    // Writes the frame record.
    void SaveToStream(TStream& stream) const;
    // Reads a frame record into this frame (its size already set); the
    // back-logo picture range is clamped to the pictures of its entry in
    // the back-logo list (the document's when none is given). Stream errors
    // propagate; the frame may then be partly read.
    void LoadFromStream(TStream& stream, TBackLogoList* backLogos = nullptr);

    // Text frame: no cell in any line and no back logo. Background frame: no
    // background text and no back logo. Every other type: false.
    bool IsEmpty() const;

    // Kind changes.
    void MakeTextFrame();
    void MakeBackgroundFrame(bool clearText);
    // Allowed for an empty or a graphic frame; otherwise "This frame is not
    // empty!!" (caption "ERROR") and false.
    [[nodiscard]] bool MakeGraphicFrame();
    // Allowed for an empty or a call frame (else "This frame is not
    // empty!!"). Names the sub-file in the list (at most 8 characters; an
    // empty name changes nothing) and raises its use count; a new name in a
    // full list gives "SUB FILE full!!". The top line becomes one call cell
    // (code 14, sub-file index, loop count); type 238.
    [[nodiscard]] bool MakeCallFrame(const std::string& name, uint8_t loops, ESubFileList& subFiles);

    // Split bytes from the top: entry i is 0 when the boundary below the
    // (i + 1)-th line from the top is a split, else 255.
    std::array<uint8_t, kFrameBoundaries> GetLineSplits() const;
    void SetLineSplits(const std::array<uint8_t, kFrameBoundaries>& splits);
    // The grid line directly above the first split from the top; 0 when
    // there is none.
    int FirstLineSplit() const;
    int LineGroupCount() const;
    // The grid line directly above the n-th split from the top (n from 0);
    // 0 when there are fewer.
    int LineSplitAt(int n) const;
    bool IsSplit(int boundary) const { return boundary >= 0 && boundary < kFrameBoundaries && split[boundary]; }
    void SetSplit(int boundary, bool on) {
        if (boundary >= 0 && boundary < kFrameBoundaries) split[boundary] = on;
    }

    // 0 without a back logo, else last - first + 1.
    int BackLogoFrameCount() const;
    // Clears the bitmap and draws picture first + (n mod count) of the back
    // logo into it.
    void DrawBackLogo(JBitmap& bitmap, int n, TBackLogoList* backLogos = nullptr) const;
    // Clamps first and last against a back logo of n pictures.
    void ClampBackLogoPictures(int pictureCount);

    uint8_t type = kFrameText;
    uint8_t mode = kFrameModeNew;
    // Boundary i split (the lines on both sides in different groups).
    std::array<bool, kFrameBoundaries> split;
    int16_t fixedOffset = 0;
    EMessage message;
    std::unique_ptr<EGraphicFrameItemList> items;
    std::unique_ptr<BFrameData> background;
    uint8_t logoPosition = 5;
    uint8_t logoSpeed = 3;
    uint32_t backColor = kKeyColor;
    uint16_t backLogo = kFrameNoBackLogo;
    uint16_t firstPicture = 0;
    uint16_t lastPicture = 0;
    // A disabled frame does not paint (set while a message is read).
    bool enabled = true;
    // Shown or hidden by the frame control; the record reader hides the
    // split and back-logo controls of animation and call frames.
    bool splitControlsVisible = true;
    bool backLogoControlsVisible = true;

private:
    void ClearTexts();

    int32_t width_ = 0;
    int32_t lines_ = 0;
};
