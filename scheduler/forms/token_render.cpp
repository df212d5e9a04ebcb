/*
 * Turns tokens into small Qt images and draws them onto a sign-face image, and converts between
 * the token list's font, colour and picture types and Qt's. RenderToken picks a renderer by token
 * kind. Date and time tokens build their text with DateTimeTokenTexts, and text tokens split their
 * text into lines. Graphics tokens step their animation with the moment's tick. DrawToken then
 * makes pure black transparent and stretches the result into the token's rectangle.
 * CurrentTemperature is shared state read by every temperature format.
 */
#include "scheduler/forms/token_render.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "base/text.h"
#include "base/wait.h"

// The temperature in °C read by formats 0 to 3; with 25.0 they write "25.0 °C", "77.0 °F", "25 °C"
// and "77 °F".
double CurrentTemperature = 25.0;

// Indexed by FormatId, so entries 0 to 3 must stay the temperature formats that IsTemperature
// tests for, and each index must match its case in DateTimeTokenTexts.
const char* const kTokenFormatNames[kTokenFormatCount] = {
    "Temp XX.X \u00b0C", "Temp XX.X \u00b0F",  "Temp XX \u00b0C",   "Temp XX \u00b0F",
    "Date M/D/YYYY",     "Date M/D",           "Time24 H:MM:SS",    "Time12 H:MM:SS am/pm",
    "Time24 hh:mm",      "Day Name (abrev)",   "Day Name (full)",   "Time12 H:MM",
    "Time12 H:MM am/pm", "Month Name (abrev)", "Month Name (full)", "Date Mon D, YYYY",
};

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",      "April",   "May",      "June",
                                     "July",    "August",   "Sepetember", "October", "November", "December"};

const QChar kDegree(0xB0);

// Colours are stored as 0x00BBGGRR, so the low byte is red: 0x000000FF gives pure red and
// 0x00FF0000 gives pure blue.
QColor ColorOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString Two(int v) { return QString("%1").arg(v, 2, 10, QChar('0')); }

// Maps 0 to 12, 12 to 12 and 13 to 1, so midnight reads as 12 am.
int Hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

QString AmPm(int h) { return h < 12 ? "am" : "pm"; }

QString Month3(int month) { return QString(kMonthNames[month - 1]).left(3); }

// The first character of a locale's date or time format that is neither a
// field letter, a quote nor a blank: what the locale writes between fields.
QChar FormatSeparator(const QString& format, QChar fallback) {
    // For example, "M/d/yy" gives '/', "dd.MM.yyyy" gives '.' and "HH:mm" gives ':'.
    for (QChar c : format)
        if (!c.isLetter() && c != '\'' && !c.isSpace()) return c;
    return fallback;
}

bool IsTemperature(int formatId) { return formatId >= 0 && formatId <= 3; }

int CharWidth(const QFontMetrics& fm, QChar c) { return fm.horizontalAdvance(c); }

// Adds up per-character advances instead of measuring the whole string, because RenderDateTime
// places each character by the same advances; the measured width then matches where characters are
// actually drawn.
int TextWidth(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (QChar c : text) w += CharWidth(fm, c);
    return w;
}

QImage BlackImage(int width, int height) {
    // At least 1×1, so an empty text still yields a usable image rather than a null one.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage RenderDateTime(TDateTimeToken& token, const QDateTime& now) {
    const QFont font = TokenQFont(token.Font);
    const QFontMetrics fm(font);
    const TDateTimeTexts texts = DateTimeTokenTexts(token.FormatId, now);
    const int measureWidth = TextWidth(fm, texts.Measure);
    QImage image = BlackImage(measureWidth, fm.height());
    // Centres the drawing text inside the width of the measuring text. For example, with measure
    // "09:05:07" and draw "9:05:07", the offset is half the width of the missing leading digit.
    const int offset = (measureWidth - TextWidth(fm, texts.Draw)) / 2;
    const bool temperature = IsTemperature(token.FormatId);
    // Colons are drawn only when the millisecond count is 500 or more, so on the 200 ms timer they
    // blink once per second. Temperature formats always draw their characters.
    const bool colonsShown = now.time().msec() >= 500;
    QPainter p(&image);
    p.setPen(ColorOf(token.Font.Color));
    p.setFont(font);
    // The degree sign is drawn in the Symbol family but measured with the token's own font.
    QFont symbol = font;
    symbol.setFamily("Symbol");
    int x = offset;
    for (QChar c : texts.Draw) {
        if (temperature && c == kDegree) {
            p.setFont(symbol);
            p.drawText(x, fm.ascent(), QString(c));
            p.setFont(font);
        } else if (temperature || c != ':' || colonsShown) {
            p.drawText(x, fm.ascent(), QString(c));
        }
        // x advances even for a hidden colon, so the digits stay in place while the colons blink.
        x += CharWidth(fm, c);
    }
    return image;
}

