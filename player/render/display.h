// The sign's display: the framebuffer's memory described as a PixelSurface
// (the screen surface), so that a finished picture reaches the LED matrix
// by an ordinary surface copy. Optionally every presented picture is also
// written to a mirror file (binary PPM of the sign's size), so that people
// and tests can see the sign's face from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "player/hardware/framebuffer.h"
#include "player/render/pixel_surface.h"

// Writes the top-left width x height pixels of a surface (8, 16, 24 or 32
// bits) as a binary PPM, through a temporary file renamed over `path`, each
// colour at `percent` of its value (the panel's brightness; 0 is dark).
// False when the file cannot be written or the size is not inside the
// surface; the old file stays then.
[[nodiscard]] bool WriteSurfacePpm(const std::string& path, const PixelSurface& surface, int32_t width, int32_t height,
                     int32_t percent = 100);

class EDisplay {
 public:
  // Opens and maps the display and builds the screen surface: 0, -1 when
  // the device cannot be opened, queried or mapped (or its memory is too
  // small for the picture it reports), -2 when the surface record cannot
  // be allocated.
  [[nodiscard]] int ScreenOpen();
  // Closes the device and frees the screen surface record; the mapping
  // stays.
  void ScreenClose();
  // The screen surface; nullptr while closed.
  PixelSurface* Screen() const { return screen_; }

  // Copies a whole surface onto the screen at (0, 0) and hands the picture
  // to the mirror.
  void CopySurfaceToScreen(const PixelSurface* surface);
  // Copies the start picture (640 x 480 32-bit pixels, as many as the file
  // holds) into the screen; returns the pixels copied (0 for no file).
  [[nodiscard]] size_t LoadBackgroundImage(const std::string& path);

  // The mirror file ("" for none) and the sign's size in pixels for it
  // (the screen's size while no source is set).
  void SetMirrorFile(const std::string& path);
  void SetSignSizeSource(std::function<void(int32_t& width, int32_t& height)> source);
  // Writes the screen to the mirror now (the start picture).
  void MirrorScreen();
  // Writes a picture held back because the frame tick had not moved on,
  // or the face again when the panel's brightness changed (the on/off
  // schedule turns it to 0).
  void MirrorStep();
  int MirrorWrites() const { return mirrorWrites_; }

 private:
  void MirrorPresented();
  [[nodiscard]] bool WriteMirror();

  mutable std::mutex mirrorMutex_;
  // The device whose memory the screen surface describes, kept while the
  // screen is open even when the hardware set is rebuilt.
  std::shared_ptr<Framebuffer> framebuffer_;
  PixelSurface* screen_ = nullptr;
  std::string mirrorPath_;
  std::function<void(int32_t&, int32_t&)> signSize_;
  bool mirrorPending_ = false;
  bool mirrorWritten_ = false;
  int32_t mirrorTick_ = 0;
  // The panel's brightness the mirror was last written at.
  int32_t mirrorLevel_ = 100;
  int mirrorWrites_ = 0;
  // The last write of the mirror failed (and was logged).
  bool mirrorFailed_ = false;
};

// The process's display.
EDisplay& Display();
[[nodiscard]] int ScreenOpen();
void ScreenClose();
void CopySurfaceToScreen(const PixelSurface* surface);
