#pragma once
// The stamps shipped with the graphic creator and the font editor: small
// pictures drawn here from text, written at build time as "Default.cx4"
// (four colours) and "Default.cx9" (nine colours) beside the programs, where
// the stamp tool finds them when the working folder holds none.
#include <string>
#include <vector>

#include "model/bitmap.h"

namespace gb {

// The stamp pictures; the bottom-left pixel of each is its background
// (black), which the stamp tool makes transparent.
std::vector<TBitmap32> DefaultStampPictures();

// Writes the pictures as "Default.cx4" and "Default.cx9" into the folder
// (replacing them whole). Stream errors pass to the caller.
void WriteDefaultStampFiles(const std::string& folder);

}  // namespace gb
