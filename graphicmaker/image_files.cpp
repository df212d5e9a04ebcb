/*
 * Writes the graphic creator's frames to sign image files and reads such files back picture by
 * picture. Saving picks a file code from the colour mode, converts each frame to codes or colours,
 * and builds the whole file in memory before handing it to the file writer. ELogoFile finds a file
 * by name and indexes its record headers once in SetFileName. It then decodes one picture into its
 * single reusable bitmap on each GetFrame call, choosing colours by file kind, current colour mode
 * and the extension's palette. ReadWholePictureFile combines these into a strict import that
 * throws on a file problem, leftover header bytes or an empty picture.
 */
#include "graphicmaker/image_files.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"
#include "base/text.h"
#include "base/user_file.h"
#include "graphicmaker/graphic_data.h"
#include "model/image_format.h"
#include "model/palettes.h"

namespace gm {

namespace {

// Four-plane code -> index of the 9-colour palette (inverse of the codes
// 0, 8, 10, 4, 5, 12, 14, 13, 15).
constexpr uint8_t kNineReading[16] = {0, 4, 2, 5, 3, 4, 0, 0, 1, 0, 2, 0, 5, 7, 6, 8};

// The file is built in a memory stream first, so a frame refused by WriteImageFrames throws before
// anything is written to path.
void SaveWithCode(const std::string& path, const ZolImageList& frames, uint16_t code, int32_t colourMode) {
    TMemoryStream file;
    WriteImageFrames(file, frames, code, colourMode);
    WriteConfirmedUserFile(ToNativePath(path), file.Bytes());
}

}  // namespace

// The checks run in order: mode 9 first, then modes 4 and 2 share the two-plane code, then any
// 256-entry palette or mode 251 takes the indexed code. A result of 0 means no file code, and
// SaveImageFile then writes nothing.
uint16_t ImageFileCodeForMode(int32_t colourMode, int32_t paletteSize) {
    if (colourMode == kModeNine) return kImagePlanes4Scrambled;
    if (colourMode == kModeFour || colourMode == kModeMono) return kImagePlanes2Scrambled;
    if (paletteSize == 256 || colourMode == kModeRed16) return kImageIndexed;
    if (colourMode == kModeTrueColour) return kImageTrueColour;
    return 0;
}

void WriteImageFrames(TStream& stream, const ZolImageList& frames, uint16_t code, int32_t colourMode) {
    std::vector<TImagePicture> pictures;
    pictures.reserve(static_cast<size_t>(frames.Count()));
    for (int32_t i = 0; i < frames.Count(); ++i) {
        const ZolImage& f = *frames.Item(i);
        // Width and height are stored as 16-bit fields, so a larger frame raises EWriteError and
        // no file is written.
        if (f.Width() > 0xFFFF || f.Height() > 0xFFFF)
            throw EWriteError(std::string("Picture ") + f.Name() + " is too large for an image file");
        TImagePicture pic;
        pic.name = f.Name();
        pic.width = static_cast<uint16_t>(f.Width());
        pic.height = static_cast<uint16_t>(f.Height());
        if (code == kImageTrueColour) {
            // Mode 100 stores each pixel's colour; every other code stores one palette code per
            // pixel, widened to 32 bits.
            pic.values = f.GetColours();
        } else {
            const std::vector<uint8_t> codes = f.GetCodes();
            pic.values.assign(codes.begin(), codes.end());
            // Monochrome: the lit bit goes to plane 0, the reader's high bit.
            if (colourMode == kModeMono)
                for (uint32_t& v : pic.values) v = PlaneValueForColourCode(cmMonochrome, v);
        }
        pictures.push_back(std::move(pic));
    }
    // Built whole first, so that a refused frame writes nothing.
    TMemoryStream file;
    WriteImageFile(file, code, pictures);
    stream.WriteBytes(file.Bytes());
}

void SaveNineColourFile(const std::string& path, const ZolImageList& frames) {
    SaveWithCode(path, frames, kImagePlanes4Scrambled, kModeNine);
}

void SaveFourColourFile(const std::string& path, const ZolImageList& frames) {
    SaveWithCode(path, frames, kImagePlanes2Scrambled, kModeFour);
}

void SaveMonoFile(const std::string& path, const ZolImageList& frames) {
    SaveWithCode(path, frames, kImagePlanes2Scrambled, kModeMono);
}

// The current mode is passed on because several 256-entry modes share the indexed code.
void SaveIndexedFile(const std::string& path, const ZolImageList& frames) {
    SaveWithCode(path, frames, kImageIndexed, GraphicData().ColorMode);
}

void SaveTrueColourFile(const std::string& path, const ZolImageList& frames) {
    SaveWithCode(path, frames, kImageTrueColour, kModeTrueColour);
}

void SaveImageFile(const std::string& path) {
    const TGraphicData& g = GraphicData();
    if (!g.Images) return;
    switch (ImageFileCodeForMode(g.ColorMode, g.PaletteSize)) {
        case kImagePlanes4Scrambled: SaveNineColourFile(path, *g.Images); break;
        case kImagePlanes2Scrambled:
            // The two-plane code covers both modes 4 and 2, so the mode chooses the writer.
            if (g.ColorMode == kModeFour)
                SaveFourColourFile(path, *g.Images);
            else
                SaveMonoFile(path, *g.Images);
            break;
        case kImageIndexed: SaveIndexedFile(path, *g.Images); break;
        case kImageTrueColour: SaveTrueColourFile(path, *g.Images); break;
        default: break;
    }
}

// Chooses the palette used to read an indexed file by its extension. Other extensions fall back to
// the current palette, or to the standard 256 table when that is empty, as in mode 100.
TColourTable PaletteForExtension(const std::string& path) {
    const TGraphicData& g = GraphicData();
    // The extension in upper case: a file the program wrote as "x.crgb"
    // reads back with the palette it was written in.
    const std::string ext = UpperCase(ExtractFileExt(path));
    if (ext == ".CX4") return FourColourTable();
    if (ext == ".CX9") return NineColourTable();
    // A .CXR file reads as yellow levels only while the current mode is 249; otherwise it reads as
    // red levels.
    if (ext == ".CXR") return PaletteOfMode(g.ColorMode == kModeYellow256 ? kModeYellow256 : kModeRed256, false);
    // Both nibble extensions follow the current R4B4Mode, so the same file can show in green or in
    // blue.
    if (ext == ".CXRG" || ext == ".CXR4") return PaletteOfMode(kModeNibbles, g.R4B4Mode);
    if (ext == ".CRGB") return PaletteOfMode(kModeRgb332, false);
    if (ext == ".CXY4") return ExtensionPalette();
    if (g.Palette.empty()) return Standard256Palette();
    return g.Palette;
}

bool IsPictureFileExtension(const std::string& ext) {
    // The leading dot is optional, so ".cxy4" and "CXY4" both match.
    const std::string upper = UpperCase(ext.empty() || ext[0] != '.' ? ext : ext.substr(1));
    if (upper == "CXY4") return true;
    // Every value 0..255 is tried, and ImageFileExtension gives an empty text for unknown ones.
    // The non-empty check keeps an empty text from matching those.
    for (int32_t mode = 0; mode <= 255; ++mode)
        if (!upper.empty() && ImageFileExtension(mode) == upper) return true;
    return false;
}

std::string ImageFileExtension(int32_t colourMode) {
    if (!IsKnownColourMode(colourMode)) return "";
    const std::string ext = ImageFileExtForMode(static_cast<uint8_t>(colourMode));
    // Returns the extension without its dot, or an empty text when there is none.
    return ext.empty() ? ext : ext.substr(1);
}

namespace {

// A text of the picture files shown to the user, in the program's language.
std::string Shown(const char* english) { return QCoreApplication::translate("ImageFiles", english).toStdString(); }

}  // namespace

std::string SaveDialogFilter() {
    const std::string ext = ImageFileExtension(GraphicData().ColorMode);
    // Produces the filter in description|pattern form, with the current mode's extension in both
    // parts.
    return QCoreApplication::translate("ImageFiles", "Nuvix Graphic Creator files (*.%1)")
               .arg(QString::fromStdString(ext))
               .toStdString() +
           "|*." + ext;
}

std::string OpenDialogFilter() {
    // Mode 9 can also open four-colour files, which ColourOfCode then shows in their own colours.
    if (GraphicData().ColorMode == kModeNine)
        return Shown(QT_TRANSLATE_NOOP("ImageFiles", "Nuvix Graphic Creator files (*.CX4, *.CX9)")) + "|*.CX4;*.CX9";
    return SaveDialogFilter();
}

std::string BytesAfterTheLastPicture() {
    return Shown(QT_TRANSLATE_NOOP("ImageFiles", "The file has bytes after its last picture that are no picture"));
}

// ---------------------------------------------------------------- ELogoFile

ELogoFile::ELogoFile(const std::string& path, bool reportProblems) : reportProblems_(reportProblems) {
    // All finding, opening and indexing happen here. On failure Count() stays 0 and the reason is
    // kept as the problem text.
    SetFileName(path);
}

void ELogoFile::NoteProblem(const std::string& text) {
    problem_ = text;
    // The text is kept even when it is not reported, so ReadWholePictureFile can raise it.
    if (reportProblems_) ReportMessage(text, Shown(QT_TRANSLATE_NOOP("ImageFiles", "ERROR")), TReportIcon::Error);
}

ELogoFile::~ELogoFile() = default;

void ELogoFile::Close() {
    // Only the stream and the kind state are reset here; IndexPictures resets leftOut_ and
    // headerCut_.
    stream_.reset();
    count_ = 0;
    kind_ = 0;
    scrambled_ = false;
}

void ELogoFile::SetFileName(const std::string& path) {
    Close();
    // The earlier problem is cleared first, so the problem text describes only this path.
    problem_.clear();
    path_ = path;
    if (path.empty()) return;
    // A path with its folder is read there or not at all: the file the user
    // chose is never replaced by another of its name. Only a bare name is
    // looked for in the working folder as well.
    const std::string native = ToNativePath(path);
    std::string tried = native;
    std::string found = FindFileNoCase(native);
    // Only a bare name with no folder part is retried in the working folder. The message names the
    // last path tried.
    if (found.empty() && ExtractFilePath(native).empty()) {
        tried = IncludeTrailingPathDelimiter(GraphicData().WorkingFolder) + native;
        found = FindFileNoCase(tried);
    }
    if (found.empty()) {
        NoteProblem(tried + Shown(QT_TRANSLATE_NOOP("ImageFiles", " not exist...")));
        return;
    }
    // A folder, a FIFO or a device is named as such and never opened.
    if (!FileExists(found)) {
        NoteProblem(tried + Shown(QT_TRANSLATE_NOOP("ImageFiles", " is not a regular file...")));
        return;
    }
    try {
        // An open failure is recorded rather than passed on to the caller.
        stream_ = std::make_unique<TFileStream>(found, fmOpenRead);
    } catch (const EFOpenError& e) {
        NoteProblem(e.what());
        return;
    }
    IndexPictures();
}

void ELogoFile::IndexPictures() {
    count_ = 0;
    leftOut_ = 0;
    headerCut_ = false;
    if (!stream_) return;
    const int64_t size = stream_->Size();
    // A file shorter than the file header cannot hold the kind code.
    if (size < kImageFileHeaderSize) {
        NoteProblem(Shown(QT_TRANSLATE_NOOP("ImageFiles", "Wrong LOGO file format !")));
        return;
    }
    stream_->SetPosition(0);
    const uint16_t code = stream_->ReadU16();
    TImageKind kind;
    // Beyond the kind, ImageKindFromCode supplies the scrambling flag and dataFactor, the number
    // of planeSize blocks in each record's data.
    if (!ImageKindFromCode(code, kind)) {
        NoteProblem(Shown(QT_TRANSLATE_NOOP("ImageFiles", "Wrong LOGO file format !")));
        return;
    }
    kind_ = kind.kind;
    scrambled_ = kind.scrambled;
    int64_t pos = kImageFileHeaderSize;
    // A record header cut short by the end of the file ends the index.
    while (pos + kPictureHeaderSize <= size && count_ < kMaxFrames) {
        uint8_t head[kPictureHeaderSize];
        stream_->SetPosition(pos);
        stream_->ReadBuffer(head, kPictureHeaderSize);
        // index_ holds kMaxFrames entries, and the loop condition on count_ keeps writes within
        // it.
        TLogoIndexEntry& e = index_[static_cast<size_t>(count_)];
        e = TLogoIndexEntry();
        std::memcpy(e.name, head, 8);
        const auto held = [&](const char* name) {
            for (int32_t j = 0; j < count_; ++j)
                if (std::strncmp(index_[static_cast<size_t>(j)].name, name, 8) == 0) return true;
            return false;
        };
        // A name already held by an earlier record becomes LOGOnnnn, counting up from this
        // record's own number until unused. For example, a third record named like the first
        // becomes LOGO0003 unless that name is taken.
        if (held(e.name)) {
            int32_t n = count_ + 1;
            std::string candidate = Format("LOGO%04d", n);
            while (held(candidate.c_str())) candidate = Format("LOGO%04d", ++n);
            std::memset(e.name, 0, sizeof e.name);
            // The candidate is cut to the 8-byte field and the rest is zeroed, so a full-length
            // name has no terminator.
            std::memcpy(e.name, candidate.data(), std::min<size_t>(candidate.size(), 8));
        }
        e.position = static_cast<uint32_t>(pos);
        e.width = static_cast<uint16_t>(head[8] | (head[9] << 8));
        e.height = static_cast<uint16_t>(head[10] | (head[11] << 8));
        e.planeSize = static_cast<uint16_t>(head[12] | (head[13] << 8));
        // Each record is its header plus planeSize times dataFactor bytes. A planeSize of 0 still
        // advances past the header, so the walk always ends.
        pos += kPictureHeaderSize + int64_t(e.planeSize) * kind.dataFactor;
        ++count_;
    }
    // The records after the ones a document holds are counted, so that the
    // reader of the file can say what it left out.
    while (pos + kPictureHeaderSize <= size) {
        uint8_t head[kPictureHeaderSize];
        stream_->SetPosition(pos);
        stream_->ReadBuffer(head, kPictureHeaderSize);
        // This walk follows the same record layout but stores nothing; it only counts the records
        // a document cannot hold.
        pos += kPictureHeaderSize + int64_t(head[12] | (head[13] << 8)) * kind.dataFactor;
        ++leftOut_;
    }
    // headerCut_ is set only when the bytes left over are too few for a header. A last record
    // whose data runs past the end leaves pos beyond size and is not flagged here.
    headerCut_ = pos < size;
}

namespace {

// Names fill all 8 bytes or end at a zero, so strnlen bounds the length.
std::string Name(const TLogoIndexEntry& e) { return std::string(e.name, strnlen(e.name, 8)); }

}  // namespace

// Turns a decoded code into a 32-bit pixel. Kinds 2 and 4 go through the four- and nine-colour
// tables, kind 1 through the byte palette, and any other kind treats the code as a TColor.
uint32_t ELogoFile::ColourOfCode(uint32_t code, const TColourTable& bytePalette) const {
    const TColourTable& four = FourColourTable();
    const TColourTable& nine = NineColourTable();
    switch (kind_) {
        case 2: {
            // The reading table of mode 9 sends codes 1 and 3 beyond the four
            // colours; such files show their own four colours.
            uint32_t index = GraphicData().ColorMode == kModeNine ? kNineReading[code & 3] : code & 3;
            // An index outside the four colours falls back to the raw two-bit code.
            if (index >= four.size()) index = code & 3;
            return Color32(four[index]);
        }
        case 4: {
            // Other modes read codes 0 to 3 as the first four of the nine
            // colours; the rest take the nine-colour reading table.
            const bool nineMode = GraphicData().ColorMode == kModeNine;
            return Color32(nine[nineMode || code > 3 ? kNineReading[code & 15] : code]);
        }
        // A code beyond the palette gives black instead of reading past the table.
        case 1: return code < bytePalette.size() ? Color32(bytePalette[code]) : kBlack32;
        default: return Color32(code);
    }
}

const TBitmap32* ELogoFile::GetFrame(int32_t i) {
    if (i < 0 || i >= count_ || !stream_) return nullptr;
    const TLogoIndexEntry& e = index_[static_cast<size_t>(i)];
    // The plane count is 4 for kind 100 (four bytes per pixel), 1 for indexed, and otherwise the
    // kind's own number of bit planes.
    const size_t planes = kind_ == 100 ? 4 : kind_ == 1 ? 1 : static_cast<size_t>(kind_);
    const size_t planeSize = e.planeSize;
    const size_t pixels = size_t(e.width) * e.height;
    const size_t pixelsPerPlaneByte = (kind_ == 2 || kind_ == 4) ? 8 : 1;
    // Bit-plane kinds hold 8 pixels per plane byte, so a 64x64 picture needs a planeSize of at
    // least 512. A smaller one is refused before any data is read.
    if (pixels > planeSize * pixelsPerPlaneByte)
        throw EReadError(std::string("Picture ") + e.name + " is larger than its data");
    std::vector<uint8_t> data(planeSize * planes);
    stream_->SetPosition(int64_t(e.position) + kPictureHeaderSize);
    stream_->ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
    // Scrambled data is unscrambled in place before decoding.
    if (scrambled_) XorPictureData(data.data(), planeSize, kind_);

    // The one bitmap is reused, so each call overwrites the picture that the previous call
    // returned.
    picture_.SetSize(e.width, e.height);
    // Bytes per row are derived from planeSize. A zero height gives 0, and the row loop then does
    // not run.
    const size_t stride = e.height ? planeSize / e.height : 0;
    const TColourTable bytePalette =
        kind_ != 1 ? TColourTable() : !bytePalette_.empty() ? bytePalette_ : PaletteForExtension(path_);
    for (int32_t y = 0; y < e.height; ++y) {
        uint32_t* row = picture_.ScanLine(y);
        for (int32_t x = 0; x < e.width; ++x) {
            uint32_t code = 0;
            if (kind_ == 2 || kind_ == 4) {
                // Plane 0 supplies the highest bit. With two planes, a set bit in plane 0 makes
                // the code 2 or 3.
                for (size_t p = 0; p < planes; ++p)
                    code = (code << 1) |
                           PlaneBit(data.data() + p * planeSize, planeSize, x, y, static_cast<int32_t>(stride));
            } else if (kind_ == 1) {
                const size_t at = y * stride + x;
                // Positions past the plane read as code 0.
                code = at < planeSize ? data[at] : 0;
                // A code the file's table has no colour for: the file was
                // written in another colour mode than its name says, and
                // its pictures are not shown as black ones.
                if (code >= bytePalette.size())
                    throw EReadError(
                        QCoreApplication::translate(
                            "ImageFiles", "%1: picture %2 holds the colour code %3, which a %4 file does not have.")
                            .arg(QString::fromStdString(path_), QString::fromStdString(Name(e)))
                            .arg(code)
                            .arg(QString::fromStdString(UpperCase(ExtractFileExt(path_))))
                            .toStdString());
            } else {
                // Each pixel takes 4 bytes: the low three become red, green and blue in TColor
                // order, and the fourth is ignored.
                const size_t at = (size_t(y) * e.width + x) * 4;
                code = at + 4 <= data.size()
                           ? uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
                           : 0;
            }
            row[x] = ColourOfCode(code, bytePalette);
        }
    }
    return &picture_;
}

std::string NamedFileProblem(const std::string& path, const std::string& problem) {
    // The path is prepended only when the message does not already contain it, so messages from
    // SetFileName do not name it twice.
    return problem.find(path) == std::string::npos ? path + ": " + problem : problem;
}

std::vector<TReadPicture> ReadWholePictureFile(const std::string& path, int32_t& leftOut) {
    // The file is opened without reporting, so problems surface here only as exceptions.
    ELogoFile file(path, false);
    if (!file.Problem().empty()) throw EReadError(file.Problem());
    // Leftover bytes too few for a header reject the whole file.
    if (file.EndsInsideAHeader()) throw EReadError(BytesAfterTheLastPicture());
    std::vector<TReadPicture> pictures;
    for (int32_t i = 0; i < file.Count(); ++i) {
        const TLogoIndexEntry& entry = file.IndexEntry(i);
        // A zero-sized picture is refused rather than returned empty.
        if (entry.width == 0 || entry.height == 0)
            throw EReadError(std::string("Picture ") + entry.name + " has no size");
        const TBitmap32* picture = file.GetFrame(i);
        if (!picture) break;
        pictures.push_back({entry.name, *picture});
    }
    // leftOut is set only when all pictures were read; if an exception is thrown, the caller's
    // value is unchanged.
    leftOut = file.RecordsLeftOut();
    return pictures;
}

}  // namespace gm
