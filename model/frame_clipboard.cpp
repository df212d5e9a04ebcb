#include "model/frame_clipboard.h"

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "model/back_logo_list.h"
#include "model/coded_text.h"
#include "model/logo_manager.h"
#include "model/message_document.h"
#include "model/sub_files.h"
#include "model/text_grid.h"

namespace {

constexpr int kRecordHead = 28;     // type, mode, 24 splits, int16 offset
constexpr int kRecordTrailer = 12;  // position, speed, colour, back logo, first, last

void CopyBytes(TStream& in, TStream& out, int64_t count) {
    if (count <= 0) return;
    if (in.Remaining() < count) throw EReadError("Stream read error");
    std::string bytes = in.ReadBytes(count);
    out.WriteBytes(bytes);
}

void WriteName(TStream& out, const std::string& name) {
    out.WriteU32(static_cast<uint32_t>(name.size()));
    out.WriteBytes(name);
}

std::string ReadName(TStream& in) {
    const uint32_t length = in.ReadU32();
    if (length > kMaxClipboardPath || length > static_cast<uint64_t>(in.Remaining()))
        throw EReadError("Stream read error");
    return in.ReadBytes(length);
}

// Reads a logo reference's path and picture entry.
void ReadLogoReference(TStream& in, std::string& path, char name[kPictureEntryBytes]) {
    const uint32_t length = in.ReadU32();
    if (length > kMaxClipboardPath || length > static_cast<uint64_t>(in.Remaining()))
        throw EReadError("Stream read error");
    path = in.ReadBytes(length);
    in.ReadBuffer(name, kPictureEntryBytes);
    name[kPictureEntryBytes - 1] = 0;
}

// Enters the picture into the table: its slot and picture number, or false
// when the table cannot take it.
bool EnterLogo(ELogoManager& logos, const std::string& path, const char* name, uint8_t& slot, uint8_t& picture) {
    const int32_t entered = logos.UsePictureByName(path, name);
    if (entered < 0 || logos.currentFile < 0 || logos.currentFile >= kLogoSlotCount || logos.currentPicture < 0 ||
        logos.currentPicture >= kPictureTableSize)
        return false;
    slot = static_cast<uint8_t>(logos.currentFile);
    picture = static_cast<uint8_t>(logos.currentPicture);
    return true;
}

// The frame record of a text or call frame with its logo and call
// references expanded.
void WriteExpandedTextRecord(TStream& out, const std::vector<uint8_t>& record, const EMessageDocument& doc) {
    const ELogoManager& logos = doc.logos;
    TMemoryStream in(record);
    CopyBytes(in, out, kRecordHead);
    const uint16_t functionLength = in.ReadU16();
    out.WriteU16(functionLength);
    CopyBytes(in, out, functionLength);
    const uint16_t codeLength = in.ReadU16();
    out.WriteU16(codeLength);
    // The sign code, code by code, up to and including the end code.
    while (in.Remaining() > 0) {
        const uint8_t code = in.ReadU8();
        out.WriteU8(code);
        if (code == kCodeEndOfText) break;
        const int width = CodeOperandWidth(code);
        if (code == kCodeLogo && in.Remaining() >= 3) {
            uint8_t operands[3];
            in.ReadBuffer(operands, 3);
            out.WriteBuffer(operands, 3);
            WriteLogoReference(out, logos, operands[0], operands[1]);
        } else if (code == kCodeCall && in.Remaining() >= 2) {
            uint8_t operands[2];
            in.ReadBuffer(operands, 2);
            out.WriteBuffer(operands, 2);
            const ESubFile* called = doc.subFiles.Items(operands[0]);
            WriteName(out, called != nullptr ? called->name : std::string());
        } else {
            CopyBytes(in, out, std::min<int64_t>(width, in.Remaining()));
        }
    }
    CopyBytes(in, out, in.Remaining());
}

// A call code's sub-file by name: where its slot stands in the sign code.
struct TCallByName {
    size_t at = 0;
    std::string name;
};

// Turns an expanded text record back into a frame record, renumbering its
// logo codes for this message's table; the call codes' names are kept in
// calls, to be entered once the whole paste is known to fit.
std::vector<uint8_t> RebuildTextRecord(TStream& in, ELogoManager& logos, std::vector<TCallByName>& calls) {
    TMemoryStream out;
    CopyBytes(in, out, kRecordHead);
    const uint16_t functionLength = in.ReadU16();
    out.WriteU16(functionLength);
    CopyBytes(in, out, functionLength);
    in.ReadU16();  // the stored length; the rebuilt code is counted anew
    TMemoryStream code;
    bool ended = false;
    while (!ended) {
        const uint8_t c = in.ReadU8();
        if (c == kCodeEndOfText) {
            code.WriteU8(c);
            ended = true;
        } else if (c == kCodeLogo) {
            uint8_t operands[3];
            in.ReadBuffer(operands, 3);
            std::string path;
            char name[kPictureEntryBytes];
            ReadLogoReference(in, path, name);
            if (EnterLogo(logos, path, name, operands[0], operands[1])) {
                code.WriteU8(c);
                code.WriteBuffer(operands, 3);
            }
        } else if (c == kCodeCall) {
            uint8_t operands[2];
            in.ReadBuffer(operands, 2);
            code.WriteU8(c);
            calls.push_back({static_cast<size_t>(code.Size()), ReadName(in)});
            code.WriteBuffer(operands, 2);
        } else {
            code.WriteU8(c);
            CopyBytes(in, code, CodeOperandWidth(c));
        }
    }
    if (code.Size() > 0xFFFF) throw EReadError("Stream read error");
    out.WriteU16(static_cast<uint16_t>(code.Size()));
    out.WriteBytes(code.Bytes());
    CopyBytes(in, out, kRecordTrailer);
    return out.Bytes();
}

// One frame as the clipboard holds it, before it enters a message: what
// it calls and the back logo it shows, by name.
struct TReadFrame {
    TPastedFrame pasted;
    std::vector<TCallByName> calls;
    std::string backLogo;
    uint16_t firstPicture = 0;
    uint16_t lastPicture = 0;
};

// Reads a frame record; the back logo's picture range as the record holds
// it (the record's last four bytes).
void LoadRecord(EFrame& frame, TStream& in, TReadFrame& read) {
    TBackLogoList none;
    frame.LoadFromStream(in, &none);
    const int64_t end = in.Position();
    in.SetPosition(end - 4);
    read.firstPicture = in.ReadU16();
    read.lastPicture = in.ReadU16();
    in.SetPosition(end);
}

std::vector<TReadFrame> ReadRecords(TStream& in, ELogoManager& logos, int32_t width, int32_t lines) {
    const uint32_t count = in.ReadU32();
    // Every record is longer than its 28-byte head.
    if (count > static_cast<uint64_t>(in.Remaining()) / kRecordHead) throw EReadError("Stream read error");
    std::vector<TReadFrame> frames;
    for (uint32_t i = 0; i < count; ++i) {
        if (in.Remaining() < 1) throw EReadError("Stream read error");
        const int64_t start = in.Position();
        const uint8_t type = in.ReadU8();
        in.SetPosition(start);
        TReadFrame read;
        TPastedFrame& item = read.pasted;
        item.frame = std::make_unique<EFrame>(width, lines);
        switch (type) {
        case kFrameAnimation:
            LoadRecord(*item.frame, in, read);
            item.animation = std::make_unique<ANIMA>();
            item.animation->LoadFromStream(in);
            break;
        case kFrameGraphic:
        case kFrameBackground:
            LoadRecord(*item.frame, in, read);
            break;
        default: {
            TMemoryStream record(RebuildTextRecord(in, logos, read.calls));
            LoadRecord(*item.frame, record, read);
        }
        }
        read.backLogo = ReadName(in);
        frames.push_back(std::move(read));
    }
    return frames;
}

// The back logo of the list that is this file, else -1.
int FindBackLogo(const TBackLogoList& list, const std::string& path) {
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Name(i).empty() && (list.Name(i) == path || list.ResolveEntryPath(i) == path)) return i;
    return -1;
}

