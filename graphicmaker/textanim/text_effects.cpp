/*
 * Builds the frame pictures of eight text animation effects, each in its own CreateFrames
 * override. Every CreateFrames renders the whole source with RenderWhole before FreeFrames, takes
 * its frame size from that picture, and appends one picture per frame with AddFrame. Nervous and
 * sine-move first cut the source into column pictures with MakePieces, then place those pieces in
 * each frame. Scanner, wave and laser recolour or reveal a copy of the whole picture. Ripple and
 * spin-zoom move its pixels: ripple by sine shifts, spin-zoom by sampling back through
 * TSpinTransform.
 */
#include "graphicmaker/textanim/text_effects.h"

#include <algorithm>
#include <cmath>

#include "graphicmaker/bitmap_helpers.h"

namespace gm {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Carriage return and line feed, the characters SplitLines breaks the plain text at.
constexpr QChar kCR = QChar(13);
constexpr QChar kLF = QChar(10);

// Compares all 32 bits, alpha included, so a pixel counts as text if any channel differs from the
// background value.
bool IsTextPixel(const TBitmap32& frame, int x, int y, uint32_t back) {
    return frame.Pixel(x, y) != back;
}

// Draws the straight line from (x0, y0) towards (x1, y1), leaving out the
// end point, clipped to the picture.
void DrawBeam(TBitmap32& picture, int x0, int y0, int x1, int y1, uint32_t colour) {
    const int ax = std::abs(x1 - x0), ay = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    const auto plot = [&](int x, int y) {
        if (picture.Contains(x, y)) picture.SetPixel(x, y, colour);
    };
    // Bresenham: the longer axis advances one pixel per step, and the shorter axis moves whenever
    // the running error drops below zero.
    if (ax >= ay) {
        // Starting the error at half the long span centres the steps. From (0,0) to (4,2) it plots
        // (0,0), (1,0), (2,1), (3,1).
        int error = ax / 2;
        // The loop stops on reaching x1, so the end point is never plotted, and a beam from a
        // point to itself draws nothing.
        for (int x = x0, y = y0; x != x1; x += sx) {
            plot(x, y);
            error -= ay;
            if (error < 0) {
                y += sy;
                error += ax;
            }
        }
    } else {
        int error = ay / 2;
        for (int x = x0, y = y0; y != y1; y += sy) {
            plot(x, y);
            error -= ax;
            if (error < 0) {
                x += sx;
                error += ay;
            }
        }
    }
}

// Splits the plain text into its lines at carriage returns, each character
// with its index into CharColors.
struct TLineChar {
    QChar character;
    int index = 0;
};
std::vector<std::vector<TLineChar>> SplitLines(const QString& plain) {
    // Starts with one empty line, so text without a carriage return gives one line and empty text
    // gives one empty line.
    std::vector<std::vector<TLineChar>> lines(1);
    for (int i = 0; i < plain.size(); ++i) {
        // A carriage return, alone or followed by a line feed, ends a line. A lone line feed stays
        // in the line as a character.
        if (plain[i] == kCR) {
            if (i + 1 < plain.size() && plain[i + 1] == kLF) ++i;
            lines.emplace_back();
            continue;
        }
        // i counts the break characters too. In "ab" CR LF "c", the 'c' has index 4.
        lines.back().push_back(TLineChar{plain[i], i});
    }
    return lines;
}

// The column pictures of the nervous and sine-move effects. Text mode: one
// picture per column of characters, drawn downwards, margin rows below;
// logo mode: one picture per slice. All are drawn with blending.
struct TPieces {
    std::vector<TBitmap32> pieces;
    std::vector<uint32_t> colours;
    int columnCount = 0;
    int cellWidth = 0;
};
// Text mode builds one picture per column of characters across all lines, each margin rows taller
// than its lines, and collects every character's colour in text order. Logo mode makes one picture
// per 1-based position j by calling RenderText(j, 1) and copying TextPicture. The source's
// TextPicture is overwritten in logo mode.
TPieces MakePieces(TextAnimate& source, double margin) {
    TPieces out;
    const QString plain = source.PlainText();
    if (!source.TextMode) {
        for (int j = 1; j <= plain.size(); ++j) {
            source.RenderText(j, 1);
            out.pieces.push_back(source.TextPicture);
            out.pieces.back().DrawMode = dmBlend;
        }
        return out;
    }
    // An index beyond CharColors falls back to TextColor.
    const auto colourAt = [&](int index) {
        return static_cast<size_t>(index) < source.CharColors.size() ? source.CharColors[static_cast<size_t>(index)]
                                                                      : source.TextColor;
    };
    const auto lines = SplitLines(plain);
    for (const auto& line : lines) {
        // The column count is the length of the longest line. Colours are appended line by line
        // without the breaks.
        out.columnCount = std::max(out.columnCount, static_cast<int>(line.size()));
        for (const TLineChar& c : line) out.colours.push_back(colourAt(c.index));
    }
    const int lineHeight = source.LineHeight();
    for (int column = 0; column < out.columnCount; ++column) {
        std::vector<TextAnimate::TPlacedChar> chars;
        int width = 0;
        for (const auto& line : lines) {
            TextAnimate::TPlacedChar c;
            // Row k of the column sits at k * lineHeight from the top, so the 2 * margin extra
            // rows end up below the text.
            c.y = static_cast<int>(chars.size()) * lineHeight;
            if (column < static_cast<int>(line.size())) {
                c.character = line[static_cast<size_t>(column)].character;
                c.colour = colourAt(line[static_cast<size_t>(column)].index);
            } else {
                // A short line: a blank in the colour of its last character.
                c.character = QLatin1Char(' ');
                c.colour = line.empty() ? source.TextColor : colourAt(line.back().index);
            }
            // The piece is as wide as the widest character of the column in any line.
            width = std::max(width, source.CharWidth(c.character));
            chars.push_back(c);
        }
        // Overwritten for each column, so after the loop it holds the width of the last column.
        out.cellWidth = width;
        // Three lines of height 12 with margin 5 give a piece 46 pixels high.
        TBitmap32 piece(width, static_cast<int>(chars.size() * lineHeight + 2 * margin));
        source.DrawChars(piece, chars);
        piece.DrawMode = dmBlend;
        out.pieces.push_back(std::move(piece));
    }
    return out;
}

// The sum of the piece widths, the width of the pieces laid side by side.
int PiecesWidth(const std::vector<TBitmap32>& pieces) {
    int width = 0;
    for (const TBitmap32& p : pieces) width += p.Width();
    return width;
}

}  // namespace

