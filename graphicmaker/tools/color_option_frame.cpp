/*
 * Shows the colour bar of the drawing tools: a swatch with the colour's name, plus either a
 * palette grid or, when there is no palette, a hue spectrum. SetPaletteSize picks the grid shape
 * and the cell-to-palette mapping (FillCellIndex). Clicks on the grid or spectrum go through
 * ShowColor, which updates selected_, the swatch and the name label, and then ChooseColor, which
 * sets ForeColor and emits ColorChanged. The name label's minimum width is re-measured whenever
 * the palette or language changes.
 */
#include "graphicmaker/tools/color_option_frame.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/tools/paint_box.h"
#include "graphicmaker/tools/tool_hooks.h"

using namespace gm;

// Names of the form "COLOR n" are translated with their number kept. Other names are translated
// whole, and an empty name stays empty.
QString ColourNameText(int32_t index) {
    const QString name = QString::fromStdString(ColourName(index));
    // The nine-colour palette numbers its entries.
    static const QString numbered = "COLOR ";
    if (name.startsWith(numbered))
        return QCoreApplication::translate("ColourNames", "COLOR %1").arg(name.mid(numbered.size()));
    return name.isEmpty() ? name : QCoreApplication::translate("ColourNames", name.toUtf8().constData());
}

namespace {

// The colour the bar starts with: the red that the monochrome, 4-colour
// and 9-colour palettes all hold.
constexpr TColor kStartColour = 0x3800FF;

// The least width of the colour name under the swatch.
constexpr int kMinNameWidth = 90;

const TColourTable& Palette() { return GraphicData().Palette; }

// An index outside the palette, such as -1, gives 0.
TColor PaletteEntry(int32_t index) {
    const TColourTable& p = Palette();
    return index >= 0 && index < static_cast<int32_t>(p.size()) ? p[static_cast<size_t>(index)] : 0;
}

QString Name(int32_t index) { return ColourNameText(index); }

// A colour spectrum: hue across, from white at the top through the full
// colour to black at the bottom.
QImage MakeSpectrum() {
    // 256 by 65: hue x * 359 / 255 runs from 0 to 359 across. Rows 0–31 raise saturation from
    // white, and rows 32–64 lower the value from 255 at row 32 to 0 at row 64.
    QImage image(256, 65, QImage::Format_RGB32);
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 256; ++x) {
            const int hue = x * 359 / 255;
            const int sat = y < 32 ? y * 255 / 32 : 255;
            const int val = y < 32 ? 255 : 255 - (y - 32) * 255 / 32;
            image.setPixel(x, y, QColor::fromHsv(hue, sat, val).rgb());
        }
    return image;
}

}  // namespace

TColorOptionFrame::TColorOptionFrame(QWidget* parent) : QFrame(parent), selected_(kStartColour) {
    setObjectName("ColorOptionFrame");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* left = new QVBoxLayout;
    swatch_ = new TToolPaintBox(this);
    swatch_->setObjectName("ForeColorShape");
    swatch_->setFixedSize(32, 32);
    // The swatch shows selected_ with a black one-pixel border.
    swatch_->OnPaint = [this](QPainter& painter) {
        painter.fillRect(swatch_->rect(), QColor(Color32(selected_)));
        painter.setPen(Qt::black);
        painter.drawRect(swatch_->rect().adjusted(0, 0, -1, -1));
    };
    // A left-button release on the swatch may open the colour dialog, in spectrum mode only.
    swatch_->OnMouseUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) ForeColorShapeMouseUp();
    };
    labelColorName_ = new QLabel(this);
    labelColorName_->setObjectName("LabelColorName");
    labelColorName_->setMinimumWidth(kMinNameWidth);
    left->addStretch(1);
    left->addWidget(swatch_, 0, Qt::AlignHCenter);
    left->addWidget(labelColorName_, 0, Qt::AlignHCenter);
    left->addStretch(1);
    labelColorName_->setAlignment(Qt::AlignHCenter);
    layout->addLayout(left);

    grid_ = new TToolPaintBox(this);
    grid_->setObjectName("ColorGrid");
    grid_->setFocusPolicy(Qt::NoFocus);  // mouse only: keys belong to the drawing tools
    grid_->OnPaint = [this](QPainter& painter) { ColorGridDrawCell(painter); };
    // Maps a mouse position to a cell. The explicit non-negative checks are needed because integer
    // division truncates toward zero, so -7 / 8 would give cell 0. The 50 spare pixels of grid
    // width fail the column test.
    auto cellAt = [this](QMouseEvent* e, int& column, int& row) {
        const QPoint p = e->position().toPoint();
        const int y = p.y() - (gridSize_ == 256 ? 5 : 0);  // the 256 grid starts lower
        column = p.x() / cellSize_;
        row = y / cellSize_;
        return p.x() >= 0 && y >= 0 && column < columns_ && row < rows_;
    };
    grid_->OnMouseDown = [this, cellAt](QMouseEvent* e) {
        int column, row;
        if (e->button() == Qt::LeftButton && cellAt(e, column, row)) ColorGridClick(column, row);
    };
    grid_->OnMouseMove = [this, cellAt](QMouseEvent* e) {
        int column, row;
        if (cellAt(e, column, row)) ColorGridMouseMove(column, row, e->globalPosition().toPoint());
    };
    layout->addWidget(grid_, 0, Qt::AlignVCenter);

    spectrumImage_ = MakeSpectrum();
    spectrum_ = new TToolPaintBox(this);
    spectrum_->setObjectName("Image");
    spectrum_->setFixedSize(spectrumImage_.size());
    spectrum_->OnPaint = [this](QPainter& painter) { painter.drawImage(0, 0, spectrumImage_); };
    spectrum_->OnMouseDown = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) ImageMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
    };
    spectrum_->OnMouseMove = [this](QMouseEvent* e) {
        ImageMouseMove(e->position().toPoint().x(), e->position().toPoint().y(), e->globalPosition().toPoint());
    };
    spectrum_->hide();
    layout->addWidget(spectrum_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    setMinimumHeight(100);
}

