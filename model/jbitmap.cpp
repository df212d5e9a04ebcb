/*
 * Wraps a 32-bit picture with key-colour transparency and Qt text drawing, plus helpers that
 * shade, reduce colours and convert to and from 8-bit device-independent bitmaps. Drawing from a
 * JBitmap first runs ApplyKeyColour, which rewrites its own alpha by keyMode, so a source picture
 * changes as it is drawn. MakeQFont turns the font's Height or point Size into a pixel size. Text
 * calls do nothing, or return 0, when no Qt GUI application exists. The 8-bit helpers map colours
 * to and from the 256-entry system palette.
 */
#include "model/jbitmap.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/palettes.h"

namespace {

QFont MakeQFont(const TJFont& f) {
    QFont q(QString::fromStdString(f.Name));
    // Height wins when it is nonzero, and its sign is ignored. Otherwise points become pixels at
    // 96 per inch, rounded: 12 points give (1152 + 36) / 72 = 16 pixels.
    const int px = f.Height != 0 ? std::abs(f.Height) : std::max(1, (f.Size * 96 + 36) / 72);
    q.setPixelSize(std::max(1, px));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.StrikeOut);
    // With antialiasing off, glyph pixels carry only the pen colour, with no blended edge shades.
    q.setStyleStrategy(QFont::NoAntialias);
    return q;
}

bool HaveGuiApp() { return QGuiApplication::instance() != nullptr; }

// The shade and face copies of a shadow or outline picture (see
// MakeShadowBitmap).
void MakeShadeAndFace(const JBitmap& picture, TColor background, TColor shadow, JBitmap& face, JBitmap& shade) {
    // Pixels equal to the background in colour, whatever their alpha, become the key in both
    // copies. Every other pixel keeps its colour in the face and takes the shadow colour in the
    // shade.
    const uint32_t c = Color32(background) & 0x00FFFFFFu;
    const uint32_t s = Color32(shadow);
    face.Assign(picture);
    shade.Assign(picture);
    // Both copies use transparent keying, so their key pixels vanish when drawn below.
    face.keyMode = shade.keyMode = kmTransparent;
    const size_t n = static_cast<size_t>(picture.Width()) * picture.Height();
    uint32_t* f = face.Bitmap32().Bits();
    uint32_t* h = shade.Bitmap32().Bits();
    for (size_t i = 0; i < n; ++i) {
        if ((f[i] & 0x00FFFFFFu) == c) {
            f[i] = kKeyPixel;
            h[i] = kKeyPixel;
        } else {
            h[i] = s;
        }
    }
}

std::unique_ptr<JBitmap> MakeShaded(const JBitmap& picture, TColor background, TColor shadow, bool outline) {
    JBitmap face, shade;
    MakeShadeAndFace(picture, background, shadow, face, shade);
    auto result = std::make_unique<JBitmap>();
    // The shadow adds one column and the outline adds two; the height stays the same.
    result->SetSize(picture.Width() + (outline ? 2 : 1), picture.Height());
    result->Fill(background);
    // The outline shade is drawn one pixel off in each of four directions, and the shadow once,
    // down and to the right. The face is drawn last so it covers them.
    if (outline) {
        shade.DrawTo(*result, 1, 0);
        shade.DrawTo(*result, -1, 0);
        shade.DrawTo(*result, 0, 1);
        shade.DrawTo(*result, 0, -1);
    } else {
        shade.DrawTo(*result, 1, 1);
    }
    face.DrawTo(*result, 0, 0);
    return result;
}

std::unique_ptr<TBitmap> ShadedGraphic(const TBitmap& picture, TColor background, TColor shadow, bool outline) {
    JBitmap source;
    source.AssignGraphic(picture);
    auto shaded = MakeShaded(source, background, shadow, outline);
    auto result = std::make_unique<TBitmap>();
    shaded->AssignTo(*result);
    return result;
}

