/*
 * Turns graphic frame items into pictures and streams them: text items render their lines with a
 * font into a two-colour picture, logo items decode a picture from a logo file, and a list saves
 * its items followed by a render of them reduced to sign colour indexes. Loading a list reads each
 * item by its kind byte, lets it rebuild its picture, and then gives logo items that only got the
 * file reader's placeholder the look stored in the render. While a TLogoFileReuse lives, the
 * shared g_reusedLogoFiles map lets logo items share opened files and decoded pictures.
 */
#include "model/graphic_items.h"

#include <algorithm>
#include <map>

#include "base/exceptions.h"
#include "model/logo_file.h"
#include "model/palettes.h"
#include "model/program_data.h"

namespace {

// A picture file kept while a TLogoFileReuse lives, with the pictures
// decoded from it so far (black already transparent), by index.
struct TReusedLogoFile {
    // Kept open so that later items naming the same file do not open it again.
    std::unique_ptr<ELogoFile32> file;
    // Each index is decoded once; every item asking for it gets a copy.
    std::map<uint8_t, TBitmap32> pictures;
    // The pictures that are the reader's placeholder.
    std::map<uint8_t, bool> placeholders;
};
// The files kept, by name.
std::map<std::string, TReusedLogoFile>* g_reusedLogoFiles = nullptr;

// Fills the frame before drawing and the picture of an empty text; BlackToTransparent turns this
// colour transparent.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Pixels whose colour part is black become transparent, all others opaque.
void BlackToTransparent(TBitmap32& picture) { MakeColourTransparent(picture, 0x000000); }

// Alignment code to the control character appended to saved text: 1 gives 29, 2 gives 30, any
// other value 31. GTextItem::LoadFromStream maps 31 back to 0, so values above 2 do not survive a
// save and load.
uint8_t AlignmentChar(uint8_t alignment) {
    switch (alignment) {
        case 1: return 29;
        case 2: return 30;
        default: return 31;
    }
}

// Draws source stretched into (x, y, w, h) of target by nearest neighbour,
// blending by the source's alpha; parts outside the target are cut.
void StretchBlend(const TBitmap32& source, TBitmap32& target, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (source.Empty() || target.Empty() || w <= 0 || h <= 0) return;
    const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
    const int32_t x1 = std::min(target.Width(), x + w), y1 = std::min(target.Height(), y + h);
    for (int32_t ty = y0; ty < y1; ++ty) {
        // Nearest source row: with h 32, source height 16 and ty - y of 5, sy is 2; since ty - y
        // stays below h, sy stays below the source height.
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(ty - y) * source.Height() / h);
        const uint32_t* src = source.ScanLine(sy);
        uint32_t* dst = target.ScanLine(ty);
        for (int32_t tx = x0; tx < x1; ++tx) {
            const uint32_t s = src[static_cast<int64_t>(tx - x) * source.Width() / w];
            const uint32_t a = s >> 24;
            // Transparent source pixels leave the target as it is, and opaque ones replace it, so
            // only partial alpha is blended.
            if (a == 0) continue;
            if (a == 255) {
                dst[tx] = s;
                continue;
            }
            const uint32_t d = dst[tx];
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                // Per channel: sc 200, dc 0, a 128 gives 25600 / 255 = 100.
                out |= ((sc * a + dc * (255 - a)) / 255) << shift;
            }
            const uint32_t da = d >> 24;
            // Alpha is combined as in "over": a 128 over da 255 gives 128 + 127 = 255.
            dst[tx] = out | ((a + da * (255 - a) / 255) << 24);
        }
    }
}

// The item's picture made from the render's pixels in its rectangle (the
// sign's colours; black, and what lies outside the sign, transparent).
void TakeLookFromRender(EGraphicFrameItem& item, const std::vector<uint8_t>& render) {
    const int64_t columns = ProgramData().SignWidth;
    // The render holds one colour index per sign pixel in rows of SignWidth; a size that is not a
    // whole number of rows does not fit the sign and is ignored.
    if (columns <= 0 || render.empty() || render.size() % static_cast<size_t>(columns) != 0) return;
    if (item.width == 0 || item.height == 0) return;
    const int64_t rows = static_cast<int64_t>(render.size()) / columns;
    const TPalette& colours = FourColourPalette();
    TBitmap32 look(item.width, item.height);
    look.Clear(0);
    for (int32_t y = 0; y < item.height; ++y) {
        const int64_t sy = int64_t{item.y} + y;
        if (sy < 0 || sy >= rows) continue;
        uint32_t* line = look.ScanLine(y);
        for (int32_t x = 0; x < item.width; ++x) {
            const int64_t sx = int64_t{item.x} + x;
            if (sx < 0 || sx >= columns) continue;
            const uint8_t v = render[static_cast<size_t>(sy * columns + sx)];
            // Index 0 (black) stays transparent; indexes 1 to 3 take their palette colour.
            if (v > 0 && v < 4 && v < colours.size()) line[x] = Color32(colours[v]);
        }
    }
    item.picture = std::move(look);
    // No longer a placeholder, so DrawGraphicItems draws it even when placeholders are excluded.
    item.placeholder = false;
}

}  // namespace

