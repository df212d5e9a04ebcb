/*
 * Saves, opens, checks and merges the message files of the shared document. BuildMessageImage
 * writes the header, the tables, the frames with next-frame offsets, the link block and a trimmed
 * copy of the file container, then stores a CRC. MessageFileBytes packs the image with zlib unless
 * the name is a raw one. LoadMessageImage checks the magic, then reads the container, the header,
 * the tables, the frames up to the link tag and the link block, with the frames disabled
 * meanwhile. CheckMessageImage loads into a scratch document and restores the program settings
 * afterwards. MergeMessageFile adds another file's tables to the document's and rewrites the logo,
 * sub-file and animation codes of the frames it inserts.
 */
#include "model/message_file.h"
#include "base/report.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "base/crc.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "base/user_file.h"
#include "model/image_format.h"
#include "model/graphic_items.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/program_data.h"

namespace {

// The extension is searched, not compared. Example: "A.s8" upper-cases to ".S8" and is written
// unpacked.
bool IsRawName(const std::string& path) { return UpperCase(ExtractFileExt(path)).find(".S8") != std::string::npos; }

// Reads the header and sets LongLogoNames by the magic.
TMessageHeader ReadHeader(TStream& stream) {
    TMessageHeader h = ReadMessageImageHeader(stream);
    // The name-length flag changes only when the header is a message header.
    if (h.IsMessage()) ProgramData().LongLogoNames = h.LongLogoNames();
    return h;
}

// Reads a frame record, following the offset of 405 files.
void ReadFrameRecord(TStream& stream, bool withOffsets, EFrame& frame, TBackLogoList* backLogos = nullptr) {
    // Without offsets the frame records follow one another directly.
    if (!withOffsets) {
        frame.LoadFromStream(stream, backLogos);
        return;
    }
    // The u32 is the absolute position of the next record, as BuildMessageImage writes it.
    uint32_t next = stream.ReadU32();
    int64_t start = stream.Position();
    frame.LoadFromStream(stream, backLogos);
    // The check comes after loading, so the frame already holds what was read before EReadError is
    // raised. Seeking to the offset also skips bytes the frame reader left unread.
    if (next < start || next > stream.Size()) throw EReadError("Frame offset outside the file");
    stream.SetPosition(next);
}

// Errors pile up in the program data until a caller clears them.
void AppendError(const std::string& text) { ProgramData().MessageFileErrors += text; }

// Rewrites a sign image file so that only pictures in use keep their pixels.
std::vector<uint8_t> TrimLogoFile(const std::vector<uint8_t>& file, const ELogoFile& logo) {
    // A file too short to hold its header, or of an unknown kind, is returned unchanged.
    if (file.size() < static_cast<size_t>(kImageFileHeaderSize)) return file;
    TImageKind kind;
    // The kind code is the file's first two bytes, little-endian.
    uint16_t code = static_cast<uint16_t>(file[0] | (file[1] << 8));
    if (!ImageKindFromCode(code, kind)) return file;  // unknown kind: kept as it is
    const size_t bytesPerUnit = static_cast<size_t>(kind.dataFactor);
    std::vector<uint8_t> out(file.begin(), file.begin() + kImageFileHeaderSize);
    size_t pos = kImageFileHeaderSize;
    while (pos < file.size()) {
        // A tail too short for a record header is copied as it is.
        if (pos + kPictureHeaderSize > file.size()) {
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pos), file.end());
            break;
        }
        // The record's data unit count sits at bytes 12..13 of the record, little-endian. The data
        // length is that count times the kind's dataFactor. Example: a count of 40 with factor 2
        // gives 80 data bytes after the header.
        size_t count = file[pos + 12] | (file[pos + 13] << 8);
        size_t dataSize = count * bytesPerUnit;
        size_t end = pos + kPictureHeaderSize + dataSize;
        if (end > file.size()) {
            // A damaged last record is carried over unchanged.
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pos), file.end());
            break;
        }
        bool inUse = false;
        // A record is in use when some table entry with uses has exactly this offset. The offset
        // is the one in the original file, which is what the entries recorded, so the shift of
        // later records in the output does not matter. A placeholder entry with position -1 never
        // matches.
        for (int32_t e = 0; e < logo.entryCount && e < kPictureTableSize; ++e) {
            const PictureEntry& entry = logo.entries[static_cast<size_t>(e)];
            if (entry.position == static_cast<int64_t>(pos) && entry.useCount > 0) inUse = true;
        }
        if (inUse) {
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pos),
                       file.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            // A record not in use keeps only its first 12 bytes followed by a zero count, so it no
            // longer carries pixels.
            out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pos),
                       file.begin() + static_cast<std::ptrdiff_t>(pos + 12));
            out.push_back(0);
            out.push_back(0);
        }
        // The walk follows the original record lengths even after a record was shortened in the
        // output.
        pos = end;
    }
    return out;
}

