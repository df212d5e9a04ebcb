#pragma once
// Reading a message file without the program's document: the layout's
// constants, opening the raw image (the file itself or its packed form),
// the header, the file container at the end, and what a message refers to
// outside itself. The document's loader (message_file.h) and the send
// routine of the transfer engine both read through it.
//
// Packed form: "zzzz", uint32 length of the raw image, the image compressed
// with zlib. Raw image: see message_file.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "model/file_container.h"

constexpr uint16_t kMessageMagic = 405;
constexpr uint16_t kMessageMagicNoOffsets = 401;
constexpr uint16_t kMessageMagicShortNames = 1992;
// "zzzz" read as a little-endian uint32: the packed form.
constexpr uint32_t kMessagePackedTag = 0x7A7A7A7A;
// Largest raw image accepted from a packed file.
constexpr uint32_t kMaxMessageImage = 512u * 1024u * 1024u;
// Starts the link block after the last frame.
constexpr char kMessageLinkTag[] = "RESR";
// Ends an image that carries a file container.
constexpr char kMessageContainerTag[] = "FILE";

bool IsMessageMagic(uint16_t magic);

struct TMessageHeader {
    uint16_t magic = 0;
    uint8_t colorMode = 0;
    uint8_t subFileRecords = 0;
    uint16_t width = 0;
    uint8_t linesRows = 0;
    uint8_t animations = 0;
    int16_t repeat = 0;

    bool IsMessage() const { return IsMessageMagic(magic); }
    // 405: a CRC after the magic and an offset before every frame record.
    bool HasFrameOffsets() const { return magic == kMessageMagic; }
    // Every magic but 1992 stores long logo and animation-step names.
    bool LongLogoNames() const { return magic != kMessageMagicShortNames; }
};

// Reads the magic from position 0 and, for a message magic, skips the CRC
// of 405 and reads the 8 header bytes; the stream then stands at the
// sub-file table. Another magic is returned alone. EReadError when the
// stream is too short.
TMessageHeader ReadMessageImageHeader(TStream& image);

// The next four bytes equal the tag; the position does not move.
[[nodiscard]] bool PeekMessageTag(TStream& image, const char* tag);

// True with the offset of the file container when the image ends with
// uint32 offset and "FILE"; EReadError for an offset outside the image.
bool FindMessageContainer(TStream& image, int64_t& offset);

// Which file names hold the raw image and which the packed form.
struct TMessageImageNames {
    // An upper-cased extension that contains one of these: the raw image.
    std::vector<std::string> rawMarks{".S8", ".S9"};
    // Empty: every other name is the packed form; else only names with this
    // extension (compared upper-cased) are.
    std::string packedExtension;
};

// A stream over the raw image at position 0: the file itself for a raw
// name, the inflated image for the packed form. Null when the file does not
// open (openFailed is then set when given), or its name or bytes are not a
// message's.
std::unique_ptr<TStream> OpenMessageImage(const std::string& path, const TMessageImageNames& names = {},
                                          bool* openFailed = nullptr);

// The font names of the external-font list item: int32 count, then per
// font a uint16 length and the name. Names read before a damage stay in
// the list; the damage raises EReadError.
void ReadExternalFontNames(TStream& item, std::vector<std::string>& names);

// What a message file holds that lies outside its frames.
struct TMessageContents {
    TMessageHeader header;
    // The embedded files (read with the reader rules).
    TFileContainer files{TFileContainerRules::Reader};
    // The names of the external-font list item.
    std::vector<std::string> externalFonts;
    // The files of animations kept in their own file, in slot order.
    std::vector<std::string> animationFiles;
    // The back-logo entries: name and kind (cmVideo for a video).
    struct TBackLogo {
        std::string name;
        uint8_t kind = 0;
    };
    std::vector<TBackLogo> backLogos;
    // The container, or the header and tables, could not be read whole;
    // what came before the damage is kept.
    bool containerDamaged = false;
    bool tablesDamaged = false;
    // The CRC-32 of a 405 image does not match its bytes: the image was cut
    // or changed after it was written, and the sign refuses to play it.
    bool crcDamaged = false;
    // Why an embedded picture file (a logo file, an animation step's or a
    // picture item's picture) is not whole, naming it; "" when every one is.
    std::string pictureDamage;

    // Whether the image was read whole: a message's magic, the tables and
    // the container read to their end, and the CRC of a 405 image right.
    [[nodiscard]] bool Whole() const { return Damage().empty(); }
    // Why the image was not read whole, in a few words; "" when it was.
    [[nodiscard]] std::string Damage() const;
};

// Reads the container (when the image has one) and checks each picture
// file it holds, and, when the magic is a message's, the tables up to the
// back logos, and checks the CRC of a 405 image. Never raises for damaged bytes: the damaged flags are set instead.
[[nodiscard]] TMessageContents ReadMessageContents(TStream& image);
