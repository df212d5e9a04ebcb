// PixelSurface: the player's raw pixel buffer (width, height, depth, clip
// rectangle, key colour, one pointer per row), in ordinary memory or in
// post-processor memory, with clipped plain and keyed copies, scaled copies
// and rectangle fills. Depths: 8, 15, 16, 24 and 32 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "player/render/post_processor.h"

struct PixelSurface {
  int32_t Width = 0;
  int32_t Height = 0;
  // 1: the clip rectangle applies to fills and scaled copies.
  int32_t Clip = 1;
  int32_t ClipLeft = 0;
  int32_t ClipRight = 0;
  int32_t ClipTop = 0;
  int32_t ClipBottom = 0;
  int32_t BitsPerPixel = 0;
  // Skipped by keyed copies: 8 -> 0, 16 -> 0xF81F, 24 -> 0xFF00FF,
  // 32 -> 0x10B6F.
  uint32_t KeyColour = 0;
  // The post-processor block that holds the pixels; null for ordinary memory.
  PpBlock Block;
  uint8_t* Data = nullptr;
  std::vector<uint8_t*> Rows;
  // Who gives the pixel memory back when the surface is freed.
  enum class Memory { Owned, PostProcessor, Borrowed };
  Memory Pixels = Memory::Owned;

  uint8_t* Row(int32_t y) const { return Rows[static_cast<size_t>(y)]; }
};

// The key colour of 32-bit surfaces ("empty").
constexpr uint32_t kEmptyColour = 0x10B6F;

// 2 for 15 and 16 bits, 3 for 24, 4 for 32, 1 for any other depth.
int32_t BytesPerPixel(int32_t bitsPerPixel);
// The key colour of a depth (15 shares 16's); 0 for unknown depths.
uint32_t KeyColourForDepth(int32_t bitsPerPixel);

// A surface in ordinary memory; nullptr when a size is not positive, the
// pixels would pass 1 GiB, or memory is exhausted. Pixels not initialised.
PixelSurface* CreateSurface(int32_t bpp, int32_t width, int32_t height);
// The same with the pixels in post-processor memory: reserved memory when
// fromReserved is 1, else kernel memory; nullptr when the post-processor
// has no block (or there is no post-processor).
PixelSurface* CreateSurfaceInPpMemory(int32_t bpp, int32_t width, int32_t height, int32_t fromReserved);
// A surface over memory owned elsewhere (the display memory): rows
// `pitch` bytes apart, `block` naming the memory. FreeSurface frees only
// the record.
PixelSurface* CreateSurfaceOver(int32_t bpp, int32_t width, int32_t height, uint8_t* data, int32_t pitch,
                                const PpBlock& block);
// Frees the record and gives its pixels back; nothing for nullptr.
void FreeSurface(PixelSurface* surface);

// Copies a w x h rectangle from (sx, sy) of src to (dx, dy) of dst, clipped
// to src and to dst's clip rectangle. Same depth required.
void CopySurfaceRect(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                     int32_t w, int32_t h);
// The same, leaving the destination where the source holds dst's key colour.
void CopySurfaceRectKeyed(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t dx,
                          int32_t dy, int32_t w, int32_t h);
// The keyed copy of a whole surface onto a destination of the same size
// filled with `under` first, in one pass: src's key pixels become `under`.
// False (and nothing done) unless both are 32-bit surfaces of one size.
[[nodiscard]] bool CopySurfaceOverColour(const PixelSurface* src, PixelSurface* dst, uint32_t under);
// The same with a surface under it: dst becomes `under` with src copied
// over it keyed, in one pass. False unless all three are 32-bit surfaces of
// one size (dst may be neither of the others).
[[nodiscard]] bool ComposeSurfaceOver(const PixelSurface* src, const PixelSurface* under, PixelSurface* dst);
// Scales the sw x sh rectangle at (sx, sy) of src into the dw x dh
// rectangle at (dx, dy) of dst (nearest pixel, integer error terms).
void StretchSurfaceRect(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                        int32_t dx, int32_t dy, int32_t dw, int32_t dh);
void StretchSurfaceRectKeyed(const PixelSurface* src, PixelSurface* dst, int32_t sx, int32_t sy, int32_t sw,
                             int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh);
// Fills the rectangle with both corners (x1, y1) and (x2, y2) included.
void FillSurfaceRect(PixelSurface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
// One 32-bit pixel, when inside the surface.
void SetSurfacePixel(PixelSurface* surface, int32_t x, int32_t y, uint32_t colour);