// ------------------------------------------------------------------ typing

void TypingTextAnim::CreateFrames() {
    // The whole rendering fixes the size of every frame, so all frames are equally large.
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    const int length = PlainText().size();
    // At most one frame per character: a 3-character text gives at most 3 frames, and an empty
    // text gives none.
    if (length < FrameCount) FrameCount = length;
    const int n = FrameCount;
    for (int i = 0; i < n; ++i) {
        TBitmap32 frame = ClearedPicture(whole.Width(), whole.Height());
        // Frame i shows (i + 1) * length / n characters. With length 10 and n 4 that is 2, 5, 7
        // and 10, so the last frame holds the whole text.
        RenderText(1, (i + 1) * length / n);
        TextPicture.DrawTo(frame, 0, 0);
        int caretX = 0, caretY = 0;
        bool caret = true;
        // In text mode the caret follows TextEndX three rows above the bottom and is hidden when
        // TextEndX is 0. In logo mode it sits just right of the rendered picture, two rows above
        // the bottom.
        if (TextMode) {
            caret = TextEndX != 0;
            caretX = TextEndX;
            caretY = TextPicture.Height() - 3;
        } else {
            caretX = TextPicture.Width();
            caretY = TextPicture.Height() - 2;
        }
        if (caret) {
            // A 4-pixel horizontal caret. Pixels outside the frame are skipped.
            for (int x = caretX; x <= caretX + 3; ++x)
                if (frame.Contains(x, caretY)) frame.SetPixel(x, caretY, CaretColor);
        }
        AddFrame(std::move(frame));
    }
}

