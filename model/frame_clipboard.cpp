#include "model/frame_clipboard.h"

#include <cstring>

#include "base/exceptions.h"
#include "model/coded_text.h"
#include "model/logo_manager.h"
#include "model/message_document.h"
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

// The frame record of a text frame with its logo references expanded.
void WriteExpandedTextRecord(TStream& out, const std::vector<uint8_t>& record, const ELogoManager& logos) {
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
        } else {
            CopyBytes(in, out, std::min<int64_t>(width, in.Remaining()));
        }
    }
    CopyBytes(in, out, in.Remaining());
}

// Turns an expanded text record back into a frame record, renumbering its
// logo codes for this message's table.
std::vector<uint8_t> RebuildTextRecord(TStream& in, ELogoManager& logos) {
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

}  // namespace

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
        case kFrameCall:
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
            WriteExpandedTextRecord(out, record.Bytes(), doc.logos);
        }
    }
}

std::vector<TPastedFrame> ReadFrameClipboard(TStream& in, EMessageDocument& doc, int32_t width, int32_t lines) {
    const uint32_t count = in.ReadU32();
    // Every record is longer than its 28-byte head.
    if (count > static_cast<uint64_t>(in.Remaining()) / kRecordHead) throw EReadError("Stream read error");
    std::vector<TPastedFrame> pasted;
    for (uint32_t i = 0; i < count; ++i) {
        if (in.Remaining() < 1) throw EReadError("Stream read error");
        const int64_t start = in.Position();
        const uint8_t type = in.ReadU8();
        in.SetPosition(start);
        TPastedFrame item;
        item.frame = std::make_unique<EFrame>(width, lines);
        switch (type) {
        case kFrameAnimation:
            item.frame->LoadFromStream(in, &doc.backLogos);
            item.animation = std::make_unique<ANIMA>();
            item.animation->LoadFromStream(in);
            break;
        case kFrameCall:
        case kFrameGraphic:
        case kFrameBackground:
            item.frame->LoadFromStream(in, &doc.backLogos);
            break;
        default: {
            TMemoryStream record(RebuildTextRecord(in, doc.logos));
            item.frame->LoadFromStream(record, &doc.backLogos);
        }
        }
        pasted.push_back(std::move(item));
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
