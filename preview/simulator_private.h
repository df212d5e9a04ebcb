#pragma once
// Pixel copies of the simulator: opaque, clipped to both pictures.
#include <cstdint>

#include "model/jbitmap.h"

// A picture of w x h filled with the LED-off colour.
JBitmap MakeWorkBitmap(int32_t w, int32_t h);
// Copies the whole source with its top left at (x, y).
void CopyOpaque(const JBitmap& source, JBitmap& target, int32_t x, int32_t y);
// Copies the source rectangle stretched (nearest pixel) into the target
// rectangle; target pixels whose source pixel lies outside the source are
// left alone, and empty rectangles copy nothing.
void CopyStretched(const JBitmap& source, JBitmap& target, TRect dst, TRect src);
// Draws the source onto the target at (x, y) mixed by alpha (0..255).
void BlendOnto(const JBitmap& source, JBitmap& target, int32_t x, int32_t y, int32_t alpha);
// Draws the source over the target with the LED-off pixels left out.
void DrawKeyed(const JBitmap& source, JBitmap& target);
