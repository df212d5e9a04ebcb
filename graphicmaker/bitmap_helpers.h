#pragma once
// Picture operations shared by the graphic creator's tools, dialogs and text
// animations. Pictures are TBitmap32 (0xAARRGGBB pixels); colours given to
// these helpers are 32-bit pixel colours too, of which red, green and blue
// are compared. The current palette is the colour mode's (graphic_data.h).
#include <cstdint>

#include "model/bitmap.h"

namespace gm {

// Dither modes of QuantizeWithDither, in the order the import dialog lists
// them.
enum class TDitherMode : int32_t {
    Nearest = 0,
    FloydSteinberg = 1,
    Stucki = 2,
    Sierra = 3,
    JaJuNI = 4,
    SteveArche = 5,
    Burkes = 6,
};
constexpr int32_t kDitherModeCount = 7;
// "Nearest", "FloydSteinberg", "Stucki", "Sierra", "JaJuNI", "SteveArche",
// "Burkes".
const char* DitherModeName(TDitherMode mode);

// destination := source reduced to the current palette with Floyd-Steinberg
// error diffusion in integers; every pixel opaque. In true colour a plain
// copy. Source and destination may be the same picture.
void QuantizeToPalette(const TBitmap32& source, TBitmap32& destination);
// destination := source reduced to the current palette with the dither
// mode (nearest colour or one of six error-diffusion kernels); opaque. In
// true colour a plain copy. Source and destination may be the same.
void QuantizeWithDither(const TBitmap32& source, TBitmap32& destination, TDitherMode mode);
// True when a pixel's red, green and blue are no entry of the current
// palette, so that saving changes its colour; false in true colour.
bool HasColoursOutsidePalette(const TBitmap32& picture);
// destination := source in the first two colours of the current palette
// (the two-colour mode's background and ink): pixels of the background
// colour (red, green and blue compared) take the first, every other pixel
// the second; opaque. Source and destination may be the same.
void ReduceToInk(const TBitmap32& source, TBitmap32& destination, uint32_t background);
// Pixels whose red, green and blue equal the colour's get alpha 0, every
// other pixel alpha 255.
void MakeColorTransparent(TBitmap32& picture, uint32_t colour);
// Pixels of colour a become b and pixels of colour b become a (red, green
// and blue compared, a first); the written pixels carry alpha 0.
void SwapColors(TBitmap32& picture, uint32_t a, uint32_t b);

}  // namespace gm
