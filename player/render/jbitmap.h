// JBitmap: the player's 32-bit picture (0x00RRGGBB pixels). Glyph cells,
// text lines, logos, backgrounds, animation steps, video frames and the
// frame player's screens are JBitmaps. It owns one PixelSurface and adds
// sizing, plain and keyed copies (draw mode), scaled copies, a brightness-
// scaled copy, fills, pixel access, lines and a circle.
#pragma once

#include <cstdint>

#include "player/render/pixel_surface.h"

// A rectangle; right and bottom are exclusive.
struct TRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  TRect() = default;
  TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The colour of pixels outside a bitmap and of a cleared picture.
constexpr uint32_t kClearColour = 0;

class JBitmap {
 public:
  // Draw modes: plain copies take every pixel; any other value is keyed.
  static constexpr uint8_t kPlain = 1;
  static constexpr uint8_t kKeyed = 0;

  JBitmap() = default;
  ~JBitmap();
  JBitmap(const JBitmap&) = delete;
  JBitmap& operator=(const JBitmap&) = delete;

  // (0, 0) frees the surface; a 0 keeps that side's current size; the same
  // size keeps the pixels; a new size gets new, uncleared pixels.
  void SetSize(int32_t width, int32_t height);
  // A new 32-bit surface in post-processor memory (1 = reserved memory);
  // no surface when that memory is exhausted.
  void SetSizeInPpMemory(int32_t width, int32_t height, int32_t fromReserved);
  int32_t Width() const;
  int32_t Height() const;
  PixelSurface* Surface() const { return surface_; }
  // Row 0; rows follow one another, Width() pixels each. nullptr without
  // surface.
  uint32_t* Bits() const;
  uint32_t* ScanLine(int32_t y) const;

  // The pixel, or kClearColour outside the bitmap.
  uint32_t GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, uint32_t colour);
  void Fill(uint32_t colour);
  // A rectangle of width or height 0 fills nothing.
  void FillRect(const TRect& r, uint32_t colour);

  // The whole bitmap into dst at (x, y), plain or keyed by the draw mode.
  void DrawTo(JBitmap& dst, int32_t x, int32_t y) const;
  // srcRect of this bitmap into dstRect of dst; scaled when the sizes differ.
  void CopyRectTo(JBitmap& dst, const TRect& dstRect, const TRect& srcRect) const;
  // Every byte of every non-empty pixel scaled by level / 255 (level at most
  // 255, rounded down), written into dst at (x, y), cut to clip (in dst) and
  // to dst's edges; empty pixels are copied as they are.
  void CopyDimmed(JBitmap& dst, int32_t x, int32_t y, int32_t level, const TRect& clip) const;
  // A copy of src's pixels, size and draw mode; a bitmap without surface
  // when src has none.
  void Assign(const JBitmap& src);
  // Exchanges the pixels, sizes and draw modes of two bitmaps.
  void Swap(JBitmap& other);
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
  // A circle in r, each point a run of `pen` pixels to the right.
  void DrawCircle(const TRect& r, uint32_t colour, int32_t pen);
  void ReplaceColour(uint32_t from, uint32_t to);
  void SetDrawMode(uint8_t mode) { drawMode_ = mode; }
  // Shows the bitmap on the sign once the LED driver is ready for the next
  // picture (see player/render/present_frame.h).
  void PresentFrame();
  uint8_t DrawMode() const { return drawMode_; }

 private:
  void FreePixels();
  // A pixel write without range check beyond the bitmap's edges.
  void Plot(int32_t x, int32_t y, uint32_t colour);

  PixelSurface* surface_ = nullptr;
  uint8_t drawMode_ = kPlain;
};


