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

// The file named before what is wrong with it, as the graphic creator's
// readers say it.
void Refuse(const std::string& path, const std::string& problem) {
    ReportMessage(gm::NamedFileProblem(path, problem), QCoreApplication::translate("ImageFiles", "ERROR").toStdString(),
                  TReportIcon::Error);
}

void RefuseFormat(const std::string& path) {
    Refuse(path, QCoreApplication::translate("ImageFiles", "Wrong LOGO file format !").toStdString());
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
    gm::ELogoFile file(path, false);
    if (!file.Problem().empty()) {
        Refuse(path, file.Problem());
        return false;
    }
    // A record header cut by the end of the file is a damaged file, not the
    // end of its stamps.
    if (file.EndsInsideAHeader()) {
        Refuse(path, gm::BytesAfterTheLastPicture());
        return false;
    }
    if (file.Count() == 0) return false;
    if (file.Kind() == 100) {
        RefuseFormat(path);
        return false;
    }
    for (int32_t i = 0; i < file.Count(); ++i)
        if (file.IndexEntry(i).planeSize > kMaxStampPlaneSize) {
            RefuseFormat(path);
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
        Refuse(path, e.what());
        return false;
    }
    return true;
}

}  // namespace gb