std::vector<uint8_t> StreamBytes(TMemoryStream& stream) {
    // The whole content is copied, whatever the stream's position.
    const uint8_t* p = static_cast<const uint8_t*>(stream.Memory());
    return std::vector<uint8_t>(p, p + stream.Size());
}

}  // namespace

// --- container ---

std::vector<std::string> PictureItemFiles(const EMessageDocument& doc) {
    // The list holds the distinct file names of the picture items in frame order. Names are
    // compared as exact text, so names that differ only in case are listed separately.
    std::vector<std::string> names;
    for (const auto& frame : doc.frames) {
        if (!frame->items) continue;
        for (int i = 0; i < frame->items->Count(); ++i) {
            const auto* item = dynamic_cast<const GLogoItem*>(frame->items->Items(i));
            if (item && !item->fileName.empty() &&
                std::find(names.begin(), names.end(), item->fileName) == names.end())
                names.push_back(item->fileName);
        }
    }
    return names;
}

void WriteTrimmedContainer(TStream& stream, const TFileContainer& container, const ELogoManager& logos,
                           const EAnimList& animations, const std::vector<std::string>& pictureFiles) {
    // The trimming works on copies, so the document's container and logo table are left unchanged.
    TFileContainer files(container);
    ELogoManager table(logos);
    // The pictures of each animation step enter uses in the copied table, so their records survive
    // trimming and their files are kept. Example: a step from 3 to 5 enters records 2, 3 and 4. A
    // first picture of 0 or less enters none.
    for (int a = 0; a < animations.SlotCount(); ++a) {
        const ANIMA* anim = animations.Items(a);
        if (!anim) continue;
        for (const auto& step : anim->steps)
            for (int n = step->firstPicture; n <= step->lastPicture && n > 0; ++n)
                table.UsePictureByNumber(step->path, n - 1);
    }
    for (int32_t slot = 0; slot < kLogoSlotCount; ++slot) {
        const ELogoFile* logo = table.File(slot);
        if (!logo) continue;
        // Only the item of this very path: one found by its file name alone
        // belongs to another logo file, whose pictures lie elsewhere.
        TFileContainerItem* item = files.FindItem(logo->path);
        if (item && item->name == UpperCase(logo->path)) item->data = TrimLogoFile(item->data, *logo);
    }
    // The loop runs backwards, so Remove(i) never shifts an item that is still to be visited.
    for (int32_t i = files.Count() - 1; i >= 0; --i) {
        const std::string& name = files.Item(i)->name;
        // The external-font list is always kept.
        if (name == kExtFontItemName) continue;
        bool keep = false;
        // An item is kept when its name equals the upper-cased path of a file in the table or of a
        // picture item. Every other item is removed from the copy.
        for (int32_t slot = 0; slot < kLogoSlotCount && !keep; ++slot) {
            const ELogoFile* logo = table.File(slot);
            keep = logo && UpperCase(logo->path) == name;
        }
        for (size_t p = 0; p < pictureFiles.size() && !keep; ++p) keep = UpperCase(pictureFiles[p]) == name;
        if (!keep) files.Remove(i);
    }
    files.SaveToStream(stream);
}

// --- saving ---

