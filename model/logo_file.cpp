/*
 * Turns records of sign picture files, held as byte images from the current file source, into
 * pictures. ELogoFile keeps a table of picture entries that message cells use by index, counting
 * uses so that a slot with no users can be taken again, and colours a record through the file's
 * colour table and the sign's colour mode. ELogoFile32 lists every record of a two- or four-plane
 * file and colours one with fixed LED colours into a TBitmap32. Both open through OpenImageStream
 * and walk records with ForEachRecord. Any record that cannot be read gives a shared 16x16 picture
 * with a red frame and cross.
 */
#include "model/logo_file.h"
#include "base/report.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/file_util.h"
#include "base/program_files.h"
#include "base/text.h"
#include "model/file_source.h"
#include "model/palettes.h"
#include "model/program_data.h"

namespace {

constexpr uint32_t kErrorRed = 0x3800FF;

// Value of a two-plane pixel -> index into the file's colour table.
constexpr uint8_t kTwoPlaneMap[4] = {8, 10, 12, 9};
// Value of a four-plane pixel -> index into the file's colour table.
constexpr uint8_t kFourPlaneMap[16] = {0, 10, 2, 3, 2, 10, 6, 7, 1, 9, 5, 11, 3, 11, 7, 15};
// Four-plane value -> entry of the nine LED colours.
constexpr uint8_t kNineColourMap[16] = {0, 0, 0, 0, 3, 4, 0, 0, 1, 0, 2, 0, 5, 7, 6, 8};
// The four LED colours of two-plane values: black, green, red, amber.
constexpr TColor kFourLedColours[4] = {0x000000, 0x00B800, 0x3800FF, 0x009FDB};

// Walks the records of a file image from offset 128; stops at the end or at
// a record that does not fit.
template <typename Fn>
void ForEachRecord(const std::vector<uint8_t>& file, int32_t dataFactor, Fn fn) {
    // Each record is a header followed by its data, so the next record starts kPictureHeaderSize +
    // dataSize further on. The walk ends when the callback returns false or when a header cannot
    // be read.
    int64_t pos = kImageFileHeaderSize;
    TPictureHeader h;
    while (pos < static_cast<int64_t>(file.size()) && ReadPictureHeader(file, pos, dataFactor, h)) {
        if (!fn(h)) return;
        pos += kPictureHeaderSize + h.dataSize;
    }
}

// Reads the kind code of a file image; false when the file is too short.
bool ReadKindCode(const std::vector<uint8_t>& file, uint16_t& code) {
    if (file.size() < static_cast<size_t>(kImageFileHeaderSize)) return false;
    // The kind code is the first two bytes, low byte first.
    code = static_cast<uint16_t>(file[0] | (file[1] << 8));
    return true;
}

// The record's pixel data, unscrambled; false when it lies outside the file.
bool ReadPictureData(const std::vector<uint8_t>& file, int64_t position, uint16_t planeSize, int32_t factor,
                     bool scrambled, int16_t kind, std::vector<uint8_t>& data) {
    const int64_t start = position + kPictureHeaderSize;
    // planeSize times the factor: the plane count, or 4 bytes per pixel for kind 100. Example:
    // planeSize 32 in kind 4 gives 128 bytes. The check is done in 64 bits, and unscrambling works
    // on the copy, never on the file image.
    const int64_t size = static_cast<int64_t>(planeSize) * factor;
    if (position < 0 || start + size > static_cast<int64_t>(file.size())) return false;
    data.assign(file.begin() + start, file.begin() + start + size);
    if (scrambled) XorPictureData(data.data(), planeSize, kind);
    return true;
}

// Kind 100 stores 4 bytes per pixel; the other kinds store as many planes as their number.
int32_t DataFactor(int16_t kind) { return kind == 100 ? 4 : kind; }

// Gives a held stream back to the file source.
void ReleaseImageStream(std::unique_ptr<TMemoryStream>& stream) {
    if (stream) CurrentFileSource().FreeStream(std::move(stream));
    // The reset leaves the pointer null whatever FreeStream does with what it was given.
    stream.reset();
}

// Gets the file's bytes from the file source unless a stream is held, and
// reads the kind code; planesOnly accepts only the two- and four-plane
// kinds. A missing file or a wrong kind is reported to the operator,
// naming the file.
// Returns the status; kind.kind stays 0 unless the file can be read.
int32_t OpenImageStream(const std::string& path, std::unique_ptr<TMemoryStream>& stream, bool planesOnly,
                        TImageKind& kind) {
    // Cleared first, so every failure leaves kind 0. A held stream is reused, and an empty path
    // without one returns lfOk with kind 0.
    kind = {};
    if (!stream) {
        if (path.empty()) return lfOk;
        stream = CurrentFileSource().GetStream(path);
        if (!stream) {
            ReportMessage(Format("%s is not exist...", path.c_str()), "ERROR", TReportIcon::Error);
            return lfNotFound;
        }
    }
    uint16_t code = 0;
    TImageKind k;
    // planesOnly is how ELogoFile32 rejects the one-byte and 4-byte-per-pixel kinds.
    if (!ReadKindCode(stream->Bytes(), code) || !ImageKindFromCode(code, k) ||
        (planesOnly && k.kind != 2 && k.kind != 4)) {
        // The box names the file: the operator may have several open.
        ReportMessage(NamedMessage(kDamagedPictureFile, path), "ERROR", TReportIcon::Information);
        return lfWrongKind;
    }
    kind = k;
    return lfOk;
}

// The plane value of pixel (x, y): plane 0 is the most significant bit.
uint32_t PlaneValue(const std::vector<uint8_t>& data, size_t planeSize, int16_t planes, int32_t x, int32_t y,
                    int32_t rowBytes) {
    uint32_t v = 0;
    // Example: with four planes and bits 1, 0, 1, 1 in planes 0..3, v = 0b1011 = 11.
    for (int p = 0; p < planes; ++p) v = (v << 1) | PlaneBit(data.data() + p * planeSize, planeSize, x, y, rowBytes);
    return v;
}

// The shared error picture's red frame and both diagonals.
template <typename Picture, typename Colour>
void DrawErrorCross(Picture& b, Colour red) {
    // The drawing assumes a 16x16 picture: frame rows and columns 0 and 15, plus both diagonals.
    for (int i = 0; i < 16; ++i) {
        b.SetPixel(i, 0, red);
        b.SetPixel(i, 15, red);
        b.SetPixel(0, i, red);
        b.SetPixel(15, i, red);
        b.SetPixel(i, i, red);
        b.SetPixel(15 - i, i, red);
    }
}

// The row stride of the stored picture, checked against the plane data.
// 0 when the stored size does not fit the plane size.
int32_t CheckedStride(int16_t kind, int32_t width, int32_t storedHeight, uint16_t planeSize) {
    if (storedHeight <= 0 || width <= 0) return 0;
    // Bytes per stored row are derived from the plane size. Bit-plane kinds need (width + 7) / 8
    // bytes and the others a byte per pixel. Example: width 20, height 16 and planeSize 48 give r
    // = 3, which is accepted; planeSize 32 gives r = 2, so 0.
    const int32_t r = planeSize / storedHeight;
    const int32_t need = (kind == 2 || kind == 4) ? (width + 7) / 8 : width;
    return r >= need ? r : 0;
}

}  // namespace

