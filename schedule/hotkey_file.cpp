/*
 * Reads and writes the hotkey slots in the layout the header gives. The whole file is read into
 * memory on load and built in memory before it is written on save.
 */
#include "schedule/hotkey_file.h"

#include "base/file_util.h"
#include "base/stream.h"

HotkeyFileRead LoadHotkeys(const std::string& path, HotkeySlots& slots) {
    slots.fill(HotkeyItem{});
    HotkeyFileRead result;
    std::string found = FindFileNoCase(path);
    if (found.empty()) return result;
    TMemoryStream ms;
    try {
        ms.LoadFromFile(found);
        int32_t count = ms.ReadI32();
        if (count < 0) throw EReadError("Stream read error");
        // Counts above five fill only five slots, and the rest of the file is ignored.
        for (int32_t i = 0; i < count && i < kHotkeyCount; ++i) {
            HotkeyItem item;
            int32_t length = ms.ReadI32();
            if (length < 0 || length > ms.Remaining()) throw EReadError("Stream read error");
            item.Name = ms.ReadBytes(length);
            item.PlayCount = ms.ReadI32();
            // A slot is stored only after both its name and its play count were read, so a record
            // cut short leaves that slot empty.
            slots[static_cast<size_t>(i)] = item;
        }
    } catch (const EStreamError& e) {
        // What was read whole stays; the rest of the slots stay empty.
        result.Whole = false;
        result.Error = e.what();
    }
    return result;
}

void SaveHotkeys(const std::string& path, const HotkeySlots& slots) {
    TMemoryStream ms;
    // The count written is always five, with empty slots included.
    ms.WriteI32(kHotkeyCount);
    for (const HotkeyItem& item : slots) {
        ms.WriteString32(item.Name);
        ms.WriteI32(item.PlayCount);
    }
    WriteFileAtomic(path, ms.Bytes());
}
