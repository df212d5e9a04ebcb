/*
 * Sorts media paths into video, still picture and sign image kinds by their upper-cased extension,
 * and turns a frame rate into a play timer step. It reads the pictures of a sign image file, each
 * reduced to the sign's colour mode. Both loaders go through LoadPictures, which caps how many
 * pictures it reads, and ToImage copies model bitmaps into independent RGB32 QImages for the
 * preview.
 */
#include "preview/media_files.h"

#include <QImage>
#include <algorithm>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "model/jbitmap.h"
#include "model/logo_file.h"
#include "model/program_data.h"

namespace {

// Upper-casing the extension makes the kind tests match any case.
std::string UpperExt(const std::string& path) { return UpperCase(ExtractFileExt(path)); }

bool OneOf(const std::string& ext, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
}

// Reads pictures 0 .. limit - 1 of the file; a file not read whole (a
// picture larger than its data, a record cut short) gives none. The
// reader's own boxes (a wrong kind, ...) are kept quiet, and the caller
// tells the operator once, naming the file, when false comes back.
bool LoadPictures(const std::string& path, size_t limit, std::vector<TBitmap>& pictures) {
    pictures.clear();
    if (!FileExists(path)) return false;
    TQuietReports quiet;
    ELogoFile file(path);
    // A bad status, any damage, or a count of 0 or less gives false before any picture is read.
    if (file.status != lfOk || !file.damage.empty() || file.pictureCount <= 0) return false;
    const int32_t count = std::min<int32_t>(file.pictureCount, static_cast<int32_t>(limit));
    std::vector<int32_t> entries;
    // The entries are all collected first. Reading stops at the first negative entry, so pictures
    // after it are not returned.
    for (int32_t i = 0; i < count; ++i) entries.push_back(file.UsePictureByNumber(i));
    for (const int32_t entry : entries) {
        if (entry < 0) break;
        const TBitmap* picture = file.GetPictureBitmap(entry);
        // Missing or empty pictures are skipped without failing the load.
        if (!picture || picture->Empty()) continue;
        pictures.push_back(*picture);
        ReduceForSign(pictures.back(), path);
    }
    return !pictures.empty();
}

}  // namespace

bool IsLogoFile(const std::string& path) {
    return OneOf(UpperExt(path), {".CXT", ".CX4", ".CX9", ".CXR", ".CXY4", ".CXR4", ".CXRG", ".CRGB"});
}

bool IsVideoFile(const std::string& path) { return OneOf(UpperExt(path), {".MPG", ".MPEG", ".AVI", ".KRM"}); }

bool IsPictureFile(const std::string& path) { return OneOf(UpperExt(path), {".JPEG", ".JPG", ".BMP"}); }

// For example, 30 frames a second gives 1000 / 30 = 33 ms. A rate above 1000 gives 0, which
// std::max raises to 1.
int32_t FrameInterval(int32_t frameRate) {
    if (frameRate <= 0) return kDefaultFrameInterval;
    return std::max<int32_t>(1, 1000 / frameRate);
}

// Any colour mode other than the two handled leaves the picture unchanged.
void ReduceForSign(TBitmap& picture, const std::string& path) {
    const bool redFile = UpperExt(path) == ".CXR";
    switch (ProgramData().SignColorMode) {
    case 249:
        if (redFile)
            ReduceRedPictureToRedGreen(picture);
        else
            ReduceToRedGreen(picture);
        break;
    case 252:
        if (!redFile) ReduceToRed(picture);
        break;
    default:
        break;
    }
}

bool LoadLogoPictures(const std::string& path, std::vector<TBitmap>& pictures) {
    return LoadPictures(path, static_cast<size_t>(kPictureTableSize), pictures);
}

bool LoadFirstLogoPicture(const std::string& path, TBitmap& picture) {
    std::vector<TBitmap> pictures;
    if (!LoadPictures(path, 1, pictures)) return false;
    picture = std::move(pictures.front());
    return true;
}

// The QImage first wraps the bitmap's rows, with a stride of 4 bytes a pixel. copy() detaches it,
// so the result outlives the bitmap. An empty size gives a null image.
QImage ToImage(const JBitmap& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return QImage();
    return QImage(reinterpret_cast<const uchar*>(picture.ScanLine(0)), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}

QImage ToImage(const TBitmap& picture) {
    if (picture.Empty()) return QImage();
    return QImage(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(), picture.Height(),
                  picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}
