#pragma once
// What the media windows share: the kinds of media files by extension, the
// timer step of a video, and the pictures of a sign image file reduced to
// the sign's colours.
#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap.h"

// Sign image files: ".CXT", ".CX4", ".CX9", ".CXR", ".CXY4", ".CXR4",
// ".CXRG", ".CRGB" (any case).
bool IsLogoFile(const std::string& path);
// ".MPG", ".MPEG", ".AVI", ".KRM".
bool IsVideoFile(const std::string& path);
// ".JPEG", ".JPG", ".BMP".
bool IsPictureFile(const std::string& path);

// The timer step used when a video gives no whole frame rate: one frame of
// 25 a second.
constexpr int32_t kDefaultFrameInterval = 40;
// Milliseconds between two frames at frameRate frames a second (integer
// division); the default step for a rate of 0 or less, and at least 1.
int32_t FrameInterval(int32_t frameRate);

// The reduction of the sign's colour mode for a picture of a sign image
// file with that extension: yellow 256 (249) keeps red in red and green (a
// ".CXR" picture through its own rule), red 256 (252) keeps red only
// (".CXR" pictures as they are).
void ReduceForSign(TBitmap& picture, const std::string& path);

// Every picture of a sign image file, in file order, reduced for the sign.
// False when the file cannot be read whole or holds no picture; the reader tells
// nothing then, the caller names the file.
[[nodiscard]] bool LoadLogoPictures(const std::string& path, std::vector<TBitmap>& pictures);
// The first picture only (for thumbnails).
[[nodiscard]] bool LoadFirstLogoPicture(const std::string& path, TBitmap& picture);

class JBitmap;
class QImage;
// Copies of a picture as a QImage (RGB32).
QImage ToImage(const JBitmap& picture);
QImage ToImage(const TBitmap& picture);