// kNoPalette swaps the grid for the spectrum. 256 gives 32 by 8 cells of 8 pixels. Any other n
// gives one row of n 32-pixel cells, so 4 makes the grid 178 pixels wide.
void TColorOptionFrame::SetPaletteSize(int32_t n) {
    gridSize_ = n;
    if (n == kNoPalette) {
        grid_->hide();
        spectrum_->show();
        columns_ = rows_ = 0;
    } else {
        if (n == 256) {
            columns_ = 32;
            rows_ = 8;
            cellSize_ = 8;
        } else {
            columns_ = std::max(n, 0);
            rows_ = 1;
            cellSize_ = 32;
        }
        // The 256 grid is 10 pixels taller, 5 above the cells and 5 below.
        const int gridHeight = n == 256 ? rows_ * cellSize_ + 10 : rows_ * cellSize_;
        grid_->setFixedSize(columns_ * cellSize_ + 50, gridHeight);
        spectrum_->hide();
        grid_->show();
    }
    // The cell mapping is rebuilt before the name and width, so the repainted grid and label use
    // the new palette.
    FillCellIndex();
    ShowPaletteName();
    ReserveNameWidth();
    grid_->update();
}

// The label's minimum width becomes the widest colour name, so changing colour does not need more
// room.
void TColorOptionFrame::ReserveNameWidth() {
    const QFontMetrics metrics = labelColorName_->fontMetrics();
    int width = kMinNameWidth;
    auto fit = [&](int32_t index) { width = std::max(width, metrics.horizontalAdvance(Name(index))); };
    if (gridSize_ == kNoPalette) {
        // Every colour is named by its three components, all of one length.
        fit(0xFFFFFF);
        fit(0x888888);
    } else {
        for (int32_t i = 0; i < static_cast<int32_t>(Palette().size()); ++i) fit(i);
    }
    // The label's margin is added on both sides.
    labelColorName_->setMinimumWidth(width + 2 * labelColorName_->margin());
}

void TColorOptionFrame::ShowPaletteName() {
    if (gridSize_ == kNoPalette) return;
    // The first palette entry equal to selected_ gives the name. Without a match, the label keeps
    // its text.
    for (int32_t i = 0; i < static_cast<int32_t>(Palette().size()); ++i)
        if (Palette()[static_cast<size_t>(i)] == selected_) {
            labelColorName_->setText(Name(i));
            break;
        }
}

void TColorOptionFrame::changeEvent(QEvent* event) {
    // A language change re-translates the shown name and re-measures the widths.
    if (event->type() == QEvent::LanguageChange) {
        ShowPaletteName();
        ReserveNameWidth();
    }
    QFrame::changeEvent(event);
}

