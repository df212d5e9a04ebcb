#pragma once
// The colour bar: the swatch of the drawing colour with its name, and a grid
// of the palette's colours (one row of 32-pixel cells for 2, 4, 9 and 16
// colours; 32 x 8 cells of 8 pixels for 256), or a colour spectrum and the
// colour dialog in true colour. A choice sets ForeColor and emits
// ColorChanged (the main window then redraws the text tool's preview).
#include <QFrame>
#include <QImage>
#include <array>
#include <cstdint>

#include "model/bitmap.h"

class QLabel;
class QMouseEvent;
class QPainter;
class TToolPaintBox;

// The name of a palette entry (ColourName) in the program's language.
QString ColourNameText(int32_t index);

class TColorOptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TColorOptionFrame(QWidget* parent = nullptr);

    // Lays the grid out for n colours (16 in colour mode 251, else the
    // palette size; 0xFFFFFF for true colour shows the spectrum instead).
    void SetPaletteSize(int32_t n);
    // Grid cell -> palette index: the identity, or in colour mode 253 the
    // colours grouped by blue and green.
    void FillCellIndex();
    // Shows colour v in the swatch and names it: size 16 palette entry
    // v x 16, sizes 2, 4, 9 and 256 the entry CellIndex[v], true colour the
    // colour v itself.
    void ShowColor(int32_t v);
    // The swatch's colour.
    TColor SelectedColor() const { return selected_; }

    // The grid's mouse: a click on a cell chooses its colour; a move shows
    // the cell's colour name as the hint.
    void ColorGridClick(int column, int row);
    void ColorGridMouseMove(int column, int row, const QPoint& globalPos);
    // The spectrum's mouse (true colour).
    void ImageMouseDown(int x, int y);
    void ImageMouseMove(int x, int y, const QPoint& globalPos);
    // The swatch's mouse-up: the colour dialog, in true colour only.
    void ForeColorShapeMouseUp();

    int32_t GridSize() const { return gridSize_; }
    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }
    int32_t CellSize() const { return cellSize_; }
    const std::array<int32_t, 256>& CellIndex() const { return cellIndex_; }
    // The palette colour a cell shows (a Windows colour).
    TColor CellColor(int column, int row) const;
    // The colour name a cell's hint shows.
    QString CellName(int column, int row) const;
    QString ColorName() const;
    TToolPaintBox* ColorGrid() const { return grid_; }
    TToolPaintBox* SpectrumImage() const { return spectrum_; }
    TToolPaintBox* ForeColorShape() const { return swatch_; }
    const QImage& Spectrum() const { return spectrumImage_; }

Q_SIGNALS:
    void ColorChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The name of the colour the bar holds, when the palette has it.
    void ShowPaletteName();
    // Widens the name label to the longest name a choice can show, so that
    // a new name never moves the grid beside it.
    void ReserveNameWidth();
    void ChooseColor(TColor colour);
    void ColorGridDrawCell(QPainter& painter);
    // The palette index a cell stands for.
    int32_t CellPaletteIndex(int column, int row) const;

    TToolPaintBox* swatch_ = nullptr;
    QLabel* labelColorName_ = nullptr;
    TToolPaintBox* grid_ = nullptr;
    TToolPaintBox* spectrum_ = nullptr;
    QImage spectrumImage_;
    TColor selected_ = 0;
    int32_t gridSize_ = 0;
    int32_t columns_ = 0, rows_ = 0, cellSize_ = 32;
    std::array<int32_t, 256> cellIndex_{};
};