QImage RenderText(const TTextToken& token) {
    const QFont font = TokenQFont(token.Font);
    const QFontMetrics fm(font);
    // Lines end at CR; the LF after it is skipped.
    QStringList lines;
    // An empty text renders as one blank, so the token keeps a height and a nonzero width.
    const std::string& text = token.Text.empty() ? std::string(" ") : token.Text;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines << QString::fromLocal8Bit(line.c_str());
            line.clear();
            ++i;
        } else {
            line += text[i];
        }
    }
    lines << QString::fromLocal8Bit(line.c_str());
    int width = 0;
    for (QString& l : lines) {
        // Empty lines become a blank so they are measured and still take a line of height; the
        // alignment below places each line against the widest one.
        if (l.isEmpty()) l = " ";
        width = std::max(width, fm.horizontalAdvance(l));
    }
    QImage image = BlackImage(width, fm.height() * static_cast<int>(lines.size()));
    QPainter p(&image);
    p.setPen(ColorOf(token.Font.Color));
    p.setFont(font);
    int y = 0;
    for (const QString& l : lines) {
        const int lw = fm.horizontalAdvance(l);
        int x = 0;
        if (token.Alignment == tokenAlignRight) x = width - lw;
        if (token.Alignment == tokenAlignCentre) x = (width - lw) / 2;
        p.drawText(x, y + fm.ascent(), l);
        y += fm.height();
    }
    return image;
}

}  // namespace

TTokenMoment TTokenMoment::Current() {
    TTokenMoment m;
    m.Now = QDateTime::currentDateTime();
    m.Tick = static_cast<uint32_t>(TickCountMs());
    // 0 means "not started" to an animation.
    if (m.Tick == 0) m.Tick = 1;
    return m;
}

