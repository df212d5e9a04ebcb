/*
 * Reduces pictures to the palette held in GraphicData and edits pixels by colour.
 * CurrentPaletteRgb splits each palette entry into parallel red, green and blue vectors plus its
 * 32-bit pixel, and Nearest searches them for the closest colour. Both quantizers copy the source
 * first, so they also work in place. They then walk rows top to bottom and pixels left to right,
 * pushing each pixel's rounding error onto neighbours not yet visited. ReduceToInk,
 * MakeColorTransparent and SwapColors compare only red, green and blue, masking the pixel with
 * 0x00FFFFFF.
 */
#include "graphicmaker/bitmap_helpers.h"

#include <algorithm>
#include <vector>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"

namespace gm {

namespace {

// The current palette's components, or false in true colour.
struct TPaletteRgb {
    // All four vectors share one index per palette entry.
    std::vector<int32_t> r, g, b;
    std::vector<uint32_t> pixel;
};

bool CurrentPaletteRgb(TPaletteRgb& out) {
    const TGraphicData& data = GraphicData();
    if (data.PaletteSize == kNoPalette || data.Palette.empty()) return false;
    for (TColor c : data.Palette) {
        // A TColor keeps red in its low byte and blue at bits 16 to 23, the reverse of a
        // 0xAARRGGBB pixel; Color32 gives the pixel form.
        out.r.push_back(static_cast<int32_t>(c & 0xFF));
        out.g.push_back(static_cast<int32_t>((c >> 8) & 0xFF));
        out.b.push_back(static_cast<int32_t>((c >> 16) & 0xFF));
        out.pixel.push_back(Color32(c));
    }
    return true;
}

// The index with the smallest squared distance; the first one on ties.
size_t Nearest(const TPaletteRgb& p, int32_t r, int32_t g, int32_t b) {
    // The start value exceeds the largest possible distance, 3 * 255 * 255 = 195075, so the first
    // entry always replaces it. The strict < keeps the earliest entry on ties.
    int64_t best = 16581376;
    size_t index = 0;
    for (size_t i = 0; i < p.r.size(); ++i) {
        const int64_t dr = r - p.r[i], dg = g - p.g[i], db = b - p.b[i];
        const int64_t d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

int32_t Channel(uint32_t pixel, int shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); }

// One weight of an error-diffusion kernel.
struct TSpread {
    // dx and dy are offsets from the current pixel. dy is never negative, so error only reaches
    // this row or later ones.
    int dx, dy, weight;
};
struct TKernel {
    std::vector<TSpread> spreads;
    int divisor;
};

const TKernel& KernelOf(TDitherMode mode) {
    // The order follows TDitherMode. Entry 0 (Nearest) spreads nothing, and every other divisor
    // equals the sum of its weights, e.g. 7 + 3 + 5 + 1 = 16.
    static const TKernel kernels[] = {
        {{}, 1},
        {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16},
        {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},
          {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}}, 42},
        {{{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4}, {2, 1, 2},
          {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}}, 32},
        {{{1, 0, 7}, {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},
          {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}}, 48},
        {{{2, 0, 32}, {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16}, {-2, 2, 12}, {0, 2, 26},
          {2, 2, 12}, {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}}, 200},
        {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 32},
    };
    const int i = static_cast<int>(mode);
    // A mode outside the enum's range falls back to entry 0, which spreads no error.
    return kernels[i >= 0 && i < kDitherModeCount ? i : 0];
}

}  // namespace

bool HasColoursOutsidePalette(const TBitmap32& picture) {
    TPaletteRgb palette;
    if (!CurrentPaletteRgb(palette)) return false;
    std::vector<uint32_t> colours;
    for (uint32_t p : palette.pixel) colours.push_back(p & 0x00FFFFFFu);
    std::sort(colours.begin(), colours.end());
    const uint32_t* p = picture.Bits();
    // last skips the search for runs of one colour. It starts with alpha bits set, which no masked
    // pixel can equal.
    uint32_t last = 0xFFFFFFFFu;
    for (size_t i = 0, n = static_cast<size_t>(picture.Width()) * picture.Height(); i < n; ++i) {
        const uint32_t rgb = p[i] & 0x00FFFFFFu;
        if (rgb == last) continue;
        if (!std::binary_search(colours.begin(), colours.end(), rgb)) return true;
        last = rgb;
    }
    return false;
}

