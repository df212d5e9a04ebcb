/*
 * Reads and writes the hotkey list as raw int32 values and length-prefixed texts through TStream.
 * LoadFromStream does not throw on a short stream: it keeps the whole items and returns a
 * description of what was cut. LoadHotkeyFile turns that into a list of exactly the slot count
 * plus a damage text. SaveHotkeyFile always writes the layout with marker and hint. The caption
 * helpers choose what a button shows, from the hint, then the file name, then the slot number.
 */
#include "composer/settings/hotkeys.h"

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "signlink/file_helpers.h"

namespace {

int32_t ReadInt32(TStream& s) {
    int32_t v = 0;
    s.ReadBuffer(&v, sizeof v);
    return v;
}

std::string ReadText(TStream& s) {
    const int32_t n = ReadInt32(s);
    // The length is checked against the bytes left before anything is allocated. A length of
    // 2,000,000,000 in a 100-byte file throws EReadError instead of reserving that much memory.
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

std::string THotkeys::LoadFromStream(TStream& s) {
    items_.clear();
    // With fewer than four bytes left, nothing is read and the list stays empty.
    if (s.Size() - s.Position() < 4) return "the file ends before its count";
    const int32_t count = ReadInt32(s);
    if (count < 0) return "its count is negative";
    for (int32_t i = 0; i < count; ++i) {
        // An item is kept when its file name and interval are whole; a hint
        // cut short is left out of it.
        THotkeyItem item;
        const int64_t start = s.Position();
        try {
            item.fileName = ReadText(s);
            item.interval = ReadInt32(s);
        } catch (const EStreamError&) {
            // The stream goes back to where the cut item began, so its position marks the end of
            // the last whole item.
            s.SetPosition(start);
            return Format("item %d of %d is cut short", i + 1, count);
        }
        const int64_t mark = s.Position();
        int32_t marker = 0;
        // The marker is read only when four bytes remain. With fewer, it stays 0 and the item is
        // taken as the older layout without a hint.
        if (s.Size() - mark >= 4) marker = ReadInt32(s);
        std::string damage;
        if (marker == -1) {
            try {
                item.hint = ReadText(s);
            } catch (const EStreamError&) {
                damage = Format("the hint of item %d of %d is cut short", i + 1, count);
            }
        } else {
            // In the older layout these four bytes are the next item's name length, so the stream
            // steps back to read them again as that item's start.
            s.SetPosition(mark);
        }
        // An item whose hint was cut is still kept, with an empty hint, before the damage is
        // returned; Count includes it.
        items_.push_back(std::move(item));
        if (!damage.empty()) return damage;
    }
    return std::string();
}

void THotkeys::SaveToStream(TStream& s) const {
    WriteInt32(s, Count());
    for (const THotkeyItem& item : items_) {
        WriteText(s, item.fileName);
        WriteInt32(s, item.interval);
        // The marker is written every time, so a file in the older layout is converted the next
        // time it is saved.
        WriteInt32(s, -1);
        WriteText(s, item.hint);
    }
}

THotkeys LoadHotkeyFile(const std::string& path, int slots, std::string& damage) {
    THotkeys read;
    damage.clear();
    const std::string found = FindFileNoCase(path);
    if (!found.empty()) {
        try {
            TFileStream file(found, fmOpenRead);
            const std::string cut = read.LoadFromStream(file);
            if (!cut.empty())
                damage = Format("%s is damaged (%s): %d items were read.", path.c_str(), cut.c_str(), read.Count());
        } catch (const std::exception& e) {
            // Errors from opening or reading become the damage text. Whatever LoadFromStream had
            // already added to read is still used for the slots.
            damage = e.what();
        }
    }
    THotkeys keys;
    // The list is padded or cut to the slot count. With 3 slots, a file of 5 items gives its first
    // 3. A file of 1 item gives that item and two defaults (empty name, interval 1).
    for (int i = 0; i < slots; ++i) keys.Add(i < read.Count() ? read.Get(i) : THotkeyItem());
    return keys;
}

void SaveHotkeyFile(const std::string& path, const THotkeys& keys) {
    TMemoryStream stream;
    keys.SaveToStream(stream);
    // The list is built whole in memory first, so WriteFileAtomic can replace the file in one
    // step.
    WriteFileAtomic(path, stream.Bytes());
}

// For example, maxHotkeys 5 gives 8 buttons and 30 gives 9.
int HotkeyPanelButtonCount(int maxHotkeys) { return maxHotkeys < 6 ? 8 : 9; }

std::string HotkeyPanelCaption(const THotkeyItem& item, int slot) {
    // A hint of "C:\Msgs\News" gives "News", and "Alert" with no separator is used whole. A hint
    // that ends in a separator leaves an empty tail, which falls back to the file caption.
    const size_t cut = item.hint.find_last_of("\\:");
    const std::string tail = cut == std::string::npos ? item.hint : item.hint.substr(cut + 1);
    if (!tail.empty()) return tail;
    return HotkeyFileCaption(item, slot);
}

std::string HotkeyFileCaption(const THotkeyItem& item, int slot) {
    return item.fileName.empty() ? std::to_string(slot + 1) : ExtractNamePart(item.fileName);
}

std::string HotkeyCaption(const THotkeyItem& item, int slot, bool express) {
    if (!item.hint.empty()) return item.hint;
    if (!item.fileName.empty()) return ExtractNamePart(item.fileName);
    return express ? std::string(kExpressDefaultCaption) : std::to_string(slot + 1);
}
