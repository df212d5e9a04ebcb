// Two small helpers on the player's bitmaps.
#pragma once

#include <cstdint>

#include "player/render/jbitmap.h"

// (0, 0, width, height).
TRect BitmapClientRect(const JBitmap& bitmap);
// The whole bitmap filled with the colour.
void FillBitmap(JBitmap& bitmap, int32_t colour);
