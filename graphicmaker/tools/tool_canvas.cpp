/*
 * Draws pixels for the tools onto a TBitmap32 target: Bresenham lines, ellipses built from exact
 * integer inside tests, round footprints for wide pens, a scanline flood fill, and text painted
 * through Qt. Text moves between one-byte code page 1252 strings and QString. Without a target
 * these methods draw nothing, and pen pixels outside the target are skipped.
 */
#include "graphicmaker/tools/tool_canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Row-major order by Y then X, so equal points sit side by side after sorting and std::unique
// removes them.
bool Before(const TCanvasPoint& a, const TCanvasPoint& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; }

void SortUnique(std::vector<TCanvasPoint>& points) {
    std::sort(points.begin(), points.end(), Before);
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

// Bresenham's walk from (x0, y0) to (x1, y1); the end is listed when
// withEnd is set.
std::vector<TCanvasPoint> Walk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool withEnd) {
    std::vector<TCanvasPoint> out;
    // The differences are taken in 64 bits so that extreme int32 endpoints cannot overflow; dy is
    // kept negative and err starts at dx + dy.
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0), dy = -std::llabs(static_cast<int64_t>(y1) - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    int32_t x = x0, y = y0;
    // Traced for (0,0) to (3,1): dx=3, dy=-1, err=2. The walk lists (0,0), then (1,0), then steps
    // both ways to (2,1), and stops at (3,1), which is listed only when withEnd is set.
    for (;;) {
        const bool atEnd = x == x1 && y == y1;
        if (atEnd && !withEnd) break;
        out.push_back({x, y});
        if (atEnd) break;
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
    return out;
}

// Spreads each point by the pen's footprint.
std::vector<TCanvasPoint> Widen(const std::vector<TCanvasPoint>& points, int32_t width) {
    // Widths of 1 or less return the points as they are, unsorted.
    if (width <= 1) return points;
    const std::vector<TCanvasPoint> foot = PenFootprint(width);
    std::vector<TCanvasPoint> out;
    out.reserve(points.size() * foot.size());
    for (const TCanvasPoint& p : points)
        for (const TCanvasPoint& f : foot) out.push_back({p.X + f.X, p.Y + f.Y});
    // The footprints of neighbouring points overlap, so the merged list holds each pixel once.
    SortUnique(out);
    return out;
}

// Inside test of a pixel for the ellipse inscribed in a w x h box whose top
// left is (l, t), in half-pixel units.
bool InEllipse(int32_t x, int32_t y, int32_t l, int32_t t, int64_t w, int64_t h) {
    if (x < l || y < t || x >= l + w || y >= t + h) return false;
    __extension__ using Wide = __int128;  // squares of squares of 33-bit values
    // u and v are twice the offsets of the pixel centre from the ellipse centre, and (u/w)^2 +
    // (v/h)^2 <= 1 is tested after multiplying by w²h². For w=h=4 at (0,0), pixel (0,0) gives 288
    // > 256 and is outside, while (1,0) gives 160 and is inside.
    const Wide u = 2 * (static_cast<int64_t>(x) - l) + 1 - w;
    const Wide v = 2 * (static_cast<int64_t>(y) - t) + 1 - h;
    const Wide ww = static_cast<Wide>(w) * w, hh = static_cast<Wide>(h) * h;
    return u * u * hh + v * v * ww <= ww * hh;
}

// The inside pixels of row y of that ellipse: lo..hi, empty when hi < lo.
void EllipseSpan(int32_t y, int32_t l, int32_t t, int64_t w, int64_t h, int32_t& lo, int32_t& hi) {
    lo = l;
    hi = l - 1;
    if (y < t || y >= t + h) return;
    const int64_t v = 2 * (static_cast<int64_t>(y) - t) + 1 - h;
    const double room = static_cast<double>(h * h - v * v);
    if (room < 0) return;
    // The continuous ellipse bounds |u| by umax. Solving u = 2(x-l)+1-w for x gives the estimate,
    // and the two loops correct its rounding with the exact test.
    const double umax = static_cast<double>(w) * std::sqrt(room) / static_cast<double>(h);
    int64_t x = l + static_cast<int64_t>(std::floor((umax - 1 + static_cast<double>(w)) / 2));
    x = std::min<int64_t>(x, l + w - 1);
    while (x >= l && !InEllipse(static_cast<int32_t>(x), y, l, t, w, h)) --x;
    while (x + 1 < l + w && InEllipse(static_cast<int32_t>(x + 1), y, l, t, w, h)) ++x;
    // No pixel of this row is inside.
    if (x < l) return;
    hi = static_cast<int32_t>(x);
    // The ellipse is symmetric about the box's centre column, so the left end mirrors the right: l
    // + (l+w-1 - hi).
    lo = static_cast<int32_t>(2 * static_cast<int64_t>(l) + w - 1 - x);  // mirror image
}

// The characters of the bytes 0x80 to 0x9F of code page 1252; 0 where the
// code page leaves the byte undefined (it then stands for itself).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Each byte becomes one QChar. Bytes 0x80..0x9F go through the table, and every other byte,
// including the undefined ones, keeps its own value as the code point.
QString TextCharsetToString(const std::string& bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t high = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : 0;
        out.append(QChar(high ? high : char16_t(b)));
    }
    return out;
}

