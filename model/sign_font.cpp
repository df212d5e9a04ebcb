/*
 * EFont renders one text cell at a time. SetCell loads a cell, then DrawCell, CellWidth or
 * CellHeight read it and leave their results in the members width, height and picture. Glyphs come
 * from font slots 1 to 10, loaded from the program folder at construction, or from the
 * external-font list; logo cells come from the message document's logo manager. Token and variable
 * cells are drawn as strings of ordinary glyph cells by DrawText, which saves and restores the
 * current cell. MakeSignFont builds one shared instance from ProgramData().
 */
#include "model/sign_font.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "base/file_util.h"
#include "base/stream.h"
#include "model/logo_manager.h"
#include "model/message_document.h"
#include "model/program_data.h"

namespace {

// The day names are padded to 9 characters and the month names to 10, and MakeTokenText trims the
// padding. They are indexed by DayOfWeek(now) - 1 and month - 1.
const char* const kDayNames[] = {" Sunday  ", " Monday  ", " Tuesday ", "Wednesday",
                                 "Thursday ", " Friday  ", "Saturday "};
const char* const kMonthNames[] = {" January  ", " February ", "  March   ", "  April   ",
                                   "   May    ", "   June   ", "   July   ", "  August  ",
                                   "September ", " October  ", " November ", " December "};
const char* const kDayShort[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kMonthShort[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr TColor kFlashMark = 0xC0C0C0;

// The clock is empty by default, and MakeTokenText then uses Now(). SetClock installs a
// replacement that every EFont shares.
std::function<TDateTime()>& Clock() {
    static std::function<TDateTime()> clock;
    return clock;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string Padded(int value) { return (value < 10 ? " " : "") + std::to_string(value); }

std::string ClockText(int hour, int minute) {
    return Padded(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute);
}

// Pen run of the degree circle by the character height.
int32_t DegreePenRun(int32_t height) {
    static const int32_t kRuns[] = {1, 1, 2, 2, 3, 3, 3, 4};
    // The table is indexed by height / 8 and clamped. Height 24 gives index 3 and a run of 2;
    // heights of 64 and more give 4; heights below 8 give 1.
    int32_t index = height / 8;
    if (index < 1) return 1;
    if (index > 8) return 4;
    return kRuns[index - 1];
}

// The source picture stretched to the target's size by nearest neighbour.
void Stretch(const TBitmap& source, TBitmap& target) {
    for (int32_t y = 0; y < target.Height(); ++y) {
        // Source coordinates come from integer scaling. When doubling, target row 5 reads source
        // row 5 * h / (2h) = 2.
        const int32_t sy = y * source.Height() / target.Height();
        for (int32_t x = 0; x < target.Width(); ++x)
            target.SetPixel(x, y, source.GetPixel(x * source.Width() / target.Width(), sy));
    }
}

// This owns the program's one EFont. SignFont hands out its raw pointer, so replacing the font
// leaves earlier pointers dangling.
std::unique_ptr<EFont>& SharedFont() {
    static std::unique_ptr<EFont> font;
    return font;
}

}  // namespace

// LoadFonts must run before the manager is made, because the manager is given BuiltInFontItem(1),
// which needs slot 1. An empty folder means "./".
EFont::EFont(const std::string& folder_, bool sevenRow_) : sevenRow(sevenRow_), folder(folder_) {
    LoadFonts();
    const std::string base = IncludeTrailingPathDelimiter(folder.empty() ? std::string("./") : folder);
    extFonts = std::make_unique<ExtFontManager>(base + "ExtFont/", BuiltInFontItem(1), base);
}

EFont::~EFont() = default;

void EFont::SetExtFontFolder(const std::string& extFontFolder) {
    const std::string base = IncludeTrailingPathDelimiter(folder.empty() ? std::string("./") : folder);
    extFonts = std::make_unique<ExtFontManager>(IncludeTrailingPathDelimiter(extFontFolder), BuiltInFontItem(1), base);
}

void EFont::SetClock(std::function<TDateTime()> clock) { Clock() = std::move(clock); }

// FindFileNoCase lets a file of any letter case match. When nothing is found, the exact path is
// read. Errors from reading or from ReadSignFont propagate, so a missing or cut font file stops
// construction. rowBytes ends up holding the row width of the last slot loaded.
void EFont::LoadSlot(int32_t slot, const std::string& fileName) {
    std::string path = IncludeTrailingPathDelimiter(folder.empty() ? std::string("./") : folder) + fileName;
    std::string found = FindFileNoCase(path);
    const std::string& file = found.empty() ? path : found;
    auto font = std::make_shared<const TPtnFont>(ReadSignFont(ReadWholeFile(file), ExtractFileName(file)));
    fontWidth[slot] = font->width;
    fontHeight[slot] = font->height;
    glyphSize[slot] = static_cast<int16_t>(font->GlyphSize());
    rowBytes = font->RowBytes();
    fontData[slot] = std::move(font);
}

void EFont::AliasSlot(int32_t slot, int32_t source) {
    fontData[slot] = fontData[source];
    fontWidth[slot] = fontWidth[source];
    fontHeight[slot] = fontHeight[source];
    glyphSize[slot] = glyphSize[source];
}

void EFont::LoadFonts() {
    if (sevenRow) LoadSevenRowFonts();
    else LoadStandardFonts();
    LoadDigitFont();
    LoadLargeFont();
}

void EFont::LoadStandardFonts() {
    LoadSlot(1, "FONT1.PTN");
    LoadSlot(2, "FONT2.PTN");
    LoadSlot(3, "FONT3.PTN");
    LoadSlot(4, "FONT4.PTN");
    LoadSlot(5, "FONT5.PTN");
    // Slots 6 to 8 share the font objects of slots 3 to 5. DrawCell doubles the height of font
    // numbers above 5 except 9 and 10, so these slots give the tall forms.
    AliasSlot(6, 3);
    AliasSlot(7, 4);
    AliasSlot(8, 5);
}

void EFont::LoadSevenRowFonts() {
    LoadSlot(1, "FONT1P7.PTN");
    LoadSlot(2, "FONT2P7.PTN");
    AliasSlot(3, 1);
    AliasSlot(4, 2);
    AliasSlot(5, 2);
    AliasSlot(6, 1);
    AliasSlot(7, 2);
    AliasSlot(8, 2);
}

void EFont::LoadDigitFont() { LoadSlot(9, "FONT9P7.PTN"); }
void EFont::LoadLargeFont() { LoadSlot(10, "FONT64.PTN"); }

// codeWord packs code, colour, font and operand starting from the low byte. For example,
// 0x02051241 gives code 0x41, colour 0x12, font 0x05 and operand 0x02. The unnamed int parameter
// is ignored. The shadow pair keeps shadowColour high and shadowLow low.
void EFont::SetCell(uint32_t codeWord, uint8_t flags, TColor background, TColor foreground, uint8_t extFont,
                    int32_t, uint32_t shadowLow, TColor shadowColour) {
    cell = ETextCell();
    cell.code = static_cast<uint8_t>(codeWord & 0xFF);
    cell.color = static_cast<uint8_t>((codeWord >> 8) & 0xFF);
    cell.font = static_cast<uint8_t>((codeWord >> 16) & 0xFF);
    cell.operand = static_cast<uint8_t>(codeWord >> 24);
    cell.flags = flags;
    cell.charColors = MakeColorPair(foreground, background);
    cell.extFont = extFont;
    cell.shadowColors = (static_cast<uint64_t>(shadowColour) << 32) | shadowLow;
}

void EFont::SetCell(const ETextCell& c) {
    const uint32_t word = c.code | (uint32_t(c.color) << 8) | (uint32_t(c.font) << 16) | (uint32_t(c.operand) << 24);
    SetCell(word, c.flags, static_cast<TColor>(c.charColors & 0xFFFFFFFFu), static_cast<TColor>(c.charColors >> 32),
            c.extFont, 0, static_cast<uint32_t>(c.shadowColors & 0xFFFFFFFFu),
            static_cast<TColor>(c.shadowColors >> 32));
}

ETextCell EFont::Cell() const { return cell; }

// The font number is the low nibble of the font byte, so 0x27 gives 7. Zero or a value above
// kFontSlots falls back to slot 1.
int32_t EFont::FontNumber() const {
    int32_t n = cell.font & 0x0F;
    return n == 0 || n > kFontSlots ? 1 : n;
}

const TPtnFont* EFont::SlotFont(int32_t slot) const {
    return slot >= 1 && slot <= kFontSlots ? fontData[slot].get() : nullptr;
}

ExtFontItem EFont::BuiltInFontItem(int32_t slot) const {
    if (slot < 1 || slot > kFontSlots) slot = 1;
    return ExtFontItem::FromFont("", fontData[slot]);
}

// A missing external font falls back to slot 1. When the code has no slot (below 31 or past
// LastCode), g.data stays null but width and height are still the font's, so DrawCell paints a box
// of plain paper.
EFont::Glyph EFont::CellGlyph() const {
    Glyph g;
    const TPtnFont* font = nullptr;
    if (cell.extFont != 0) {
        // The list (or, for item 0, this object) keeps the font alive.
        font = extFonts->GetFont(cell.extFont).font.get();
        if (!font) font = fontData[1].get();
    } else {
        font = fontData[FontNumber()].get();
    }
    if (font) {
        g.data = font->Glyph(cell.code);
        g.rowBytes = font->RowBytes();
        g.width = font->width;
        g.height = font->height;
    }
    return g;
}

// The result points either at the member picture, which is valid until the next draw, or at the
// logo manager's picture. width and height are always set.
const TBitmap* EFont::DrawCell() {
    const uint8_t code = cell.code;
    // For a logo cell, color selects the logo file and font selects its entry. The entry's stored
    // size takes precedence over the size of the picture.
    if (code == kCellLogo) {
        ELogoManager& logos = MessageDocument().logos;
        const TBitmap* pic = logos.GetPicture(cell.color, cell.font);
        ELogoFile* file = logos.File(cell.color);
        if (file && cell.font < kPictureTableSize) {
            width = file->entries[cell.font].width;
            height = file->entries[cell.font].height;
        } else {
            width = pic ? pic->Width() : 0;
            height = pic ? pic->Height() : 0;
        }
        return pic;
    }
    if (code == kCellSpace) {
        width = cell.operand;
        height = CellGlyph().height;
        return nullptr;
    }
    if (code == kCellCall || code == kCellAnimation) {
        width = height = 0;
        return nullptr;
    }

    const Glyph g = CellGlyph();
    paper = static_cast<TColor>(cell.charColors & 0xFFFFFFFFu);
    ink = static_cast<TColor>(cell.charColors >> 32);
    const TColor shadowColour = static_cast<TColor>(cell.shadowColors >> 32);
    bool keyInk = false;
    // With shadow or outline set, a transparent ink is swapped for 0x020202 when shadowColour is
    // 1, and for 0x010101 otherwise. keyInk then makes takeShaded turn pixels of that ink back
    // into kKeyColor after shading.
    if ((cell.flags & (kFlagShadow | kFlagOutline)) && ink == kKeyColor) {
        ink = shadowColour == 1 ? 0x020202 : 0x010101;
        keyInk = true;
    }

    // DrawText saves and restores cell around the glyph draws. Only after a token is drawn does a
    // pending TokenFontSwapped move CurrentFontNumber to 9 and clear the flag.
    if (code == kCellToken || code == kCellVariable) {
        TBitmap target;
        if (code == kCellToken) DrawToken(target, cell.TokenNumber());
        else DrawVariable(target, cell.operand);
        picture = target;
        width = picture.Width();
        height = picture.Height();
        if (code == kCellToken && ProgramData().TokenFontSwapped) {
            ProgramData().CurrentFontNumber = 9;
            ProgramData().TokenFontSwapped = false;
        }
        return &picture;
    }

    picture.SetSize(g.width, g.height);
    // A colour byte from 0xD0 to 0xDF gives ink 0 on a checkerboard paper that follows the parity
    // of x + y: pixel (0,0) gets colour A and pixel (1,0) gets colour B.
    const bool multiColour = (cell.color >> 4) == 13;
    const bool rainbow = (cell.flags & kFlagRainbow) != 0;
    for (int32_t y = 0; y < g.height; ++y) {
        TColor rowInk = rainbow ? GradientColour(y + 1, g.height) : ink;
        if (multiColour) rowInk = 0;
        for (int32_t x = 0; x < g.width; ++x) {
            TColor rowPaper = multiColour ? (((x % 2) + y) % 2 ? kMultiColourPaperB : kMultiColourPaperA) : paper;
            const bool lit = g.data && GlyphBit(g.data, g.rowBytes, x, y);
            picture.SetPixel(x, y, lit ? rowInk : rowPaper);
        }
    }
    rowBytes = g.rowBytes;

    const int32_t n = cell.font & 0x0F;
    // The double height follows the font number, and the double width follows bold. Flash marks
    // are applied after stretching, so they fall on every third stretched column.
    const bool doubleHeight = n > 5 && n != 9 && n != 10;
    const bool doubleWidth = (cell.flags & kFlagBold) != 0;
    if (doubleHeight || doubleWidth) {
        TBitmap stretched(picture.Width() * (doubleWidth ? 2 : 1), picture.Height() * (doubleHeight ? 2 : 1));
        Stretch(picture, stretched);
        picture = stretched;
    }
    if (cell.flags & kFlagFlash) {
        for (int32_t x = 0; x < picture.Width(); x += 3)
            for (int32_t y = 0; y < picture.Height(); ++y) picture.SetPixel(x, y, kFlashMark);
    }
    auto takeShaded = [&](const TBitmap& shaded) {
        picture = shaded;
        if (!keyInk) return;
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x)
                if (picture.GetPixel(x, y) == ink) picture.SetPixel(x, y, kKeyColor);
    };
    if (cell.flags & kFlagShadow) takeShaded(*MakeShadowGraphic(picture, paper, shadowColour));
    if (cell.flags & kFlagOutline) takeShaded(*MakeOutlineGraphic(picture, paper, shadowColour));
    // For a row height of 7, every row shifts down by one and the top row is cleared to 0; the
    // bottom row is lost. Copying from the bottom up means each copy reads a row that has not yet
    // been overwritten.
    if (ProgramData().RowHeight == 7 && picture.Height() > 0) {
        for (int32_t y = picture.Height() - 1; y > 0; --y)
            std::copy(picture.ScanLine(y - 1), picture.ScanLine(y - 1) + picture.Width(), picture.ScanLine(y));
        picture.FillRect(TRect{0, 0, picture.Width(), 1}, 0);
    }
    width = picture.Width();
    height = picture.Height();
    return &picture;
}

// This computes the size without drawing anything. Outline adds 2 and shadow adds 1 before bold
// doubles the width, so a 6-wide glyph with outline and bold is 16 wide. Tokens multiply by the
// trimmed token text length, which reads the clock, and variables multiply by 5. A space sets
// width to its operand but returns 0. A logo takes its size only from its table entry.
int32_t EFont::CellWidth() {
    const uint8_t code = cell.code;
    if (code == kCellLogo) {
        ELogoFile* file = MessageDocument().logos.File(cell.color);
        if (file && cell.font < kPictureTableSize) {
            width = file->entries[cell.font].width;
            height = file->entries[cell.font].height;
        } else {
            width = height = 0;
        }
        return width;
    }
    if (code == kCellSpace) {
        width = cell.operand;
        height = CellGlyph().height;
        return 0;
    }
    if (code == kCellCall || code == kCellAnimation) {
        width = height = 0;
        return 0;
    }
    const Glyph g = CellGlyph();
    int32_t w = g.width;
    int32_t h = g.height;
    if (cell.flags & kFlagOutline) w += 2;
    if (cell.flags & kFlagShadow) w += 1;
    if (cell.flags & kFlagBold) {
        w *= 2;
        const int32_t n = cell.font & 0x0F;
        if (n > 5 && n != 9) h *= 2;
    }
    if (code == kCellToken) w *= static_cast<int32_t>(MakeTokenText(cell.TokenNumber()).size());
    else if (code == kCellVariable) w *= 5;
    width = w;
    height = h;
    return w;
}

int32_t EFont::CellHeight() {
    CellWidth();
    return height;
}

// Token numbers 0 to 11 are known and any other gives an empty text. The result is kept in
// tokenText, and the returned reference is valid until the next call.
const std::string& EFont::MakeTokenText(int32_t token) {
    const TDateTime now = Clock() ? Clock()() : Now();
    const DateParts date = DecodeDate(now);
    const TimeParts time = DecodeTime(now);
    const int dow = DayOfWeek(now);
    std::string text;
    switch (token) {
        case 0: text = kDayNames[(dow - 1) % 7]; break;
        case 1: text = Padded(date.day); break;
        case 2: text = kMonthNames[(date.month - 1) % 12]; break;
        case 3: text = Padded(date.month); break;
        case 4: {
            std::string year = std::to_string(date.year);
            // For a four-digit year, substr(2, 2) takes the third and fourth digits. Shorter years
            // keep their last two digits, or the whole string.
            text = year.size() >= 4 ? year.substr(2, 2) : year.substr(year.size() > 2 ? year.size() - 2 : 0);
            break;
        }
        case 5: {
            // The hour is converted to 12-hour form: 0 becomes 12, 13 becomes 1 and 12 stays 12.
            // So 13:07 gives " 1:07", which is trimmed to "1:07".
            int hour = time.hour > 12 ? time.hour - 12 : time.hour;
            if (hour == 0) hour = 12;
            text = ClockText(hour, time.minute);
            break;
        }
        case 6: text = ClockText(time.hour, time.minute); break;
        case 7: text = std::string(" 77") + static_cast<char>(kDegreeChar) + "F"; break;
        case 8: text = std::string(" 25") + static_cast<char>(kDegreeChar) + "C"; break;
        case 9: text = time.hour < 12 ? "am" : "pm"; break;
        case 10: text = kDayShort[(dow - 1) % 7]; break;
        case 11: text = kMonthShort[(date.month - 1) % 12]; break;
        default: break;
    }
    tokenText = Trim(text);
    return tokenText;
}

// The pitch is the width of a space drawn in the current cell's font, and every character is
// placed at i * pitch. The target is first filled with the saved cell's paper colour.
void EFont::DrawText(TBitmap& target, const std::string& text, bool degree) {
    const ETextCell saved = cell;
    cell.code = ' ';
    DrawCell();
    const int32_t pitch = width;
    const int32_t h = height;
    target.SetSize(static_cast<int32_t>(text.size()) * pitch, h);
    target.Fill(static_cast<TColor>(saved.charColors & 0xFFFFFFFFu));
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        const int32_t x = static_cast<int32_t>(i) * pitch;
        const bool isDegree = degree && c == kDegreeChar;
        cell.code = isDegree ? ' ' : c;
        if (const TBitmap* pic = DrawCell()) target.Draw(x, 0, *pic);
        if (isDegree) {
            const int32_t run = DegreePenRun(h);
            // The circle box is d wide: 7 for height 16, otherwise h / 3, shrunk to fit pitch -
            // run. For h = 8 and pitch 6 this gives d = 2, x0 = x + 2 and, after the small-font
            // widening, the box (x+2, 0)-(x+6, 4), which has radius 1.
            int32_t d = h == 16 ? 7 : h / 3;
            if (pitch < d + run) d = pitch - run;
            const int32_t x0 = x + (pitch - d) / 2 + (h == 16 ? 2 : 0);
            int32_t x1 = x0 + d;
            int32_t y1 = d;
            if (h <= 8) {
                x1 += 2;
                y1 += 2;
            }
            DrawCircleInBox(target, x0, 0, x1, y1, ink, run);
        }
    }
    cell = saved;
    width = target.Width();
    height = target.Height();
}

void EFont::DrawToken(TBitmap& target, int32_t token) {
    MakeTokenText(token);
    DrawText(target, tokenText, true);
}

// Variable 7 gives "VAR07". Numbers 0 to 99 give 5 characters, which is the factor CellWidth uses.
void EFont::DrawVariable(TBitmap& target, int32_t variable) {
    char text[16];
    std::snprintf(text, sizeof text, "VAR%02d", variable);
    DrawText(target, text, false);
}

// The circle is centred in the box with radius half the box width minus 1. The box height only
// sets the centre row.
void DrawCircleInBox(TBitmap& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TColor colour, int32_t run) {
    const int32_t cx = x0 + (x1 - x0) / 2;
    const int32_t cy = y0 + (y1 - y0) / 2;
    DrawThickCircle(canvas, cx, cy, (x1 - x0) / 2 - 1, colour, run);
}

void DrawThickCircle(TBitmap& canvas, int32_t cx, int32_t cy, int32_t r, TColor colour, int32_t run) {
    int32_t x = 0;
    int32_t y = r;
    // This is the midpoint circle: east and southEast hold the increments 2x + 3 and 2(x - y) + 5,
    // and they are updated on each step. For r = 1, one pass plots the four points at distance 1
    // and then stops.
    int32_t decision = 1 - r;
    int32_t east = 3;
    int32_t southEast = 5 - 2 * r;
    while (x <= y) {
        // The eight mirror images, each drawn once where they coincide.
        std::set<std::pair<int32_t, int32_t>> points = {
            {cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
            {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
        for (const auto& [px, py] : points)
            for (int32_t k = 0; k < run; ++k) canvas.SetPixel(px + k, py, colour);
        if (decision < 0) {
            decision += east;
            southEast += 2;
        } else {
            decision += southEast;
            southEast += 4;
            --y;
        }
        east += 2;
        ++x;
    }
}

EFont* SignFont() { return SharedFont().get(); }

// The old font is destroyed before the new one is loaded, so if a load throws, SharedFont stays
// empty. Seven-row fonts are used when SevenRowSign is set or RowHeight is 7.
void MakeSignFont() {
    const TProgramData& data = ProgramData();
    SharedFont().reset();
    SharedFont() = std::make_unique<EFont>(data.ProgramFolder, data.SevenRowSign || data.RowHeight == 7);
}

void SetSignFont(std::unique_ptr<EFont> font) { SharedFont() = std::move(font); }
