#pragma once
// Hotkeys and express keys: message files bound to buttons of the main
// window. Both lists are kept in files of the program folder, Hotkeys.dat
// (100 slots) and Expresskeys.dat (3 slots), little-endian:
//   int32 count, then per slot: int32 length + file name, int32 interval
//   (minutes + 1), int32 marker -1, int32 length + hint.
// Files of the older layout have no marker and hint.
#include <cstdint>
#include <string>
#include <vector>

class TStream;

constexpr int kHotkeySlots = 100;
constexpr int kExpressKeySlots = 3;
constexpr const char* kHotkeysFile = "Hotkeys.dat";
constexpr const char* kExpressKeysFile = "Expresskeys.dat";

struct THotkeyItem {
    std::string fileName;  // with its folder; empty: the slot is free
    int32_t interval = 1;  // minutes + 1
    std::string hint;
    bool operator==(const THotkeyItem& other) const {
        return fileName == other.fileName && interval == other.interval && hint == other.hint;
    }
};

class THotkeys {
public:
    int Add(const THotkeyItem& item);
    void Clear() { items_.clear(); }
    THotkeyItem& Get(int index) { return items_.at(static_cast<size_t>(index)); }
    const THotkeyItem& Get(int index) const { return items_.at(static_cast<size_t>(index)); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool operator==(const THotkeys& other) const { return items_ == other.items_; }

    // Reads the items of the stream in either layout, as many as are
    // whole: an item counts when its file name and interval are whole (a
    // hint cut short is left out of it). Returns what could not be read,
    // "" when the stream was read whole.
    [[nodiscard]] std::string LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    std::vector<THotkeyItem> items_;
};

// The list of a file with exactly slots items: a missing file gives empty
// slots, a file with fewer items is padded with empty slots, items beyond
// the slots are dropped. A file that cannot be read whole gives the items
// that are whole, and damage says what was not read (naming the file);
// such a file is to be kept as it is until the user changes a key.
[[nodiscard]] THotkeys LoadHotkeyFile(const std::string& path, int slots, std::string& damage);
void SaveHotkeyFile(const std::string& path, const THotkeys& keys);

// The number of buttons of the hotkey panel: five hotkeys, "More..." and
// two or three express keys.
int HotkeyPanelButtonCount(int maxHotkeys);
// The caption of a panel hotkey button: the hint's part after its last
// backslash or colon, else the file name without folder, else slot + 1.
std::string HotkeyPanelCaption(const THotkeyItem& item, int slot);
// The caption of a hotkey in the Hotkeys window, and of its panel button
// after that window: the file name without folder, else slot + 1.
std::string HotkeyFileCaption(const THotkeyItem& item, int slot);
// The caption of an express key with neither a caption nor a file.
constexpr const char* kExpressDefaultCaption = "Exp. Msg.";
// The caption after Settings: the whole hint, else the file name without
// folder, else slot + 1 (or kExpressDefaultCaption for an express key).
std::string HotkeyCaption(const THotkeyItem& item, int slot, bool express);