void TColorOptionFrame::FillCellIndex() {
    // Identity by default. In RGB332 mode, cell k * 64 + l * 8 + m maps to palette index m * 32 +
    // l * 4 + k: cell 1 maps to 32, cell 8 to 4 and cell 64 to 1.
    for (int32_t i = 0; i < 256; ++i) cellIndex_[static_cast<size_t>(i)] = i;
    if (GraphicData().ColorMode != kModeRgb332) return;
    int32_t j = 0;
    for (int32_t k = 0; k < 4; ++k)          // blue
        for (int32_t l = 0; l < 8; ++l)      // green
            for (int32_t m = 0; m < 8; ++m)  // red
                cellIndex_[static_cast<size_t>(j++)] = m * 32 + l * 4 + k;
}

int32_t TColorOptionFrame::CellPaletteIndex(int column, int row) const {
    // On a 16-cell grid, column c maps to palette entry c * 16, so column 3 maps to 48.
    if (gridSize_ == 16) return column * 16;
    if (gridSize_ == 256) {
        const int cell = column + row * 32;
        // A cell outside 0..255 gives -1, which PaletteEntry turns into 0.
        return cell >= 0 && cell < 256 ? cellIndex_[static_cast<size_t>(cell)] : -1;
    }
    return column;
}

TColor TColorOptionFrame::CellColor(int column, int row) const { return PaletteEntry(CellPaletteIndex(column, row)); }

QString TColorOptionFrame::CellName(int column, int row) const { return Name(CellPaletteIndex(column, row)); }

QString TColorOptionFrame::ColorName() const { return labelColorName_->text(); }

void TColorOptionFrame::ColorGridDrawCell(QPainter& painter) {
    // The 5-pixel top offset matches the one cellAt subtracts.
    const int top = gridSize_ == 256 ? 5 : 0;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            const QRect cell(column * cellSize_, top + row * cellSize_, cellSize_, cellSize_);
            // Each cell is filled one pixel short on the right and bottom, leaving a gap between
            // cells.
            painter.fillRect(cell.adjusted(0, 0, -1, -1), QColor(Color32(CellColor(column, row))));
        }
}

// In spectrum mode v is a colour value with its top byte dropped. On a 16-cell grid it is a
// column. Otherwise it is a cell number 0..255, looked up through cellIndex_, and any other value
// changes nothing.
void TColorOptionFrame::ShowColor(int32_t v) {
    if (gridSize_ == kNoPalette) {
        selected_ = static_cast<TColor>(v) & 0x00FFFFFFu;
        labelColorName_->setText(Name(v));
    } else {
        int32_t index = v;
        if (gridSize_ == 16) {
            index = v * 16;
        } else {
            if (v < 0 || v > 255) return;
            index = cellIndex_[static_cast<size_t>(v)];
        }
        selected_ = PaletteEntry(index);
        labelColorName_->setText(Name(index));
    }
    swatch_->update();
}

void TColorOptionFrame::ChooseColor(TColor colour) {
    // Only ChooseColor changes ForeColor and signals. ShowColor on its own updates the display
    // only.
    ForeColor = colour;
    Q_EMIT ColorChanged();
}

void TColorOptionFrame::ColorGridClick(int column, int row) {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return;
    // The 256 grid passes a cell number, so row 2, column 5 gives 69. Smaller grids pass the
    // column.
    ShowColor(gridSize_ == 256 ? row * columns_ + column : column);
    ChooseColor(SelectedColor());
}

void TColorOptionFrame::ColorGridMouseMove(int column, int row, const QPoint& globalPos) {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return;
    // The tooltip is set and shown at the cursor at once, without waiting for the usual delay.
    grid_->setToolTip(CellName(column, row));
    QToolTip::showText(globalPos, grid_->toolTip(), grid_);
}

void TColorOptionFrame::ImageMouseMove(int x, int y, const QPoint& globalPos) {
    // Points outside the 256 by 65 spectrum are ignored.
    if (!spectrumImage_.valid(x, y)) return;
    spectrum_->setToolTip(Name(static_cast<int32_t>(WinColor(spectrumImage_.pixel(x, y)))));
    QToolTip::showText(globalPos, spectrum_->toolTip(), spectrum_);
}

void TColorOptionFrame::ImageMouseDown(int x, int y) {
    if (!spectrumImage_.valid(x, y)) return;
    ShowColor(static_cast<int32_t>(WinColor(spectrumImage_.pixel(x, y))));
    ChooseColor(SelectedColor());
}

void TColorOptionFrame::ForeColorShapeMouseUp() {
    // Only spectrum mode opens the dialog. If ToolChooseColour returns false, the colour is left
    // unchanged.
    if (gridSize_ != kNoPalette) return;
    TColor colour = selected_;
    if (!ToolChooseColour(this, colour)) return;
    ShowColor(static_cast<int32_t>(colour));
    ChooseColor(SelectedColor());
}
