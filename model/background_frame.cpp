/*
 * Draws the text of a background frame: its lines in a chosen font over the owner's background
 * colour, with a colour per line, alignment, and an optional shadow or outline. The result is laid
 * over the target with key-coloured pixels left out. A font metric table keyed by face name can
 * swap in another face for the smallest size class and shifts the font size and top offset per
 * size class. The table is filled once, on first use. SaveToStream re-renders a sign-sized pixel
 * block before writing it, and LoadFromStream reads that block back with its sizes checked against
 * the stream.
 */
#include "model/background_frame.h"

#include <algorithm>

#include "base/exceptions.h"
#include "model/program_data.h"

namespace {

// Drawn instead of the key colour when a shadowed or outlined line is
// key-coloured, and turned back into the key colour afterwards.
constexpr TColor kKeyStandIn = 0x010203;

// The adjust values are font size changes for the eight size classes of FontSizeClass, from class
// 0 up to class 7.
struct TMetricRow {
    const char* name;
    const char* smallFace;  // face of size class 0, or nullptr
    int32_t adjust[8];
};

const TMetricRow kMetricRows[] = {
    {"Arial", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Arial Black", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Arial Narrow", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Blackadder ITC", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Castellar", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Forte", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Small Fonts", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Terminal", "uni 05_53", {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Roman", "uni 05_53", {0, -2, -2, -2, -1, -1, -1, -1}},
    {"BM Receipt A11", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Abstract", nullptr, {0, 0, 0, 0, -1, -1, -1, -1}},
    {"Borgnine", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Ernest", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Fipps", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Handy00", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"MizuFontAlphabet", nullptr, {0, -1, -1, -1, -1, -1, -1, -1}},
    {"Pixel-Art Regular", nullptr, {-1, -1, -1, -1, -1, -1, -1, -1}},
};

void SetStyleBits(TJFont& font, uint8_t style) {
    // Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
    font.Bold = style & 1;
    font.Italic = style & 2;
    font.Underline = style & 4;
    font.StrikeOut = style & 8;
}

}  // namespace

// Sizes 8 to 11 are class 1, 12 to 15 class 2, and so on; for example, 20 is class 3 and 64 or
// larger is class 7.
int FontSizeClass(int32_t size) {
    if (size < 8) return 0;
    if (size < 12) return 1;
    if (size < 16) return 2;
    if (size < 24) return 3;
    if (size < 32) return 4;
    if (size < 48) return 5;
    if (size < 64) return 6;
    return 7;
}

namespace {

std::map<std::string, FontMetric>& MetricTable() {
    static std::map<std::string, FontMetric> table;
    return table;
}

}  // namespace

// The table is the model's own: whatever program first renders or asks for
// it fills it, so the composer, the previews and the viewer all draw with it.
std::map<std::string, FontMetric>& FontMetrics() {
    // The static initialiser runs once, so the rows are added only on the first call.
    static const bool filled = [] {
        InitFontMetricTable();
        return true;
    }();
    (void)filled;
    return MetricTable();
}

void InitFontMetricTable() {
    auto& table = MetricTable();
    for (const TMetricRow& row : kMetricRows) {
        FontMetric m;
        m.name = row.name;
        if (row.smallFace) m.faces[0] = row.smallFace;
        std::copy(std::begin(row.adjust), std::end(row.adjust), m.sizeAdjust.begin());
        // emplace keeps an entry that already exists, so calling this again changes nothing for
        // names already present.
        table.emplace(m.name, m);
    }
}

BFrameData::BFrameData(std::function<TColor()> ownerBackColour) : owner_(std::move(ownerBackColour)) {}

// With no owner callback, the background is the key colour, so it stays transparent when drawn.
TColor BFrameData::BackColour() const { return owner_ ? owner_() : kKeyColor; }

void BFrameData::SaveToStream(TStream& stream) {
    stream.WriteString16(FontName);
    stream.WriteString16(Text);
    stream.WriteU8(Charset);
    stream.WriteU16(static_cast<uint16_t>(LineColors.size()));
    for (int32_t c : LineColors) stream.WriteI32(c);
    stream.WriteI32(StyleColor);
    stream.WriteU8(FontStyle);
    stream.WriteI8(SizeAdjust);
    stream.WriteU8(Style);
    stream.WriteU8(TextAlign);
    // The pixel block is always rendered again at the sign's size, so it matches the current
    // settings and sign.
    RenderPixels();
    stream.WriteU32(static_cast<uint32_t>(Pixels.size() * 4));
    for (int32_t p : Pixels) stream.WriteI32(p);
}

void BFrameData::LoadFromStream(TStream& stream) {
    FontName = stream.ReadString16();
    Text = stream.ReadString16();
    Charset = stream.ReadU8();
    const uint16_t k = stream.ReadU16();
    if (static_cast<int64_t>(k) * 4 > stream.Remaining()) throw EReadError("Damaged background frame: line colours");
    LineColors.assign(k, 0);
    for (auto& c : LineColors) c = stream.ReadI32();
    StyleColor = stream.ReadI32();
    FontStyle = stream.ReadU8();
    SizeAdjust = stream.ReadI8();
    Style = stream.ReadU8();
    TextAlign = stream.ReadU8();
    const uint32_t p = stream.ReadU32();
    // The byte count must be whole 32-bit pixels and no more than the stream holds.
    if (p % 4 != 0 || p > static_cast<uint64_t>(stream.Remaining()))
        throw EReadError("Damaged background frame: pixel block");
    Pixels.assign(p / 4, 0);
    for (auto& px : Pixels) px = stream.ReadI32();
}

int32_t BFrameData::LineCount(const std::string& text) {
    // Counts line feeds, so "a\n" counts as 2 lines even though RenderText draws only one.
    return 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
}

int32_t BFrameData::FontSizeFor(const std::string& text, int32_t height) const {
    const int32_t lines = LineCount(text);
    const int32_t base = height / lines;
    int32_t size = base + SizeAdjust;
    // For height 16, 2 lines and SizeAdjust 1: the base is 8 and the size 9, but 2 × 9 > 16, so it
    // falls back to 8. A size below 6 becomes 6.
    if (lines * size > height) size = base;
    return std::max(size, 6);
}

int32_t BFrameData::TopBlankRows(const JBitmap& bitmap) {
    JBitmap copy;
    copy.Font() = bitmap.Font();
    copy.Font().Color = 0xFFFFFF;
    const int32_t h = copy.TextHeight("A"), w = copy.TextWidth("A");
    // A font that measures empty gives its height, or 0 when that is negative, without drawing.
    if (h <= 0 || w <= 0) return std::max(h, 0);
    copy.SetSize(w, h);
    copy.Fill(0x000000);
    // "A" is drawn white on black, so the first row with any non-black pixel is the blank space
    // above its cap height.
    copy.RenderText(0, 0, "A");
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (copy.GetPixel(x, y) != 0) return y;
    return h;
}

// Changes the bitmap's font in place. Known faces may switch face and size for their size class,
// and the top offset includes the table's correction.
void BFrameData::ApplyFontMetric(JBitmap& bitmap, int32_t& top) {
    const auto& table = FontMetrics();
    auto it = table.find(bitmap.Font().Name);
    if (it == table.end()) {
        top = TopBlankRows(bitmap);
        return;
    }
    const FontMetric& m = it->second;
    const int c = FontSizeClass(bitmap.Font().Size);
    if (!m.faces[static_cast<size_t>(c)].empty()) bitmap.Font().Name = m.faces[static_cast<size_t>(c)];
    bitmap.Font().Size += m.sizeAdjust[static_cast<size_t>(c)];
    top = TopBlankRows(bitmap) + m.topAdjust[static_cast<size_t>(c)];
}

void BFrameData::RenderText(JBitmap& target) const {
    const int32_t W = target.Width(), H = target.Height();
    if (W <= 0 || H <= 0) return;
    const TColor back = BackColour();
    JBitmap work;
    work.SetSize(W, H);
    work.Fill(back);
    TJFont& font = work.Font();
    font.Name = FontName;
    SetStyleBits(font, FontStyle);
    // s0 is the size before the metric table applies; the margin below uses it.
    const int32_t s0 = FontSizeFor(Text, H);
    font.Size = s0;
    font.Height = 0;
    int32_t top = 0;
    ApplyFontMetric(work, top);

    const int32_t lines = LineCount(Text);
    // The line pitch comes from the sign's height, not the target's. For a 32-row sign with 2
    // lines it is 16, and s0 = 14 gives a margin of 1.
    const int32_t pitch = ProgramData().SignHeight() / lines;
    const int32_t margin = std::max(0, (pitch - s0) / 2);
    bool keyed = false;
    auto drawLine = [&](std::string line, int32_t i) {
        // A line feed that ends the text belongs to the last line; it has no
        // glyph to draw.
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        TColor colour = 0xFFFFFF;
        if (!LineColors.empty())
            colour = static_cast<TColor>(LineColors[std::min<size_t>(static_cast<size_t>(i), LineColors.size() - 1)]);
        if ((Style == 1 || Style == 2) && colour == kKeyColor) {
            colour = kKeyStandIn;
            keyed = true;
        }
        const int32_t w = work.TextWidth(line);
        int32_t x = 0;
        if (TextAlign == 1) x = (W - w) / 2;
        else if (TextAlign != 0) x = W - w;
        font.Color = colour;
        // Subtracting the glyphs' blank top rows puts the top of the letters at the line's margin.
        work.RenderText(x, i * pitch + margin - top, line);
    };
    std::string line;
    int32_t index = 0;
    for (size_t k = 0; k < Text.size(); ++k) {
        const char c = Text[k];
        // The last character always closes the last line, even when it is a line feed; an empty
        // text draws nothing.
        if (k + 1 == Text.size()) {
            line += c;
            drawLine(line, index);
        } else if (c == '\n') {
            drawLine(line, index++);
            line.clear();
        } else {
            line += c;
        }
    }

    std::unique_ptr<JBitmap> styled;
    // Style 1 adds a shadow and 2 an outline in StyleColor; any other value leaves the text plain.
    if (Style == 1) styled = MakeShadowBitmap(work, back, static_cast<TColor>(StyleColor));
    else if (Style == 2) styled = MakeOutlineBitmap(work, back, static_cast<TColor>(StyleColor));
    JBitmap& result = styled ? *styled : work;
    if (styled && keyed) result.ReplaceColour(kKeyStandIn, kKeyColor);
    // Pixels in the key colour, including a key-coloured background, are not drawn over the
    // target.
    result.keyMode = kmTransparent;
    result.DrawTo(target, 0, 0);
}

void BFrameData::RenderTextToBitmap(TBitmap& target) const {
    JBitmap j;
    j.AssignGraphic(target);
    RenderText(j);
    j.AssignTo(target);
}

void BFrameData::RenderPixels() {
    const TProgramData& pd = ProgramData();
    JBitmap b;
    b.SetSize(pd.SignWidth, pd.SignHeight());
    // Starting from the key colour, anything the text does not cover stays transparent in the
    // stored block.
    b.Fill(kKeyColor);
    RenderText(b);
    Pixels.assign(static_cast<size_t>(b.Width()) * b.Height(), 0);
    size_t i = 0;
    for (int32_t y = 0; y < b.Height(); ++y) {
        const uint32_t* row = b.ScanLine(y);
        // Stored row by row from the top, each pixel turned into a Windows colour with WinColor.
        for (int32_t x = 0; x < b.Width(); ++x) Pixels[i++] = static_cast<int32_t>(WinColor(row[x]));
    }
}