EGraphicFrameItem::EGraphicFrameItem() { picture.SetSize(16, 16); }

// Header shared by all kinds, in the order SaveToStream writes it: kind, signed x and y, unsigned
// width and height.
void EGraphicFrameItem::LoadFromStream(TStream& stream) {
    kind = stream.ReadU8();
    x = stream.ReadI16();
    y = stream.ReadI16();
    width = stream.ReadU16();
    height = stream.ReadU16();
}

void EGraphicFrameItem::SaveToStream(TStream& stream) const {
    stream.WriteU8(kind);
    stream.WriteI16(x);
    stream.WriteI16(y);
    stream.WriteU16(width);
    stream.WriteU16(height);
}

GTextItem::GTextItem() {
    kind = kItemText;
    font.Name = "MS Sans Serif";
    font.Size = 8;
    font.Color = 0x3800FF;
    charset = ProgramData().TextCharset;
    // Text is still empty here, so the picture, and with it width and height, is 8 by 8.
    UpdateBitmap();
    width = static_cast<uint16_t>(picture.Width());
    height = static_cast<uint16_t>(picture.Height());
}

uint8_t GTextItem::FontStyle() const {
    return static_cast<uint8_t>((font.Bold ? fsBold : 0) | (font.Italic ? fsItalic : 0) |
                                (font.Underline ? fsUnderline : 0) | (font.StrikeOut ? fsStrikeOut : 0));
}

void GTextItem::SetFontStyle(uint8_t style) {
    font.Bold = style & fsBold;
    font.Italic = style & fsItalic;
    font.Underline = style & fsUnderline;
    font.StrikeOut = style & fsStrikeOut;
}

void GTextItem::LoadFromStream(TStream& stream) {
    EGraphicFrameItem::LoadFromStream(stream);
    // The kind is checked only after the whole header has been read.
    if (kind != kItemText) throw EReadError("Not a GTextItem in LoadFromStream");
    std::string t = stream.ReadString16();
    alignment = 0;
    if (!t.empty()) {
        const uint8_t last = static_cast<uint8_t>(t.back());
        // The last character carries the alignment: 29 gives 1, 30 gives 2, 31 gives 0. A text
        // without one keeps alignment 0 and all its characters.
        if (last == 29 || last == 30 || last == 31) {
            alignment = last == 29 ? 1 : last == 30 ? 2 : 0;
            t.pop_back();
        }
    }
    text = t;
    backColour = stream.ReadU32();
    font.Name = stream.ReadString16();
    font.Size = stream.ReadU16();
    font.Color = stream.ReadU32();
    SetFontStyle(stream.ReadU8());
    UpdateBitmap();
}

void GTextItem::SaveToStream(TStream& stream) const {
    EGraphicFrameItem::SaveToStream(stream);
    // One character is always appended, so a text whose own last character is 29 to 31 keeps it
    // after a load.
    stream.WriteString16(text + static_cast<char>(AlignmentChar(alignment)));
    stream.WriteU32(backColour);
    stream.WriteString16(font.Name);
    stream.WriteU16(static_cast<uint16_t>(font.Size));
    stream.WriteU32(font.Color);
    stream.WriteU8(FontStyle());
}

// Lines end at CR, and the character after the CR is skipped as its LF: "ab\r\ncd" gives "ab" and
// "cd", and a trailing "\r\n" adds no empty line.
std::vector<std::string> GTextItem::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back(line);
            line.clear();
            ++i;  // the LF of the pair
            continue;
        }
        line += text[i];
        if (i + 1 == text.size()) lines.push_back(line);
    }
    return lines;
}

