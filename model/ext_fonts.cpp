/*
 * Keeps a message's list of external pattern fonts, with item 0 as a fixed default that is never
 * saved. Each font is loaded by its bare file name from the font folder. ExtFontItem::Load does
 * the reading and puts FONT1.PTN from the program folder in place of a missing file.
 * ExtFontManager adds, reuses, reloads and looks up items by index or by exact name. The list is
 * stored as names only, and LoadFromStream reads font files again except for names the current
 * list already holds.
 */
#include "model/ext_fonts.h"

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/stream.h"

namespace {

// Trailing slashes and backslashes are stripped first, so the last path element removed is the
// folder's own name.
std::string ParentFolder(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return ExtractFilePath(f);
}

}  // namespace

// A null font leaves width, height and glyph size at 0; the metrics are cut to 16 bits.
ExtFontItem ExtFontItem::FromFont(const std::string& name, std::shared_ptr<const TPtnFont> font) {
    ExtFontItem item;
    item.name = name;
    if (font) {
        item.width = static_cast<uint16_t>(font->width);
        item.height = static_cast<uint16_t>(font->height);
        item.glyphSize = static_cast<uint16_t>(font->GlyphSize());
    }
    item.font = std::move(font);
    return item;
}

ExtFontItem ExtFontItem::Load(const ExtFontManager& manager, const std::string& name, std::string* why) {
    const auto report = [why](const std::string& text) {
        if (why)
            *why = text;
        else
            ReportMessage(text, "ERROR", TReportIcon::Error);
    };
    if (why) why->clear();
    // A name from a message file never leads out of the font folder.
    const std::string bare = ExtractFileName(name);
    // An empty bare name skips the search and goes straight to the fallback; the search ignores
    // case.
    std::string path = bare.empty() ? std::string() : FindFileNoCase(ToNativePath(manager.Folder()) + bare);
    if (path.empty() || !FileExists(path)) {
        report(name + " is not exist, use FONT1.PTN instead");
        // When no case-insensitive match is found, the built path is kept, so ReadWholeFile raises
        // the open error for it.
        path = ToNativePath(manager.ProgramFolder()) + "FONT1.PTN";
        std::string found = FindFileNoCase(path);
        if (!found.empty()) path = found;
    }
    std::vector<uint8_t> bytes = ReadWholeFile(path);  // EFOpenError when FONT1.PTN is missing too
    // The font keeps the bare name it was looked for by, so that a message
    // written again names the font folder's file only.
    const std::string& kept = bare.empty() ? name : bare;
    try {
        return FromFont(kept, std::make_shared<const TPtnFont>(ReadSignFont(bytes, bare)));
    } catch (const EReadError& e) {
        report(e.Message());
        // The item keeps the name it was looked up by but has no glyphs, so GetFont gives item 0
        // for it while Reload can still find it by name.
        ExtFontItem item;
        item.name = kept;
        return item;
    }
}

ExtFontManager::ExtFontManager(const std::string& folder, const ExtFontItem& defaultItem,
                               const std::string& programFolder)
    : folder_(folder), programFolder_(programFolder.empty() ? ParentFolder(folder) : programFolder) {
    // Item 0 goes first and stays there: Clear keeps it, and SaveToStream and LoadFromStream skip
    // it.
    items_.push_back(defaultItem);
}

ExtFontManager::~ExtFontManager() = default;

void ExtFontManager::Clear() { items_.resize(1); }

int32_t ExtFontManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t ExtFontManager::AddFont(const std::string& name) {
    const std::string bare = ExtractFileName(name);
    // Existence is checked with the exact bare name, while Load searches without regard to case; a
    // return of 0 points cells at item 0.
    if (bare.empty() || !FileExists(ToNativePath(folder_) + bare)) return 0;
    ExtFontItem item = ExtFontItem::Load(*this, name);
    // The search starts at 1 so the default is never overwritten, and a glyphless slot is reused
    // before the list grows.
    for (size_t i = 1; i < items_.size(); ++i) {
        if (!items_[i].HasData()) {
            items_[i] = std::move(item);
            return static_cast<int32_t>(i);
        }
    }
    items_.push_back(std::move(item));
    return Count() - 1;
}

int32_t ExtFontManager::IndexOfOrAdd(const std::string& name) {
    int32_t index = IndexOf(name);
    return index >= 0 ? index : AddFont(name);
}

std::string ExtFontManager::Reload(const std::string& name) {
    const std::string bare = ExtractFileName(name);
    // An index below 1 also excludes item 0, whose name is empty.
    if (bare.empty() || IndexOf(bare) < 1) return {};
    std::string why;
    ExtFontItem item;
    try {
        item = ExtFontItem::Load(*this, bare, &why);
    } catch (const EStreamError& e) {
        // Neither the font nor FONT1.PTN in its place could be opened.
        why = e.Message();
        item.name = bare;
    }
    // Every item with the name gets a copy of the same item, sharing one font.
    for (size_t i = 1; i < items_.size(); ++i)
        if (items_[i].name == bare) items_[i] = item;
    return why;
}

ExtFontItem ExtFontManager::GetFont(int32_t index) const {
    if (index < 0 || index >= Count() || !items_[static_cast<size_t>(index)].HasData()) return items_[0];
    return items_[static_cast<size_t>(index)];
}

void ExtFontManager::SaveToStream(TStream& stream) {
    // Item 0 is left out of both the count and the names.
    stream.WriteU32(static_cast<uint32_t>(items_.size() - 1));
    for (size_t i = 1; i < items_.size(); ++i) stream.WriteString16(items_[i].name);
}

void ExtFontManager::LoadFromStream(TStream& stream) {
    const uint32_t count = stream.ReadU32();
    // Every name takes at least its two length bytes.
    if (count > static_cast<uint64_t>(stream.Remaining()) / 2)
        throw EReadError("The external-font list names more fonts than it holds");
    // All names are read before the list is touched, so a damaged stream raises with the list
    // unchanged.
    std::vector<std::string> names;
    names.reserve(count);
    for (uint32_t i = 0; i < count; ++i) names.push_back(stream.ReadString16());

    std::vector<ExtFontItem> fresh;
    fresh.push_back(items_[0]);
    for (const std::string& name : names) {
        int32_t old = IndexOf(name);
        // old > 0 keeps item 0 from being matched by name.
        if (old > 0) {
            ExtFontItem& from = items_[static_cast<size_t>(old)];
            fresh.push_back(from);
            // The old list's share of the font is dropped; the old item keeps its name without
            // glyphs.
            from.font.reset();
        } else {
            fresh.push_back(ExtFontItem::Load(*this, name));
        }
    }
    items_ = std::move(fresh);
}
