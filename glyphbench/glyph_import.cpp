/*
 * Turns a system font into 144 two-colour glyph pictures. ImportFontGlyphs first draws an "A" to
 * fix a horizontal and a vertical scale factor. It then draws each glyph's text with RenderGlyph,
 * which measures through MakeQFont and paints ink on opaque black, and scales the inked rows into
 * a centred frame of the chosen size. One TImportFont is passed through every call:
 * ImportFontGlyphs sets underline per glyph, and RenderGlyph rewrites cellHeight on each call for
 * heights up to kImportSmallHeight. The last two functions list the installed families and pick
 * the one the dialog starts with.
 */
#include "glyphbench/glyph_import.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "base/exceptions.h"
#include "glyphbench/builtin_fonts.h"

namespace gb {

namespace {

// The character pixel size (em) of a point size at 96 dots per inch.
int32_t PointsToPixels(int32_t points) { return std::max(1, (points * 96 + 36) / 72); }

// Fixed pitch and the typewriter hint ask Qt's font matching for a monospaced face; underline is
// set per glyph by ImportFontGlyphs (glyphs 133 and 134).
QFont BaseFont(const TImportFont& font) {
    QFont q(QString::fromStdString(font.name));
    q.setFixedPitch(true);
    q.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    q.setUnderline(font.underline);
    return q;
}

// The largest pixel size whose cell height is at most cellHeight (1 when
// even that is taller).
int32_t PixelSizeForCell(QFont q, int32_t cellHeight) {
    // Tries pixel sizes downward from cellHeight and stops at the first whose metrics height fits;
    // size 1 is returned without being checked.
    int32_t size = std::max(1, cellHeight);
    for (; size > 1; --size) {
        q.setPixelSize(size);
        if (QFontMetrics(q).height() <= cellHeight) break;
    }
    return size;
}

QFont MakeQFont(const TImportFont& font) {
    QFont q = BaseFont(font);
    // A non-zero cellHeight wins over points; only RenderGlyph sets it, and only for heights up to
    // kImportSmallHeight.
    q.setPixelSize(font.cellHeight > 0 ? PixelSizeForCell(q, font.cellHeight) : PointsToPixels(font.points));
    return q;
}

// Any pixel other than opaque black counts, which after RenderGlyph means an ink pixel.
bool IsInkRow(const TBitmap32& bitmap, int32_t y) {
    const uint32_t* row = bitmap.ScanLine(y);
    return std::any_of(row, row + bitmap.Width(), [](uint32_t p) { return p != kGlyphBackground; });
}

}  // namespace

TImportGlyphText ImportGlyphText(int32_t index) {
    // Three indices are drawn from fixed text rather than their sign code's character; the
    // underline flag is applied later through font.underline.
    if (index == 125) return {QStringLiteral("Pt"), false};
    if (index == 133) return {QStringLiteral("a"), true};
    if (index == 134) return {QStringLiteral("o"), true};
    const char32_t c = SignCodeToUnicode(33 + index);
    return {QString::fromUcs4(&c, 1), false};
}

void MeasureImportText(const QString& text, const TImportFont& font, int32_t& width, int32_t& height) {
    const QFontMetrics metrics(MakeQFont(font));
    // The width is the advance, not the ink bounds, so side bearings are included; the height is
    // the whole cell, not the ink.
    width = std::max(0, metrics.horizontalAdvance(text));
    height = std::max(0, metrics.height());
}

TBitmap32 RenderGlyph(const QString& text, TImportFont& font) {
    int32_t width = 0, height = 0;
    // Above 8 the point size alone sets the pixel size, e.g. 64 points gives (6144 + 36) / 72 = 85
    // pixels. At 8 or less the cell height steps down from points: for points 3 it tries 3, then
    // 2, and stops because h has reached 1, so 2 is the smallest value tried.
    if (font.points > kImportSmallHeight) {
        MeasureImportText(text, font, width, height);
    } else {
        int32_t h = font.points;
        do {
            font.cellHeight = h;
            MeasureImportText(text, font, width, height);
            --h;
        } while (h > 1 && height > font.points);
    }
    // Clearing comes before the Empty test, so a zero-sized extent returns a zero-sized bitmap.
    TBitmap32 bitmap(width, height);
    bitmap.Clear(kGlyphBackground);
    if (bitmap.Empty()) return bitmap;
    {
        // The block ends the QPainter before the pixel loop below reads the bitmap.
        const QFont q = MakeQFont(font);
        QImage image = bitmap.Image();
        QPainter painter(&image);
        painter.setFont(q);
        painter.setPen(QColor::fromRgba(GlyphInkPixel()));
        // The baseline at the ascent puts the top of the cell at row 0.
        painter.drawText(0, QFontMetrics(q).ascent(), text);
    }
    // Edge pixels that the font smoothing left half lit count as ink.
    const uint32_t ink = GlyphInkPixel();
    uint32_t* p = bitmap.Bits();
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        if (p[i] != kGlyphBackground) p[i] = ink;
    return bitmap;
}

int32_t FirstInkRow(const TBitmap32& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        if (IsInkRow(bitmap, y)) return y;
    return -1;
}

int32_t LastInkRow(const TBitmap32& bitmap) {
    for (int32_t y = bitmap.Height() - 1; y >= 0; --y)
        if (IsInkRow(bitmap, y)) return y;
    return -1;
}

std::vector<TBitmap32> ImportFontGlyphs(const std::string& fontName, int32_t width, int32_t height) {
    if (width < 1 || width > kImportMaxWidth || height < 1 || height > kImportMaxHeight)
        throw EConvertError("The glyph size must be 1 to " + std::to_string(kImportMaxWidth) + " wide and 1 to " +
                            std::to_string(kImportMaxHeight) + " high");
    TImportFont font;
    font.name = fontName;
    // The glyph height doubles as the point size, so the "A" is drawn larger than the frame and
    // then scaled down.
    font.points = height;

    // The "A" sets the scale: its width fills the glyph width, and its ink
    // from the top to four rows under its base fills the glyph height.
    const TBitmap32 reference = RenderGlyph(QStringLiteral("A"), font);
    // An "A" without ink gives topA 0 and bottomA 3 (that is, -1 + 4). With ink on rows 20 to 80
    // of a 90-row rendering, topA is 20 and bottomA is 84, so a height of 64 gives sy = 64 / 64 =
    // 1.
    const int32_t topA = std::max(0, FirstInkRow(reference));
    const int32_t bottomA = std::min(LastInkRow(reference) + 4, reference.Height());
    // A font without any ink in its "A" still gets finite factors.
    const float sx = static_cast<float>(width) / static_cast<float>(std::max(1, reference.Width()));
    const float sy = static_cast<float>(height) / static_cast<float>(std::max(1, bottomA - topA));

    std::vector<TBitmap32> glyphs;
    glyphs.reserve(kMaxFontGlyphs);
    for (int32_t i = 0; i < kMaxFontGlyphs; ++i) {
        TBitmap32 frame(width, height);
        frame.Clear(kGlyphBackground);
        const TImportGlyphText what = ImportGlyphText(i);
        font.underline = what.underline;
        TBitmap32 rendering = RenderGlyph(what.text, font);
        rendering.DrawMode = dmOpaque;

        const int32_t first = FirstInkRow(rendering);
        // The source span is the "A"'s span, widened only where this glyph's ink reaches above or
        // below it, so ordinary glyphs share the "A"'s baseline. A glyph without ink takes top 0.
        const int32_t top = std::min(topA, std::max(0, first));
        const int32_t bottom = std::max(bottomA, LastInkRow(rendering));
        // The scaled size is capped at the frame. For example, sx 0.8 with a 50-wide rendering
        // gives 40, which is capped to a width of 32.
        const float x = std::min(static_cast<float>(rendering.Width()) * sx, static_cast<float>(width));
        const float y = std::min(static_cast<float>(bottom - top) * sy, static_cast<float>(height));
        TRect target;
        // Centring: a scaled width of 24 in a 32-wide frame gives Left 4 and Right 28.
        target.Left = static_cast<int32_t>((static_cast<float>(width) - x) * 0.5f);
        target.Right = target.Left + static_cast<int32_t>(x);
        target.Top = static_cast<int32_t>((static_cast<float>(height) - y) * 0.5f);
        target.Bottom = target.Top + static_cast<int32_t>(y);

        // Above 8 the rows top to bottom are stretched into the target; at 8 or less the rendering
        // is copied unscaled with its top-left corner at the target's corner.
        if (height > kImportSmallHeight) {
            rendering.DrawTo(frame, target, TRect{0, top, rendering.Width(), bottom});
        } else {
            rendering.DrawTo(frame, target.Left, target.Top);
        }
        glyphs.push_back(std::move(frame));
    }
    return glyphs;
}

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
    // Sorted for the combo's order; duplicates are not removed.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PreferredImportFamily(const std::vector<std::string>& installed) {
    const auto has = [&installed](const std::string& name) {
        return std::find(installed.begin(), installed.end(), name) != installed.end();
    };
    // The candidates are tried in order, and each counts only when it appears in installed, so a
    // name Qt reports that is not listed is skipped.
    const std::string candidates[] = {"Arial", QFontInfo(QFont("Arial")).family().toStdString(),
                                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString()};
    for (const std::string& name : candidates)
        if (has(name)) return name;
    // With nothing installed the result is the empty name.
    return installed.empty() ? std::string() : installed.front();
}

}  // namespace gb
