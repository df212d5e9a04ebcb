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

// Empties the slots, then fills slots 1, 2, ... from the file, at most
// five. A missing file or one too short for its count leaves them empty; a
// record cut short ends the reading, the slots read before it stay.
void LoadHotkeys(const std::string& path, HotkeySlots& slots);
// Writes the whole file anew; EWriteError when that fails.
void SaveHotkeys(const std::string& path, const HotkeySlots& slots);
