#include "player/render/font_list.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"

namespace {

constexpr int32_t kHeaderBytes = 6;
// The slots of codes 31 and 32, before the first glyph.
constexpr int32_t kBlankSlots = 2;

}  // namespace

FontRead ReadFontFile(const AnsiString& path, ExtFontItem& item) {
  TFileStream file(path, fmOpenRead);
  return ReadFontStream(file, item);
}

FontRead ReadFontStream(TStream& file, ExtFontItem& item) {
  item.GlyphData = nullptr;
  item.Width = item.Height = 0;
  item.GlyphSize = 0;
  item.DataSize = 0;
  const auto damaged = [](const char* why) { return FontRead{false, why}; };
  if (file.Size < kHeaderBytes) return damaged("is shorter than a font's header");
  uint16_t height = 0, width = 0;
  file.Seek(2, soFromBeginning);
  file.ReadBuffer(&height, 2);
  file.ReadBuffer(&width, 2);
  const int32_t glyphSize = static_cast<int32_t>(height) * ((width + 7) / 8);
  if (glyphSize <= 0) return damaged("has a glyph height or width of 0");
  // Width, height and glyph size are kept as signed 16-bit numbers.
  if (glyphSize > 32767 || width > 32767 || height > 32767) return damaged("has glyphs larger than a font's");
  const int32_t dataSize = file.Size - kHeaderBytes;
  // The glyph count follows from the size: a file cut short (or another
  // kind of file) ends inside a glyph, or before the first one.
  if (dataSize % glyphSize != 0) return damaged("is cut inside a glyph");
  if (dataSize / glyphSize < kBlankSlots + 1) return damaged("holds no glyph");
  uint8_t* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(dataSize)));
  if (!data) return damaged("does not fit in memory");
  if (file.Read(data, dataSize) != dataSize) {
    std::free(data);
    return damaged("cannot be read whole");
  }
  item.GlyphData = data;
  item.Width = width;
  item.Height = height;
  item.GlyphSize = static_cast<int16_t>(glyphSize);
  item.DataSize = dataSize;
  return FontRead{true, ""};
}

const uint8_t* ExtFontItem::Glyph(uint8_t code) const {
  if (!GlyphData || GlyphSize <= 0 || code < 31) return nullptr;
  const int32_t offset = (code - 31) * GlyphSize;
  if (offset + GlyphSize > DataSize) return nullptr;
  return GlyphData + offset;
}

ExtFontItem ExtFontItem::Load(const ExtFontManager& manager, const AnsiString& name) {
  ExtFontItem item;
  AnsiString path = manager.Folder() + ExtractFileName(name);
  if (ExtractFileName(name).IsEmpty() || !FileExists(path)) path = manager.Fallback();
  const FontRead read = ReadFontFile(path, item);
  // A damaged font is refused whole: the entry has no glyphs, so that text
  // in it is drawn in built-in font 1, as for a missing one.
  if (!read.Whole)
    LogPrintf("Font file damaged: %s %s; built-in font 1 is used in its place\n", path.c_str(), read.Why);
  item.Name = name;
  return item;
}

ExtFontManager::ExtFontManager(const AnsiString& folder, const ExtFontItem& defaultEntry, const AnsiString& fallback)
    : folder_(folder), fallback_(fallback) {
  entries_.push_back(defaultEntry);
}

ExtFontManager::~ExtFontManager() { Clear(); }

namespace {
std::atomic<uint64_t> gFontDataGeneration{1};
std::unique_ptr<ESubFileList> gSubFileList;
}  // namespace

ESubFileList* SubFileList() { return gSubFileList.get(); }

void CreateSubFileList() { gSubFileList = std::make_unique<ESubFileList>(); }

void FreeSubFileList() {
  if (!gSubFileList) return;
  gSubFileList->Clear();
  gSubFileList.reset();
}

uint64_t FontDataGeneration() { return gFontDataGeneration.load(std::memory_order_relaxed); }

void FontDataChanged() { gFontDataGeneration.fetch_add(1, std::memory_order_relaxed); }

void ExtFontManager::Clear() {
  FontDataChanged();
  while (entries_.size() > 1) {
    std::free(entries_.back().GlyphData);
    entries_.pop_back();
  }
}

int32_t ExtFontManager::IndexOf(const AnsiString& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].Name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

void ExtFontManager::LoadFromStream(TStream& stream) {
  FontDataChanged();
  std::vector<ExtFontItem> list;
  list.push_back(entries_[0]);
  // Which entries of the current list the new one takes over; they are
  // handed over only once the whole list has been read.
  std::vector<int32_t> takenFrom;
  try {
    uint32_t count = 0;
    stream.ReadBuffer(&count, 4);
    // Every name needs at least its two length bytes.
    if (count > static_cast<uint32_t>(stream.Size - stream.Position) / 2) throw EReadError();
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t length = 0;
      stream.ReadBuffer(&length, 2);
      AnsiString name;
      if (length > 0) {
        std::unique_ptr<char[]> bytes(new char[length]);
        stream.ReadBuffer(bytes.get(), length);
        name = AnsiString(bytes.get(), length);
      }
      const int32_t old = IndexOf(name);
      bool taken = false;
      if (old > 0) {
        // A name listed twice takes the loaded font only once; later
        // copies share nothing and read their own.
        taken = true;
        for (int32_t t : takenFrom) taken = taken && t != old;
      }
      if (taken) {
        ExtFontItem item = entries_[static_cast<size_t>(old)];
        item.Name = name;
        list.push_back(item);
        takenFrom.push_back(old);
      } else {
        list.push_back(ExtFontItem::Load(*this, name));
        takenFrom.push_back(-1);
      }
    }
  } catch (...) {
    for (size_t i = 1; i < list.size(); ++i) {
      if (takenFrom[i - 1] < 0) std::free(list[i].GlyphData);
    }
    throw;
  }
  for (int32_t t : takenFrom) {
    if (t > 0) entries_[static_cast<size_t>(t)].GlyphData = nullptr;
  }
  Clear();
  entries_.swap(list);
}

ExtFontItem ExtFontManager::GetFont(int32_t n) const {
  if (n > 0 && n < Count() && entries_[static_cast<size_t>(n)].GlyphData) return entries_[static_cast<size_t>(n)];
  return entries_[0];
}
