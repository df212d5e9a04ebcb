#pragma once
// Free graphic items of a graphic frame (frame type 240): blocks of text in
// a system font (GTextItem) and pictures of sign image files (GLogoItem),
// each in a rectangle of sign pixels, and the item list with its stream.
//
// Item stream (little-endian):
//   uint16 count; per item: uint8 kind (0 text, 1 picture), int16 x,
//   int16 y, uint16 width, uint16 height, then
//     text:    uint16 n = characters + 1, the text and one alignment
//              character (31 left, 29 centre, 30 right), uint32 back
//              colour, uint16 + font name, uint16 size, uint32 colour,
//              uint8 style (1 bold, 2 italic, 4 underline, 8 strike-out);
//     picture: uint16 + file name, uint8 picture index;
//   then uint32 render size = SignWidth x SignLines x RowHeight and the
//   frame drawn at one byte per pixel (0 black, 1 red, 2 green, 3 amber).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "model/bitmap.h"
#include "model/jbitmap.h"

enum : uint8_t { kItemText = 0, kItemLogo = 1 };

// Font style bits of the stream.
enum : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class EGraphicFrameItem {
public:
    EGraphicFrameItem();
    virtual ~EGraphicFrameItem() = default;
    // The common part: kind, x, y, width, height.
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream) const;
    virtual void SetWidth(uint16_t w) { width = w; }
    virtual void SetHeight(uint16_t h) { height = h; }

    uint8_t kind = kItemText;
    int16_t x = 0, y = 0;
    uint16_t width = 16, height = 16;
    // Geometry kept by the editor's full-frame and half-frame commands.
    int16_t savedX = 0, savedY = 0;
    uint16_t savedWidth = 16, savedHeight = 16;
    uint8_t originalGeometry = 1;
    // What the item shows, drawn stretched into its rectangle, blending.
    TBitmap32 picture;
    // The picture is the reader's placeholder (its file or picture was not
    // found): shown on the PC, never drawn into the sign's render.
    bool placeholder = false;
};

class GTextItem : public EGraphicFrameItem {
public:
    // "TEXT1", black back, font colour 0x3800FF, left aligned, rendered at
    // once with the width and height of the picture.
    GTextItem();
    // Raises EReadError "Not a GTextItem in LoadFromStream" for another
    // kind; renders the picture, keeping the stored width and height.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    void SetWidth(uint16_t w) override { width = w; }
    void SetHeight(uint16_t h) override { height = h; }

    // The longest side and the most pixels of a text item's picture and of
    // a line's picture: text beyond them is cut off (a stored font size or
    // text can ask for pictures of many gigabytes).
    static constexpr int32_t kMaxPictureSide = 2048;
    static constexpr int32_t kMaxPictureArea = 1 << 20;

    // Renders the text into the picture: lines split at CR (LF after it
    // dropped), each line in two colours without antialiasing, aligned in
    // the widest line's width; black pixels become transparent. Lines
    // beyond kMaxPictureSide rows or kMaxPictureArea pixels are not drawn.
    void UpdateBitmap();
    // One line of text as its own picture (8 x 8 for an empty line), at
    // most kMaxPictureSide wide and high and kMaxPictureArea pixels.
    void RenderLine(const std::string& line, JBitmap& out) const;
    // The lines UpdateBitmap draws.
    static std::vector<std::string> SplitLines(const std::string& text);

    uint8_t FontStyle() const;
    void SetFontStyle(uint8_t style);

    std::string text = "TEXT1";
    TColor backColour = 0x000000;
    uint8_t alignment = 0;  // 0 left, 1 centre, 2 right
    TJFont font;
    int32_t charset = 1;
};

class GLogoItem : public EGraphicFrameItem {
public:
    // Empty: no name, picture index 0 (for the stream reader).
    GLogoItem();
    // Loads the picture and takes its size.
    GLogoItem(const std::string& fileName, uint8_t pictureIndex);
    // Raises EReadError "Not a GLogoItem in GLogoItem::LoadFromStream()"
    // for another kind; the stored width and height stay.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;

    // Decodes the picture of a 2- or 4-plane file (the reader's placeholder
    // for a missing file or picture); black pixels become transparent.
    // Raises Exception "NULL filename in GLogoItem::PrepareBitmap()" for an
    // empty name.
    void PrepareBitmap();

    std::string fileName;
    uint8_t pictureIndex = 0;
};

// While one lives, logo items read each picture file once and decode
// each of its pictures once (one load of a message, where many items show
// the same few pictures). Nested ones share the outermost one's files,
// which are let go when it ends.
class TLogoFileReuse {
public:
    TLogoFileReuse();
    ~TLogoFileReuse();
    TLogoFileReuse(const TLogoFileReuse&) = delete;
    TLogoFileReuse& operator=(const TLogoFileReuse&) = delete;

private:
    bool outermost_;
};

class EGraphicFrameItemList {
public:
    void Add(std::unique_ptr<EGraphicFrameItem> item) { items_.push_back(std::move(item)); }
    void Delete(int index);
    void Remove(const EGraphicFrameItem* item);
    void Swap(int a, int b);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    EGraphicFrameItem* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

    // The count, the items, then the render of the whole sign.
    void SaveToStream(TStream& stream) const;
    // Clears the list and reads the items, then the render. A picture item
    // whose picture is not found takes its look from the render's pixels in
    // its rectangle: the look the file held, never the placeholder. A kind
    // other than 0 and 1, or a render size past the end, raises EReadError.
    void LoadFromStream(TStream& stream);

private:
    std::vector<std::unique_ptr<EGraphicFrameItem>> items_;
};

// Clears the picture to black and draws every item stretched into its
// rectangle in list order, blending by alpha (clipped at the edges).
// Placeholders are left out when `placeholders` is false (the sign's render).
void DrawGraphicItems(TBitmap32& picture, const EGraphicFrameItemList& list, bool placeholders = true);

// One byte per pixel, rows from the top: the index of the pixel's colour
// among the sign's display colours black, red, green and amber (0 for any
// other colour) on signs of colour mode 4 or below; all 0 otherwise.
std::vector<uint8_t> ReduceToSignColors(const TBitmap32& picture);
// Whether a sign of the colour mode shows graphic frames: only signs of up
// to four colours (modes 2 and 4) get the frame's picture in the file.
[[nodiscard]] bool GraphicFramesShowOn(uint8_t colourMode);
