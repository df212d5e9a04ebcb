#pragma once
// The source of a text animation and the frames an effect makes from it.
//
// TextAnimate keeps either a coloured text or a logo picture. The text is
// held with colour escapes: "&&" is one "&"; "&" and nine digits set the
// colour of the characters that follow, as a palette index ("&%09d") or,
// in true colour, as blue, green and red of three digits each
// ("&%03d%03d%03d"). RenderText draws a part of the source into
// TextPicture: characters of the plain text in a system font, or vertical
// slices of the logo. Each effect (text_effects.h) overrides CreateFrames
// and fills Frames with FrameCount pictures of one size.
//
// Colours are 32-bit pixels 0xAARRGGBB. BackColor carries alpha 0, so that
// a cleared picture's pixels equal BackColor and every drawn text pixel
// (alpha 255) differs from it.
#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/bitmap.h"

namespace gm {

class TextAnimate {
public:
    TextAnimate();
    virtual ~TextAnimate();
    TextAnimate(const TextAnimate&) = delete;
    TextAnimate& operator=(const TextAnimate&) = delete;

    bool TextMode = true;
    QFont TextFont;
    int FrameCount = 10;
    int TextEndX = 0;
    uint32_t BackColor = 0;
    uint32_t TextColor = 0;
    std::vector<TBitmap32> Frames;
    TBitmap32 TextPicture;
    QString SourceText;
    std::vector<uint32_t> CharColors;
    TBitmap32 LogoPicture;

    // The palette that escapes index, as 32-bit colours (the program's
    // palette at construction); empty in true colour, where escapes carry
    // the colour itself.
    std::vector<uint32_t> Palette32;

    void SetText(const QString& escaped);
    void SetLogoBitmap(const TBitmap32& picture);
    void SetBackColor(uint32_t colour) { BackColor = colour & 0x00FFFFFFu; }
    // The text without escapes; in logo mode FrameCount characters "1".
    QString PlainText() const;
    // Draws characters (or logo slices) first .. first + count - 1,
    // counted from 1, into TextPicture.
    void RenderText(int first, int count);
    void FreeFrames() { Frames.clear(); }
    virtual void CreateFrames() = 0;

    // Height of one text line in pixels.
    int LineHeight() const;
    // Width of one character drawn in TextFont.
    int CharWidth(QChar c) const;
    // TextFont set to draw at LineHeight pixels without smoothing, so that
    // every text pixel takes exactly its character's colour.
    QFont DrawingFont() const;

    // One character to draw with its top left corner at x, y.
    struct TPlacedChar {
        int x = 0, y = 0;
        QChar character;
        uint32_t colour = 0;
    };
    // Fills picture with BackColor, draws the characters and makes the
    // background transparent.
    void DrawChars(TBitmap32& picture, const std::vector<TPlacedChar>& chars) const;
    // A new picture of the given size filled with BackColor.
    TBitmap32 ClearedPicture(int width, int height) const;

protected:
    // The whole text (or all slices) rendered; a copy of TextPicture.
    TBitmap32 RenderWhole();
    // Appends a frame.
    void AddFrame(TBitmap32&& frame) { Frames.push_back(std::move(frame)); }

private:
    void ParseText();
    void RenderTextChars(int first, int count);
    void RenderLogoSlices(int first, int count);
};

}  // namespace gm
