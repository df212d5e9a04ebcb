#include "model/message_reader.h"

#include <zlib.h>

#include <cstring>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "model/animation.h"
#include "model/back_logo_list.h"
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

std::unique_ptr<TMemoryStream> InflateMessageImage(TStream& packed) {
    if (packed.Remaining() < 8 || packed.ReadU32() != kMessagePackedTag) return nullptr;
    uint32_t length = packed.ReadU32();
    if (length == 0 || length > kMaxMessageImage) return nullptr;
    // A memory stream is inflated where it lies; any other is read first.
    std::string copy;
    const Bytef* from = nullptr;
    const uLong count = static_cast<uLong>(packed.Remaining());
    if (auto* memory = dynamic_cast<TMemoryStream*>(&packed)) {
        from = memory->Bytes().data() + memory->Position();
    } else {
        copy = packed.ReadBytes(packed.Remaining());
        from = reinterpret_cast<const Bytef*>(copy.data());
    }
    std::vector<uint8_t> image(length);
    uLongf size = length;
    if (uncompress(image.data(), &size, from, count) != Z_OK) return nullptr;
    image.resize(size);
    return std::make_unique<TMemoryStream>(std::move(image));
}

std::unique_ptr<TStream> OpenMessageImage(const std::string& path, const TMessageImageNames& names, bool* openFailed) {
    if (openFailed) *openFailed = false;
    const std::string ext = UpperCase(ExtractFileExt(path));
    bool raw = false;
    for (const std::string& mark : names.rawMarks) raw = raw || ext.find(mark) != std::string::npos;
    if (!raw && !names.packedExtension.empty() && ext != UpperCase(names.packedExtension)) return nullptr;
    // The file is read into memory at once: the readers go through it in
    // small steps and seek back and forth.
    std::unique_ptr<TMemoryStream> file;
    try {
        file = std::make_unique<TMemoryStream>(ReadWholeFile(path));
    } catch (const Exception&) {
        if (openFailed) *openFailed = true;
        return nullptr;
    }
    if (raw) return file;
    try {
        return InflateMessageImage(*file);
    } catch (const Exception&) {
        return nullptr;
    }
}

void ReadExternalFontNames(TStream& item, std::vector<std::string>& names) {
    int32_t count = item.ReadI32();
    for (int32_t i = 0; i < count; ++i) names.push_back(item.ReadString16());
}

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
    } catch (const std::exception&) {
        c.containerDamaged = true;
    }
    try {
        c.header = ReadMessageImageHeader(image);
        if (!c.header.IsMessage()) return c;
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
