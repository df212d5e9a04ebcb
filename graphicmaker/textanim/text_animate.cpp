/*
 * Holds the source of a text animation and draws parts of it into TextPicture for the effects.
 * SetText stores the escaped text, and ParseText walks its escapes so that CharColors holds one
 * colour for each plain-text character, CR and LF included. PlainText walks the same escapes and
 * drops them. RenderText then draws characters first to first + count - 1 in DrawingFont, each
 * coloured by its position in the plain text, or in logo mode copies the matching vertical slices
 * of LogoPicture. TextColor must be set before SetText, because parsing starts from it.
 */
#include "graphicmaker/textanim/text_animate.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "graphicmaker/bitmap_helpers.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

namespace gm {

namespace {

constexpr QChar kEscape = QLatin1Char('&');
constexpr QChar kCR = QChar(13);
constexpr QChar kLF = QChar(10);
// An escape is '&' followed by exactly this many digits.
constexpr int kEscapeDigits = 9;

// One step of the escape walk over the source text: either a character
// that takes the current colour, or a colour change, or the end.
struct TEscapeStep {
    enum Kind { Character, Colour, End } kind = End;
    QChar character;
    uint32_t colour = 0;
};

// The number the digits of an escape stand for; an escape that holds no
// number counts as 0.
int EscapeNumber(const QString& digits) {
    // Any std::exception from NumberAfterZeros maps to 0, so an escape without digits picks
    // palette index 0 or a zero colour part.
    try {
        return NumberAfterZeros(digits.toStdString());
    } catch (const std::exception&) {
        return 0;
    }
}

// The colour that nine escape digits stand for.
uint32_t EscapeColour(const QString& digits, const std::vector<uint32_t>& palette32) {
    if (palette32.empty()) {
        // Blue, green and red of three digits each.
        const auto part = [&](int at) { return static_cast<uint32_t>(std::min(EscapeNumber(digits.mid(at, 3)), 255)); };
        // Blue goes to bits 16 to 23 and red to the low byte, the TColor layout, before Color32
        // turns it into a 32-bit pixel.
        const TColor colour = part(0) << 16 | part(3) << 8 | part(6);
        return Color32(colour);
    }
    const int index = EscapeNumber(digits);
    // An index the palette does not hold draws in its first colour.
    if (index < 0 || static_cast<size_t>(index) >= palette32.size()) return palette32.front();
    return palette32[static_cast<size_t>(index)];
}

// Walks the escaped text and calls step for every character and colour.
template <typename F>
void WalkEscapes(const QString& text, const std::vector<uint32_t>& palette32, F step) {
    // '&&' yields one '&' character; any other '&' yields a Colour step and skips itself and the
    // next nine characters, whatever they hold. For example, "&000000002A&&B" yields
    // Colour(palette32[2]), 'A', '&', 'B'.
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != kEscape) {
            step(TEscapeStep{TEscapeStep::Character, c, 0});
            ++i;
            continue;
        }
        // An escape sign just before the last character ends the text.
        if (i == n - 2) break;
        if (i + 1 < n && text[i + 1] == kEscape) {
            step(TEscapeStep{TEscapeStep::Character, kEscape, 0});
            i += 2;
            continue;
        }
        step(TEscapeStep{TEscapeStep::Colour, QChar(), EscapeColour(text.mid(i + 1, kEscapeDigits), palette32)});
        i += 1 + kEscapeDigits;
    }
}

}  // namespace

// The palette is copied from the program data once, at construction; later palette changes do not
// reach this object.
TextAnimate::TextAnimate() : Palette32(GraphicData().Palette32) {
    TextPicture.SetSize(32, 32);
    TextPicture.DrawMode = dmOpaque;
}

TextAnimate::~TextAnimate() = default;

void TextAnimate::SetText(const QString& escaped) {
    SourceText = escaped;
    ParseText();
}

void TextAnimate::SetLogoBitmap(const TBitmap32& picture) {
    LogoPicture = picture;
}

void TextAnimate::ParseText() {
    CharColors.clear();
    // A colour carries over to each following character until the next escape.
    uint32_t current = TextColor;
    WalkEscapes(SourceText, Palette32, [&](const TEscapeStep& s) {
        if (s.kind == TEscapeStep::Character)
            CharColors.push_back(current);
        else
            current = s.colour;
    });
}

QString TextAnimate::PlainText() const {
    // In logo mode there is one "1" per slice, so PlainText().size() counts slices; a negative
    // FrameCount gives an empty text.
    if (!TextMode) return QString(std::max(FrameCount, 0), QLatin1Char('1'));
    QString plain;
    WalkEscapes(SourceText, Palette32, [&](const TEscapeStep& s) {
        if (s.kind == TEscapeStep::Character) plain += s.character;
    });
    return plain;
}

int TextAnimate::LineHeight() const {
    if (TextFont.pixelSize() > 0) return TextFont.pixelSize();
    // Points at the 96 pixels per inch of the sign pictures.
    return std::max(1, static_cast<int>(std::lround(TextFont.pointSizeF() * 96.0 / 72.0)));
}

