#pragma once
// Draws the lines of the text grid as the sign shows them, for the frame
// editor: the width of each cell in LED columns and the picture of a whole
// line. The cells are drawn by a glyph source; the frame editor never draws
// a character itself.
#include <memory>

#include "model/bitmap.h"
#include "model/text_grid.h"

class TLineRenderer {
public:
    virtual ~TLineRenderer() = default;

    // Width in LED columns of cell `cell` of grid line `line` in a line
    // `height` pixels high; 0 past the line's end.
    virtual int CellWidth(EWorkBuffer& grid, int line, int cell, int height) = 0;
    // Sum of the widths of cells from..to (stopping at the line's end).
    int CellsWidth(EWorkBuffer& grid, int line, int from, int to, int height);
    // Width of the whole line.
    int LineWidth(EWorkBuffer& grid, int line, int height);

    // The picture of a grid line for the editor, signWidth x height: filled
    // with the key colour, the cells from the line's scroll position on,
    // centred in the free width of an unscrolled short line of a frame that
    // is not fixed, standing on the bottom of the line, selected cells
    // inverted, the fixed-offset part grey.
    // Cells drawn with automatic font flags get their font number written
    // back into the grid.
    virtual void Render(EWorkBuffer& grid, int line, int signWidth, int height, TBitmap& out) = 0;
    // The sign geometry or the program folder changed: fonts and line
    // pictures are made again.
    virtual void Reset() {}
    // Whether the cells are drawn in the sign's own fonts.
    virtual bool SignFonts() const { return false; }
};

// The renderer of the sign's pattern fonts (the .PTN files of the program
// folder, else those shipped beside the program). When no font can be
// loaded the cells are drawn with a system font, so that the editor stays
// usable, and the reason goes to standard error.
std::unique_ptr<TLineRenderer> MakeSignLineRenderer();
