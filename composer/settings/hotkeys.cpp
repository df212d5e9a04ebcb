#include "composer/settings/hotkeys.h"

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "signlink/file_helpers.h"

namespace {

int32_t ReadInt32(TStream& s) {
    int32_t v = 0;
    s.ReadBuffer(&v, sizeof v);
    return v;
}

std::string ReadText(TStream& s) {
    const int32_t n = ReadInt32(s);
    if (n < 0 || n > s.Size() - s.Position()) throw EReadError("Stream read error");
    std::string text(static_cast<size_t>(n), '\0');
    if (n > 0) s.ReadBuffer(text.data(), n);
    return text;
}

void WriteInt32(TStream& s, int32_t v) { s.WriteBuffer(&v, sizeof v); }

void WriteText(TStream& s, const std::string& text) {
    WriteInt32(s, static_cast<int32_t>(text.size()));
    if (!text.empty()) s.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace

int THotkeys::Add(const THotkeyItem& item) {
    items_.push_back(item);
    return Count();
}

void THotkeys::LoadFromStream(TStream& s) {
    items_.clear();
    const int32_t count = ReadInt32(s);
    // Every item takes at least 8 bytes.
    if (count < 0 || count > (s.Size() - s.Position()) / 8) throw EReadError("Stream read error");
    for (int32_t i = 0; i < count; ++i) {
        THotkeyItem item;
        item.fileName = ReadText(s);
        item.interval = ReadInt32(s);
        const int64_t mark = s.Position();
        int32_t marker = 0;
        if (s.Size() - mark >= 4) marker = ReadInt32(s);
        if (marker == -1)
            item.hint = ReadText(s);
        else
            s.SetPosition(mark);
        items_.push_back(std::move(item));
    }
}

void THotkeys::SaveToStream(TStream& s) const {
    WriteInt32(s, Count());
    for (const THotkeyItem& item : items_) {
        WriteText(s, item.fileName);
        WriteInt32(s, item.interval);
        WriteInt32(s, -1);
        WriteText(s, item.hint);
    }
}

THotkeys LoadHotkeyFile(const std::string& path, int slots) {
    THotkeys read;
    if (FileExists(path)) {
        try {
            TFileStream file(path, fmOpenRead);
            read.LoadFromStream(file);
        } catch (const std::exception&) {
            // A damaged file counts as a missing one; the items read
            // before the damage are kept.
        }
    }
    THotkeys keys;
    for (int i = 0; i < slots; ++i) keys.Add(i < read.Count() ? read.Get(i) : THotkeyItem());
    return keys;
}

void SaveHotkeyFile(const std::string& path, const THotkeys& keys) {
    TMemoryStream stream;
    keys.SaveToStream(stream);
    WriteFileAtomic(path, stream.Bytes());
}

int HotkeyPanelButtonCount(int maxHotkeys) { return maxHotkeys < 6 ? 8 : 9; }

std::string HotkeyPanelCaption(const THotkeyItem& item, int slot) {
    const size_t cut = item.hint.find_last_of("\\:");
    const std::string tail = cut == std::string::npos ? item.hint : item.hint.substr(cut + 1);
    if (!tail.empty()) return tail;
    if (!item.fileName.empty()) return ExtractNamePart(item.fileName);
    return std::to_string(slot + 1);
}

std::string HotkeyCaption(const THotkeyItem& item, int slot, bool express) {
    if (!item.hint.empty()) return item.hint;
    if (!item.fileName.empty()) return ExtractNamePart(item.fileName);
    return express ? std::string(kExpressDefaultCaption) : std::to_string(slot + 1);
}