void PictureEntry::SetName(const std::string& n) {
    // Zeroed first, so a shorter name ends in zero bytes; longer names are cut at 8 bytes.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, n.data(), std::min<size_t>(n.size(), 8));
}

// ---------------------------------------------------------------- ELogoFile

const TBitmap& ELogoFile::ErrorPicture() {
    static const TBitmap error = [] {
        TBitmap b(16, 16);
        b.Fill(0x000000);
        DrawErrorCross(b, kErrorRed);
        return b;
    }();
    return error;
}

ELogoFile::ELogoFile(const std::string& filePath) {
    // Checked once per process, however many logo files are made.
    static bool checkedErrorLogo = false;
    if (!checkedErrorLogo) {
        // The installation ships an error logo beside the program; a missing
        // one is reported once, and the built-in error picture serves.
        checkedErrorLogo = true;
        // A program folder of its own (settings apart from the program)
        // still finds the one shipped beside the program.
        if (FindShippedFile("ErrorLogo9.nsg", ProgramData().ProgramFolder).empty())
            ReportMessage(ProgramData().ProgramFolder + "ErrorLogo9.nsg not exists...", "ERROR", TReportIcon::Error);
    }
    // Builds the shared error picture now, so that later failures only return it.
    ErrorPicture();
    SetPath(filePath);
}

