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
    virtual int CellWidth(const EWorkBuffer& grid, int line, int cell, int height) = 0;
    // Sum of the widths of cells from..to (stopping at the line's end).
    int CellsWidth(const EWorkBuffer& grid, int line, int from, int to, int height);
    // Width of the whole line.
    int LineWidth(const EWorkBuffer& grid, int line, int height);

    // The picture of a grid line for the editor, signWidth x height: filled
    // with the key colour, the cells from the line's scroll position on,
    // centred in the free width of an unscrolled short line of a frame that
    // is not fixed, standing on the bottom of the line, selected cells
    // inverted, the fixed-offset part grey.
    void Render(const EWorkBuffer& grid, int line, int signWidth, int height, TBitmap& out);

protected:
    // The picture of one cell (none for cells without one: spaces, calls,
    // animations).
    virtual bool DrawCell(const EWorkBuffer& grid, int line, int cell, int height, TBitmap& picture) = 0;
};

// The renderer of the sign's fonts.
std::unique_ptr<TLineRenderer> MakeSignLineRenderer();
