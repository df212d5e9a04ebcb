/*
 * Gives the full extent of a bitmap as a rectangle and fills that rectangle with one colour.
 */
#include "player/content/bitmap_helpers.h"

TRect BitmapClientRect(const JBitmap& bitmap) { return TRect(0, 0, bitmap.Width(), bitmap.Height()); }

void FillBitmap(JBitmap& bitmap, int32_t colour) {
  bitmap.FillRect(BitmapClientRect(bitmap), static_cast<uint32_t>(colour));
}
