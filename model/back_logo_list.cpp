/*
 * Keeps the message's back logo table: picture entries hold zlib-packed pixels decoded from sign
 * image files and reduced to the sign's colour mode, and video entries hold only a path. LoadEntry
 * reads a file's used pictures, reduces their colours and packs each one with PackPicture. The
 * draw methods reverse this through UnpackPicture into a JBitmap, then place or stretch it.
 * AddFile and AddEntryWithPictures reuse an entry of the same name, then an emptied one, and
 * otherwise append. Video players are cached in players_ by file name, apart from the entries, and
 * are dropped only by Clear.
 */
#include "model/back_logo_list.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/palettes.h"
#include "model/program_data.h"

namespace {

// Windows colour 0x00BBGGRR <-> 0x00RRGGBB (the same byte exchange both ways).
constexpr uint32_t SwapRedBlue(uint32_t c) { return WinColor(c); }

// True colour pictures unpack to four bytes a pixel; every other kind unpacks to one colour-table
// index a pixel, and PackPicture and UnpackPicture must agree on this.
int BytesPerPixel(uint8_t kind) { return kind == cmTrueColourPicture ? 4 : 1; }

// A deep copy: the copied struct's vector takes its own packed bytes, so the copy outlives the
// source entry.
std::unique_ptr<BFrameBackLogo> CopyPicture(const BFrameBackLogo& p) { return std::make_unique<BFrameBackLogo>(p); }

// Packs the pixels of one decoded picture.
std::unique_ptr<BFrameBackLogo> PackPicture(const TBitmap& bitmap, uint8_t kind, const TPalette* palette) {
    // Pixels go row by row from the top. A true colour pixel is stored as the little-endian bytes
    // of its 0x00RRGGBB value (BB, GG, RR, 0), which UnpackPicture reads back from p[0..2].
    const int bpp = BytesPerPixel(kind);
    const size_t pixels = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
    std::vector<uint8_t> raw(pixels * bpp);
    size_t at = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.GetPixel(x, y);
            if (bpp == 4) {
                const uint32_t v = SwapRedBlue(c);
                for (int i = 0; i < 4; ++i) raw[at++] = static_cast<uint8_t>(v >> (8 * i));
            } else {
                // Without a colour table every indexed pixel becomes index 0.
                raw[at++] = palette ? static_cast<uint8_t>(PaletteIndexOf(c, palette)) : 0;
            }
        }
    // Sized by zlib's own bound: a fixed number of bytes per pixel does not
    // hold the packed form of small or noisy pictures.
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    auto logo = std::make_unique<BFrameBackLogo>();
    logo->data.resize(packed);
    // A failed compress yields nullptr, and LoadEntry then leaves that picture out of the entry.
    if (compress(logo->data.data(), &packed, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return nullptr;
    // Shrinks the buffer from the bound to the bytes compress actually wrote, which is also the
    // size that is saved.
    logo->data.resize(packed);
    logo->width = static_cast<uint16_t>(bitmap.Width());
    logo->height = static_cast<uint16_t>(bitmap.Height());
    logo->size = static_cast<uint32_t>(packed);
    return logo;
}

// The grow-only unpack buffer that drawing shares.
std::vector<uint8_t>& DrawBuffer() {
    // Shared by every DrawPicture call, so its contents are only valid until the next draw; it is
    // never shrunk.
    static std::vector<uint8_t> buffer;
    return buffer;
}

// An empty path gives an empty folder, so ResolveEntryPath then tests the bare file name.
std::string FolderOf(const std::string& path) { return path.empty() ? std::string() : ExtractFilePath(path); }

}  // namespace

void TBackLogoList::Clear() {
    entries_.clear();
    // Players are dropped here as well; entries alone never remove a player.
    players_.clear();
}

std::string TBackLogoList::Name(int index) const { return Valid(index) ? entries_[static_cast<size_t>(index)].name : ""; }

void TBackLogoList::SetName(int index, const std::string& name) {
    if (Valid(index)) entries_[static_cast<size_t>(index)].name = name;
}

uint8_t TBackLogoList::Kind(int index) const { return Valid(index) ? entries_[static_cast<size_t>(index)].kind : 0; }

int TBackLogoList::FrameCount(int index) {
    if (index == kNoBackLogo || !Valid(index)) return 0;
    const TEntry& e = entries_[static_cast<size_t>(index)];
    // Asks the video's cached player, opening it on first use.
    if (e.kind == cmVideo) return GetVideoPlayer(e.name)->GetFrameCount();
    return static_cast<int>(e.pictures.size());
}

void TBackLogoList::GetEntryPictures(int index, std::vector<const BFrameBackLogo*>& list) const {
    list.clear();
    if (!Valid(index)) return;
    for (const auto& p : entries_[static_cast<size_t>(index)].pictures) list.push_back(p.get());
}

bool TBackLogoList::UnpackPicture(const BFrameBackLogo& picture, uint8_t kind, JBitmap& out,
                                  std::vector<uint8_t>& buffer) {
    const int bpp = BytesPerPixel(kind);
    const size_t expected = static_cast<size_t>(picture.width) * picture.height * bpp;
    // A zero-sized picture, or one whose recorded packed size is larger than its data, is refused
    // before anything is unpacked.
    if (expected == 0 || picture.data.size() < picture.size) return false;
    // Width and height come from the file: deflate expands by at most
    // 1032:1, so a size the packed bytes cannot produce is refused before
    // the (grow-only, shared) buffer is sized for it.
    if (static_cast<uint64_t>(expected) > static_cast<uint64_t>(picture.size) * 1032 + 64) return false;
    // The buffer only grows, so it may be larger than expected; only the first expected bytes are
    // valid after the call.
    if (buffer.size() < expected) buffer.resize(expected);
    uLongf got = static_cast<uLongf>(expected);
    // The unpacked length must match width × height × bytes per pixel exactly, so a truncated
    // stream is refused.
    if (uncompress(buffer.data(), &got, picture.data.data(), picture.size) != Z_OK || got != expected) return false;
    out.SetSize(picture.width, picture.height);
    const TPalette* palette = GetPaletteForMode(kind);
    const uint8_t* p = buffer.data();
    for (int32_t y = 0; y < picture.height; ++y) {
        uint32_t* row = out.ScanLine(y);
        for (int32_t x = 0; x < picture.width; ++x, p += bpp) {
            TColor c = 0;
            if (bpp == 4) c = SwapRedBlue(p[0] | (p[1] << 8) | (p[2] << 16));
            else if (palette && *p < palette->size()) c = (*palette)[*p];
            row[x] = Color32(c);
        }
    }
    return true;
}

namespace {

// The source position of every target pixel of a stretch the way the sign
// walks it: both spans end to end (the first and the last target pixel
// take the first and the last source pixel), whole steps and an integer
// error term for the rest.
std::vector<int32_t> SignStretchPositions(int32_t source, int32_t target) {
    // Bresenham-style error stepping. For source 4 and target 7 it gives columns 0,1,1,2,2,3,3.
    // For source 7 and target 4, inc is 2 with no remainder, giving 0,2,4,6. A target of 1 takes
    // source pixel 0, and a target of 0 or less gives no positions.
    std::vector<int32_t> positions(static_cast<size_t>(std::max(target, 0)));
    int32_t span = source - 1, inc = 0;
    const int32_t dspan = target - 1;
    if (dspan > 0) {
        inc = span / dspan;
        span %= dspan;
    }
    const int32_t i1 = 2 * span, i2 = i1 - 2 * dspan;
    int32_t dd = i1 - dspan, position = 0;
    for (int32_t& p : positions) {
        p = position;
        position += inc;
        if (dd >= 0) {
            ++position;
            dd += i2;
        } else {
            dd += i1;
        }
    }
    return positions;
}

// Draws the whole picture stretched over the whole target, taking the
// rows and columns that the sign takes, so that the previews show the
// pixels the sign shows; the picture's key colour applies as in DrawTo.
void StretchAsTheSign(const JBitmap& picture, JBitmap& target) {
    const int32_t W = target.Width(), H = target.Height();
    // Nothing is drawn when either size is empty, so the position tables are never indexed out of
    // range.
    if (W <= 0 || H <= 0 || picture.Width() <= 0 || picture.Height() <= 0) return;
    const std::vector<int32_t> columns = SignStretchPositions(picture.Width(), W);
    const std::vector<int32_t> rows = SignStretchPositions(picture.Height(), H);
    JBitmap stretched;
    stretched.SetSize(W, H);
    // The stretched copy keeps the source's key mode, so DrawTo skips the same key-coloured
    // pixels.
    stretched.keyMode = picture.keyMode;
    for (int32_t y = 0; y < H; ++y) {
        const uint32_t* from = picture.ScanLine(rows[static_cast<size_t>(y)]);
        uint32_t* to = stretched.ScanLine(y);
        for (int32_t x = 0; x < W; ++x) to[x] = from[columns[static_cast<size_t>(x)]];
    }
    stretched.DrawTo(target, 0, 0);
}

}  // namespace

void TBackLogoList::DrawPicture(JBitmap& target, int index, int n, int position) {
    if (!Valid(index)) return;
    TEntry& e = entries_[static_cast<size_t>(index)];
    JBitmap own;
    JBitmap* picture = &own;
    if (e.kind == cmVideo) {
        // The player owns its frame; drawing applies the key colour to it.
        picture = const_cast<JBitmap*>(&GetVideoPlayer(e.name)->GetFrame(n));
    } else {
        const int c = static_cast<int>(e.pictures.size());
        if (c == 0) return;
        // A modulo that is never negative: with n = -1 and 3 pictures it picks picture 2, and with
        // n = 4 it picks picture 1.
        const int k = ((n % c) + c) % c;
        if (!UnpackPicture(*e.pictures[static_cast<size_t>(k)], e.kind, own, DrawBuffer())) return;
    }
    const int32_t W = target.Width(), H = target.Height(), w = picture->Width(), h = picture->Height();
    switch (position) {
        case 0: picture->DrawTo(target, 0, (H - h) / 2); break;
        case 1: picture->DrawTo(target, (W - w) / 2, (H - h) / 2); break;
        case 2: picture->DrawTo(target, W - w, (H - h) / 2); break;
        case 3: picture->DrawTo(target, (W - w) / 2, 0); break;
        case 4: picture->DrawTo(target, (W - w) / 2, H - h); break;
        case 5: StretchAsTheSign(*picture, target); break;
        // Position codes outside 0 to 5 draw nothing.
        default: break;
    }
}

void TBackLogoList::DrawPictureToBitmap(TBitmap& target, int index, int n) {
    if (!Valid(index)) return;
    TEntry& e = entries_[static_cast<size_t>(index)];
    JBitmap picture;
    if (e.kind == cmVideo) {
        picture.Assign(GetVideoPlayer(e.name)->GetFrame(n));
    } else {
        const int c = static_cast<int>(e.pictures.size());
        if (c == 0) return;
        // Uses a local buffer, not DrawBuffer, so this call leaves the shared draw buffer alone.
        std::vector<uint8_t> buffer;
        if (!UnpackPicture(*e.pictures[static_cast<size_t>(((n % c) + c) % c)], e.kind, picture, buffer)) return;
    }
    picture.AssignTo(target);
}

void TBackLogoList::LoadEntry(int index, const std::string& path) {
    if (!Valid(index) || !FileExists(path)) return;
    TEntry& e = entries_[static_cast<size_t>(index)];
    // The kind is taken from the file, not from the entry as it stands.
    const uint8_t kind = GetFileColorMode(path);
    // A video entry keeps only its path and kind; frames are decoded later by its player.
    if (kind == cmVideo) {
        e.name = path;
        e.kind = cmVideo;
        return;
    }
    const std::string ext = UpperCase(ExtractFileExt(path));
    const int mode = ProgramData().SignColorMode;
    const TPalette* palette = GetPaletteForMode(kind);
    std::vector<std::unique_ptr<BFrameBackLogo>> pictures;
    {
        // The logo file object exists only inside this block. The entry is changed only after the
        // new pictures are complete.
        ELogoFile file(path);
        std::vector<int32_t> used;
        for (int32_t i = 0; i < file.pictureCount; ++i) {
            // Negative results mark picture numbers with no picture, and those are skipped.
            const int32_t entry = file.UsePictureByNumber(i);
            if (entry >= 0) used.push_back(entry);
        }
        for (int32_t entry : used) {
            TBitmap bitmap = *file.GetPictureBitmap(entry);
            // On yellow (red-green) signs, .CXR pictures take the red-to-red-green reduction and
            // all others the general one. On red signs, .CXR pictures stay as they are and all
            // others are reduced to red.
            if (mode == cmYellow256) {
                if (ext == ".CXR") ReduceRedPictureToRedGreen(bitmap);
                else ReduceToRedGreen(bitmap);
            } else if (mode == cmRed256 && ext != ".CXR") {
                ReduceToRed(bitmap);
            }
            if (auto packed = PackPicture(bitmap, kind, palette)) pictures.push_back(std::move(packed));
        }
    }
    // ClearEntry also empties the name, which is set again just below.
    ClearEntry(index);
    e.pictures = std::move(pictures);
    e.name = path;
    e.kind = kind;
}

void TBackLogoList::ClearEntry(int index) {
    if (!Valid(index)) return;
    entries_[static_cast<size_t>(index)].pictures.clear();
    entries_[static_cast<size_t>(index)].name.clear();
    entries_[static_cast<size_t>(index)].kind = 0;
}

uint16_t TBackLogoList::AddFile(const std::string& path) {
    // First pass: a path already in the table is re-read into its own slot. If the file is
    // missing, LoadEntry leaves that slot as it is.
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].name == path) {
            LoadEntry(i, path);
            return static_cast<uint16_t>(i);
        }
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].name.empty()) {
            LoadEntry(i, path);
            return static_cast<uint16_t>(i);
        }
    // The table holds at most 65535 entries, so no real index can equal the 0xFFFF "none" value.
    if (Count() >= kNoBackLogo) return kNoBackLogo;  // 0xFFFF means none
    entries_.emplace_back();
    // Name and kind are set before LoadEntry, so a missing file still takes a named slot with no
    // pictures.
    entries_.back().name = path;
    entries_.back().kind = GetFileColorMode(path);
    LoadEntry(Count() - 1, path);
    return static_cast<uint16_t>(Count() - 1);
}

