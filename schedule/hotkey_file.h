#pragma once
// The five hotkeys of the scheduler's main window, kept in
// "SignScheduler.Dat" in the start folder: int32 count (5), then per slot an
// int32-length name (a message path or a whole token-list text, empty for an
// empty slot) and an int32 play count.
#include <array>
#include <cstdint>
#include <string>

constexpr char kHotkeyFileName[] = "SignScheduler.Dat";
constexpr int kHotkeyCount = 5;

struct HotkeyItem {
    std::string Name;
    int32_t PlayCount = 1;
    bool operator==(const HotkeyItem& o) const { return Name == o.Name && PlayCount == o.PlayCount; }
};

using HotkeySlots = std::array<HotkeyItem, kHotkeyCount>;

// Whether the hotkey file read whole; Error says why not ("Stream read
// error" for a damaged or cut file, the open error for one that cannot be
// opened).
struct HotkeyFileRead {
    bool Whole = true;
    std::string Error;
};

// Empties the slots, then fills slots 1, 2, ... from the file, at most
// five. A missing file is no error and leaves them empty. A count or a
// length field that is negative, or larger than the bytes that follow,
// ends the reading: the slots read whole before it stay, and the result
// says the file did not read whole (the file must then not be written
// over unless the operator changed a hotkey).
[[nodiscard]] HotkeyFileRead LoadHotkeys(const std::string& path, HotkeySlots& slots);
// Writes the whole file anew; EWriteError when that fails.
void SaveHotkeys(const std::string& path, const HotkeySlots& slots);