ELogoFile::~ELogoFile() { ReleaseStream(); }

void ELogoFile::ReleaseStream() { ReleaseImageStream(stream); }

void ELogoFile::SetPath(const std::string& filePath) {
    ReleaseStream();
    path = filePath;
    Open();
}

void ELogoFile::Open() {
    TImageKind k;
    status = OpenImageStream(path, stream, false, k);
    damage.clear();
    if (k.kind == 0) {
        // An empty path leaves no damage text; the other failures say why the file is unusable.
        if (status != lfOk) damage = status == lfNotFound ? "it is not there" : "it is not a sign picture file";
        return;
    }
    damage = ImageFileDamage(stream->Bytes());
    kind = k.kind;
    scrambled = k.scrambled ? 1 : 0;
    pictureCount = 0;
    // Only counts the records; entries are added later as cells use pictures.
    ForEachRecord(stream->Bytes(), k.dataFactor, [this](const TPictureHeader&) {
        ++pictureCount;
        return true;
    });
}

bool PictureFileWhole(const ELogoFile& file) {
    if (file.damage.empty()) return true;
    // Only a file that opened is reported here, because OpenImageStream has already reported files
    // it could not open.
    if (file.status == lfOk) ReportMessage(NamedMessage(kDamagedPictureFile, file.path), "ERROR", TReportIcon::Error);
    return false;
}

int32_t ELogoFile::FindEntry(const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < entryCount; ++i)
        if (std::strcmp(entries[i].name, name) == 0) return i;
    return -1;
}

// Grows the table first, then takes the first slot whose use count is 0; -1 when all slots are
// used. The caller sets the use count.
int32_t ELogoFile::ReserveEntry() {
    if (entryCount < kPictureTableSize) return entryCount++;
    for (int32_t i = 0; i < kPictureTableSize; ++i)
        if (entries[i].useCount == 0) return i;
    return -1;
}

int32_t ELogoFile::UsedPictureCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].useCount != 0) ++n;
    return n;
}

void ELogoFile::SetUseCount(int32_t entry, int16_t count) {
    if (entry >= 0 && entry < kPictureTableSize) entries[entry].useCount = count;
}

void ELogoFile::RemoveCode(int32_t entry) {
    if (entry < 0 || entry >= kPictureTableSize) return;
    PictureEntry& e = entries[entry];
    --e.useCount;
    // Clearing the name at zero stops FindEntry from matching the freed slot. The count is lowered
    // before the check, so the throw leaves it negative.
    if (e.useCount == 0) std::memset(e.name, 0, sizeof e.name);
    if (e.useCount < 0) throw Exception("ERROR in ELogoFile::RemoveCode");
}

