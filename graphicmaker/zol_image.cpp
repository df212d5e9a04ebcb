/*
 * Implements the document's frames and frame list: naming, resizing, turning pixels into palette
 * codes or Windows colours, and the memory stream records used for copying. Each ZolImage owns one
 * TBitmap32 and a 9-byte name of 8 characters and a NUL. ZolImageList owns its frames through
 * unique_ptr. Add, Insert and AddNew keep the frame limit and rename clashing names through
 * NextFreeName. LoadFromStream and AppendCopy keep neither rule, so snapshots come back exactly as
 * they were. Assign copies a list through a save and a load of a memory stream.
 */
#include "graphicmaker/zol_image.h"

#include <algorithm>
#include <cstring>

#include "base/exceptions.h"
#include "base/stream.h"
#include "base/text.h"
#include "graphicmaker/graphic_data.h"

namespace gm {

namespace {

constexpr int kNameBytes = 9;

// Pixels go to and from frame records as they lie in memory.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "frame records are little-endian");

bool SameName(const char* a, const std::string& b) {
    char other[kNameBytes] = {};
    // b is cut to 8 characters and padded with zeros, so "LOGO0001XYZ" matches a frame named
    // "LOGO0001". strncmp stops at the first NUL of either.
    std::memcpy(other, b.data(), std::min<size_t>(b.size(), 8));
    return std::strncmp(a, other, 8) == 0;
}

// Index of the palette entry nearest to the colour (first on ties).
int32_t NearestIndex(const TColourTable& palette, TColor c) {
    // An empty palette gives index 0.
    int32_t best = 0;
    int64_t bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        // In a Windows colour, red is the low byte and blue is bits 16..23. The distance is
        // squared: 0x000000 against 0x0A0B0C gives 144+121+100 = 365.
        const int64_t dr = int64_t(c & 0xFF) - (palette[i] & 0xFF);
        const int64_t dg = int64_t((c >> 8) & 0xFF) - ((palette[i] >> 8) & 0xFF);
        const int64_t db = int64_t((c >> 16) & 0xFF) - ((palette[i] >> 16) & 0xFF);
        const int64_t d = dr * dr + dg * dg + db * db;
        // Strict < keeps the first entry on ties.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int32_t>(i);
            // An exact match cannot be beaten, so the scan stops there.
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

// ---------------------------------------------------------------- ZolImage

ZolImage::ZolImage(int32_t width, int32_t height) : bitmap_(width, height) {
    bitmap_.Clear(kBlack32);
    SetName("LOGO0001");
}

ZolImage::ZolImage(const TBitmap32& bitmap) : bitmap_(bitmap) { SetName("LOGO0001"); }

void ZolImage::SetName(const std::string& text) {
    std::memset(name_, 0, sizeof name_);
    // strlen stops at an embedded NUL, so only the part before it is kept. The memset leaves the
    // rest zero, so name_ always ends in a NUL.
    std::memcpy(name_, text.data(), std::min<size_t>(std::strlen(text.c_str()), 8));
}

bool ZolImage::HasName(const std::string& text) const { return SameName(name_, text); }

bool ZolImage::IsEmpty() const {
    const uint32_t* p = bitmap_.Bits();
    // A picture with no pixels counts as empty.
    return std::all_of(p, p + static_cast<size_t>(Width()) * Height(), [](uint32_t v) { return v == kBlack32; });
}

void ZolImage::Resize(int32_t width, int32_t height) {
    // The old pixels are kept aside because the bitmap is cleared after the new size is set.
    const TBitmap32 old = bitmap_;
    bitmap_.SetSize(width, height);
    bitmap_.Clear(kBlack32);
    const int32_t w = std::min(old.Width(), bitmap_.Width());
    for (int32_t y = 0; y < std::min(old.Height(), bitmap_.Height()); ++y)
        std::copy(old.ScanLine(y), old.ScanLine(y) + w, bitmap_.ScanLine(y));
}

void ZolImage::Assign(const ZolImage& other) {
    if (&other == this) return;
    bitmap_ = other.bitmap_;
    std::memcpy(name_, other.name_, sizeof name_);
}

void ZolImage::SaveToStream(TStream& stream) const {
    stream.WriteU32(static_cast<uint32_t>(Width()));
    stream.WriteU32(static_cast<uint32_t>(Height()));
    stream.WriteBuffer(name_, kNameBytes);
    // Pixels are written as their raw 32-bit values; the static_assert pins the byte order.
    stream.WriteBuffer(bitmap_.Bits(), int64_t(Width()) * Height() * 4);
}

void ZolImage::LoadFromStream(TStream& stream) {
    const uint32_t w = stream.ReadU32();
    const uint32_t h = stream.ReadU32();
    char name[kNameBytes];
    stream.ReadBuffer(name, kNameBytes);
    const uint64_t bytes = uint64_t(w) * h * 4;
    // Checked before SetSize, so a damaged record such as 65536 x 65536 (16 GiB) in a short stream
    // raises EReadError before any allocation. The 64-bit product cannot overflow, and each size
    // must fit an int32_t.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF || bytes > static_cast<uint64_t>(stream.Remaining()))
        throw EReadError("Frame record larger than its stream");
    bitmap_.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h));
    stream.ReadBuffer(bitmap_.Bits(), static_cast<int64_t>(bytes));
    // The name is taken only once the pixels are read, and it is forced to end in a NUL whatever
    // the record's ninth byte holds.
    std::memcpy(name_, name, kNameBytes);
    name_[8] = 0;
}

std::vector<uint8_t> ZolImage::GetCodes() const {
    const TGraphicData& g = GraphicData();
    std::vector<uint8_t> codes(static_cast<size_t>(Width()) * Height());
    const uint32_t* p = bitmap_.Bits();
    // lastColour 0 starts out paired with the code of black, so a run of equal colours costs one
    // palette search per change of colour.
    TColor lastColour = 0;
    uint8_t lastCode = static_cast<uint8_t>(CodeOfIndex(g.PaletteSize, NearestIndex(g.Palette, 0)));
    for (size_t i = 0; i < codes.size(); ++i) {
        const TColor c = WinColor(p[i]);
        if (c != lastColour) {
            lastColour = c;
            lastCode = static_cast<uint8_t>(CodeOfIndex(g.PaletteSize, NearestIndex(g.Palette, c)));
        }
        codes[i] = lastCode;
    }
    return codes;
}

std::vector<uint32_t> ZolImage::GetColours() const {
    std::vector<uint32_t> colours(static_cast<size_t>(Width()) * Height());
    const uint32_t* p = bitmap_.Bits();
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = WinColor(p[i]);
    return colours;
}

// ------------------------------------------------------------ ZolImageList

ZolImage* ZolImageList::Item(int32_t index) const {
    return index >= 0 && index < Count() ? frames_[static_cast<size_t>(index)].get() : nullptr;
}

int32_t ZolImageList::Add(ZolImage* frame) { return Insert(Count(), frame); }

int32_t ZolImageList::Insert(int32_t index, ZolImage* frame) {
    // A refused frame is not taken over, and the caller still owns it.
    if (!frame || Count() >= kMaxFrames || index < 0 || index > Count()) return -1;
    // The rename comes before the insert, so NextFreeName sees only the frames already held.
    if (HasName(frame->Name())) frame->SetName(NextFreeName());
    frames_.insert(frames_.begin() + index, std::unique_ptr<ZolImage>(frame));
    return index;
}

int32_t ZolImageList::AddNew(int32_t width, int32_t height) {
    auto frame = std::make_unique<ZolImage>(width, height);
    frame->SetName(NextFreeName());
    const int32_t index = Add(frame.get());
    // The list takes ownership only on success; otherwise the unique_ptr frees the frame.
    if (index >= 0) frame.release();
    return index;
}

void ZolImageList::Delete(int32_t index) {
    if (index >= 0 && index < Count()) frames_.erase(frames_.begin() + index);
}

void ZolImageList::Clear() { frames_.clear(); }

bool ZolImageList::HasName(const std::string& text) const {
    return std::any_of(frames_.begin(), frames_.end(), [&](const auto& f) { return f->HasName(text); });
}

std::string ZolImageList::NextFreeName() const {
    // With frames LOGO0002 and LOGO0003 in a list of 2, the search starts at LOGO0003, which
    // clashes, so LOGO0004 is returned. The search ends because only Count() names can clash.
    int32_t n = Count() + 1;
    std::string candidate = Format("LOGO%04d", n);
    for (size_t i = 0; i < frames_.size(); ++i)
        if (candidate == frames_[i]->Name()) {
            candidate = Format("LOGO%04d", ++n);
            i = static_cast<size_t>(-1);  // scan again from the first frame
        }
    return candidate;
}

void ZolImageList::SaveToStream(TStream& stream) const {
    stream.WriteU32(static_cast<uint32_t>(frames_.size()));
    for (const auto& f : frames_) f->SaveToStream(stream);
}

void ZolImageList::LoadFromStream(TStream& stream) {
    Clear();
    const uint32_t count = stream.ReadU32();
    for (uint32_t i = 0; i < count; ++i) {
        // The 8x8 frame is a placeholder that LoadFromStream resizes and fills. If a record
        // throws, the frames read before it stay in the list.
        auto frame = std::make_unique<ZolImage>(8, 8);
        frame->LoadFromStream(stream);
        frames_.push_back(std::move(frame));
    }
}

void ZolImageList::AppendCopy(const ZolImage& frame) {
    auto copy = std::make_unique<ZolImage>(1, 1);
    copy->Assign(frame);
    frames_.push_back(std::move(copy));
}

void ZolImageList::Assign(const ZolImageList& other) {
    if (&other == this) return;
    TMemoryStream stream;
    size_t bytes = 4;
    // Reserves the exact stream size: a 4-byte count, then 8 size bytes, 9 name bytes and 4 bytes
    // per pixel for each frame. Two 10x10 frames need 4 + 2*(17+400) = 838 bytes.
    for (const auto& f : other.frames_) bytes += 8 + kNameBytes + size_t(f->Width()) * f->Height() * 4;
    stream.Bytes().reserve(bytes);
    other.SaveToStream(stream);
    // Rewinds so that loading starts at the count; LoadFromStream clears this list first.
    stream.SetPosition(0);
    LoadFromStream(stream);
}

}  // namespace gm
