#include "schedule/hotkey_file.h"

#include "base/file_util.h"
#include "base/stream.h"

void LoadHotkeys(const std::string& path, HotkeySlots& slots) {
    slots.fill(HotkeyItem{});
    std::string found = FindFileNoCase(path);
    if (found.empty()) return;
    TMemoryStream ms;
    try {
        ms.LoadFromFile(found);
        int32_t count = ms.ReadI32();
        for (int32_t i = 0; i < count && i < kHotkeyCount; ++i) {
            HotkeyItem item;
            int32_t length = ms.ReadI32();
            if (length < 0) break;
            item.Name = ms.ReadBytes(length);
            item.PlayCount = ms.ReadI32();
            slots[static_cast<size_t>(i)] = item;
        }
    } catch (const EStreamError&) {
        // What was read stays; the rest of the slots stay empty.
    }
}

void SaveHotkeys(const std::string& path, const HotkeySlots& slots) {
    TMemoryStream ms;
    ms.WriteI32(kHotkeyCount);
    for (const HotkeyItem& item : slots) {
        ms.WriteString32(item.Name);
        ms.WriteI32(item.PlayCount);
    }
    WriteFileAtomic(path, ms.Bytes());
}