int TBackLogoList::AddEntryWithPictures(const std::string& path, const std::vector<const BFrameBackLogo*>& pictures) {
    if (path.empty()) return -1;
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].name == path) {
            // An existing entry of the same name is only re-read, and the given pictures are not
            // copied into it.
            LoadEntry(i, path);
            return i;
        }
    int index = -1;
    for (int i = 0; i < Count() && index < 0; ++i)
        if (entries_[static_cast<size_t>(i)].name.empty()) index = i;
    if (index < 0) {
        if (Count() >= kNoBackLogo) return -1;
        entries_.emplace_back();
        index = Count() - 1;
    }
    TEntry& e = entries_[static_cast<size_t>(index)];
    e.pictures.clear();
    // The copies stay only when the file cannot be read; otherwise LoadEntry replaces them with
    // the file's pictures.
    for (const BFrameBackLogo* p : pictures)
        if (p) e.pictures.push_back(CopyPicture(*p));
    e.name = path;
    e.kind = GetFileColorMode(path);
    LoadEntry(index, path);
    return index;
}

std::string TBackLogoList::ResolveEntryPath(int index) const {
    const std::string name = Name(index);
    const std::string file = ExtractFileName(name);
    const TProgramData& pd = ProgramData();
    if (FileExists(name)) return name;
    // The merged message's folder is tried only when a merge is going on (MergeFileName not
    // empty).
    if (!pd.MergeFileName.empty() && FileExists(FolderOf(pd.MergeFileName) + file)) return FolderOf(pd.MergeFileName) + file;
    if (FileExists(FolderOf(pd.CurrentFileName) + file)) return FolderOf(pd.CurrentFileName) + file;
    if (FileExists(pd.ProgramFolder + file)) return pd.ProgramFolder + file;
    return name;
}