const char* DitherModeName(TDitherMode mode) {
    static const char* const names[kDitherModeCount] = {"Nearest", "FloydSteinberg", "Stucki", "Sierra",
                                                        "JaJuNI",  "SteveArche",     "Burkes"};
    const int i = static_cast<int>(mode);
    return i >= 0 && i < kDitherModeCount ? names[i] : "";
}

void QuantizeToPalette(const TBitmap32& source, TBitmap32& destination) {
    TPaletteRgb pal;
    if (!CurrentPaletteRgb(pal)) {
        if (&source != &destination) destination = source;
        return;
    }
    // SetSize and the writes below would overwrite the source when both arguments are one picture.
    const TBitmap32 src = source;  // the destination may be the source
    const int32_t w = src.Width(), h = src.Height();
    destination.SetSize(w, h);
    const size_t n = static_cast<size_t>(std::max(w, 0));
    // Per channel (red, green, blue) the current and the next row's errors.
    std::vector<int32_t> cur[3] = {std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<int32_t>(n)};
    std::vector<int32_t> next[3] = {std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<int32_t>(n)};
    const std::vector<int32_t>* comp[3] = {&pal.r, &pal.g, &pal.b};
    static const int shifts[3] = {16, 8, 0};
    for (int32_t y = 0; y < h; ++y) {
        int32_t running[3] = {0, 0, 0};
        const uint32_t* s = src.ScanLine(y);
        uint32_t* d = destination.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            int32_t v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = std::clamp(Channel(s[x], shifts[c]) + running[c] + cur[c][static_cast<size_t>(x)], 0, 255);
            const size_t index = Nearest(pal, v[0], v[1], v[2]);
            d[x] = pal.pixel[index];
            for (int c = 0; c < 3; ++c) {
                const int32_t e = v[c] - (*comp[c])[index];
                // The shares are close to 7/16 right, 1/16 below right, 5/16 below and 3/16 below
                // left, and always add up to e. For e = 20 they are 8, 2, 6 and 4.
                const int32_t half = e >> 1;
                const int32_t right = (7 * half) >> 3;
                const int32_t belowRight = half - right;
                const int32_t rest = e - half;
                const int32_t below = (5 * rest) >> 3;
                const int32_t belowLeft = rest - below;
                // running is replaced, not added to, so only the left neighbour's share goes to
                // the right.
                running[c] = right;
                next[c][static_cast<size_t>(x)] += below;
                if (x > 0) next[c][static_cast<size_t>(x) - 1] += belowLeft;
                // At the left and right edges the shares that would fall outside the picture are
                // dropped.
                if (x + 1 < w) next[c][static_cast<size_t>(x) + 1] += belowRight;
            }
        }
        for (int c = 0; c < 3; ++c) {
            // After the swap the filled row becomes the current one, and the spent buffer is
            // zeroed to collect the next row's errors.
            cur[c].swap(next[c]);
            std::fill(next[c].begin(), next[c].end(), 0);
        }
    }
}