void ReduceThrough(TBitmap& picture, void (JBitmap::*op)()) {
    // An opaque copy goes in, the member operation runs, and the result is written back into the
    // same picture.
    JBitmap j;
    j.AssignGraphic(picture);
    (j.*op)();
    j.AssignTo(picture);
}

uint8_t NearestIndex(TColor c) {
    const TPalette& pal = SystemPalette256();
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    int best = 0;
    // Compares squared RGB distance over all 256 entries. The first nearest entry wins, and an
    // exact match stops the search.
    int bestDist = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = r - int(pal[i] & 0xFF), dg = g - int((pal[i] >> 8) & 0xFF), db = b - int((pal[i] >> 16) & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
            if (d == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

// ------------------------------------------------------------------ JBitmap

JBitmap::JBitmap() {
    // Draws blended at full master alpha until DrawToAlpha changes it.
    bitmap32.DrawMode = dmBlend;
    bitmap32.MasterAlpha = 255;
}

// Delegates to the default constructor first, so the copy gets the default draw mode and alpha,
// which Assign then preserves.
JBitmap::JBitmap(const JBitmap& other) : JBitmap() { Assign(other); }

JBitmap& JBitmap::operator=(const JBitmap& other) {
    if (this != &other) Assign(other);
    return *this;
}

void JBitmap::SetSize(int32_t w, int32_t h) {
    if (w == Width() && h == Height()) return;
    // A dimension of zero or below keeps the current one: SetSize(0, 10) on a 20 x 5 picture gives
    // 20 x 10.
    if (w <= 0) w = Width();
    if (h <= 0) h = Height();
    if (w == Width() && h == Height()) return;
    bitmap32.SetSize(w, h);
}

void JBitmap::ApplyKeyColour() {
    uint32_t* p = bitmap32.Bits();
    const size_t n = static_cast<size_t>(Width()) * Height();
    // Transparent keying leaves key pixels at alpha 0 with their colour and makes all other pixels
    // opaque. Black keying turns key pixels opaque black. Any other mode leaves the pixels as they
    // are.
    if (keyMode == kmTransparent) {
        for (size_t i = 0; i < n; ++i)
            p[i] = (p[i] & 0x00FFFFFFu) == kKeyPixel ? (p[i] & 0x00FFFFFFu) : (p[i] | 0xFF000000u);
    } else if (keyMode == kmBlack) {
        for (size_t i = 0; i < n; ++i)
            p[i] = (p[i] & 0x00FFFFFFu) == kKeyPixel ? 0xFF000000u : (p[i] | 0xFF000000u);
    }
}

void JBitmap::DrawTo(JBitmap& target, int32_t x, int32_t y) {
    // Keying rewrites this picture's own alpha before it is drawn.
    ApplyKeyColour();
    bitmap32.DrawTo(target.bitmap32, x, y);
}

void JBitmap::DrawToAlpha(JBitmap& target, int32_t x, int32_t y, uint8_t alpha) {
    // The alpha stays set after the call and survives Assign, so later DrawTo calls also blend at
    // it.
    bitmap32.MasterAlpha = alpha;
    DrawTo(target, x, y);
}

void JBitmap::CopyRectTo(JBitmap& target, TRect dst, TRect src) {
    ApplyKeyColour();
    // Keying has already been applied even when this returns. Rectangles that start past the far
    // edge of either picture draw nothing; the others are clipped to both pictures.
    if (src.Top > Height() || src.Left > Width() || dst.Left > target.Width() || dst.Top > target.Height()) return;
    auto clip = [](TRect& r, int32_t w, int32_t h) {
        r.Left = std::max(r.Left, 0);
        r.Top = std::max(r.Top, 0);
        r.Right = std::min(r.Right, w);
        r.Bottom = std::min(r.Bottom, h);
    };
    clip(src, Width(), Height());
    clip(dst, target.Width(), target.Height());
    bitmap32.DrawTo(target.bitmap32, dst, src);
}

void JBitmap::Fill(TColor c) { bitmap32.Clear(Color32(c)); }

void JBitmap::FillRect(const TRect& r, TColor c) { bitmap32.FillRect(r, Color32(c)); }

void JBitmap::SetPixel(int32_t x, int32_t y, TColor c) {
    if (bitmap32.Contains(x, y)) bitmap32.SetPixel(x, y, Color32(c));
}

TColor JBitmap::GetPixel(int32_t x, int32_t y) const {
    // A point outside the picture reads as 0, just as SetPixel ignores one.
    return bitmap32.Contains(x, y) ? WinColor(bitmap32.Pixel(x, y)) : 0;
}

void JBitmap::RenderText(int32_t x, int32_t y, const std::string& text) {
    if (!HaveGuiApp() || bitmap32.Empty()) return;
    QImage image = bitmap32.Image();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const QFont qf = MakeQFont(font);
    painter.setFont(qf);
    painter.setPen(QColor::fromRgba(Color32(font.Color)));
    const QFontMetrics metrics(qf);
    // y is the top of the line: the baseline goes at y plus the font's ascent.
    painter.drawText(x, y + metrics.ascent(), QString::fromStdString(text));
}

int32_t JBitmap::TextWidth(const std::string& text) const {
    if (!HaveGuiApp()) return 0;
    return QFontMetrics(MakeQFont(font)).horizontalAdvance(QString::fromStdString(text));
}

int32_t JBitmap::TextHeight(const std::string&) const {
    if (!HaveGuiApp()) return 0;
    // The text is ignored: the result is the height of one line of the font.
    return QFontMetrics(MakeQFont(font)).height();
}

bool JBitmap::LoadFromFile(const std::string& path) {
    QImage image;
    if (!DecodePictureFile(path, image)) return false;
    bitmap32.AssignImage(image);
    return true;
}

void JBitmap::Assign(const JBitmap& other) {
    if (this == &other) return;
    // Draw mode and master alpha belong to this picture and survive the copy; the pixels, key
    // mode, extra data and font come from other.
    const uint8_t alpha = bitmap32.MasterAlpha;
    const TDrawMode mode = bitmap32.DrawMode;
    bitmap32 = other.bitmap32;
    bitmap32.MasterAlpha = alpha;
    bitmap32.DrawMode = mode;
    keyMode = other.keyMode;
    extra = other.extra;
    font = other.font;
}

void JBitmap::AssignGraphic(const TBitmap& graphic) {
    bitmap32.SetSize(graphic.Width(), graphic.Height());
    const size_t n = static_cast<size_t>(graphic.Width()) * graphic.Height();
    const uint32_t* s = graphic.Bits();
    uint32_t* d = bitmap32.Bits();
    // Every copied pixel is made opaque, whatever its source alpha.
    for (size_t i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
}

void JBitmap::AssignTo(TBitmap& graphic) const {
    graphic.SetSize(Width(), Height());
    const size_t n = static_cast<size_t>(Width()) * Height();
    const uint32_t* s = bitmap32.Bits();
    uint32_t* d = graphic.Bits();
    for (size_t i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
}

void JBitmap::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TColor c) {
    const uint32_t p = Color32(c);
    const int32_t w = Width(), h = Height();
    // Lines that miss the picture entirely draw nothing (and cost nothing).
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= w && x2 >= w) || (y1 >= h && y2 >= h)) return;
    // Horizontal and vertical lines fill their clipped span directly: (-5, 2) to (10, 2) on an
    // 8-wide picture sets x 0 to 7 of row 2.
    if (x1 == x2 || y1 == y2) {
        const int32_t xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), w - 1);
        const int32_t ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), h - 1);
        for (int32_t y = ya; y <= yb; ++y)
            for (int32_t x = xa; x <= xb; ++x) bitmap32.SetPixel(x, y, p);
        return;
    }
    // Bresenham over all eight octants, each pixel clipped.
    int64_t x = x1, y = y1;
    // Steps are 64-bit, so endpoints far outside the picture cannot overflow the error term.
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = -std::llabs(int64_t(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        if (x >= 0 && y >= 0 && x < w && y < h) bitmap32.SetPixel(int32_t(x), int32_t(y), p);
        if (x == x2 && y == y2) break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void JBitmap::ToRed() {
    uint32_t* p = bitmap32.Bits();
    const size_t n = static_cast<size_t>(Width()) * Height();
    // Only bits 16-23 stay; the alpha is cleared too.
    for (size_t i = 0; i < n; ++i) p[i] &= 0x00FF0000u;
}

void JBitmap::ToRedGreen() {
    uint32_t* p = bitmap32.Bits();
    const size_t n = static_cast<size_t>(Width()) * Height();
    // Copies bits 16-23 into both bits 16-23 and bits 8-15, with alpha 0: 0xFF804020 becomes
    // 0x00808000.
    for (size_t i = 0; i < n; ++i) p[i] = ((p[i] >> 16) & 0xFFu) * 0x10100u;
}

void JBitmap::ReplaceColour(TColor from, TColor to) {
    const uint32_t f = Color32(from), t = Color32(to);
    uint32_t* p = bitmap32.Bits();
    const size_t n = static_cast<size_t>(Width()) * Height();
    // Matches the whole 32-bit value, alpha included.
    for (size_t i = 0; i < n; ++i)
        if (p[i] == f) p[i] = t;
}

// ------------------------------------------------------------- free helpers

std::unique_ptr<JBitmap> MakeShadowBitmap(const JBitmap& picture, TColor background, TColor shadow) {
    return MakeShaded(picture, background, shadow, false);
}

std::unique_ptr<TBitmap> MakeShadowGraphic(const TBitmap& picture, TColor background, TColor shadow) {
    return ShadedGraphic(picture, background, shadow, false);
}

std::unique_ptr<JBitmap> MakeOutlineBitmap(const JBitmap& picture, TColor background, TColor shadow) {
    return MakeShaded(picture, background, shadow, true);
}

std::unique_ptr<TBitmap> MakeOutlineGraphic(const TBitmap& picture, TColor background, TColor shadow) {
    return ShadedGraphic(picture, background, shadow, true);
}

void ReduceToRed(TBitmap& picture) { ReduceThrough(picture, &JBitmap::ToRed); }
void ReduceToRedGreen(TBitmap& picture) { ReduceThrough(picture, &JBitmap::ToRedGreen); }
void ReduceRedPictureToRedGreen(TBitmap& picture) { ReduceThrough(picture, &JBitmap::RedToRedGreen); }

TColor GradientColour(int32_t a, int32_t b) {
    if (b < 1) b = 1;
    // b below 1 counts as 1, and products wrap at 8 bits. For a = 2 and b = 5: step is 51, green
    // 102, red 51 x 3 = 153, third 1, q 2, blue trunc(255 sin 2) = 231, giving 0xE76699.
    const uint8_t step = static_cast<uint8_t>(255 / b);
    const uint8_t green = static_cast<uint8_t>(step * a);
    const uint8_t red = static_cast<uint8_t>(step * static_cast<uint8_t>(b - a));
    const int32_t third = b / 3;
    const int32_t q = third == 0 ? 0 : a / third;
    const uint8_t blue = static_cast<uint8_t>(static_cast<int32_t>(std::trunc(255.0 * std::sin(double(q)))) & 0xFF);
    return (uint32_t(blue) << 16) + (uint32_t(green) << 8) + red;
}

int32_t LoadPictureFile(TBitmap& picture, const std::string& path) {
    QImage image;
    // Returns -1 when the file cannot be decoded or decodes to no width, and 0 on success.
    if (!DecodePictureFile(path, image) || image.width() == 0) return -1;
    picture.AssignImage(image);
    return 0;
}

void MakeColourTransparent(TBitmap32& bitmap, TColor colour) {
    const uint32_t c = Color32(colour) & 0x00FFFFFFu;
    uint32_t* p = bitmap.Bits();
    const size_t n = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
    // Follows the same rule as transparent keying: matching pixels get alpha 0, and all others
    // become opaque.
    for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0x00FFFFFFu) == c ? (p[i] & 0x00FFFFFFu) : (p[i] | 0xFF000000u);
}

// Height is ignored: 56 passes, but 48 and 60 do not.
bool IsVideoWidthSupported(int32_t width, int32_t) { return width > 48 && width % 8 == 0; }

void GetBitmapBits8(std::vector<uint8_t>& buffer, const TBitmap& picture) {
    const int32_t w = picture.Width(), h = picture.Height(), row = DibRowBytes(w);
    buffer.assign(kBits8HeaderSize + static_cast<size_t>(row) * h, 0);
    uint8_t* p = buffer.data();
    // Writes a 40-byte bitmap info header: width, a negative height for rows from the top, one
    // plane, 8 bits a pixel, the image size and 256 colours used. The palette follows at offset
    // 40, in blue, green, red order.
    PutU32(p, 40);
    PutU32(p + 4, static_cast<uint32_t>(w));
    PutU32(p + 8, static_cast<uint32_t>(-h));
    p[12] = 1;   // planes
    p[14] = 8;   // bits per pixel
    PutU32(p + 20, static_cast<uint32_t>(row * h));
    PutU32(p + 32, 256);
    const TPalette& pal = SystemPalette256();
    for (int i = 0; i < 256; ++i) {
        uint8_t* e = p + 40 + 4 * i;
        e[0] = static_cast<uint8_t>(pal[i] >> 16);
        e[1] = static_cast<uint8_t>(pal[i] >> 8);
        e[2] = static_cast<uint8_t>(pal[i]);
    }
    // Keeps the last colour's index, so a run of one colour searches the palette once. Starting at
    // colour 0 with its own index keeps this cache correct from the first pixel.
    TColor lastColour = 0;
    uint8_t lastIndex = NearestIndex(0);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* d = p + kBits8HeaderSize + static_cast<size_t>(row) * y;
        for (int32_t x = 0; x < w; ++x) {
            const TColor c = picture.GetPixel(x, y);
            if (c != lastColour) {
                lastColour = c;
                lastIndex = NearestIndex(c);
            }
            d[x] = lastIndex;
        }
    }
}