TVideoPlayer* TBackLogoList::GetVideoPlayer(const std::string& path) {
    // Players are keyed by file name alone, so videos of the same name in different folders share
    // one player.
    const std::string key = ExtractFileName(path);
    for (auto& slot : players_)
        if (slot.key == key) return slot.player.get();
    TPlayerSlot slot;
    slot.key = key;
    slot.player = NewVideoPlayer();
    // The result of Open is not checked; the player is cached either way.
    slot.player->Open(path);
    players_.push_back(std::move(slot));
    return players_.back().player.get();
}

void TBackLogoList::OpenVideoEntry(int index) {
    if (!Valid(index) || entries_[static_cast<size_t>(index)].kind != cmVideo) return;
    const std::string& name = entries_[static_cast<size_t>(index)].name;
    // Opens the cached player again on the entry's stored path.
    GetVideoPlayer(name)->Open(name);
}

std::string TBackLogoList::EntrySourceFile(int index) const {
    if (!Valid(index) || ExtractFileName(Name(index)).empty()) return "";
    const std::string path = ResolveEntryPath(index);
    // ResolveEntryPath falls back to the stored name even when that name does not exist, so
    // existence is checked again here.
    return FileExists(path) ? path : std::string();
}

std::vector<uint8_t> TBackLogoList::RebuildEntryFile(int index) const {
    if (!Valid(index)) return {};
    const TEntry& e = entries_[static_cast<size_t>(index)];
    if (e.kind == cmVideo || e.pictures.empty() || ExtractFileName(e.name).empty()) return {};
    const bool trueColour = e.kind == cmTrueColourPicture;
    std::vector<TImagePicture> out;
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < e.pictures.size(); ++i) {
        JBitmap picture;
        // If any picture fails to unpack, there is no file at all rather than a partial one.
        if (!UnpackPicture(*e.pictures[i], e.kind, picture, buffer)) return {};
        TImagePicture p;
        p.name = Format("LOGO%04d", static_cast<int>(i));
        p.width = e.pictures[i]->width;
        p.height = e.pictures[i]->height;
        p.values.resize(static_cast<size_t>(p.width) * p.height);
        if (trueColour) {
            for (int32_t y = 0, k = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x) p.values[static_cast<size_t>(k++)] = picture.GetPixel(x, y);
        } else {
            // For indexed kinds, the unpack buffer still holds this picture's colour-table
            // indices, row by row, in its first width × height bytes.
            p.values.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(p.values.size()));
        }
        out.push_back(std::move(p));
    }
    try {
        TMemoryStream s;
        // WriteImageFile raising a stream error (for example, a plane too large) gives an empty
        // result.
        WriteImageFile(s, trueColour ? kImageTrueColour : kImageIndexed, out);
        return s.Bytes();
    } catch (const EStreamError&) {
        return {};
    }
}

