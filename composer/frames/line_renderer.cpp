/*
 * Measures and draws grid lines for the frame editor through one of two renderers chosen by
 * MakeSignLineRenderer. One uses the sign's pattern fonts through the program's shared line
 * images. The other draws each cell with a monospace system font. The base class sums per-cell
 * widths that each subclass supplies, and the system-font Render advances its pen by those same
 * widths, so measuring and drawing agree. The sign-font renderer borrows the shared line images
 * and points them back at the editor's grid after each call.
 */
#include "composer/frames/line_renderer.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/language.h"
#include "model/line_image.h"
#include "model/program_data.h"
#include "model/sign_font.h"

int TLineRenderer::CellsWidth(EWorkBuffer& grid, int line, int from, int to, int height) {
    int width = 0;
    const int count = grid.count[static_cast<size_t>(line)];
    // from is clamped to 0 and the loop stops at the line's last cell. When to is before from, the
    // sum is 0.
    for (int i = std::max(from, 0); i <= to && i < count; ++i) width += CellWidth(grid, line, i, height);
    return width;
}

int TLineRenderer::LineWidth(EWorkBuffer& grid, int line, int height) {
    // An empty line gives to = -1, so its width is 0.
    return CellsWidth(grid, line, 0, grid.count[static_cast<size_t>(line)] - 1, height);
}

namespace {

// The sign's fonts through the program's line images: each call points the
// line image at the grid asked about and at the height of its line group,
// and back at the editor's grid afterwards.
class TSignFontRenderer : public TLineRenderer {
public:
    explicit TSignFontRenderer(const std::string& fontFolder) : fontFolder_(fontFolder) { Reset(); }
    ~TSignFontRenderer() override { ReleaseLineImages(); }

    void Reset() override {
        const TProgramData& data = ProgramData();
        // The font is built in seven-row form when the sign is flagged as seven-row or its row
        // height is 7. The line images are then made again for the editor's grid.
        SetSignFont(std::make_unique<EFont>(fontFolder_, data.SevenRowSign || data.RowHeight == 7));
        CreateLineImages(EditorState().grid);
    }
    bool SignFonts() const override { return true; }

    int CellWidth(EWorkBuffer& grid, int line, int cell, int height) override {
        ELineImage* image = Image(grid, line, height);
        // A line with no line image measures 0 wide.
        const int width = image ? image->CellWidth(cell) : 0;
        Restore(image);
        return width;
    }
    void Render(EWorkBuffer& grid, int line, int signWidth, int height, TBitmap& out) override {
        ELineImage* image = Image(grid, line, height);
        // With no line image the line is drawn as a blank of the key colour at the asked size.
        if (image == nullptr) {
            out.SetSize(signWidth, height);
            out.Fill(kKeyColor);
            return;
        }
        image->SetWidth(signWidth);
        out = image->Render();
        Restore(image);
    }

private:
    static ELineImage* Image(EWorkBuffer& grid, int line, int height) {
        ELineImage* image = LineImage(line);
        if (image == nullptr) return nullptr;
        image->SetGrid(&grid);
        // The height is set only when it differs from the image's current height.
        if (image->Height() != height) image->SetHeight(height);
        return image;
    }
    static void Restore(ELineImage* image) {
        // Every call that borrows an image ends here, so the editor's own drawing finds the image
        // on its grid again.
        if (image) image->SetGrid(&EditorState().grid);
    }

    std::string fontFolder_;
};

// Cells drawn with a fixed-pitch system font scaled to the line, in one-bit
// pixels: the editor's stand-in when the sign's fonts cannot be loaded.
class TSystemFontRenderer : public TLineRenderer {
public:
    int CellWidth(EWorkBuffer& grid, int line, int cell, int height) override {
        const size_t l = static_cast<size_t>(line);
        if (cell < 0 || cell >= grid.count[l]) return 0;
        const ETextCell& c = grid.cells[l][static_cast<size_t>(cell)];
        // A space cell's width is its operand. Call and animation cells take no columns.
        if (c.code == kCellSpace) return c.operand;
        if (c.code == kCellCall || c.code == kCellAnimation) return 0;
        const int base = std::max(4, RowHeightFor(height) * 5 / 8 + 1);
        return (c.flags & kFlagBold) ? 2 * base : base;
    }