void GTextItem::RenderLine(const std::string& line, JBitmap& out) const {
    out.Font() = font;
    if (line.empty()) {
        out.SetSize(8, 8);
    } else {
        // Height is kept in 1..kMaxPictureSide and width within kMaxPictureArea / h, so the line's
        // area never passes kMaxPictureArea.
        const int32_t h = std::clamp(out.TextHeight(line), 1, kMaxPictureSide);
        out.SetSize(std::clamp(out.TextWidth(line), 1, std::min(kMaxPictureSide, kMaxPictureArea / h)), h);
    }
    out.Fill(backColour);
    if (!line.empty()) out.RenderText(0, 0, line);
    // Two colours only: whatever differs from the back colour is text.
    TBitmap32& bits = out.Bitmap32();
    const uint32_t back = Color32(backColour) & 0xFFFFFF, fore = Color32(font.Color);
    uint32_t* p = bits.Bits();
    const size_t n = static_cast<size_t>(bits.Width()) * bits.Height();
    // Two colours only: a pixel whose colour differs from the back colour becomes the font colour,
    // others the opaque back colour; when the back colour is black, BlackToTransparent then clears
    // those.
    for (size_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFFFFFF) != back ? fore : (back | 0xFF000000u);
    BlackToTransparent(bits);
}

void GTextItem::UpdateBitmap() {
    // Refreshed from the program settings on every render.
    charset = ProgramData().TextCharset;
    if (text.empty()) {
        picture.SetSize(8, 8);
        picture.Clear(kOpaqueBlack);
        return;
    }
    const uint8_t style = FontStyle();
    // Only italic and bold italic get two spaces padded to each line, giving the slant room on the
    // right.
    const bool slanted = style == fsItalic || style == (fsBold | fsItalic);
    std::vector<JBitmap> lines;
    int32_t widest = 0, total = 0;
    for (std::string line : SplitLines(text)) {
        // Lines after the height or area limit is reached are not rendered.
        if (total >= kMaxPictureSide || static_cast<int64_t>(widest) * total >= kMaxPictureArea) break;
        if (slanted) line += "  ";
        lines.emplace_back();
        RenderLine(line, lines.back());
        widest = std::max(widest, lines.back().Width());
        total += lines.back().Height();
    }
    // Height is clamped by the same limits, so DrawTo cuts the part of the lines below it.
    picture.SetSize(widest, std::min({total, kMaxPictureSide, kMaxPictureArea / std::max(widest, 1)}));
    picture.Clear(Color32(backColour));
    int32_t y = 0;
    for (auto& line : lines) {
        int32_t lx = 0;
        if (alignment == 1) lx = (widest - line.Width()) / 2;
        else if (alignment == 2) lx = widest - line.Width();
        line.Bitmap32().DrawTo(picture, lx, y);
        y += line.Height();
    }
    BlackToTransparent(picture);
}

GLogoItem::GLogoItem() { kind = kItemLogo; }

GLogoItem::GLogoItem(const std::string& name, uint8_t index) : fileName(name), pictureIndex(index) {
    kind = kItemLogo;
    // Needs a non-empty name, since PrepareBitmap throws on an empty one; size comes from the
    // decoded picture.
    PrepareBitmap();
    width = static_cast<uint16_t>(picture.Width());
    height = static_cast<uint16_t>(picture.Height());
}

void GLogoItem::LoadFromStream(TStream& stream) {
    EGraphicFrameItem::LoadFromStream(stream);
    if (kind != kItemLogo) throw EReadError("Not a GLogoItem in GLogoItem::LoadFromStream()");
    fileName = stream.ReadString16();
    pictureIndex = stream.ReadU8();
    PrepareBitmap();
}

void GLogoItem::SaveToStream(TStream& stream) const {
    EGraphicFrameItem::SaveToStream(stream);
    stream.WriteString16(fileName);
    stream.WriteU8(pictureIndex);
}

void GLogoItem::PrepareBitmap() {
    if (fileName.empty()) throw Exception("NULL filename in GLogoItem::PrepareBitmap()");
    if (g_reusedLogoFiles) {
        // The map entry is created on first use, and the file is opened only then.
        TReusedLogoFile& reused = (*g_reusedLogoFiles)[fileName];
        if (!reused.file) reused.file = std::make_unique<ELogoFile32>(fileName);
        auto at = reused.pictures.find(pictureIndex);
        if (at == reused.pictures.end()) {
            const TBitmap32* source = reused.file->GetPicture(pictureIndex);
            // Remembered per index, so later copies of a failed picture are still marked as
            // placeholders.
            reused.placeholders[pictureIndex] = source == &ELogoFile32::ErrorPicture();
            TBitmap32 decoded = *source;
            BlackToTransparent(decoded);
            at = reused.pictures.emplace(pictureIndex, std::move(decoded)).first;
        }
        picture = at->second;
        placeholder = reused.placeholders[pictureIndex];
        return;
    }
    {
        // Without a reuse scope each item opens the file and closes it at the end of this block.
        ELogoFile32 file(fileName);
        const TBitmap32* source = file.GetPicture(pictureIndex);
        placeholder = source == &ELogoFile32::ErrorPicture();
        picture = *source;
    }
    BlackToTransparent(picture);
}

