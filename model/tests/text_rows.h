#pragma once
// Rows of lit pixels, to tell the size text was drawn at: the capital H of
// a face at a size, and the lit rows of each 8-row line of a sign picture.
#include <string>
#include <vector>

#include "model/jbitmap.h"

// Rows of the capital H, white on black, in the face at the size.
inline int CapitalRows(const std::string& face, int size) {
    JBitmap b;
    b.Font().Name = face;
    b.Font().Size = size;
    b.Font().Color = 0xFFFFFF;
    const int w = b.TextWidth("H"), h = b.TextHeight("H");
    b.SetSize(w, h);
    b.Fill(0);
    b.RenderText(0, 0, "H");
    int rows = 0;
    for (int y = 0; y < h; ++y) {
        bool lit = false;
        for (int x = 0; x < w; ++x) lit = lit || b.GetPixel(x, y) == 0xFFFFFF;
        rows += lit ? 1 : 0;
    }
    return rows;
}

// Rows of each 8-row line of a picture width x height that hold a pixel for
// which lit(x, y) is true.
template <typename F>
std::vector<int> LitRowsPerLine(int width, int height, F lit) {
    std::vector<int> rows(static_cast<size_t>(height / 8), 0);
    for (int y = 0; y < height; ++y) {
        bool any = false;
        for (int x = 0; x < width; ++x) any = any || lit(x, y);
        if (any) ++rows[static_cast<size_t>(y / 8)];
    }
    return rows;
}

// The same for a sign picture, white counting as lit.
inline std::vector<int> WhiteRowsPerLine(const JBitmap& picture) {
    return LitRowsPerLine(picture.Width(), picture.Height(),
                          [&picture](int x, int y) { return (picture.GetPixel(x, y) & 0xFFFFFF) == 0xFFFFFF; });
}