int32_t ELogoFile::EnterPicture(const TPictureHeader* record, const std::string& placeholderName) {
    int32_t entry;
    if (record) {
        entry = FindEntry(record->name.c_str());
        // A name already in the table shares its entry and only raises the use count.
        if (entry < 0) {
            entry = ReserveEntry();
            if (entry < 0) return -1;
            PictureEntry& e = entries[entry];
            e.position = record->position;
            e.width = record->width;
            // A seven-row sign shows one row less than is stored (8 becomes 7); GetPictureBitmap
            // adds it back to find the stride.
            e.height = ProgramData().SevenRowSign ? static_cast<uint16_t>(record->height > 0 ? record->height - 1 : 0)
                                                  : record->height;
            e.planeSize = record->planeSize;
            e.SetName(record->name);
        }
    } else {
        entry = ReserveEntry();
        if (entry < 0) return -1;
        PictureEntry& e = entries[entry];
        // Position -1 makes GetPictureBitmap return the error picture. The 16x16 size with
        // planeSize 32 (16 rows of 2 bytes) matches it.
        e.position = -1;
        e.width = 16;
        e.height = 16;
        e.planeSize = 32;
        e.SetName(placeholderName);
    }
    ++entries[entry].useCount;
    return entry;
}

int32_t ELogoFile::UsePictureByName(const char* name) {
    // A null name reserves a slot without counting a use.
    if (!name) return ReserveEntry();
    bool found = false;
    TPictureHeader match;
    if (stream && status == lfOk) {
        ForEachRecord(stream->Bytes(), DataFactor(kind), [&](const TPictureHeader& h) {
            // The record name is padded with zeros, so the comparison covers at most 8 bytes
            // either way.
            char padded[8] = {};
            std::memcpy(padded, h.name.data(), h.name.size());
            if (std::strncmp(padded, name, 8) == 0) {
                match = h;
                found = true;
                return false;
            }
            return true;
        });
    }
    return EnterPicture(found ? &match : nullptr, name);
}

int32_t ELogoFile::UsePictureByNumber(int32_t n) {
    bool found = false;
    TPictureHeader match;
    // n counts records from 0. A number past the last record, or a negative one, enters a
    // placeholder with an empty name.
    if (stream && status == lfOk && n >= 0) {
        int32_t i = 0;
        ForEachRecord(stream->Bytes(), DataFactor(kind), [&](const TPictureHeader& h) {
            if (i++ == n) {
                match = h;
                found = true;
                return false;
            }
            return true;
        });
    }
    return EnterPicture(found ? &match : nullptr, "");
}

const TBitmap* ELogoFile::GetPictureBitmap(int32_t entryIndex) {
    const int16_t entry = static_cast<int16_t>(entryIndex);
    if (entry < 0 || entry >= entryCount) {
        // Only an index outside the table sets lfBadPicture; the other failures below leave status
        // as it is.
        status = lfBadPicture;
        return &ErrorPicture();
    }
    const PictureEntry& e = entries[entry];
    if (e.position < 0 || !stream || kind == 0) return &ErrorPicture();

    const bool seven = ProgramData().SevenRowSign;
    const int32_t w = e.width, h = e.height;
    // Data rows and the stride follow the stored height, but only the first h rows are drawn.
    const int32_t storedHeight = seven ? h + 1 : h;
    std::vector<uint8_t> data;
    if (!ReadPictureData(stream->Bytes(), e.position, e.planeSize, DataFactor(kind), scrambled != 0, kind, data))
        return &ErrorPicture();
    int32_t r = 0;
    if (kind == 100) {
        // Here planeSize counts pixels: a 16x16 picture needs planeSize of at least 256.
        if (static_cast<int64_t>(w) * storedHeight > e.planeSize) return &ErrorPicture();
    } else if (w > 0 && h > 0) {
        r = CheckedStride(kind, w, storedHeight, e.planeSize);
        if (r == 0) return &ErrorPicture();
    }

    picture.SetSize(w, h);
    const TPalette* pal = GetPaletteForFile(path);
    // Without a table for the file, two-plane files use the CX4 colours and four-plane files the
    // CX9 colours; kind 1 falls to grey levels below.
    if (!pal && kind == 2) pal = &PaletteCX4();
    if (!pal && kind == 4) pal = &PaletteCX9();
    const size_t ps = e.planeSize;
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* line = picture.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            TColor c = 0;
            if (kind == 100) {
                const uint8_t* p = data.data() + (static_cast<size_t>(y) * w + x) * 4;
                // The first three bytes of each 4-byte pixel form the Windows colour, lowest byte
                // first; the fourth byte is ignored.
                c = (p[0] | (p[1] << 8) | (p[2] << 16)) & 0xFFFFFFu;
            } else {
                uint32_t index;
                if (kind == 1) {
                    index = data[static_cast<size_t>(y) * r + x];
                } else {
                    const uint32_t v = PlaneValue(data, ps, kind, x, y, r);
                    index = kind == 2 ? kTwoPlaneMap[v] : kFourPlaneMap[v];
                }
                if (pal)
                    c = index < pal->size() ? (*pal)[index] : 0;
                else
                    c = index * 0x010101u;  // no table for the extension: grey levels
            }
            line[x] = Color32(c);
        }
    }
    // The reduction is applied to the finished picture, so it uses the colour mode in force when
    // the picture is read.
    if (ProgramData().SignColorMode == cmRed256)
        ReduceToRed(picture);
    else if (ProgramData().SignColorMode == cmYellow256)
        ReduceToRedGreen(picture);
    return &picture;
}

