#pragma once
// The graphic creator's image files: the writers of each colour mode and the
// reader of every kind code (layout in model/image_format.h).
//
// Codes written: colour mode 9 -> 98 (four planes), 4 and 2 -> 94 (two
// planes; a lit monochrome pixel is stored in plane 0 and reads back as the
// 4-colour red), the 256-entry palettes -> 99 (one code byte per pixel),
// 100 -> 100 (a Windows colour per pixel).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/zol_image.h"
#include "model/bitmap.h"

class TStream;

namespace gm {

// The code the document is saved with in a colour mode (chosen in the order
// 9, 4, 2, palette size 256 or mode 251, 100); 0 when the mode has none.
uint16_t ImageFileCodeForMode(int32_t colourMode, int32_t paletteSize);

// Writes the frames as an image file of that code into the stream (header
// and records). Raises EWriteError for a frame whose data does not fit the
// 16-bit plane size (codes 99 and 100 hold at most 65535 pixels) or for
// more than 255 frames, before anything is written.
void WriteImageFrames(TStream& stream, const ZolImageList& frames, uint16_t code, int32_t colourMode);

// The writers: the whole list to path, replacing the file whole (a failed
// save leaves an existing file as it was). Stream errors pass to the caller.
// A picture is the operator's document: written through the user-file road
// (WriteConfirmedUserFile), the question asked by the save dialog.
void SaveNineColourFile(const std::string& path, const ZolImageList& frames);
void SaveFourColourFile(const std::string& path, const ZolImageList& frames);
void SaveMonoFile(const std::string& path, const ZolImageList& frames);
void SaveIndexedFile(const std::string& path, const ZolImageList& frames);
void SaveTrueColourFile(const std::string& path, const ZolImageList& frames);

// Saves the document (GraphicData().Images) with the writer of the current
// colour mode. A colour mode without a writer writes nothing.
void SaveImageFile(const std::string& path);


// The colour table of one-byte-per-pixel files by the path's extension,
// taken in upper case (".crgb" is ".CRGB"): ".CX4" the 4 colours, ".CX9" the 9 colours, ".CXR" red
// levels (yellow in colour mode 249), ".CXRG"/".CXR4" the nibble table,
// ".CRGB" 3-3-2, ".CXY4" the extension palette; else the current palette
// (the standard 256 in colour mode 100).
TColourTable PaletteForExtension(const std::string& path);

// True for the extension (with or without its dot, any case) of some
// colour mode's picture files, ".CXY4" included.
bool IsPictureFileExtension(const std::string& ext);

// Extension (without the dot) of a colour mode's files: "CX4", "CX9",
// "CXR", "CXR4", "CRGB", "CXRG", "CXX", "CXT", or "" for other modes.
std::string ImageFileExtension(int32_t colourMode);
// The Open and Save As dialogs' filters for the current colour mode, in the
// "description|pattern" form; both take ImageFileExtension as default.
std::string OpenDialogFilter();
std::string SaveDialogFilter();

// One record of a file's index.
struct TLogoIndexEntry {
    char name[9] = {};  // 8 characters and a NUL
    uint32_t position = 0;  // offset of the record (its name)
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t planeSize = 0;
};

// Reads one image file into frames: opening, importing, stamps and the logo
// picker. The file stays open for the object's life.
class ELogoFile {
public:
    // Opens and indexes the file; see SetFileName. With reportProblems
    // false the messages below are only kept (Problem()), for a caller that
    // says in its own words what went wrong.
    explicit ELogoFile(const std::string& path, bool reportProblems = true);
    ~ELogoFile();
    ELogoFile(const ELogoFile&) = delete;
    ELogoFile& operator=(const ELogoFile&) = delete;

    // Closes any open file and opens path. A bare name that is not found
    // is looked for in the working folder; a path with a folder is read
    // there only. A missing file reports "<path> not exist...", a folder, a
    // FIFO or a device "<path> is not a regular file...", titled "ERROR";
    // both leave no frames.
    void SetFileName(const std::string& path);
    // Reads the header and indexes up to 255 records. A wrong code reports
    // "Wrong LOGO file format !" titled "ERROR" and leaves no frames. A
    // record name held already is replaced by the first free "LOGO%04d".
    void IndexPictures();

    int32_t Count() const { return count_; }
    // The records of the file after the first 255 (a document holds no
    // more): they are not indexed, and a reader says that it left them out.
    int32_t RecordsLeftOut() const { return leftOut_; }
    // True when the file ends inside a record's header: a record that is
    // neither indexed nor left out, of which nothing can be read.
    bool EndsInsideAHeader() const { return headerCut_; }
    // The picture holding frame i, or nullptr when i is not below Count().
    // The next call reuses the picture. Raises EReadError when the file ends
    // inside the record's data, or when the record's size is larger than
    // its data could describe, or when a one-byte code has no colour in the
    // table of the file's extension (a file written in another colour mode
    // than its name says).
    const TBitmap32* GetFrame(int32_t i);
    // The index entry of record i (0 <= i < Count()).
    const TLogoIndexEntry& IndexEntry(int32_t i) const { return index_[static_cast<size_t>(i)]; }

    const std::string& Path() const { return path_; }
    // The table that one-byte pixel codes are looked up in from now on;
    // empty (the default) for the table of the file's extension.
    void SetBytePalette(TColourTable table) { bytePalette_ = std::move(table); }
    // The message of the last missing or refused file; "" when the file
    // was opened and indexed.
    const std::string& Problem() const { return problem_; }
    // 2 or 4 planes, 1 byte or 100 (4 bytes) per pixel; 0 before indexing.
    int16_t Kind() const { return kind_; }
    bool Scrambled() const { return scrambled_; }

private:
    void Close();
    void NoteProblem(const std::string& text);
    uint32_t ColourOfCode(uint32_t code, const TColourTable& bytePalette) const;

    std::string path_;
    std::string problem_;
    bool reportProblems_ = true;
    std::unique_ptr<TStream> stream_;
    int16_t kind_ = 0;
    bool scrambled_ = false;
    int32_t count_ = 0;
    int32_t leftOut_ = 0;
    bool headerCut_ = false;
    std::array<TLogoIndexEntry, kMaxFrames> index_{};
    TBitmap32 picture_;
    TColourTable bytePalette_;
};

// A picture of a sign picture file, read whole.
struct TReadPicture {
    std::string name;
    TBitmap32 bitmap;
};
// Every picture of a sign picture file (the first 255, which a document
// holds; leftOut gets the number of records after them), or EReadError
// saying why it is no whole picture file: the reader refused it, it has
// bytes after its last picture that are no picture, or a picture of no
// size or larger than its data. A file is taken whole or not at all.
std::vector<TReadPicture> ReadWholePictureFile(const std::string& path, int32_t& leftOut);

// The problem of a file that ends inside a record's header, as shown.
std::string BytesAfterTheLastPicture();
// The text a picture file's reader shows of a problem: the file's name
// before it, unless the problem names the file already.
std::string NamedFileProblem(const std::string& path, const std::string& problem);

}  // namespace gm