std::vector<uint8_t> BuildMessageImage(const TLinkSettings& link) {
    EMessageDocument& doc = MessageDocument();
    TProgramData& data = ProgramData();
    TMemoryStream raw;
    // The 4 bytes after the magic are a placeholder for the CRC, which is filled in at the end.
    raw.WriteU16(kMessageMagic);
    raw.WriteU32(0);
    const int records = doc.subFiles.SlotCount();
    const int animations = doc.animations.Count();
    uint8_t header[8];
    // Each word pairs a low byte with a count in its high byte. Example: colour mode 2 with 3
    // sub-file records gives 0x0302, and height 16 with 1 animation gives 0x0110.
    const uint16_t words[4] = {
        static_cast<uint16_t>((data.SignColorMode & 0xFF) | (records << 8)),
        static_cast<uint16_t>(data.SignWidth),
        static_cast<uint16_t>((data.SignHeight() & 0xFF) | (animations << 8)),
        static_cast<uint16_t>(data.MessageRepeat),
    };
    // The words are stored little-endian, one byte at a time.
    for (int i = 0; i < 4; ++i) {
        header[2 * i] = static_cast<uint8_t>(words[i]);
        header[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    raw.WriteBuffer(header, sizeof header);
    // These two tables are written only when they are not empty. The reader uses the header counts
    // to know whether to read them.
    if (records > 0) doc.subFiles.SaveToStream(raw);
    if (animations > 0) doc.animations.SaveToStream(raw);
    doc.backLogos.SaveToStream(raw);
    doc.logos.SaveToStream(raw);

    // Each frame is preceded by a u32 that is first written as 0. Once the frame is saved, it is
    // overwritten with the absolute position where the next record begins.
    for (const auto& frame : doc.frames) {
        int64_t p = raw.Position();
        raw.WriteU32(0);
        frame->SaveToStream(raw);
        int64_t q = raw.Position();
        raw.SetPosition(p);
        raw.WriteU32(static_cast<uint32_t>(q));
        raw.SetPosition(q);
    }
    WriteLinkBlock(raw, data.MessageRepeat, data.SignIdList, link);

    // The external-font list is always stored; without a font store it is
    // the empty list (a count of 0).
    TMemoryStream fonts;
    // The font list goes into the document's own container, so the trimmed copy below contains it.
    if (doc.extFonts)
        doc.extFonts->SaveToStream(fonts);
    else
        fonts.WriteU32(0);
    doc.container.AddStream(kExtFontItemName, fonts);
    // The pictures of picture items travel in the message: a picture file
    // moved or gone later still shows from there.
    const std::vector<std::string> pictures = PictureItemFiles(doc);
    // A picture gone from the disk keeps the copy carried before, or none: the item still names its file.
    for (const std::string& picture : pictures) static_cast<void>(doc.container.Carry(picture));
    // The container's start is written after the container, followed by a 4-byte tag. This puts
    // them at the very end of the image, where a reader can find the container.
    int64_t c = raw.Position();
    WriteTrimmedContainer(raw, doc.container, doc.logos, doc.animations, pictures);
    raw.WriteU32(static_cast<uint32_t>(c));
    raw.WriteBuffer(kMessageContainerTag, 4);

    std::vector<uint8_t> image = StreamBytes(raw);
    // The CRC covers everything after the magic and the CRC field, and it is stored little-endian
    // in bytes 2..5. Example: for a 100-byte image it covers bytes 6..99.
    uint32_t crc = Crc32(image.data() + 6, image.size() - 6);
    for (int i = 0; i < 4; ++i) image[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return image;
}

// The bytes are the same as in SaveMessageDocument. Only the writing routine differs.
void SaveMessageFile(const std::string& path, const TLinkSettings& link) { WriteFileAtomic(path, MessageFileBytes(path, link)); }

void SaveMessageDocument(const std::string& path, const TLinkSettings& link) {
    WriteConfirmedUserFile(path, MessageFileBytes(path, link));
}

std::vector<uint8_t> MessageFileBytes(const std::string& path, const TLinkSettings& link) {
    std::vector<uint8_t> image = BuildMessageImage(link);
    if (IsRawName(path)) return image;
    // The packed form is a 4-byte tag, the 4-byte unpacked length (both little-endian) and the
    // zlib data. The buffer is sized with compressBound and then cut to the size actually
    // produced.
    uLongf packedSize = compressBound(static_cast<uLong>(image.size()));
    std::vector<uint8_t> out(8 + packedSize);
    if (compress(out.data() + 8, &packedSize, image.data(), static_cast<uLong>(image.size())) != Z_OK)
        throw EWriteError("Cannot compress the message file");
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(kMessagePackedTag >> (8 * i));
    uint32_t length = static_cast<uint32_t>(image.size());
    for (int i = 0; i < 4; ++i) out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    out.resize(8 + packedSize);
    return out;
}

// --- opening ---

std::unique_ptr<TStream> OpenMessageStream(const std::string& path) {
    bool openFailed = false;
    std::unique_ptr<TStream> stream = OpenMessageImage(path, TMessageImageNames{}, &openFailed);
    // An open failure only adds to the error list here. Callers decide what to report.
    if (openFailed) AppendError(path + " open error...\n");
    return stream;
}

bool ReadMessageHeader(const std::string& path, uint8_t& colorMode, int32_t& width, int32_t& linesRows) {
    // A failed read leaves the colour mode at 255.
    colorMode = 255;
    std::unique_ptr<TStream> stream = OpenMessageStream(path);
    if (!stream) {
        ReportMessage(Format("%s open error...", path.c_str()), "ERROR", TReportIcon::Error);
        return false;
    }
    TMessageHeader h;
    try {
        h = ReadHeader(*stream);
    } catch (const Exception&) {
        // Any read error clears the magic, so it is reported below as an invalid file.
        h.magic = 0;
    }
    if (!h.IsMessage()) {
        ReportMessage("Not a valid QEL file...", "ERROR", TReportIcon::Error);
        return false;
    }
    colorMode = h.colorMode;
    width = h.width;
    linesRows = h.linesRows;
    return true;
}

// --- loading ---

bool LoadMessageFile(const std::string& path, TLinkSettings& link) {
    return LoadMessageFile(path, link, MessageDocument());
}

bool LoadMessageFile(const std::string& path, TLinkSettings& link, EMessageDocument& doc) {
    std::unique_ptr<TStream> stream = OpenMessageStream(path);
    if (!stream) {
        // When the file does not open, the document is left unchanged apart from re-enabling its
        // frames.
        for (auto& frame : doc.frames) frame->enabled = true;
        return false;
    }
    return LoadMessageImage(*stream, path, link, doc);
}

bool LoadMessageImage(TStream& image, const std::string& path, TLinkSettings& link, EMessageDocument& doc) {
    TProgramData& data = ProgramData();
    // The frames stay disabled while loading and are enabled again on every return from here on.
    for (auto& frame : doc.frames) frame->enabled = false;
    auto enableAll = [&doc] {
        for (auto& frame : doc.frames) frame->enabled = true;
    };
    TStream* const stream = &image;
    stream->SetPosition(0);

    // The magic is checked before anything of the document changes.
    uint16_t magic = 0;
    // A stream shorter than 2 bytes gives magic 0 and is rejected.
    if (stream->Size() >= 2) magic = stream->ReadU16();
    if (!IsMessageMagic(magic)) {
        ReportMessage("Not a valid QEL file...", "ERROR", TReportIcon::Error);
        enableAll();
        return false;
    }

    bool linkRead = false;
    TLogoFileReuse reuse;
    try {
        int64_t containerAt = 0;
        if (FindMessageContainer(*stream, containerAt)) {
            stream->SetPosition(containerAt);
            doc.container.LoadFromStream(*stream);
            // The font list is reloaded from the container, or cleared when the container has no
            // item for it. Without a container the fonts are left as they are.
            if (doc.extFonts) {
                std::unique_ptr<TMemoryStream> fonts;
                if (doc.container.FindIndex(kExtFontItemName) >= 0) fonts = doc.container.GetStream(kExtFontItemName);
                if (fonts)
                    doc.extFonts->LoadFromStream(*fonts);
                else
                    doc.extFonts->Clear();
            }
        }

        TMessageHeader h = ReadHeader(*stream);
        // A line count that is not a multiple of 8 means 7-row lines. Example: 21 gives 7 rows and
        // 3 lines, and 16 gives 8 rows and 2 lines. 20 gives 7 rows with a remainder of 6, and 0
        // gives 0 lines; both raise EReadError.
        const int rowHeight = h.linesRows % 8 != 0 ? 7 : 8;
        const int lines = h.linesRows / rowHeight;
        if (lines < 1 || lines > kFrameBoundaries || h.linesRows % rowHeight != 0)
            throw EReadError("Sign geometry out of range");
        // The sign settings change only after the geometry has passed.
        data.SignColorMode = h.colorMode;
        data.SignWidth = h.width;
        data.RowHeight = rowHeight;
        data.SignLines = lines;
        data.SevenRowSign = rowHeight == 7;
        data.MessageRepeat = h.repeat;

        doc.subFiles.Clear();
        doc.subFiles.LoadFromStream(*stream, h.subFileRecords);
        doc.animations.Clear();
        // The animation names are read with the name length that ReadHeader set from this file's
        // magic.
        if (h.animations > 0) doc.animations.LoadFromStream(*stream, data.LongLogoNames);
        doc.backLogos.LoadFromStream(*stream);
        doc.logos.Clear();
        doc.logos.LoadFromStream(*stream);

        size_t read = 0;
        try {
            while (stream->Remaining() > 0) {
                if (PeekMessageTag(*stream, kMessageLinkTag)) break;
                // Existing frames are reused in order. Extra frames are appended disabled and
                // enabled at the end.
                if (read >= doc.frames.size()) {
                    doc.frames.push_back(std::make_unique<EFrame>(data.SignWidth, data.SignLines));
                    doc.frames.back()->enabled = false;
                }
                EFrame& frame = *doc.frames[read];
                frame.SetFrameSize(data.SignWidth, data.SignLines);
                ReadFrameRecord(*stream, magic == kMessageMagic, frame);
                ++read;
            }
        } catch (...) {
            // The frame being read counts as read: what was read stays.
            if (read < doc.frames.size()) ++read;
            doc.frames.resize(read);
            throw;
        }
        // Old frames beyond those read are dropped.
        doc.frames.resize(read);

        if (PeekMessageTag(*stream, kMessageLinkTag)) {
            // This skips the tag before reading the link block.
            stream->ReadU32();
            int32_t repeat = data.MessageRepeat;
            ReadLinkBlock(*stream, repeat, link);
            data.MessageRepeat = repeat;
            linkRead = true;
        }
    } catch (const Exception&) {
        // Only Exception is caught. What was read stays in the document, and the result is false
        // because the link block was not reached.
        AppendError(path + " read error...\n");
    }
    enableAll();
    return linkRead;
}

TMessageVerdict CheckMessageImage(TStream& image, const std::string& path) {
    // The settings are saved here and put back at the end, so a check changes none of them. The
    // error list is cleared, so only this check's errors are gathered.
    const TProgramData kept = ProgramData();
    ProgramData().MessageFileErrors.clear();
    EMessageDocument scratch;
    TLinkSettings link;
    TMessageVerdict verdict;
    {
        // Reports raised while this is alive are gathered from it instead of shown.
        TQuietReports said;
        try {
            (void)LoadMessageImage(image, path, link, scratch);
        } catch (const std::exception& e) {
            ProgramData().MessageFileErrors += e.what() + std::string("\n");
        }
        // Reports come first, one per line, followed by the read errors.
        for (const std::string& text : said.Texts()) verdict.errors += (verdict.errors.empty() ? "" : "\n") + text;
    }
    if (!verdict.errors.empty() && !ProgramData().MessageFileErrors.empty()) verdict.errors += "\n";
    verdict.errors += ProgramData().MessageFileErrors;
    verdict.readErrors = ProgramData().MessageFileErrors;
    // The file counts as having frames when at least one frame was kept.
    verdict.framesRead = !scratch.frames.empty();
    ProgramData() = kept;
    return verdict;
}

TMessageVerdict CheckMessageFile(const std::string& path) {
    const TProgramData kept = ProgramData();
    ProgramData().MessageFileErrors.clear();
    TMessageVerdict verdict;
    if (std::unique_ptr<TStream> stream = OpenMessageStream(path))
        verdict = CheckMessageImage(*stream, path);
    else
        verdict.errors = verdict.readErrors = ProgramData().MessageFileErrors;
    ProgramData() = kept;
    return verdict;
}

// --- merging ---

bool MergeMessageFile(const std::string& path, int position) {
    // The result is false only when the file does not open or its magic is wrong. Stream errors
    // and full tables still give true.
    EMessageDocument& doc = MessageDocument();
    TProgramData& data = ProgramData();
    std::unique_ptr<TStream> stream = OpenMessageStream(path);
    if (!stream) {
        ReportMessage(Format(" %s open failure!!", path.c_str()), "ERROR", TReportIcon::Information);
        return false;
    }
    uint16_t magic = 0;
    if (stream->Size() >= 2) magic = stream->ReadU16();
    if (!IsMessageMagic(magic)) {
        ReportMessage("Not a QEL source file during Merge file!!", "ERROR", TReportIcon::Information);
        return false;
    }
    TLogoFileReuse reuse;
    try {
        int64_t containerAt = 0;
        if (FindMessageContainer(*stream, containerAt)) {
            stream->SetPosition(containerAt);
            // The other file's container items are merged into the document's container.
            doc.container.MergeFromStream(*stream);
        }
        TMessageHeader h = ReadHeader(*stream);

        std::map<int, int> subFileMap;
        // Each sub-file record is a u16 index (0xFFFF for an empty one), a 9-byte name and a u16
        // use count. The uses are added to the slot found or added for that name.
        for (int r = 0; r < h.subFileRecords; ++r) {
            uint16_t index = stream->ReadU16();
            if (index == 0xFFFF) continue;
            char name[10] = {};
            stream->ReadBuffer(name, 9);
            uint16_t uses = stream->ReadU16();
            int slot = doc.subFiles.FindOrAdd(name);
            // A full list ends the merge right here. The tables merged so far stay, and no frame
            // is inserted.
            if (slot < 0) return true;  // a full list ends the merge
            doc.subFiles.Items(slot)->useCount = static_cast<uint16_t>(doc.subFiles.Items(slot)->useCount + uses);
            subFileMap[index] = slot;
        }

        std::map<int, int> animationMap;
        if (h.animations > 0) {
            // Animations are copied in slot order, and the map records each old slot's new one.
            EAnimList merged;
            merged.LoadFromStream(*stream, data.LongLogoNames);
            for (int i = 0; i < merged.SlotCount(); ++i) {
                const ANIMA* anim = merged.Items(i);
                if (!anim) continue;
                int slot = doc.animations.Add(std::make_unique<ANIMA>(*anim));
                if (slot < 0) return true;
                animationMap[i] = slot;
            }
        }

        // Kept until the frames are read: their back-logo pictures are clamped
        // against the entries of the merged file, whose indexes they use.
        std::map<int, int> backLogoMap;
        TBackLogoList mergedBackLogos;
        mergedBackLogos.LoadFromStream(*stream);
        for (int i = 0; i < mergedBackLogos.Count(); ++i) {
            std::vector<const BFrameBackLogo*> pictures;
            mergedBackLogos.GetEntryPictures(i, pictures);
            int slot = doc.backLogos.AddEntryWithPictures(mergedBackLogos.Name(i), pictures);
            // A back logo that could not be added has no map entry. Frames that use it lose their
            // back logo below.
            if (slot >= 0) backLogoMap[i] = slot;
        }

        std::map<int, int> logoMap;
        std::map<std::pair<int, int>, int> pictureMap;
        {
            ELogoManager merged;
            // Making a logo table resets the name length; the merged file's own applies.
            data.LongLogoNames = magic != kMessageMagicShortNames;
            merged.LoadFromStream(*stream);
            for (int32_t slot = 0; slot < kLogoSlotCount; ++slot) {
                const ELogoFile* file = merged.File(slot);
                if (!file) continue;
                for (int32_t e = 0; e < file->entryCount && e < kPictureTableSize; ++e) {
                    const PictureEntry& entry = file->entries[static_cast<size_t>(e)];
                    if (entry.useCount <= 0) continue;
                    std::string name = entry.Name();
                    // A picture the table already has gains all the stored
                    // uses; one entered anew already counts one of them.
                    int32_t newSlot = doc.logos.FindFile(file->path);
                    int32_t newEntry = newSlot >= 0 ? doc.logos.File(newSlot)->FindEntry(name.c_str()) : -1;
                    int added = entry.useCount;
                    // Example: a stored count of 3 adds 3 to an existing entry's uses. A new entry
                    // starts at 1 from UsePictureByName, and 2 more make 3.
                    if (newEntry < 0) {
                        newSlot = doc.logos.UsePictureByName(file->path, name.c_str());
                        // Only EStreamError is caught here, so this exception leaves the function.
                        if (newSlot < 0) throw Exception("Too many Logo Files!!");
                        // Entered left the new entry in currentPicture.
                        newEntry = doc.logos.currentPicture;
                        added -= 1;
                    }
                    ELogoFile* target = doc.logos.File(newSlot);
                    target->SetUseCount(newEntry, static_cast<int16_t>(
                                                      target->entries[static_cast<size_t>(newEntry)].useCount + added));
                    logoMap[slot] = newSlot;
                    pictureMap[{slot, e}] = newEntry;
                }
            }
        }

        // Frames go after the given position, and inserting continues after each one. Example:
        // position -1 inserts at the front, and a position past the end appends.
        int insertAt = std::clamp(position + 1, 0, static_cast<int>(doc.frames.size()));
        while (stream->Remaining() > 0 && !PeekMessageTag(*stream, kMessageLinkTag)) {
            auto frame = std::make_unique<EFrame>(data.SignWidth, data.SignLines);
            frame->enabled = false;
            ReadFrameRecord(*stream, magic == kMessageMagic, *frame, &mergedBackLogos);
            // The frame's back logo, by its entry in the merged list.
            if (frame->backLogo != kFrameNoBackLogo) {
                auto it = backLogoMap.find(frame->backLogo);
                frame->backLogo = it == backLogoMap.end() ? kFrameNoBackLogo : static_cast<uint16_t>(it->second);
                frame->ClampBackLogoPictures(frame->backLogo == kFrameNoBackLogo
                                                 ? 0
                                                 : doc.backLogos.FrameCount(frame->backLogo));
            }
            std::vector<uint8_t> code = frame->message.SignCode();
            for (size_t i = 0; i < code.size() && code[i] != 13;) {
                const uint8_t c = code[i];
                const size_t width = static_cast<size_t>(CodeOperandWidth(c));
                // A code whose operands would run past the buffer ends the walk.
                if (i + width >= code.size()) break;
                // The logo operands become the new slot and entry, and the third byte takes the
                // entry's high byte. Example: (slot 2, entry 7) mapped to (0, 12) becomes bytes 5,
                // 0, 12, 0. A code with no mapping is left as it is.
                if (c == 5) {
                    auto logo = logoMap.find(code[i + 1]);
                    auto pic = pictureMap.find({code[i + 1], code[i + 2]});
                    if (logo != logoMap.end() && pic != pictureMap.end()) {
                        code[i + 1] = static_cast<uint8_t>(logo->second);
                        code[i + 2] = static_cast<uint8_t>(pic->second);
                        code[i + 3] = static_cast<uint8_t>(pic->second >> 8);
                    }
                } else if (c == 14) {
                    auto it = subFileMap.find(code[i + 1]);
                    if (it != subFileMap.end()) code[i + 1] = static_cast<uint8_t>(it->second);
                } else if (c == 231) {
                    auto it = animationMap.find(code[i + 1]);
                    if (it != animationMap.end()) code[i + 1] = static_cast<uint8_t>(it->second);
                }
                i += 1 + width;
            }
            // The rewritten code replaces the frame's code, and its function text is kept.
            frame->message.SetTexts(code, frame->message.FunctionText());
            frame->enabled = true;
            doc.frames.insert(doc.frames.begin() + insertAt, std::move(frame));
            ++insertAt;
        }
    } catch (const EStreamError&) {
        // A stream error keeps the frames and tables merged so far and still returns true.
        AppendError(path + " read error...\n");
    }
    return true;
}