QFont TokenQFont(const TTokenFont& font) {
    QFont f(QString::fromStdString(font.Name));
    // Converts points to pixels at 96 per inch, so 12 pt becomes 16 px. The absolute value accepts
    // negative sizes, and the size is at least 1 px.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::abs(font.Size) * 96.0 / 72.0))));
    f.setBold(font.Style & tfsBold);
    f.setItalic(font.Style & tfsItalic);
    f.setUnderline(font.Style & tfsUnderline);
    f.setStrikeOut(font.Style & tfsStrikeOut);
    // The sign's look: no smoothing, so black stays the background.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

TTokenFont TokenFontFrom(const QFont& font, uint32_t color) {
    TTokenFont f;
    f.Name = font.family().toStdString();
    // Prefers the point size; a pixel-only font converts back at 72/96, so 16 px gives 12 pt. When
    // neither is set, Size keeps its default.
    if (font.pointSize() > 0)
        f.Size = font.pointSize();
    else if (font.pixelSize() > 0)
        f.Size = static_cast<int32_t>(std::lround(font.pixelSize() * 72.0 / 96.0));
    f.Color = color;
    f.Style = static_cast<uint8_t>((font.bold() ? tfsBold : 0) | (font.italic() ? tfsItalic : 0) |
                                   (font.underline() ? tfsUnderline : 0) | (font.strikeOut() ? tfsStrikeOut : 0));
    return f;
}

TTokenSeparators TokenSeparators(const QLocale& locale) {
    return {FormatSeparator(locale.dateFormat(QLocale::ShortFormat), '/'),
            FormatSeparator(locale.timeFormat(QLocale::ShortFormat), ':')};
}

TDateTimeTexts DateTimeTokenTexts(int formatId, const QDateTime& now, const QLocale& locale) {
    const QDate d = now.date();
    const QTime t = now.time();
    // The date and time formats write the locale's separators.
    const TTokenSeparators separators = TokenSeparators(locale);
    const QString ds(separators.Date), ts(separators.Time);
    const double celsius = CurrentTemperature;
    // With 25 °C this is 25 × 9 / 5 + 32 = 77.
    const double fahrenheit = CurrentTemperature * 9 / 5 + 32;
    const QString degree(kDegree);
    auto same = [](const QString& s) { return TDateTimeTexts{s, s}; };
    switch (formatId) {
    case 0:
        return same(QString::fromStdString(Format("%.1f ", celsius)) + degree + "C");
    case 1:
        return same(QString::fromStdString(Format("%.1f ", fahrenheit)) + degree + "F");
    case 2:
        return same(QString::fromStdString(Format("%.0f ", celsius)) + degree + "C");
    case 3:
        return same(QString::fromStdString(Format("%.0f ", fahrenheit)) + degree + "F");
    case 4:
        // The measuring text pads month and day to two digits and the drawing text does not, so
        // the token's width fits the widest date. For example, measure "01/05/2024" with draw
        // "1/5/2024".
        return {Two(d.month()) + ds + Two(d.day()) + ds + QString::number(d.year()),
                QString::number(d.month()) + ds + QString::number(d.day()) + ds + QString::number(d.year())};
    case 5:
        return {Two(d.month()) + ds + Two(d.day()), QString::number(d.month()) + ds + QString::number(d.day())};
    case 6:
        return {Two(t.hour()) + ts + Two(t.minute()) + ts + Two(t.second()),
                QString::number(t.hour()) + ts + Two(t.minute()) + ts + Two(t.second())};
    case 7:
        return {
            Two(Hour12(t.hour())) + ts + Two(t.minute()) + ts + Two(t.second()) + " " + AmPm(t.hour()),
            QString::number(Hour12(t.hour())) + ts + Two(t.minute()) + ts + Two(t.second()) + " " + AmPm(t.hour())};
    case 8:
        return {Two(t.hour()) + ts + Two(t.minute()), QString::number(t.hour()) + ts + Two(t.minute())};
    case 9:
        return same(locale.dayName(d.dayOfWeek(), QLocale::ShortFormat));
    case 10:
        return same(locale.dayName(d.dayOfWeek(), QLocale::LongFormat));
    case 11:
        // "h:nn am/pm" without its last three characters.
        return same(QString::number(Hour12(t.hour())) + ts + Two(t.minute()));
    case 12:
        return same(QString::number(Hour12(t.hour())) + ts + Two(t.minute()) + " " + AmPm(t.hour()));
    case 13:
        return same(Month3(d.month()));
    case 14:
        return same(kMonthNames[d.month() - 1]);
    case 15:
        return {Month3(d.month()) + " " + Two(d.day()) + ", " + QString::number(d.year()),
                Month3(d.month()) + " " + QString::number(d.day()) + ", " + QString::number(d.year())};
    default:
        // An unknown id measures this message but draws an empty text.
        return {"WRONG DateTime ID", QString()};
    }
}

QImage RenderToken(TToken& token, const TTokenMoment& moment) {
    switch (token.Kind) {
    case tkDateTime:
        return RenderDateTime(static_cast<TDateTimeToken&>(token), moment.Now);
    case tkText:
        return RenderText(static_cast<TTextToken&>(token));
    case tkGraphics: {
        // StepFrame receives the tick to advance the animation; with no picture the result is a
        // null image, which DrawToken skips.
        const TTokenPicture* picture = static_cast<TGraphicsToken&>(token).StepFrame(moment.Tick);
        return picture ? TokenPictureImage(*picture) : QImage();
    }
    default:
        return QImage();
    }
}

void AutoSizeToken(TToken& token, const TTokenMoment& moment) {
    const QImage image = RenderToken(token, moment);
    token.Width = image.width();
    token.Height = image.height();
}

void DrawToken(QImage& target, TToken& token, const TTokenMoment& moment) {
    QImage image = RenderToken(token, moment);
    // Skips tokens with nothing rendered or an empty rectangle.
    if (image.isNull() || token.Width <= 0 || token.Height <= 0) return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Pure black (RGB 0) becomes fully transparent, whatever its alpha, so black acts as the
        // background and tokens underneath show through.
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0) row[x] = 0;
    }
    QPainter p(&target);
    // The rendered image is stretched to the token's stored Width and Height, which may differ
    // from its rendered size unless AutoSizeToken set them.
    p.drawImage(QRect(token.Left, token.Top, token.Width, token.Height), image);
}

void DrawTokenList(QImage& target, TTokenList& list, const TTokenMoment& moment) {
    // Later tokens draw over earlier ones, so list order is stacking order.
    for (int i = 0; i < list.Count(); ++i) DrawToken(target, list.Items(i), moment);
}

TTokenPicture TokenPictureFrom(const QImage& image) {
    QImage canvas(image.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.drawImage(0, 0, image);
    }
    TTokenPicture picture;
    picture.Width = canvas.width();
    picture.Height = canvas.height();
    picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        std::copy(row, row + canvas.width(), picture.Pixels.begin() + static_cast<size_t>(y) * picture.Width);
    }
    return picture;
}

QImage TokenPictureImage(const TTokenPicture& picture) {
    // Returns a null image when the size is not positive or the pixel count does not equal Width ×
    // Height.
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height)
        return QImage();
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    for (int y = 0; y < picture.Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Alpha is forced to 0xFF because RGB32 pixels are opaque; the stored alpha is ignored.
        for (int x = 0; x < picture.Width; ++x)
            row[x] = 0xFF000000u | picture.Pixels[static_cast<size_t>(y) * picture.Width + x];
    }
    return image;
}
