#include "model/message_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/crc.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "model/animation.h"
#include "model/back_logo_list.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "model/sub_files.h"

bool IsMessageMagic(uint16_t magic) {
    return magic == kMessageMagic || magic == kMessageMagicNoOffsets || magic == kMessageMagicShortNames;
}

TMessageHeader ReadMessageImageHeader(TStream& image) {
    TMessageHeader h;
    image.SetPosition(0);
    h.magic = image.ReadU16();
    if (!h.IsMessage()) return h;
    if (h.HasFrameOffsets()) image.ReadU32();  // the CRC
    uint16_t w = image.ReadU16();
    h.colorMode = static_cast<uint8_t>(w);
    h.subFileRecords = static_cast<uint8_t>(w >> 8);
    h.width = image.ReadU16();
    w = image.ReadU16();
    h.linesRows = static_cast<uint8_t>(w);
    h.animations = static_cast<uint8_t>(w >> 8);
    h.repeat = image.ReadI16();
    return h;
}

bool PeekMessageTag(TStream& image, const char* tag) {
    if (image.Remaining() < 4) return false;
    int64_t at = image.Position();
    char got[4];
    image.ReadBuffer(got, 4);
    image.SetPosition(at);
    return std::memcmp(got, tag, 4) == 0;
}

bool FindMessageContainer(TStream& image, int64_t& offset) {
    int64_t size = image.Size();
    if (size < 8) return false;
    image.SetPosition(size - 4);
    if (!PeekMessageTag(image, kMessageContainerTag)) return false;
    image.SetPosition(size - 8);
    offset = image.ReadU32();
    if (offset > size - 8) throw EReadError("File container offset outside the file");
    return true;
}

namespace {

// Inflates the zlib stream of count bytes at from into image, at most
// length bytes, in one call over the whole stream. False when the stream is
// damaged, ends early, holds more than length bytes or fails its Adler-32
// check; bytes after the end of the stream are left alone.
bool InflateZlib(const uint8_t* from, size_t count, uint32_t length, std::vector<uint8_t>& image) {
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                  libdeflate_free_decompressor);
    if (!d) return false;
    // Deflate makes at most 1,032 bytes of each byte it reads: a small file
    // that states a large length does not make us fill that much memory.
    const uint64_t room = std::min<uint64_t>(length, uint64_t{count} * 1032 + 1024);
    image.resize(static_cast<size_t>(room));
    size_t used = 0, got = 0;
    if (libdeflate_zlib_decompress_ex(d.get(), from, count, image.data(), image.size(), &used, &got) !=
        LIBDEFLATE_SUCCESS)
        return false;
    image.resize(got);
    return true;
}

// The packed form held in memory: its tag, the image length and the zlib
// stream.
std::unique_ptr<TMemoryStream> InflatePacked(const uint8_t* bytes, size_t count) {
    if (count < 8) return nullptr;
    uint32_t tag = 0, length = 0;
    std::memcpy(&tag, bytes, 4);
    std::memcpy(&length, bytes + 4, 4);
    if (tag != kMessagePackedTag || length == 0 || length > kMaxMessageImage) return nullptr;
    std::vector<uint8_t> image;
    if (!InflateZlib(bytes + 8, count - 8, length, image)) return nullptr;
    return std::make_unique<TMemoryStream>(std::move(image));
}

// Largest packed file read: the largest image stored without compression,
// with room for the stream's block headers.
constexpr uint64_t kMaxPackedMessage = uint64_t{kMaxMessageImage} + kMaxMessageImage / 1024 + 1024;

}  // namespace

std::unique_ptr<TStream> OpenMessageImage(const std::string& path, const TMessageImageNames& names, bool* openFailed) {
    if (openFailed) *openFailed = false;
    const std::string ext = UpperCase(ExtractFileExt(path));
    bool raw = false;
    for (const std::string& mark : names.rawMarks) raw = raw || ext.find(mark) != std::string::npos;
    if (!raw && !names.packedExtension.empty() && ext != UpperCase(names.packedExtension)) return nullptr;
    // The file is read into memory at once: the readers go through it in
    // small steps and seek back and forth. The packed form is only
    // inflated: its bytes are read into memory that is not zeroed first, and
    // a file larger than any packed image could be is not read.
    std::unique_ptr<TMemoryStream> file;
    std::unique_ptr<uint8_t[]> packed;
    size_t packedBytes = 0;
    try {
        if (raw) {
            file = std::make_unique<TMemoryStream>(ReadWholeFile(path));
        } else {
            TFileStream f(path, fmOpenRead);
            const int64_t n = f.Size();
            if (n < 0 || static_cast<uint64_t>(n) > kMaxPackedMessage) return nullptr;
            packedBytes = static_cast<size_t>(n);
            packed.reset(new uint8_t[packedBytes ? packedBytes : 1]);
            if (n > 0) f.ReadBuffer(packed.get(), n);
        }
    } catch (const Exception&) {
        if (openFailed) *openFailed = true;
        return nullptr;
    }
    if (raw) return file;
    return InflatePacked(packed.get(), packedBytes);
}