// -------------------------------------------------------------- ELogoFile32

const TBitmap32& ELogoFile32::ErrorPicture() {
    // Only the red frame and cross are drawn; every other pixel keeps what a new TBitmap32 holds.
    static const TBitmap32 error = [] {
        TBitmap32 b(16, 16);
        DrawErrorCross(b, Color32(kErrorRed));
        return b;
    }();
    return error;
}

ELogoFile32::ELogoFile32(const std::string& filePath) { SetPath(filePath); }

ELogoFile32::~ELogoFile32() { ReleaseStream(); }

void ELogoFile32::ReleaseStream() { ReleaseImageStream(stream); }

void ELogoFile32::SetPath(const std::string& filePath) {
    ReleaseStream();
    path = filePath;
    Open();
}

void ELogoFile32::Open() {
    // Reset so that reopening lists the new file's records from the start.
    entryCount = 0;
    TImageKind k;
    status = OpenImageStream(path, stream, true, k);
    if (k.kind == 0) return;
    kind = k.kind;
    scrambled = k.scrambled ? 1 : 0;
    ForEachRecord(stream->Bytes(), k.dataFactor, [this](const TPictureHeader& h) {
        if (entryCount >= kPictureTableSize) return false;  // the table holds 255 pictures
        PictureEntry& e = entries[entryCount++];
        e.SetName(h.name);
        e.position = h.position;
        e.width = h.width;
        e.height = h.height;
        e.planeSize = h.planeSize;
        // Entries here only list records; use counts stay 0.
        e.useCount = 0;
        return true;
    });
}

const TBitmap32* ELogoFile32::GetPicture(int32_t index) {
    if (!stream || index < 0 || index >= entryCount) return &ErrorPicture();
    const PictureEntry& e = entries[index];
    std::vector<uint8_t> data;
    // Only kinds 2 and 4 get this far, so the kind is also the plane count.
    if (!ReadPictureData(stream->Bytes(), e.position, e.planeSize, kind, scrambled != 0, kind, data))
        return &ErrorPicture();
    const int32_t w = e.width, h = e.height;
    int32_t r = 0;
    if (w > 0 && h > 0) {
        r = CheckedStride(kind, w, h, e.planeSize);
        if (r == 0) return &ErrorPicture();
    }
    picture.SetSize(w, h);
    const TPalette& nine = NineColourPalette();
    const size_t ps = e.planeSize;
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* line = picture.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = PlaneValue(data, ps, kind, x, y, r);
            // Kind 2 uses the four LED colours by plane value. Kind 4 goes through the nine-colour
            // map: v = 13 gives nine[7].
            line[x] = Color32(kind == 2 ? kFourLedColours[v] : nine[kNineColourMap[v]]);
        }
    }
    return &picture;
}
