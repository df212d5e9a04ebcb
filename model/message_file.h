#pragma once
// The message file: a whole message -- sign geometry, the sub-file,
// animation, back-logo and logo tables, the frame records, the link
// settings it was made with, and the files it needs packed into a file
// container. Files whose upper-cased extension contains ".S8" are stored
// raw; any other name is stored as "zzzz", uint32 raw length, zlib data.
//
// Raw image (little-endian):
//   0  uint16 magic 405 (401 and 1992 are read too)
//   2  uint32 CRC-32 of bytes 6 to the end (405 only; later offsets are 4
//      less without it)
//   6  uint8 colour mode, uint8 sub-file records
//   8  uint16 sign width
//   10 uint8 lines x row height, uint8 animation count
//   12 uint16 message repeat
//   14 sub-file table (when records > 0), animation list (when count > 0),
//      back-logo list, logo table, then per frame: (405 only) uint32
//      absolute offset of the byte after the record, and the frame record;
//      "RESR" and the link block; the file container at C; uint32 C; "FILE".
//
// Everything works on the program's document (MessageDocument()) and data
// (ProgramData()); the layout's constants and the reading that needs no
// document are in message_reader.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/link_settings.h"
#include "model/message_reader.h"

class TStream;
class TFileContainer;
class ELogoManager;
class EAnimList;

// The raw image of the document.
std::vector<uint8_t> BuildMessageImage(const TLinkSettings& link);
// Writes the document to the path: whole or not at all (a temporary file
// in the same folder is renamed over the old one). Stream errors (a file
// that cannot be created) reach the caller. The program's own copy (a
// send's working file): the own-file road.
void SaveMessageFile(const std::string& path, const TLinkSettings& link);
// The same for the operator's message file, the one Save writes: through
// the user-file road (WriteConfirmedUserFile), the question asked before.
void SaveMessageDocument(const std::string& path, const TLinkSettings& link);
// The bytes of the document's file under that name (a name whose extension
// holds ".S8" is raw, any other packed).
std::vector<uint8_t> MessageFileBytes(const std::string& path, const TLinkSettings& link);

// Replaces the document with the file's contents and puts the file's link
// settings into link. Failures are appended to MessageFileErrors (" open
// error...", " read error...") or shown ("Not a valid QEL file..."). True
// when the link settings were read.
[[nodiscard]] bool LoadMessageFile(const std::string& path, TLinkSettings& link);
// The same into another document (a scratch one to check a file before
// the open document is given up); the sign data still change.
[[nodiscard]] bool LoadMessageFile(const std::string& path, TLinkSettings& link, struct EMessageDocument& doc);

// The same over an image already open (the raw image, read from position
// 0); path names it in the errors.
[[nodiscard]] bool LoadMessageImage(TStream& image, const std::string& path, TLinkSettings& link,
                                    struct EMessageDocument& doc);

// Whether a message reads whole, as the document's loader reads it: its
// magic, tables, frames and link block. The one verdict of every reader
// that takes a message (File > Open, a start file, a send). The CRC is not
// part of it (the composer reads a file whose CRC is off); a send checks it
// besides.
struct TMessageVerdict {
    // What the reader said ("Not a valid QEL file...", "<path> read
    // error..."); "" when it said nothing.
    std::string errors;
    // Of those, what the reader found wrong in the bytes (" read error...",
    // an exception's text); the rest are its boxes (a file the message
    // names that is not there, which a send lists as missing).
    std::string readErrors;
    // At least one frame was read.
    bool framesRead = false;
    [[nodiscard]] bool Whole() const { return errors.empty() && framesRead; }
};
// Reads the image into a scratch document; the open document, the sign
// data and the boxes are left as they were (what the reader would show is
// in the verdict).
[[nodiscard]] TMessageVerdict CheckMessageImage(TStream& image, const std::string& path);
// The same for the file under the name (an open error is in errors).
[[nodiscard]] TMessageVerdict CheckMessageFile(const std::string& path);

// Inserts the file's frames after the frame at position (-1: before the
// first) and merges the tables they need. False when the file cannot be
// opened or is no message file (both shown to the operator). Raises
// Exception "Too many Logo Files!!" when the logo table is full.
[[nodiscard]] bool MergeMessageFile(const std::string& path, int position);

// A stream over the raw image at position 0, or null (a file that does not
// open is noted in MessageFileErrors).
std::unique_ptr<TStream> OpenMessageStream(const std::string& path);

// The colour mode, width and lines x row height of a message file. On
// failure (shown to the operator) the colour mode is 255 and the result
// false.
[[nodiscard]] bool ReadMessageHeader(const std::string& path, uint8_t& colorMode, int32_t& width, int32_t& linesRows);

// The trimmed copy of a container that the file carries: only the logo
// files of the table (with the pictures of the animations entered) and the
// external-font list, each logo file keeping only the pixels of pictures in
// use, and the picture files that the graphic frames' picture items name
// (kept whole, under their own paths), so that the message carries them.
void WriteTrimmedContainer(TStream& stream, const TFileContainer& container, const ELogoManager& logos,
                           const EAnimList& animations, const std::vector<std::string>& pictureFiles = {});
// The picture files the graphic frames' picture items of the document name.
std::vector<std::string> PictureItemFiles(const struct EMessageDocument& doc);
