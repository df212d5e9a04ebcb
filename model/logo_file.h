#pragma once
// Readers of sign image files (layout in image_format.h).
//
// ELogoFile opens one file of any kind, keeps a table of the pictures the
// message uses (with use counts) and decodes a picture into a TBitmap of
// Windows colours. ELogoFile32 opens the two- and four-plane kinds and
// decodes a picture into a 32-bit picture of LED colours for graphic items.
// Files are read through the current file source (file_source.h).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/stream.h"
#include "model/bitmap.h"
#include "model/image_format.h"
#include "model/jbitmap.h"

// One picture of a file's table.
struct PictureEntry {
    char name[12] = {};      // 8 characters and the zero bytes that end them
    int64_t position = -1;   // offset of the picture's record; -1 placeholder
    uint16_t width = 0;
    uint16_t height = 0;     // as shown (one less on a seven-row sign)
    uint16_t planeSize = 0;
    int16_t useCount = 0;    // text cells of the message that use it

    std::string Name() const { return std::string(name); }
    void SetName(const std::string& n);
};

constexpr int32_t kPictureTableSize = 255;

// Status values of an opened file.
enum : int32_t {
    lfOk = 0,
    lfNotFound = -1,
    lfWrongKind = -2,
    lfBadPicture = -3,
};

class ELogoFile {
public:
    explicit ELogoFile(const std::string& path);
    ~ELogoFile();
    ELogoFile(const ELogoFile&) = delete;
    ELogoFile& operator=(const ELogoFile&) = delete;

    // Releases a held stream, keeps the path and opens the file.
    void SetPath(const std::string& path);
    void Open();

    // Enter one use of a picture (by name; by record number, 0 = first) and
    // return its entry index, or -1 when the table is full. A name or number
    // the file does not hold gives a 16 x 16 placeholder entry that decodes
    // as the error picture. A null name reserves an entry and enters no use.
    int32_t UsePictureByName(const char* name);
    int32_t UsePictureByNumber(int32_t n);
    // Entry whose name equals name, else -1 (null gives -1).
    int32_t FindEntry(const char* name) const;
    // The next unused entry while fewer than 255 are in use, else the first
    // entry with use count 0, else -1. The entry is not cleared.
    int32_t ReserveEntry();
    // Entries whose use count is not 0.
    int32_t UsedPictureCount() const;
    void SetUseCount(int32_t entry, int16_t count);
    // One use fewer; the name is emptied at 0. Below 0 raises Exception
    // "ERROR in ELogoFile::RemoveCode" (the count stays at -1). Entries
    // outside the table are ignored.
    void RemoveCode(int32_t entry);

    // Decodes the entry's picture into `picture` and returns it, or the
    // shared error picture (status -3 for an entry beyond the table).
    const TBitmap* GetPictureBitmap(int32_t entry);
    // 1 when bit 0x80 >> (x mod 8) of byte y x rowBytes + x / 8 of the plane
    // is set (0 outside the plane).
    int GetPlaneBit(const uint8_t* plane, size_t planeSize, int32_t x, int32_t y, int32_t rowBytes) const {
        return PlaneBit(plane, planeSize, x, y, rowBytes);
    }

    // The shared 16 x 16 error picture: black, red frame and diagonals.
    static const TBitmap& ErrorPicture();

    int32_t status = lfOk;
    // Why the file was not read whole ("" when it was): not there, another
    // kind of file, a picture cut short or larger than its data, or bytes
    // after the last picture. Its pictures that are whole still decode;
    // every command that takes the file into a message refuses it.
    std::string damage;
    TBitmap picture;
    JBitmap work;
    std::string path;
    std::unique_ptr<TMemoryStream> stream;
    int32_t entryCount = 0;
    int32_t pictureCount = 0;
    int16_t kind = 0;
    uint8_t scrambled = 0;
    std::array<PictureEntry, kPictureTableSize> entries;

private:
    void ReleaseStream();
    int32_t EnterPicture(const TPictureHeader* record, const std::string& placeholderName);
};

// Whether the file was read whole. When not, the operator is told, naming
// the file (a file that is not there or of another kind was told so as it
// opened), and the caller refuses to take it into the message.
constexpr char kDamagedPictureFile[] = "%1 Wrong LOGO file format !";
[[nodiscard]] bool PictureFileWhole(const ELogoFile& file);

class ELogoFile32 {
public:
    explicit ELogoFile32(const std::string& path);
    ~ELogoFile32();
    ELogoFile32(const ELogoFile32&) = delete;
    ELogoFile32& operator=(const ELogoFile32&) = delete;

    void SetPath(const std::string& path);
    // Accepts the kinds 92, 94, 96 and 98 and enters every record (up to
    // 255) in the table in file order.
    void Open();
    // Decodes record index into `picture`: two planes in the four LED
    // colours (black, green, red, amber by value), four planes in the nine
    // LED colours. The shared error picture when there is no stream, the
    // index is not below entryCount or the record's data does not fit.
    const TBitmap32* GetPicture(int32_t index);
    int GetPlaneBit(const uint8_t* plane, size_t planeSize, int32_t x, int32_t y, int32_t rowBytes) const {
        return PlaneBit(plane, planeSize, x, y, rowBytes);
    }

    // The shared 16 x 16 error picture: red frame and diagonals.
    static const TBitmap32& ErrorPicture();

    TBitmap32 picture;
    std::string path;
    std::unique_ptr<TMemoryStream> stream;
    int32_t entryCount = 0;
    int16_t kind = 0;
    uint8_t scrambled = 0;
    int32_t status = lfOk;
    std::array<PictureEntry, kPictureTableSize> entries;

private:
    void ReleaseStream();
};