QFont TextAnimate::DrawingFont() const {
    QFont font = TextFont;
    font.setPixelSize(LineHeight());
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

int TextAnimate::CharWidth(QChar c) const {
    return QFontMetrics(DrawingFont()).horizontalAdvance(c);
}

void TextAnimate::RenderText(int first, int count) {
    if (TextMode)
        RenderTextChars(first, count);
    else
        RenderLogoSlices(first, count);
}

void TextAnimate::RenderTextChars(int first, int count) {
    const QString plain = PlainText();
    // first counts from 1; 0 or less is treated as 1.
    const int start = std::max(first - 1, 0);
    const QString part = plain.mid(start, std::max(count, 0));
    const QFont font = DrawingFont();
    const QFontMetrics metrics(font);
    const int lineHeight = LineHeight();

    int lineWidth = 0, widest = 0, height = 0;
    // The first pass only measures: a CR, with any LF right after it skipped, closes a line, and
    // the widest line sets the picture width.
    for (int i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == kCR) {
            if (i + 1 < part.size() && part[i + 1] == kLF) ++i;
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            height += lineHeight;
        } else {
            lineWidth += metrics.horizontalAdvance(c);
        }
    }
    widest = std::max(widest, lineWidth);
    // The last line counts only if the part does not end in a line break; for example, "ABC\r\nD"
    // gives two lines and "ABC\r\n" gives one.
    if (!part.isEmpty() && part.back() != kCR && part.back() != kLF) height += lineHeight;

    // One spare column to the right and four spare rows below the text.
    TextPicture.SetSize(widest + 1, height + 4);
    TextPicture.DrawMode = dmOpaque;
    std::vector<TPlacedChar> chars;
    int x = 0, y = 0;
    for (int i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == kCR) {
            if (i + 1 < part.size() && part[i + 1] == kLF) {
                ++i;
                y += lineHeight;
                x = 0;
            }
            continue;
        }
        // CharColors holds one colour per plain character, CR and LF included, so start + i is
        // this character's index; past its end, TextColor is used.
        const size_t colourIndex = static_cast<size_t>(start + i);
        const uint32_t colour = colourIndex < CharColors.size() ? CharColors[colourIndex] : TextColor;
        chars.push_back(TPlacedChar{x, y, c, colour});
        x += metrics.horizontalAdvance(c);
    }
    DrawChars(TextPicture, chars);
    // The pen position after the last character of the last line.
    TextEndX = x;
}

void TextAnimate::DrawChars(TBitmap32& picture, const std::vector<TPlacedChar>& chars) const {
    // Drawn over an opaque background; the alpha channel is set afterwards.
    picture.Clear(BackColor | 0xFF000000u);
    if (!picture.Empty() && !chars.empty()) {
        const QFont font = DrawingFont();
        const int ascent = QFontMetrics(font).ascent();
        QImage image = picture.Image();
        QPainter painter(&image);
        painter.setFont(font);
        painter.setBrush(Qt::NoBrush);
        for (const TPlacedChar& c : chars) {
            painter.setPen(QColor::fromRgb(c.colour | 0xFF000000u));
            // drawText takes a baseline, so adding the ascent puts the character's top at c.y.
            painter.drawText(c.x, c.y + ascent, QString(c.character));
        }
    }
    MakeColorTransparent(picture, BackColor);
}

void TextAnimate::RenderLogoSlices(int first, int count) {
    const int slices = std::max(FrameCount, 1);
    const int logoWidth = LogoPicture.Width();
    // Rounds up: for example, 10 columns over 3 frames give slices of 4, and three slices make a
    // 12-column picture whose last two columns stay cleared.
    const int sliceWidth = (logoWidth + slices - 1) / slices;
    const int x0 = (first - 1) * sliceWidth;
    const int x1 = std::min((first + count - 1) * sliceWidth, logoWidth);
    TextPicture.SetSize(std::max(count, 0) * sliceWidth, LogoPicture.Height());
    TextPicture.Clear(0);
    // A first slice outside the logo leaves the picture cleared.
    if (x0 >= 0 && x0 < logoWidth) {
        for (int y = 0; y < LogoPicture.Height(); ++y)
            std::copy(LogoPicture.ScanLine(y) + x0, LogoPicture.ScanLine(y) + x1, TextPicture.ScanLine(y));
    }
    TextPicture.DrawMode = dmBlend;
    // Columns the logo does not reach stay 0; MakeColorTransparent is then given opaque black, and
    // the picture is drawn in blend mode.
    MakeColorTransparent(TextPicture, 0xFF000000u);
}

TBitmap32 TextAnimate::RenderWhole() {
    // In logo mode this count is FrameCount, so all slices are rendered.
    RenderText(1, PlainText().size());
    return TextPicture;
}

TBitmap32 TextAnimate::ClearedPicture(int width, int height) const {
    // Negative sizes give an empty picture.
    TBitmap32 picture(std::max(width, 0), std::max(height, 0));
    picture.Clear(BackColor);
    return picture;
}

}  // namespace gm