// Refuses, with the reason, a paste whose calls or back logos the message
// cannot take; nothing of the message has changed then.
void CheckFramesFit(const std::vector<TReadFrame>& frames, EMessageDocument& doc) {
    std::vector<std::string> newCalls;
    for (const TReadFrame& read : frames) {
        for (const TCallByName& call : read.calls) {
            if (call.name.empty()) continue;
            bool known = std::find(newCalls.begin(), newCalls.end(), call.name) != newCalls.end();
            for (int s = 0; s < doc.subFiles.SlotCount() && !known; ++s)
                known = doc.subFiles.Items(s) != nullptr && doc.subFiles.Items(s)->name == call.name;
            if (!known) newCalls.push_back(call.name);
        }
        if (read.backLogo.empty() || FindBackLogo(doc.backLogos, read.backLogo) >= 0) continue;
        TBackLogoList probe;
        const uint16_t entry = probe.AddFile(read.backLogo);
        if (entry == kFrameNoBackLogo || probe.FrameCount(entry) <= 0)
            throw EPasteRefused(EPasteRefused::TWhy::BackLogoUnreadable, read.backLogo);
    }
    if (static_cast<int>(newCalls.size()) > ESubFileList::kMaxSlots - doc.subFiles.Count())
        throw EPasteRefused(EPasteRefused::TWhy::SubFilesFull, newCalls.back());
}