// ----------------------------------------------------------------- scanner

void ScannerTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    const int w = whole.Width(), h = whole.Height(), n = FrameCount;
    for (int i = 0; i < n; ++i) {
        TBitmap32 frame = ClearedPicture(w, h);
        whole.DrawTo(frame, 0, 0);
        // The beam's left edge: w 101 and n 4 give 25, 50, 75 and 100.
        const int x0 = (i + 1) * (w - 1) / n;
        // Clamped to w - 1 with an exclusive loop end, so in the last frame (x0 = w - 1) the beam
        // is empty and the plain text shows.
        const int x1 = std::min(x0 + BeamWidth, w - 1);
        // Stops at h - 2, so the bottom row is never recoloured.
        for (int y = 0; y <= h - 2; ++y)
            for (int x = std::max(x0, 0); x < x1; ++x)
                if (IsTextPixel(frame, x, y, BackColor)) frame.SetPixel(x, y, BeamColor);
        AddFrame(std::move(frame));
    }
}

// -------------------------------------------------------------------- wave

void WaveTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    const int w = whole.Width(), h = whole.Height(), n = FrameCount;
    // Kept at least 1 so that column / beam never divides by zero.
    const int beam = std::max(BeamWidth, 1);
    const size_t colours = WaveColors.size();
    for (int m = 0; m < n; ++m) {
        TBitmap32 frame = ClearedPicture(w, h);
        whole.DrawTo(frame, 0, 0);
        // Without WaveColors every frame is a plain copy of the text.
        if (colours != 0) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (!IsTextPixel(frame, x, y, BackColor)) continue;
                    // The stripes move one column to the left per frame.
                    const int column = (x + m) % w;
                    // Stripes beam columns wide cycle through WaveColors. With beam 2 and three
                    // colours, columns 0–1 take colour 0, 2–3 colour 1, 4–5 colour 2, and 6–7
                    // colour 0 again. The shift by m wraps at w.
                    frame.SetPixel(x, y, WaveColors[static_cast<size_t>(column / beam) % colours]);
                }
        }
        AddFrame(std::move(frame));
    }
}

// ----------------------------------------------------------------- nervous

NervousTextAnim::NervousTextAnim() : Random(std::random_device{}()) {}

void NervousTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    // Range serves as the piece margin. The pieces and their data stay in the members after the
    // call.
    TPieces made = MakePieces(*this, Range);
    Pieces = std::move(made.pieces);
    PieceColors = std::move(made.colours);
    ColumnCount = made.columnCount;
    CellWidth = made.cellWidth;
    // Text mode frames are as wide as the pieces laid side by side, logo mode frames as the whole
    // picture. Range is added on each side.
    const int width = (TextMode ? PiecesWidth(Pieces) : whole.Width()) + 2 * Range;
    const int height = whole.Height() + 2 * Range;
    // Offsets lie in 0 .. Range - 1, so Range 5 gives 0 to 4. A Range of 0 or less gives 0 and
    // never calls Random.
    const auto offset = [&]() { return Range > 0 ? static_cast<int>(Random() % static_cast<uint32_t>(Range)) : 0; };
    for (int i = 0; i < FrameCount; ++i) {
        TBitmap32 frame = ClearedPicture(width, height);
        int x = 0;
        // Each piece takes two draws per frame, x first, so a seeded Random repeats the same
        // frames.
        for (const TBitmap32& piece : Pieces) {
            const int r1 = offset();
            const int r2 = offset();
            piece.DrawTo(frame, x + r1, r2);
            x += piece.Width();
        }
        AddFrame(std::move(frame));
    }
}

// ------------------------------------------------------------------- laser

void LaserTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    const int w = whole.Width(), h = whole.Height(), n = FrameCount;
    // The beam source is centred horizontally on the row just below the frame (the frame is h + 4
    // high). DrawBeam clips it and leaves its end point out.
    const int sourceX = w / 2, sourceY = h + 4;
    for (int i = 0; i < n; ++i) {
        TBitmap32 frame = ClearedPicture(w, h + 4);
        // The last revealed column. The last frame gives c = w - 1, the whole picture.
        const int c = (i + 1) * (w - 1) / n;
        // c is -1 when w is 0, since (i + 1) * -1 / n truncates to 0 or -1.
        if (c >= 0) {
            // The right edge is exclusive, so columns 0 .. c are copied.
            const TRect columns{0, 0, c + 1, h};
            whole.DrawTo(frame, columns, columns);
        }
        // The last frame shows the finished text without beams.
        if (i != n - 1 && c >= 0) {
            for (int y = 0; y < h; ++y) {
                const uint32_t pixel = frame.Pixel(c, y);
                // Only the colour channels are compared with BackColor. Alpha is ignored.
                if ((pixel & 0x00FFFFFFu) == BackColor) continue;
                // The beam takes the text pixel's colour at full alpha. Its end pixel is not
                // drawn, so the text pixel keeps its own value.
                DrawBeam(frame, sourceX, sourceY, c, y, pixel | 0xFF000000u);
            }
        }
        AddFrame(std::move(frame));
    }
}

// ------------------------------------------------------------------ ripple

void RippleTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    const int w = whole.Width(), h = whole.Height(), n = FrameCount;
    // The frame grows by Period on each side: w 100 with Period 20 gives 140 and ox 20.
    const int fw = static_cast<int>(w + 2 * Period), fh = static_cast<int>(h + 2 * Period);
    const int ox = (fw - w) / 2, oy = (fh - h) / 2;
    // With Period 20 and phase 0, at 31 gives trunc(20 * sin(1.55)), which is 19. Truncation is
    // toward zero. A Period of 0 or less gives no shift.
    const auto shift = [&](double phase, int at) {
        if (Period <= 0) return 0;
        return static_cast<int>(std::trunc(Period * std::sin(phase + at / Period)));
    };
    std::vector<uint32_t> line;
    for (int i = 0; i < n; ++i) {
        TBitmap32 frame = ClearedPicture(fw, fh);
        whole.DrawTo(frame, ox, oy);
        // The phase covers one full turn over n frames, so the sequence loops smoothly.
        const double phase = 2 * kPi * i / n;
        if (Vertical) {
            // The shifted column goes to a buffer first, so every read sees the unshifted pixels.
            // Pixels pulled in from beyond the frame become BackColor.
            line.resize(static_cast<size_t>(fh));
            for (int x = 0; x < fw; ++x) {
                const int d = shift(phase, x);
                for (int y = 0; y < fh; ++y) {
                    const int from = y - d;
                    line[static_cast<size_t>(y)] = from >= 0 && from < fh ? frame.Pixel(x, from) : BackColor;
                }
                for (int y = 0; y < fh; ++y) frame.SetPixel(x, y, line[static_cast<size_t>(y)]);
            }
        }
        // The horizontal pass works on the result of the vertical pass, so with both enabled the
        // shifts combine.
        if (Horizontal) {
            line.resize(static_cast<size_t>(fw));
            for (int y = 0; y < fh; ++y) {
                const int d = shift(phase, y);
                uint32_t* row = frame.ScanLine(y);
                for (int x = 0; x < fw; ++x) {
                    // Each row moves right by d, with a negative d moving it left.
                    const int from = x - d;
                    line[static_cast<size_t>(x)] = from >= 0 && from < fw ? row[from] : BackColor;
                }
                std::copy(line.begin(), line.end(), row);
            }
        }
        AddFrame(std::move(frame));
    }
}

// --------------------------------------------------------------- sine move

void SineMoveTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    // Period is the piece margin, so text mode pieces are 2 * Period taller than their lines.
    TPieces made = MakePieces(*this, Period);
    Pieces = std::move(made.pieces);
    PieceColors = std::move(made.colours);
    const int w = whole.Width(), n = FrameCount;
    const int fh = static_cast<int>(whole.Height() + 2 * Period);
    // The vertical centring offset: Period 5 makes fh = h + 10 and BaseY 5.
    BaseY = (fh - whole.Height()) / 2.0;
    PosX = 0;
    double step = 0;
    // With TravelIn only, PosX runs from w - w/n down to 0. With TravelOut only, it runs from 0 to
    // -(n - 1) * w / n. With both, step is 2w/n and it runs from w - 2w/n to -w. With neither,
    // step is 0 and the text stays at 0.
    if (TravelIn) {
        PosX = w;
        step = static_cast<double>(w) / n;
    }
    if (TravelOut) {
        step += static_cast<double>(w) / n;
        if (!TravelIn) PosX = step;
    }
    for (int i = 0; i < n; ++i) {
        // PosX steps before drawing, so the first frame is already one step along.
        PosX -= step;
        TBitmap32 frame = ClearedPicture(w, fh);
        int x = static_cast<int>(std::trunc(PosX));
        for (const TBitmap32& piece : Pieces) {
            // The phase depends on each piece's x, so neighbouring columns sit at different
            // heights on the wave. A Period of 0 puts every piece at BaseY.
            const double wave = Period > 0 ? Period * std::sin(2 * kPi * i / n + x / Period) : 0.0;
            const int y = static_cast<int>(std::trunc(wave + BaseY));
            piece.DrawTo(frame, x, y);
            x += piece.Width();
        }
        AddFrame(std::move(frame));
    }
}

// --------------------------------------------------------------- spin zoom

namespace {

// Scale by zoom, then rotate by angle degrees (counter-clockwise on the
// screen) about the centre of the scaled picture, then move.
struct TSpinTransform {
    // cx and cy are the centre of the scaled picture. dx and dy are a translation set by the
    // caller after construction.
    double zoom = 1, cosA = 1, sinA = 0, cx = 0, cy = 0, dx = 0, dy = 0;