void ReadExternalFontNames(TStream& item, std::vector<std::string>& names) {
    int32_t count = item.ReadI32();
    for (int32_t i = 0; i < count; ++i) names.push_back(item.ReadString16());
}

std::string TMessageContents::Damage() const {
    if (!header.IsMessage()) return "it is not a message";
    if (crcDamaged) return "its CRC32 does not match its bytes (cut short or changed)";
    if (tablesDamaged) return "its tables end before their end (cut short or damaged)";
    if (containerDamaged) return "its file container is damaged";
    if (!pictureDamage.empty()) return pictureDamage;
    return std::string();
}

namespace {

// Whether the CRC-32 after the magic of a 405 image matches the bytes
// after it, as the sign checks it before it plays the message.
bool CrcMatches(TStream& image) {
    const int64_t size = image.Size();
    if (size < 6) return false;
    image.SetPosition(2);
    const uint32_t stored = image.ReadU32();
    if (const auto* memory = dynamic_cast<const TMemoryStream*>(&image))
        return Crc32(memory->Memory() + 6, static_cast<size_t>(size - 6)) == stored;
    uint32_t crc = 0;
    std::vector<uint8_t> chunk(64 * 1024);
    for (int64_t left = size - 6; left > 0;) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(chunk.size()));
        image.ReadBuffer(chunk.data(), n);
        crc = Crc32(chunk.data(), static_cast<size_t>(n), crc);
        left -= n;
    }
    return crc == stored;
}

// Whether an embedded file is a sign picture file: its kind code says so,
// or its name has a picture file's extension (".CX4", ".CXT", ".CRGB" ...).
bool IsPictureItem(const TFileContainerItem& item) {
    if (item.name == kExtFontItemName) return false;
    TImageKind kind;
    if (item.data.size() >= 2 && ImageKindFromCode(static_cast<uint16_t>(item.data[0] | (item.data[1] << 8)), kind))
        return true;
    const std::string ext = UpperCase(ExtractFileExt(item.name));
    return ext.rfind(".CX", 0) == 0 || ext == ".CRGB";
}

// Why the first embedded picture file that is not whole is not; "" when
// every one is.
std::string EmbeddedPictureDamage(TFileContainer& files) {
    for (int32_t i = 0; i < files.Count(); ++i) {
        const TFileContainerItem& item = *files.Item(i);
        if (!IsPictureItem(item)) continue;
        const std::string damage = ImageFileDamage(item.data);
        if (!damage.empty()) return "its picture " + item.name + " is damaged: " + damage;
    }
    return std::string();
}

}  // namespace

TMessageContents ReadMessageContents(TStream& image) {
    TMessageContents c;
    try {
        int64_t at = 0;
        if (FindMessageContainer(image, at)) {
            image.SetPosition(at);
            c.files.LoadFromStream(image);
            if (std::unique_ptr<TMemoryStream> fonts = c.files.ExtractItem(kExtFontItemName))
                ReadExternalFontNames(*fonts, c.externalFonts);
        }
        c.pictureDamage = EmbeddedPictureDamage(c.files);
    } catch (const std::exception&) {
        c.containerDamaged = true;
    }
    try {
        c.header = ReadMessageImageHeader(image);
        if (!c.header.IsMessage()) return c;
        if (c.header.HasFrameOffsets()) {
            const int64_t tables = image.Position();
            c.crcDamaged = !CrcMatches(image);
            image.SetPosition(tables);
        }
        ESubFileList subFiles;
        subFiles.LoadFromStream(image, c.header.subFileRecords);
        if (c.header.animations > 0) {
            ReadAnimationSlots(image, c.header.LongLogoNames(), [&c](int, std::unique_ptr<ANIMA> a) {
                if (a->tag == kAnimaExternalTag) c.animationFiles.push_back(a->fileName);
            });
        }
        TBackLogoList backLogos;
        auto take = [&c, &backLogos] {
            for (int i = 0; i < backLogos.Count(); ++i) c.backLogos.push_back({backLogos.Name(i), backLogos.Kind(i)});
        };
        try {
            backLogos.LoadFromStream(image);
        } catch (...) {
            take();
            throw;
        }
        take();
    } catch (const std::exception&) {
        c.tablesDamaged = true;
    }
    return c;
}
