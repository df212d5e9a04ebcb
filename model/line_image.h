#pragma once
// ELineImage: the picture of one line of the text grid as the sign shows
// it, made by drawing the line's cells one after another with the shared
// EFont. The frame editor paints them, inserts and deletes cells through
// them and asks them for cell widths; the display simulator asks them for
// the two flash phases of a range of cells.
//
// The program keeps 24 (LineImage(i) draws grid line i), made by
// CreateLineImages for the sign's width and row height and made again when
// the geometry changes. They hold no cells: every operation reads the grid
// line anew.
#include <cstdint>

#include "model/bitmap.h"
#include "model/jbitmap.h"
#include "model/text_grid.h"

class EFont;

class ELineImage {
public:
    ELineImage(int32_t width, int32_t height, int32_t line);
    ~ELineImage();
    ELineImage(const ELineImage&) = delete;
    ELineImage& operator=(const ELineImage&) = delete;

    int32_t Width() const { return bitmap.Width(); }
    void SetWidth(int32_t w) { bitmap.SetSize(w, bitmap.Height()); }
    int32_t Height() const { return bitmap.Height(); }
    void SetHeight(int32_t h) { bitmap.SetSize(bitmap.Width(), h); }

    // The grid whose line is drawn, and the font that draws it (the
    // program's SignFont() when none is set).
    void SetGrid(EWorkBuffer* g) { grid = g; }
    EWorkBuffer* Grid() const { return grid; }
    void SetFont(EFont* f) { font = f; }
    EFont* Font() const;

    // Inserts a copy of the cell at position 0..count; 0, or -1 without
    // change when the line holds 512 cells already or the position is not
    // in 0..count.
    int32_t InsertCell(const ETextCell& cell, int32_t position);
    // Removes the cell at the position (nothing outside the line); a logo
    // cell releases one use of its picture.
    void DeleteCell(int32_t position);
    // The font number for the automatic font flags 0x04 and 0x08 by the
    // image's height; 1 without them.
    int32_t AutoFont(uint8_t flags) const;
    // Width and height of cell i (0 past the line's end).
    int32_t CellWidth(int32_t i);
    int32_t CellHeight(int32_t i);
    // Sum of the widths of cells from..to, stopping at the line's end.
    int32_t CellsWidth(int32_t from, int32_t to);

    // Draws the line for the editor and returns the bitmap.
    const TBitmap& Render();
    // Draws cells from..to into two pictures: a shows every cell, b leaves
    // out the flashing ones.
    void RenderToBitmaps(TBitmap& a, TBitmap& b, int32_t from, int32_t to);
    void RenderToJBitmaps(JBitmap& a, JBitmap& b, int32_t from, int32_t to);

    // Starts the program-wide colour cycle of multicolour cells anew.
    static void ResetColourCycle();

    TBitmap bitmap;
    int32_t line = 0;

private:
    // The cell as it is drawn or measured: the automatic font flags turned
    // into a font number (written back into the grid when drawing).
    ETextCell Prepare(int32_t i, bool writeBack);
    int32_t Count() const;

    EWorkBuffer* grid = nullptr;
    EFont* font = nullptr;
};

// The program's line images, null outside 0..23 or before they are made.
ELineImage* LineImage(int32_t i);
// Makes the 24 line images for the grid, SignWidth x RowHeight each.
void CreateLineImages(EWorkBuffer& grid);
void ReleaseLineImages();
