#pragma once
// EFont: turns one text cell into the small picture of sign pixels that the
// sign will light -- a character of a built-in or an external pattern font,
// a picture of the logo table, a date/time/temperature token or a global
// variable -- with the cell's colours and styles, and tells how much room a
// cell takes in a line. The program keeps one (SignFont()), made again when
// the sign geometry or the colour mode changes.
//
// Use from paint code: SetCell(cell), then DrawCell() (a picture to copy,
// null for cells that draw nothing) or CellWidth()/CellHeight().
//
// Built-in slots 1 to 10 by the sign's row height:
//   slot   8-row sign    7-row sign    drawn height
//   1      FONT1.PTN     FONT1P7.PTN   single
//   2      FONT2.PTN     FONT2P7.PTN   single
//   3      FONT3.PTN     FONT1P7.PTN   single
//   4      FONT4.PTN     FONT2P7.PTN   single
//   5      FONT5.PTN     FONT2P7.PTN   single
//   6-8    as 3-5                      double
//   9      FONT9P7.PTN (digits)        single
//   10     FONT64.PTN                  single
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "model/bitmap.h"
#include "model/ext_fonts.h"
#include "model/jbitmap.h"
#include "model/ptn_font.h"
#include "model/text_grid.h"

constexpr int32_t kFontSlots = 10;
// The character that token texts use for the degree sign.
constexpr uint8_t kDegreeChar = 137;
// The two paper colours of a cell whose colour index has the high nibble 13
// (a multicolour cell), laid as a checkerboard.
constexpr TColor kMultiColourPaperA = 0x0000FF;
constexpr TColor kMultiColourPaperB = 0x00FF00;

class EFont {
public:
    // Loads the built-in fonts of the folder (EFOpenError for a missing
    // file, EReadError for a damaged one) and makes the external-font list
    // on folder + "ExtFont/" with font 1 as its default item.
    EFont(const std::string& folder, bool sevenRow);
    ~EFont();
    EFont(const EFont&) = delete;
    EFont& operator=(const EFont&) = delete;

    void LoadFonts();
    void LoadStandardFonts();
    void LoadSevenRowFonts();
    void LoadDigitFont();
    void LoadLargeFont();

    // Attributes of the next cell: code word (bytes 0-3: code, colour
    // index, font/token nibbles, operand), flags, background, foreground,
    // external-font index, 0, the low and the high half of the shadow
    // colours.
    void SetCell(uint32_t codeWord, uint8_t flags, TColor background, TColor foreground, uint8_t extFont,
                 int32_t unused, uint32_t shadowLow, TColor shadowColour);
    void SetCell(const ETextCell& cell);
    // The stored cell as a text cell (the fields SetCell keeps).
    ETextCell Cell() const;

    // Draws the stored cell: the shared picture, a logo's picture, or null
    // for a space, call or animation cell (and an empty logo slot).
    // Afterwards Width() and Height() hold the drawn size.
    const TBitmap* DrawCell();
    // Room the cell takes in a line, without drawing; sets Width()/Height().
    int32_t CellWidth();
    int32_t CellHeight();

    // The token's text at this moment (see SetClock), trimmed of blanks.
    const std::string& MakeTokenText(int32_t token);
    void DrawToken(TBitmap& target, int32_t token);
    void DrawVariable(TBitmap& target, int32_t variable);

    static bool GlyphBit(const uint8_t* glyph, int32_t rowBytes, int32_t x, int32_t y) {
        return PtnGlyphBit(glyph, rowBytes, x, y);
    }
    // Built-in slot 1..10 as an external-font item (no name).
    ExtFontItem BuiltInFontItem(int32_t slot) const;
    // The loaded font of a slot, null outside 1..10.
    const TPtnFont* SlotFont(int32_t slot) const;

    ExtFontManager& ExtFonts() { return *extFonts; }
    // Makes the external-font list anew, empty, on another folder (a
    // missing font is still replaced by FONT1.PTN of this font's folder).
    void SetExtFontFolder(const std::string& extFontFolder);
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    bool SevenRow() const { return sevenRow; }
    const std::string& Folder() const { return folder; }
    const std::string& TokenText() const { return tokenText; }

    // The clock of the token texts (the PC's local time by default; tests
    // set a fixed one). An empty function restores the default.
    static void SetClock(std::function<TDateTime()> clock);

private:
    struct Glyph {
        const uint8_t* data = nullptr;  // null: the code has no glyph, drawn blank
        int32_t width = 0;
        int32_t height = 0;
        int32_t rowBytes = 0;
    };
    // The glyph of the stored cell's code in its font.
    Glyph CellGlyph() const;
    // The slot a cell's font nibble draws from: 1 for 0 and 11 to 15.
    int32_t FontNumber() const;
    void LoadSlot(int32_t slot, const std::string& fileName);
    void AliasSlot(int32_t slot, int32_t source);
    // Draws the characters of a text at the pitch of the styled space.
    void DrawText(TBitmap& target, const std::string& text, bool degree);

    bool sevenRow = false;
    std::unique_ptr<ExtFontManager> extFonts;
    std::string folder;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::array<int16_t, kFontSlots + 1> fontWidth{};
    std::array<int16_t, kFontSlots + 1> fontHeight{};
    std::array<int16_t, kFontSlots + 1> glyphSize{};
    ETextCell cell;
    TBitmap picture;
    JBitmap work;
    TColor paper = 0;
    TColor ink = 0xFF;
    std::array<std::shared_ptr<const TPtnFont>, kFontSlots + 1> fontData;
    std::string tokenText;
};

// The circle of the degree sign: centre and radius from the box, drawn with
// runs of `run` pixels going right from each point.
void DrawCircleInBox(TBitmap& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TColor colour, int32_t run);
void DrawThickCircle(TBitmap& canvas, int32_t cx, int32_t cy, int32_t r, TColor colour, int32_t run);

// The program's one font, null until made. MakeSignFont replaces it for the
// current program folder and row height.
EFont* SignFont();
void MakeSignFont();
void SetSignFont(std::unique_ptr<EFont> font);