// Only the outermost object creates the map and deletes it; nested objects use the same map and
// leave it alone.
TLogoFileReuse::TLogoFileReuse() : outermost_(g_reusedLogoFiles == nullptr) {
    if (outermost_) g_reusedLogoFiles = new std::map<std::string, TReusedLogoFile>;
}

TLogoFileReuse::~TLogoFileReuse() {
    if (!outermost_) return;
    delete g_reusedLogoFiles;
    g_reusedLogoFiles = nullptr;
}

void EGraphicFrameItemList::Delete(int index) {
    // Out-of-range indexes are ignored, as in Swap.
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

void EGraphicFrameItemList::Remove(const EGraphicFrameItem* item) {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)].get() == item) {
            Delete(i);
            return;
        }
}

void EGraphicFrameItemList::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void EGraphicFrameItemList::SaveToStream(TStream& stream) const {
    stream.WriteU16(static_cast<uint16_t>(items_.size()));
    for (const auto& item : items_) item->SaveToStream(stream);
    const TProgramData& pd = ProgramData();
    // After the items comes their render at sign size, placeholders excluded, as colour indexes; a
    // reader whose logo file gives the placeholder takes the look from it.
    TBitmap32 frame(pd.SignWidth, pd.SignHeight());
    DrawGraphicItems(frame, *this, false);
    const std::vector<uint8_t> render = ReduceToSignColors(frame);
    stream.WriteU32(static_cast<uint32_t>(render.size()));
    stream.WriteBytes(render);
}

void EGraphicFrameItemList::LoadFromStream(TStream& stream) {
    // Cleared first, so items already in the list are replaced, not added to.
    Clear();
    const uint16_t count = stream.ReadU16();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t kind = stream.ReadU8();
        // Steps back over the kind byte, because the item's own LoadFromStream reads the header
        // again.
        stream.Seek(-1, soFromCurrent);
        std::unique_ptr<EGraphicFrameItem> item;
        if (kind == kItemText) item = std::make_unique<GTextItem>();
        else if (kind == kItemLogo) item = std::make_unique<GLogoItem>();
        else throw EReadError("Not a graphic item stream: unknown item kind");
        item->LoadFromStream(stream);
        items_.push_back(std::move(item));
    }
    const uint32_t size = stream.ReadU32();
    // The render size is checked against the remaining data before anything is allocated.
    if (size > static_cast<uint64_t>(stream.Remaining())) throw EReadError("Stream read error");
    std::vector<uint8_t> render(size);
    if (size > 0) stream.ReadBuffer(render.data(), size);
    // Done after all items are read, and only for logo items whose file gave the placeholder.
    for (auto& item : items_)
        if (item->kind == kItemLogo && item->placeholder) TakeLookFromRender(*item, render);
}

void DrawGraphicItems(TBitmap32& picture, const EGraphicFrameItemList& list, bool placeholders) {
    // Items are drawn in list order, so later items cover earlier ones.
    picture.Clear(kOpaqueBlack);
    for (int i = 0; i < list.Count(); ++i) {
        const EGraphicFrameItem* item = list.Items(i);
        if (item->placeholder && !placeholders) continue;
        StretchBlend(item->picture, picture, item->x, item->y, item->width, item->height);
    }
}

// Graphic frames show only in monochrome and four-colour modes.
bool GraphicFramesShowOn(uint8_t colourMode) { return colourMode == cmMonochrome || colourMode == cmFourColour; }

std::vector<uint8_t> ReduceToSignColors(const TBitmap32& picture) {
    const size_t n = static_cast<size_t>(picture.Width()) * picture.Height();
    std::vector<uint8_t> out(n, 0);
    // In any other mode every pixel stays index 0.
    if (!GraphicFramesShowOn(ProgramData().SignColorMode)) return out;
    // Black, red, green, amber: the colours the item dialog offers.
    const TPalette& colours = FourColourPalette();
    const uint32_t* p = picture.Bits();
    for (size_t i = 0; i < n; ++i) {
        const TColor c = WinColor(p[i]);
        // A pixel must match one of the first four palette colours exactly; any other colour stays
        // 0.
        for (size_t k = 0; k < colours.size() && k < 4; ++k)
            if (colours[k] == c) {
                out[i] = static_cast<uint8_t>(k);
                break;
            }
    }
    return out;
}
