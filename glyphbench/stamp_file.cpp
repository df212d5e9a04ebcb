#include "glyphbench/stamp_file.h"

#include "base/report.h"
#include "glyphbench/font_file.h"
#include "graphicmaker/image_files.h"
#include "model/image_format.h"

namespace gb {

namespace {

void Refuse() { ReportMessage("Wrong LOGO file format !", "ERROR", TReportIcon::Error); }

// A code-99 picture decoded through its extension's colour table back to
// the font editor's colours: the colour of code 0 stays background, every
// other colour is ink.
void ToTwoColours(TBitmap32& picture, const gm::TColourTable& bytePalette) {
    const uint32_t background = bytePalette.empty() ? kGlyphBackground : Color32(bytePalette[0]);
    const uint32_t ink = GlyphInkPixel();
    uint32_t* p = picture.Bits();
    for (size_t i = 0, n = static_cast<size_t>(picture.Width()) * picture.Height(); i < n; ++i)
        p[i] = p[i] == background ? kGlyphBackground : ink;
}

}  // namespace

bool ReadStampPictures(const std::string& path, std::vector<TBitmap32>& pictures) {
    pictures.clear();
    gm::ELogoFile file(path);
    if (file.Count() == 0) return false;
    if (file.Kind() == 100) {
        Refuse();
        return false;
    }
    for (int32_t i = 0; i < file.Count(); ++i)
        if (file.IndexEntry(i).planeSize > kMaxStampPlaneSize) {
            Refuse();
            return false;
        }
    const gm::TColourTable bytePalette = file.Kind() == 1 ? gm::PaletteForExtension(file.Path()) : gm::TColourTable();
    for (int32_t i = 0; i < file.Count(); ++i) {
        const TBitmap32* picture = file.GetFrame(i);
        if (!picture) break;
        pictures.push_back(*picture);
        if (file.Kind() == 1) ToTwoColours(pictures.back(), bytePalette);
    }
    return true;
}

}  // namespace gb