std::string StringToTextCharset(const QString& text) {
    std::string out;
    // toUcs4 gives one code point per character, so a character outside the BMP becomes a single
    // '?'.
    for (const char32_t c : text.toUcs4()) {
        char byte = '?';
        // Code points below 0x80 and from 0xA0 to 0xFF map to the same byte. Others are looked up
        // in the table, where an undefined entry matches its own byte value. Anything still
        // unmatched stays '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] ? kCp1252High[i] == c : c == char32_t(0x80 + i)) byte = static_cast<char>(0x80 + i);
        }
        out.push_back(byte);
    }
    return out;
}

// The end point is left out, so the joint of two chained segments is drawn once. In the Xor pen
// modes a second pass over a pixel would undo the first.
std::vector<TCanvasPoint> SegmentPixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return Walk(x0, y0, x1, y1, false);
}

std::vector<TCanvasPoint> EllipseOutline(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::vector<TCanvasPoint> out;
    const int64_t w = static_cast<int64_t>(right) - left, h = static_cast<int64_t>(bottom) - top;
    // The box is [left,right) x [top,bottom); an empty box has no outline.
    if (w <= 0 || h <= 0) return out;
    // A pixel of a row's span is on the outline when it ends the span or
    // when the row above or below does not hold it.
    int32_t aboveLo, aboveHi, lo, hi, belowLo, belowHi;
    // The row above the box has an empty span. The three spans then slide down one row per pass.
    EllipseSpan(top - 1, left, top, w, h, aboveLo, aboveHi);
    EllipseSpan(top, left, top, w, h, lo, hi);
    for (int32_t y = top; y < bottom; ++y) {
        EllipseSpan(y + 1, left, top, w, h, belowLo, belowHi);
        for (int32_t x = lo; x <= hi; ++x) {
            const bool inner = x > lo && x < hi && x >= aboveLo && x <= aboveHi && x >= belowLo && x <= belowHi;
            if (!inner) out.push_back({x, y});
            // Skip the run that is covered above and below.
            if (inner) {
                // The loop jumps to the last x that is still covered on all three rows; the loop's
                // ++x then lands on a pixel that is tested again.
                const int32_t runEnd = std::min({hi - 1, aboveHi, belowHi});
                x = std::max(x, runEnd);
            }
        }
        aboveLo = lo;
        aboveHi = hi;
        lo = belowLo;
        hi = belowHi;
    }
    return out;
}

std::vector<TCanvasPoint> PenFootprint(int32_t width) {
    std::vector<TCanvasPoint> out;
    if (width <= 1) {
        out.push_back({0, 0});
        return out;
    }
    // Offsets -(w / 2) .. (w - 1) / 2 whose distance from the footprint's
    // centre is at most half the width (measured in half pixels).
    const int32_t lo = -(width / 2), hi = (width - 1) / 2, odd = width % 2 == 0 ? 1 : 0;
    for (int32_t dy = lo; dy <= hi; ++dy)
        for (int32_t dx = lo; dx <= hi; ++dx) {
            const int32_t u = 2 * dx + odd, v = 2 * dy + odd;
            if (u * u + v * v <= width * width) out.push_back({dx, dy});
        }
    return out;
}

void TToolCanvas::ApplyPen(const std::vector<TCanvasPoint>& points) {
    if (!target_) return;
    const uint32_t pen = Color32(Pen.Color);
    for (const TCanvasPoint& p : points) {
        if (!target_->Contains(p.X, p.Y)) continue;
        const uint32_t old = target_->Pixel(p.X, p.Y);
        uint32_t v = pen;
        switch (Pen.Mode) {
        case TPenMode::Copy: break;
        // Both XOR modes keep the result opaque and change only the RGB bits, and NotXor inverts
        // the result; XOR with the same pen twice restores the pixel.
        case TPenMode::Xor: v = 0xFF000000u | ((old ^ pen) & 0x00FFFFFFu); break;
        case TPenMode::NotXor: v = 0xFF000000u | (~(old ^ pen) & 0x00FFFFFFu); break;
        }
        target_->SetPixel(p.X, p.Y, v);
    }
}

void TToolCanvas::LineTo(int32_t x, int32_t y) {
    const TCanvasPoint from = penPos_;
    penPos_ = {x, y};
    // A zero-length move updates the pen position but draws nothing.
    if (from == penPos_) return;
    // Wide pens ignore the pen style and include the end point.
    if (Pen.Width > 1) {
        ApplyPen(Widen(Walk(from.X, from.Y, x, y, true), Pen.Width));
        return;
    }
    std::vector<TCanvasPoint> points = SegmentPixels(from.X, from.Y, x, y);
    if (Pen.Style == TPenStyle::Dot) {
        std::vector<TCanvasPoint> dots;
        // The dotted style keeps every second pixel, counted from the start.
        for (size_t i = 0; i < points.size(); i += 2) dots.push_back(points[i]);
        points.swap(dots);
    }
    ApplyPen(points);
}

void TToolCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The corners are put in order, so either pair may come first; an empty box draws nothing.
    const int32_t l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    if (!target_ || r <= l || b <= t) return;
    if (Brush.Style == TBrushStyle::Solid) {
        const uint32_t fill = Color32(Brush.Color);
        // The fill is clipped to the target and drawn first, then the outline is drawn over it
        // with the pen.
        for (int32_t y = std::max(t, 0); y < std::min(b, target_->Height()); ++y)
            for (int32_t x = std::max(l, 0); x < std::min(r, target_->Width()); ++x)
                if (InEllipse(x, y, l, t, static_cast<int64_t>(r) - l, static_cast<int64_t>(b) - t))
                    target_->SetPixel(x, y, fill);
    }
    ApplyPen(Widen(EllipseOutline(l, t, r, b), Pen.Width));
}

void TToolCanvas::FillRect(const TRect& r) {
    if (target_) target_->FillRect(r, Color32(Brush.Color));
}

void TToolCanvas::FloodFill(int32_t x, int32_t y, TColor colour, TRect limit) {
    if (!target_) return;
    // An empty limit means the whole target, and any limit is then clipped to the target.
    if (limit.Width() <= 0 || limit.Height() <= 0) limit = {0, 0, target_->Width(), target_->Height()};
    limit.Left = std::max(limit.Left, 0);
    limit.Top = std::max(limit.Top, 0);
    limit.Right = std::min(limit.Right, target_->Width());
    limit.Bottom = std::min(limit.Bottom, target_->Height());
    if (x < limit.Left || y < limit.Top || x >= limit.Right || y >= limit.Bottom) return;
    // Alpha is ignored whenever colours are compared.
    const uint32_t surface = Color32(colour) & 0x00FFFFFFu;
    const uint32_t fill = Color32(Brush.Color);
    // Without this return the fill would never end, because filled pixels would still match and be
    // pushed again.
    if ((fill & 0x00FFFFFFu) == surface) return;  // the region already has the colour
    auto matches = [&](int32_t px, int32_t py) {
        return (target_->Pixel(px, py) & 0x00FFFFFFu) == surface;
    };
    if (!matches(x, y)) return;
    // Scanline fill: each seed's run is grown left and right and filled, then one seed is pushed
    // for each matching run in the rows above and below.
    std::vector<TCanvasPoint> stack{{x, y}};
    while (!stack.empty()) {
        const TCanvasPoint seed = stack.back();
        stack.pop_back();
        // The seed may have been filled by another run since it was pushed.
        if (!matches(seed.X, seed.Y)) continue;
        int32_t l = seed.X, r = seed.X;
        while (l > limit.Left && matches(l - 1, seed.Y)) --l;
        while (r < limit.Right - 1 && matches(r + 1, seed.Y)) ++r;
        for (int32_t px = l; px <= r; ++px) target_->SetPixel(px, seed.Y, fill);
        for (int32_t ny : {seed.Y - 1, seed.Y + 1}) {
            if (ny < limit.Top || ny >= limit.Bottom) continue;
            bool inRun = false;
            for (int32_t px = l; px <= r; ++px) {
                const bool m = matches(px, ny);
                if (m && !inRun) stack.push_back({px, ny});
                inRun = m;
            }
        }
    }
}

QFont TToolCanvas::QtFont() const {
    QFont font = QGuiApplication::font();
    if (!Font.Name.empty()) font.setFamily(QString::fromStdString(Font.Name));
    // Points become pixels at 96 per inch, rounded: size 10 gives 996/72 = 13 and size 12 gives
    // 16. Negative sizes count by their absolute value, and the result is at least 1.
    font.setPixelSize(std::max(1, (std::abs(Font.Size) * 96 + 36) / 72));
    // With antialiasing off, drawn pixels carry exactly the font colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void TToolCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    if (!target_ || target_->Empty()) return;
    const QString s = TextCharsetToString(text);
    QImage image = target_->Image();
    QPainter painter(&image);
    const QFont font = QtFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    if (Brush.Style == TBrushStyle::Solid && !s.isEmpty())
        painter.fillRect(x, y, metrics.horizontalAdvance(s), metrics.height(), QColor(Color32(Brush.Color)));
    painter.setPen(QColor(Color32(Font.Color)));
    // Drawing the baseline at y + ascent puts the top of the text box at y.
    painter.drawText(x, y + metrics.ascent(), s);
}

int32_t TToolCanvas::TextWidth(const std::string& text) const {
    return QFontMetrics(QtFont()).horizontalAdvance(TextCharsetToString(text));
}

// The text is ignored: the result is the font's line height.
int32_t TToolCanvas::TextHeight(const std::string&) const { return QFontMetrics(QtFont()).height(); }

// Returns 0 outside the target or when there is none.
TColor TToolCanvas::Pixel(int32_t x, int32_t y) const {
    return target_ && target_->Contains(x, y) ? WinColor(target_->Pixel(x, y)) : 0;
}
