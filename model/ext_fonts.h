#pragma once
// The external sign fonts of a message: pattern fonts (.PTN) that the
// operator imported into the program's external-font folder. Text cells
// name one by its position in the list (cell byte 16); item 0 is the
// built-in font 1 and is never stored.
//
// List stream (kept in the message's file container as "C:\EXTFONT.CFG"):
//   u32 count of external fonts, then per font u16 name length and the name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/message_document.h"
#include "model/ptn_font.h"

class TStream;
class ExtFontManager;

struct ExtFontItem {
    // File name of the font (empty for item 0).
    std::string name;
    // The font's glyphs, shared with whatever else holds the same font; null
    // when the item has none.
    std::shared_ptr<const TPtnFont> font;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t glyphSize = 0;

    bool HasData() const { return font && !font->data.empty(); }
    // The glyph of a character code, null when the code has no whole glyph
    // slot in the data.
    const uint8_t* Glyph(int32_t code) const { return font ? font->Glyph(code) : nullptr; }

    // An item for a font (metrics taken from it).
    static ExtFontItem FromFont(const std::string& name, std::shared_ptr<const TPtnFont> font);
    // Reads the font file of the name from the manager's folder. A missing
    // file is reported ("%s is not exist, use FONT1.PTN instead", caption
    // "ERROR") and FONT1.PTN of the program folder is read in its place (its
    // absence raises the file-open error). A damaged file is reported and
    // leaves the item without glyphs, so cells fall back to item 0. Only the
    // file-name part of the name is looked for, inside the folder.
    // With `why`, nothing is reported: the report's text is put there (empty
    // when the font read whole).
    static ExtFontItem Load(const ExtFontManager& manager, const std::string& name, std::string* why = nullptr);
};

class ExtFontManager : public TExtFontStore {
public:
    // A list holding item 0 only. The program folder (where FONT1.PTN is)
    // is the folder's parent unless given.
    ExtFontManager(const std::string& folder, const ExtFontItem& defaultItem, const std::string& programFolder = "");
    ~ExtFontManager() override;
    ExtFontManager(const ExtFontManager&) = delete;
    ExtFontManager& operator=(const ExtFontManager&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& ProgramFolder() const { return programFolder_; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const ExtFontItem& Item(int32_t index) const { return items_.at(static_cast<size_t>(index)); }

    // Drops every item but item 0.
    void Clear() override;
    // Index of the item of that name (exact text), or -1.
    int32_t IndexOf(const std::string& name) const;
    // Loads the font into the first item without glyphs (item 0 excepted)
    // or a new last item and returns its index; 0 when the file does not
    // exist.
    [[nodiscard]] int32_t AddFont(const std::string& name);
    int32_t IndexOfOrAdd(const std::string& name);
    // Reads the font of that name again (its file was changed): every item
    // of the name takes what Load gives. Returns why it did not read whole
    // (its items are then without glyphs, or hold FONT1.PTN for a missing
    // file, as Load leaves them), empty when it did or no item has the name.
    [[nodiscard]] std::string Reload(const std::string& name);
    // A copy of the item, or of item 0 when the item has no glyphs or the
    // index is not in the list.
    ExtFontItem GetFont(int32_t index) const;

    void SaveToStream(TStream& stream) override;
    // Rebuilds the list from a list stream: a name the current list holds
    // takes that item's glyphs without reading the file (the old item keeps
    // its name, without glyphs); other names are loaded. Raises EReadError
    // for a count or name the stream cannot hold, leaving the list as it was.
    void LoadFromStream(TStream& stream) override;

private:
    std::string folder_;
    std::string programFolder_;
    std::vector<ExtFontItem> items_;
};