// Enters what a frame calls and shows into the message's lists, by name.
void EnterNamedReferences(TReadFrame& read, EMessageDocument& doc) {
    EFrame& frame = *read.pasted.frame;
    if (!read.calls.empty()) {
        std::vector<uint8_t> code = frame.message.SignCode();
        for (const TCallByName& call : read.calls) {
            if (call.at >= code.size()) continue;
            if (call.name.empty()) {
                // It called nothing, and calls nothing here.
                code[call.at] = 0xFF;
                continue;
            }
            // One more use of the sub-file, as a call frame made here counts it.
            const int slot = doc.subFiles.FindOrAdd(call.name);
            if (slot < 0) throw EPasteRefused(EPasteRefused::TWhy::SubFilesFull, call.name);
            ESubFile* entry = doc.subFiles.Items(slot);
            entry->useCount = static_cast<uint16_t>(entry->useCount + 1);
            code[call.at] = static_cast<uint8_t>(slot);
        }
        frame.message.SetTexts(std::move(code), frame.message.FunctionText());
    }
    frame.backLogo = kFrameNoBackLogo;
    frame.firstPicture = read.firstPicture;
    frame.lastPicture = read.lastPicture;
    if (!read.backLogo.empty()) {
        const int known = FindBackLogo(doc.backLogos, read.backLogo);
        frame.backLogo = known >= 0 ? static_cast<uint16_t>(known) : doc.backLogos.AddFile(read.backLogo);
    }
    frame.ClampBackLogoPictures(frame.backLogo == kFrameNoBackLogo ? 0 : doc.backLogos.FrameCount(frame.backLogo));
}

}  // namespace

EPasteRefused::EPasteRefused(TWhy why, const std::string& name)
    : Exception(why == TWhy::SubFilesFull
                    ? "The frames are not pasted: this message has no room for the sub-file " + name + " they call."
                    : "The frames are not pasted: the back logo " + name + " of a frame cannot be read."),
      why(why),
      name(name) {}

void WriteLogoReference(TStream& out, const ELogoManager& logos, int slot, int picture) {
    std::string path;
    char name[kPictureEntryBytes] = {};
    if (const ELogoFile* file = logos.File(slot)) {
        path = file->path;
        if (picture >= 0 && picture < kPictureTableSize)
            std::memcpy(name, file->entries[static_cast<size_t>(picture)].name, kPictureEntryBytes - 1);
    }
    out.WriteU32(static_cast<uint32_t>(path.size()));
    out.WriteBytes(path);
    out.WriteBuffer(name, kPictureEntryBytes);
}