bool TBackLogoList::HasMovedFiles(const std::string& folder) const {
    for (const TEntry& e : entries_) {
        if (e.name.empty()) continue;
        const std::string moved = folder + ExtractFileName(e.name);
        // A file already at its stored path does not count as moved.
        if (moved != e.name && FileExists(moved)) return true;
    }
    return false;
}

void TBackLogoList::RelocateFiles(const std::string& folder) { Relocate(folder, false); }

void TBackLogoList::RelocateMissingFiles(const std::string& folder) { Relocate(folder, true); }

void TBackLogoList::Relocate(const std::string& folder, bool onlyMissing) {
    for (TEntry& e : entries_) {
        if (e.name.empty() || (onlyMissing && FileExists(e.name))) continue;
        const std::string moved = folder + ExtractFileName(e.name);
        if (moved != e.name && FileExists(moved)) {
            e.name = moved;
            // Only the name and kind change; the packed pictures already held stay.
            e.kind = GetFileColorMode(moved);
        }
    }
}

void TBackLogoList::SaveToStream(TStream& stream) const {
    stream.WriteU16(static_cast<uint16_t>(entries_.size()));
    for (const TEntry& e : entries_) {
        stream.WriteString16(e.name);
        // The kind byte is worked out again from the name as it stands, not taken from the entry.
        const uint8_t kind = GetFileColorMode(e.name);
        stream.WriteU8(kind);
        if (kind == cmVideo) {
            // A video is written with a picture count of 0, whatever pictures the entry may still
            // hold.
            stream.WriteU16(0);
            continue;
        }
        stream.WriteU16(static_cast<uint16_t>(e.pictures.size()));
        for (const auto& p : e.pictures) {
            stream.WriteU16(p->width);
            stream.WriteU16(p->height);
            stream.WriteU32(p->size);
            // Writes exactly size bytes, which LoadFromStream reads back by the size field.
            stream.WriteBuffer(p->data.data(), p->size);
        }
    }
}