    void Render(EWorkBuffer& grid, int line, int signWidth, int height, TBitmap& out) override {
        out.SetSize(signWidth, height);
        out.Fill(kKeyColor);
        const size_t l = static_cast<size_t>(line);
        const int first = grid.scroll[l];
        const int offset = grid.FixedOffset();
        int x = offset;
        if (first == 0) {
            const int total = LineWidth(grid, line, height);
            // Centring applies only to an unscrolled line that fits. Example: sign width 96,
            // offset 0, line width 40 gives x = 28.
            if (total < signWidth - offset) x = offset + (signWidth - offset - total) / 2;
        }
        if (grid.IsFixedFrame()) x = 0;
        TBitmap picture;
        // Cells are placed left to right by their measured widths. The loop stops once the pen
        // passes the sign's right edge.
        for (int i = first; i < grid.count[l] && x < signWidth; ++i) {
            if (DrawCell(grid, line, i, height, picture)) {
                if (grid.IsSelected(line, i)) picture.Invert();
                // Each glyph stands on the bottom of the line, because it may be shorter than the
                // line.
                out.Draw(x, height - picture.Height(), picture);
            }
            x += CellWidth(grid, line, i, height);
        }
        // The fixed-offset strip is painted last, so it covers any cell drawn under it.
        if (offset != 0) out.FillRect(TRect{0, 0, offset, height}, 0x808080);
    }

private:
    bool DrawCell(EWorkBuffer& grid, int line, int cell, int height, TBitmap& picture) {
        const ETextCell& c = grid.cells[static_cast<size_t>(line)][static_cast<size_t>(cell)];
        if (c.code == kCellSpace || c.code == kCellCall || c.code == kCellAnimation) return false;
        const int width = CellWidth(grid, line, cell, height);
        const int glyphHeight = std::max(1, RowHeightFor(height));
        QImage image(width, glyphHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QFont font("DejaVu Sans Mono");
        font.setStyleHint(QFont::Monospace);
        // Antialiasing is off, so each pixel is plainly lit or dark before the threshold below.
        font.setPixelSize(std::max(6, glyphHeight + 1));
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Codes below 32 are shown as '?'.
        painter.drawText(QRect(0, 0, width, glyphHeight), Qt::AlignCenter, QString(QChar(c.code >= 32 ? c.code : '?')));
        painter.end();
        // The high 32 bits of charColors are the ink and the low 32 bits the paper.
        const TColor ink = static_cast<TColor>(c.charColors >> 32);
        const TColor paper = static_cast<TColor>(c.charColors & 0xFFFFFFFFu);
        picture.SetSize(width, glyphHeight);
        for (int y = 0; y < glyphHeight; ++y)
            for (int x = 0; x < width; ++x) picture.SetPixel(x, y, qGray(image.pixel(x, y)) >= 128 ? ink : paper);
        return true;
    }
    // The glyph is never taller than the line, and never shorter than 7 rows unless the line
    // itself is shorter.
    static int RowHeightFor(int height) { return std::min(height, std::max(ProgramData().RowHeight, 7)); }
};

}  // namespace

std::unique_ptr<TLineRenderer> MakeSignLineRenderer() {
    std::string folder = ProgramData().ProgramFolder;
    // When FONT1.PTN is not found in the program folder (case ignored), the fonts are read from
    // the resource folder instead.
    if (FindFileNoCase(folder + "FONT1.PTN").empty()) folder = ResourceFolder().toStdString();
    try {
        return std::make_unique<TSignFontRenderer>(folder);
    } catch (const Exception& e) {
        // The operator is told once, at the start, in the program's own box.
        const QString text = QCoreApplication::translate(
                                 "TLineRenderer",
                                 "The sign's fonts could not be loaded from %1 (%2). The editor draws with a system "
                                 "font, which is not what the sign shows: put FONT1.PTN and the other sign fonts in "
                                 "the program folder and start the composer again.")
                                 .arg(QString::fromStdString(folder), QString::fromStdString(e.Message()));
        // The message goes both to standard error and to the report box. The renderer then falls
        // back to the system font, so the editor still opens.
        std::fprintf(stderr, "signcomposer: %s\n", text.toLocal8Bit().constData());
        ReportMessage(text.toStdString(), QCoreApplication::translate("TLineRenderer", "Warning").toStdString(),
                      TReportIcon::Warning);
        return std::make_unique<TSystemFontRenderer>();
    }
}