void ExpandLogoCells(TStream& cells, const ELogoManager& logos, TStream& out) {
    uint8_t bytes[ETextCell::kSize];
    while (cells.Remaining() >= ETextCell::kSize) {
        cells.ReadBuffer(bytes, ETextCell::kSize);
        out.WriteBuffer(bytes, ETextCell::kSize);
        if (bytes[0] == kCellLogo) WriteLogoReference(out, logos, bytes[1], bytes[2]);
    }
}

void RebuildLogoCells(TStream& records, ELogoManager& logos, TStream& out) {
    uint8_t bytes[ETextCell::kSize];
    while (records.Remaining() > 0) {
        records.ReadBuffer(bytes, ETextCell::kSize);
        if (bytes[0] == kCellLogo) {
            std::string path;
            char name[kPictureEntryBytes];
            ReadLogoReference(records, path, name);
            if (!EnterLogo(logos, path, name, bytes[1], bytes[2])) continue;
        }
        out.WriteBuffer(bytes, ETextCell::kSize);
    }
}

int AnimationSlotOfFrame(const EFrame& frame) {
    const std::vector<uint8_t>& code = frame.message.SignCode();
    if (code.size() < 2 || code[0] != kCodeAnimation) return -1;
    return code[1];
}

void WriteFrameClipboard(TStream& out, const std::vector<const EFrame*>& frames, EMessageDocument& doc) {
    out.WriteU32(static_cast<uint32_t>(frames.size()));
    for (const EFrame* frame : frames) {
        TMemoryStream record;
        frame->SaveToStream(record);
        switch (frame->type) {
        case kFrameGraphic:
        case kFrameBackground:
            out.WriteBytes(record.Bytes());
            break;
        case kFrameAnimation: {
            out.WriteBytes(record.Bytes());
            const int slot = AnimationSlotOfFrame(*frame);
            const ANIMA* animation = slot >= 0 ? doc.animations.Items(slot) : nullptr;
            // A frame whose slot is empty travels with an empty animation,
            // so that the records after it still read.
            if (animation != nullptr)
                animation->SaveToStream(out);
            else
                ANIMA().SaveToStream(out);
            break;
        }
        default:
            WriteExpandedTextRecord(out, record.Bytes(), doc);
        }
        // The back logo by the file it is, wherever the message found it.
        std::string backLogo;
        if (frame->backLogo != kFrameNoBackLogo && frame->backLogo < doc.backLogos.Count() &&
            !doc.backLogos.Name(frame->backLogo).empty())
            backLogo = doc.backLogos.ResolveEntryPath(frame->backLogo);
        WriteName(out, backLogo);
    }
}

std::vector<TPastedFrame> ReadFrameClipboard(TStream& in, EMessageDocument& doc, int32_t width, int32_t lines) {
    // First without the message, so that a paste it cannot take changes
    // nothing of it.
    const int64_t start = in.Position();
    {
        // A logo table made resets the message's name length: it is kept.
        const bool longNames = ProgramData().LongLogoNames;
        ELogoManager scratch;
        ProgramData().LongLogoNames = longNames;
        CheckFramesFit(ReadRecords(in, scratch, width, lines), doc);
    }
    in.SetPosition(start);
    std::vector<TReadFrame> frames = ReadRecords(in, doc.logos, width, lines);
    std::vector<TPastedFrame> pasted;
    for (TReadFrame& read : frames) {
        EnterNamedReferences(read, doc);
        pasted.push_back(std::move(read.pasted));
    }
    return pasted;
}

bool EnterPastedAnimation(TPastedFrame& pasted, EAnimList& list) {
    if (!pasted.animation) return true;
    std::vector<uint8_t> code = pasted.frame->message.SignCode();
    if (code.size() < 2 || code[0] != kCodeAnimation) return false;
    const int slot = list.Add(std::move(pasted.animation));
    if (slot < 0 || slot >= kAnimListSlots) return false;
    code[1] = static_cast<uint8_t>(slot);
    pasted.frame->message.SetTexts(std::move(code), pasted.frame->message.FunctionText());
    return true;
}
