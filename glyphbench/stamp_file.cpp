#include "glyphbench/stamp_file.h"

#include <QCoreApplication>
#include <exception>

#include "base/report.h"
#include "glyphbench/font_file.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "model/image_format.h"

namespace gb {

namespace {

void Refuse() {
    ReportMessage(QCoreApplication::translate("ImageFiles", "Wrong LOGO file format !").toStdString(),
                  QCoreApplication::translate("ImageFiles", "ERROR").toStdString(), TReportIcon::Error);
}

// The table of one-byte pixel codes: the current palette (black and red),
// whatever the file's extension; the codes beyond its two entries are ink.
gm::TColourTable TwoColourCodes() {
    const gm::TColourTable& palette =
        gm::GraphicData().Palette.size() >= 2 ? gm::GraphicData().Palette : gm::MonoPalette();
    gm::TColourTable codes(256, palette[1]);
    codes[0] = palette[0];
    return codes;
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
    file.SetBytePalette(TwoColourCodes());
    try {
        for (int32_t i = 0; i < file.Count(); ++i) {
            const TBitmap32* picture = file.GetFrame(i);
            if (!picture) break;
            pictures.push_back(*picture);
        }
    } catch (const std::exception& e) {
        // A damaged file is named, and the editor goes on without its stamps.
        pictures.clear();
        ReportMessage(path + ": " + e.what(), QCoreApplication::translate("ImageFiles", "ERROR").toStdString(),
                      TReportIcon::Error);
        return false;
    }
    return true;
}

}  // namespace gb