    TSpinTransform(int w, int h, double z, double angle) : zoom(z) {
        const double radians = angle * kPi / 180.0;
        cosA = std::cos(radians);
        sinA = std::sin(radians);
        cx = w * z / 2;
        cy = h * z / 2;
    }
    // Scales, takes the point relative to the centre, rotates, restores the centre and translates.
    void Forward(double x, double y, double& tx, double& ty) const {
        const double qx = x * zoom - cx, qy = y * zoom - cy;
        tx = cosA * qx + sinA * qy + cx + dx;
        ty = -sinA * qx + cosA * qy + cy + dy;
    }
    // The exact inverse of Forward: it undoes the translation, rotates by the opposite angle and
    // divides by zoom. It maps frame pixels back to source coordinates.
    void Backward(double tx, double ty, double& x, double& y) const {
        const double qx = tx - dx - cx, qy = ty - dy - cy;
        x = (cosA * qx - sinA * qy + cx) / zoom;
        y = (sinA * qx + cosA * qy + cy) / zoom;
    }
};

// The rectangle that the transformed picture covers.
TRect TransformedBounds(const TSpinTransform& t, int w, int h) {
    // Only the four corner pixels are transformed. Their box encloses the whole rotated rectangle,
    // widened by half a pixel on each side before rounding.
    const double xs[2] = {0, static_cast<double>(w - 1)}, ys[2] = {0, static_cast<double>(h - 1)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (double x : xs)
        for (double y : ys) {
            double tx = 0, ty = 0;
            t.Forward(x, y, tx, ty);
            if (first) {
                minX = maxX = tx;
                minY = maxY = ty;
                first = false;
            }
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
    // Halves round to the even neighbour (the default rounding mode).
    return TRect{static_cast<int32_t>(std::nearbyint(minX - 0.5)), static_cast<int32_t>(std::nearbyint(minY - 0.5)),
                 static_cast<int32_t>(std::nearbyint(maxX + 0.5)), static_cast<int32_t>(std::nearbyint(maxY + 0.5))};
}

// The smallest rectangle holding both.
TRect Union(const TRect& a, const TRect& b) {
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

}  // namespace

SpinZoomTextAnim::SpinZoomTextAnim() : Quantize(QuantizeToPalette) {}

// With n 4, zooming in gives 0.25, 0.5, 0.75 and 1. Zooming out gives 1, 0.75, 0.5 and 0.25. No
// zoom exceeds 1.
double SpinZoomTextAnim::ZoomOf(int i) const {
    const int n = std::max(FrameCount, 1);
    return ZoomIn ? static_cast<double>(i + 1) / n : 1.0 - static_cast<double>(i) / n;
}

double SpinZoomTextAnim::AngleOf(int i) const {
    const int n = std::max(FrameCount, 1);
    // SpinCount 1 and n 4 give 90, 180 and 270, then 360 mod 360 = 0, so a whole number of turns
    // ends unrotated.
    const double angle = std::fmod(static_cast<double>(SpinCount) * 360.0 * (i + 1) / n, 360.0);
    // A whole turn shows the picture unrotated.
    if (std::abs(angle) < 1e-9 || std::abs(angle - 360.0) < 1e-9) return 0.0;
    return angle;
}

void SpinZoomTextAnim::CreateFrames() {
    const TBitmap32 whole = RenderWhole();
    FreeFrames();
    const int w = whole.Width(), h = whole.Height(), n = FrameCount;
    // An empty source leaves no frames, since FreeFrames has already run.
    if (whole.Empty()) return;
    // The unscaled picture's rectangle. It holds any unrotated frame, because ZoomOf never exceeds
    // 1.
    const TRect plain{0, 0, w, h};
    TRect bounds = plain;
    for (int i = 0; i < n; ++i) {
        // Unrotated frames add nothing beyond the start rectangle, so they are skipped.
        if (AngleOf(i) == 0.0) continue;
        bounds = Union(bounds, TransformedBounds(TSpinTransform(w, h, ZoomOf(i), AngleOf(i)), w, h));
    }
    // One frame size for every frame, large enough for each rotation.
    const int fw = bounds.Width(), fh = bounds.Height();
    for (int i = 0; i < n; ++i) {
        const double zoom = ZoomOf(i), angle = AngleOf(i);
        TSpinTransform t(w, h, zoom, angle);
        // Alignment 1 moves the bounds' top-left corner to the origin. Otherwise the scaled
        // picture is centred, with its offset truncated.
        if (Alignment == 1) {
            t.dx = -bounds.Left;
            t.dy = -bounds.Top;
        } else {
            t.dx = std::trunc((fw - w * zoom) / 2);
            t.dy = std::trunc((fh - h * zoom) / 2);
        }
        TBitmap32 frame = ClearedPicture(fw, fh);
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                double sx = 0, sy = 0;
                t.Backward(x, y, sx, sy);
                // Nearest-neighbour sampling: floor(s + 0.5) rounds halves up.
                const int px = static_cast<int>(std::floor(sx + 0.5)), py = static_cast<int>(std::floor(sy + 0.5));
                if (!whole.Contains(px, py)) continue;
                const uint32_t pixel = whole.Pixel(px, py);
                // Source pixels with zero alpha are skipped, so the frame keeps its cleared value
                // there.
                if ((pixel >> 24) != 0) frame.SetPixel(x, y, pixel);
            }
        // Only rotated frames are reduced. An empty Quantize leaves them as drawn.
        if (angle != 0.0 && Quantize) {
            TBitmap32 reduced;
            Quantize(frame, reduced);
            frame = std::move(reduced);
        }
        AddFrame(std::move(frame));
    }
}

}  // namespace gm