bool SetBitmapBits8(const std::vector<uint8_t>& buffer, TBitmap& picture) {
    if (buffer.size() < static_cast<size_t>(kBits8HeaderSize)) return false;
    const uint8_t* p = buffer.data();
    const int32_t w = static_cast<int32_t>(GetU32(p + 4));
    const int32_t hs = static_cast<int32_t>(GetU32(p + 8));
    // Only this header size and 8 bits a pixel are accepted, at most 65535 pixels each way. The
    // buffer's own palette is not read; pixels take the system palette's colours.
    if (GetU32(p) != 40 || p[14] != 8 || w < 0 || w > 65535 || hs < -65535 || hs > 65535) return false;
    const int32_t h = std::abs(hs), row = DibRowBytes(w);
    if (buffer.size() < kBits8HeaderSize + static_cast<size_t>(row) * h) return false;
    const TPalette& pal = SystemPalette256();
    picture.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        // A positive height stores the rows from the bottom.
        const int32_t srcRow = hs < 0 ? y : h - 1 - y;
        const uint8_t* s = p + kBits8HeaderSize + static_cast<size_t>(row) * srcRow;
        for (int32_t x = 0; x < w; ++x) picture.SetPixel(x, y, pal[s[x]]);
    }
    return true;
}

const TLogPalette& Bits8LogicalPalette() {
    // Built once, on first use, in red, green, blue order, with flag byte 2 in every entry.
    static const TLogPalette palette = [] {
        TLogPalette lp;
        const TPalette& pal = SystemPalette256();
        for (int i = 0; i < 256; ++i)
            lp.entries[i] = {static_cast<uint8_t>(pal[i]), static_cast<uint8_t>(pal[i] >> 8),
                             static_cast<uint8_t>(pal[i] >> 16), 2};
        return lp;
    }();
    return palette;
}
