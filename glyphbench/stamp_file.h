#pragma once
// Stamp pictures in the font editor. The stamp panel reads sign image files
// with the graphic creator's reader (gm::ELogoFile), under the font
// editor's stricter rules:
//   - true-colour files (code 100) are refused like any unknown code, with
//     the file's name and "Wrong LOGO file format !" titled "ERROR";
//   - a file that ends inside a record's header is refused whole, named;
//   - a picture whose plane size is 32768 bytes or more is refused with the
//     same message (the font editor takes plane sizes as signed 16-bit);
//   - one-byte-per-pixel pictures (code 99) are read through the current
//     palette (black and red), not through the colour table of the file's
//     extension: code 0 is background, code 1 ink, and the codes beyond
//     the palette's two entries are ink too.
// Plane pictures (codes 92 to 98) read as in the graphic creator, so a
// two-plane picture shows the four LED colours.
#include <string>
#include <vector>

#include "model/bitmap.h"

namespace gb {

constexpr int32_t kMaxStampPlaneSize = 32767;

// The pictures of the stamp file in file order; false (nothing read, the
// message shown) when the file is missing or refused.
[[nodiscard]] bool ReadStampPictures(const std::string& path, std::vector<TBitmap32>& pictures);

}  // namespace gb
