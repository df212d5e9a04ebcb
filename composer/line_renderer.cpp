/*
 * Draws one line of the text grid into a bitmap and measures its cells, for the frame editor. The
 * base class does the layout: it sums cell widths, picks the starting column, places each cell's
 * picture and clips it to the line. A subclass supplies only CellWidth and DrawCell, and Render
 * calls both for every cell from the line's scroll position until the sign width is used up. The
 * single subclass draws each cell with a monospace system font, turned into one-bit ink/paper
 * pixels.
 */
#include "composer/line_renderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "model/program_data.h"

// Sums CellWidth over the cells from..to. A negative from starts at cell 0, the loop stops at the
// line's cell count, and to < from gives 0.
int TLineRenderer::CellsWidth(const EWorkBuffer& grid, int line, int from, int to, int height) {
    int width = 0;
    const int count = grid.count[static_cast<size_t>(line)];
    for (int i = std::max(from, 0); i <= to && i < count; ++i) width += CellWidth(grid, line, i, height);
    return width;
}

int TLineRenderer::LineWidth(const EWorkBuffer& grid, int line, int height) {
    // An empty line passes to = -1, so its width is 0.
    return CellsWidth(grid, line, 0, grid.count[static_cast<size_t>(line)] - 1, height);
}

void TLineRenderer::Render(const EWorkBuffer& grid, int line, int signWidth, int height, TBitmap& out) {
    out.SetSize(signWidth, height);
    out.Fill(kKeyColor);
    const size_t l = static_cast<size_t>(line);
    const int first = grid.scroll[l];
    const int offset = grid.FixedOffset();
    int x = offset;
    // Only an unscrolled line is centred. Example: signWidth 80, offset 0, total 50 gives x = 0 +
    // (80 - 0 - 50) / 2 = 15. A line that fills the free width starts at offset.
    if (first == 0) {
        const int total = LineWidth(grid, line, height);
        if (total < signWidth - offset) x = offset + (signWidth - offset - total) / 2;
    }
    // A fixed frame always starts at column 0, which overrides both the offset and the centring.
    if (grid.IsFixedFrame()) x = 0;
    TBitmap picture;
    for (int i = first; i < grid.count[l] && x < signWidth; ++i) {
        if (DrawCell(grid, line, i, height, picture)) {
            if (grid.IsSelected(line, i)) picture.Invert();
            // Cells stand on the line's bottom; a picture taller than the line gets a negative
            // top, and its rows above the line are clipped by Contains.
            const int top = height - picture.Height();
            for (int py = 0; py < picture.Height(); ++py)
                for (int px = 0; px < picture.Width(); ++px)
                    if (out.Contains(x + px, top + py)) out.SetPixel(x + px, top + py, picture.GetPixel(px, py));
        }
        // The column advances even for cells without a picture, so spaces still take their operand
        // width.
        x += CellWidth(grid, line, i, height);
    }
    // Drawn last, so the grey covers whatever cells were drawn into the offset columns.
    if (offset != 0) out.FillRect(TRect{0, 0, offset, height}, 0x808080);
}

namespace {

// Until the sign's bitmap fonts are at hand the cells are drawn with a
// fixed-pitch system font scaled to the line, in one-bit pixels.
class TSystemFontRenderer : public TLineRenderer {
public:
    int CellWidth(const EWorkBuffer& grid, int line, int cell, int height) override {
        const size_t l = static_cast<size_t>(line);
        if (cell < 0 || cell >= grid.count[l]) return 0;
        const ETextCell& c = grid.cells[l][static_cast<size_t>(cell)];
        // A space's width is its operand, not a glyph width.
        if (c.code == kCellSpace) return c.operand;
        if (c.code == kCellCall || c.code == kCellAnimation) return 0;
        // Example: height 16 and RowHeight 8 give RowHeightFor 8, a glyph width of 8*5/8+1 = 6,
        // and 12 when bold.
        const int base = GlyphWidth(height);
        return (c.flags & kFlagBold) ? 2 * base : base;
    }

protected:
    bool DrawCell(const EWorkBuffer& grid, int line, int cell, int height, TBitmap& picture) override {
        const ETextCell& c = grid.cells[static_cast<size_t>(line)][static_cast<size_t>(cell)];
        if (c.code == kCellSpace || c.code == kCellCall || c.code == kCellAnimation) return false;
        const int width = CellWidth(grid, line, cell, height);
        // At least 1 pixel, and never taller than the line.
        const int glyphHeight = std::max(1, std::min(height, RowHeightFor(height)));
        QImage image(width, glyphHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(FontFor(glyphHeight));
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, width, glyphHeight), Qt::AlignCenter,
                         QString(QChar(c.code >= 32 ? c.code : '?')));
        painter.end();
        // charColors holds the ink in its high 32 bits and the paper in its low 32 bits.
        const TColor ink = static_cast<TColor>(c.charColors >> 32);
        const TColor paper = static_cast<TColor>(c.charColors & 0xFFFFFFFFu);
        picture.SetSize(width, glyphHeight);
        for (int y = 0; y < glyphHeight; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, qGray(image.pixel(x, y)) >= 128 ? ink : paper);
        return true;
    }

private:
    // The program's RowHeight, raised to at least 7 and capped at the line height.
    static int RowHeightFor(int height) { return std::min(height, std::max(ProgramData().RowHeight, 7)); }
    static QFont FontFor(int glyphHeight) {
        QFont font("DejaVu Sans Mono");
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(std::max(6, glyphHeight + 1));
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
    static int GlyphWidth(int height) { return std::max(4, RowHeightFor(height) * 5 / 8 + 1); }
};

}  // namespace

// The only renderer handed out is the system-font one.
std::unique_ptr<TLineRenderer> MakeSignLineRenderer() { return std::make_unique<TSystemFontRenderer>(); }