void QuantizeWithDither(const TBitmap32& source, TBitmap32& destination, TDitherMode mode) {
    TPaletteRgb pal;
    if (!CurrentPaletteRgb(pal)) {
        if (&source != &destination) destination = source;
        return;
    }
    const TBitmap32 src = source;
    const int32_t w = src.Width(), h = src.Height();
    destination.SetSize(w, h);
    const TKernel& kernel = KernelOf(mode);
    // One error row per row the kernel reaches: Stucki (dy up to 2) needs 3 rows, Nearest needs 1.
    int rows = 1;
    for (const TSpread& s : kernel.spreads) rows = std::max(rows, s.dy + 1);
    // A ring of error rows for the rows that the kernel reaches.
    std::vector<std::vector<int32_t>> err(static_cast<size_t>(rows) * 3,
                                          std::vector<int32_t>(static_cast<size_t>(std::max(w, 0)), 0));
    static const int shifts[3] = {16, 8, 0};
    const std::vector<int32_t>* comp[3] = {&pal.r, &pal.g, &pal.b};
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* s = src.ScanLine(y);
        uint32_t* d = destination.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            int32_t v[3];
            for (int c = 0; c < 3; ++c) {
                auto& row = err[static_cast<size_t>((y % rows) * 3 + c)];
                // Errors are summed as weighted values and divided only when read, truncating
                // toward zero. A Floyd-Steinberg error of 10 gives the right neighbour 70 / 16 =
                // 4.
                v[c] = std::clamp(Channel(s[x], shifts[c]) + row[static_cast<size_t>(x)] / kernel.divisor, 0, 255);
            }
            const size_t index = Nearest(pal, v[0], v[1], v[2]);
            d[x] = pal.pixel[index];
            for (int c = 0; c < 3; ++c) {
                const int32_t e = v[c] - (*comp[c])[index];
                for (const TSpread& sp : kernel.spreads) {
                    const int32_t tx = x + sp.dx;
                    // Spreads past either side or below the last row are dropped.
                    if (tx < 0 || tx >= w || y + sp.dy >= h) continue;
                    err[static_cast<size_t>(((y + sp.dy) % rows) * 3 + c)][static_cast<size_t>(tx)] += e * sp.weight;
                }
            }
        }
        for (int c = 0; c < 3; ++c) {
            auto& row = err[static_cast<size_t>((y % rows) * 3 + c)];
            // Clearing this row's slot once it is used lets the ring reuse it for row y + rows.
            std::fill(row.begin(), row.end(), 0);
        }
    }
}

void ReduceToInk(const TBitmap32& source, TBitmap32& destination, uint32_t background) {
    // With fewer than two palette entries the two-colour MonoPalette is used: entry 0 is the
    // background and entry 1 the ink.
    const TColourTable& palette = GraphicData().Palette.size() >= 2 ? GraphicData().Palette : MonoPalette();
    const uint32_t back = Color32(palette[0]), ink = Color32(palette[1]);
    if (&source != &destination) destination.SetSize(source.Width(), source.Height());
    const uint32_t* from = source.Bits();
    uint32_t* to = destination.Bits();
    const size_t n = static_cast<size_t>(source.Width()) * source.Height();
    const uint32_t key = background & 0x00FFFFFFu;
    for (size_t i = 0; i < n; ++i) to[i] = (from[i] & 0x00FFFFFFu) == key ? back : ink;
}

void MakeColorTransparent(TBitmap32& picture, uint32_t colour) {
    uint32_t* p = picture.Bits();
    const size_t n = static_cast<size_t>(picture.Width()) * picture.Height();
    const uint32_t key = colour & 0x00FFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = p[i] & 0x00FFFFFFu;
        // Key pixels keep only their RGB, which leaves alpha 0; all others get alpha 255.
        p[i] = rgb == key ? rgb : rgb | 0xFF000000u;
    }
}

void SwapColors(TBitmap32& picture, uint32_t a, uint32_t b) {
    uint32_t* p = picture.Bits();
    const size_t n = static_cast<size_t>(picture.Width()) * picture.Height();
    a &= 0x00FFFFFFu;
    b &= 0x00FFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = p[i] & 0x00FFFFFFu;
        // Because a is tested first, when a equals b every such pixel is written as b. Untouched
        // pixels keep their alpha.
        if (rgb == a)
            p[i] = b;
        else if (rgb == b)
            p[i] = a;
    }
}

}  // namespace gm