void TBackLogoList::LoadFromStream(TStream& stream) {
    Clear();
    const uint16_t count = stream.ReadU16();
    // Every entry takes at least 5 bytes, every picture 8.
    if (static_cast<int64_t>(count) * 5 > stream.Remaining()) throw EReadError("Damaged back logo list");
    for (uint16_t i = 0; i < count; ++i) {
        TEntry e;
        e.name = stream.ReadString16();
        stream.ReadU8();  // the kind follows the name
        e.kind = GetFileColorMode(e.name);
        const uint16_t pictures = stream.ReadU16();
        // The 8 bytes are a picture's fixed header (width, height, size); the packed bytes are
        // checked separately below.
        if (static_cast<int64_t>(pictures) * 8 > stream.Remaining()) throw EReadError("Damaged back logo list");
        for (uint16_t k = 0; k < pictures; ++k) {
            auto p = std::make_unique<BFrameBackLogo>();
            p->width = stream.ReadU16();
            p->height = stream.ReadU16();
            p->size = stream.ReadU32();
            if (p->size > static_cast<uint64_t>(stream.Remaining())) throw EReadError("Damaged back logo list");
            if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
                // Taken straight from the image in memory, not zeroed first.
                const uint8_t* at = memory->Memory() + memory->Position();
                p->data.assign(at, at + p->size);
                // Moves past the copied bytes, as ReadBuffer would have.
                memory->Seek(p->size, soFromCurrent);
            } else {
                p->data.resize(p->size);
                stream.ReadBuffer(p->data.data(), p->size);
            }
            e.pictures.push_back(std::move(p));
        }
        entries_.push_back(std::move(e));
    }
}
