/*
 * Reads and writes the binary token records and the token list that holds them, and also reads the
 * older list and graphics layouts. Every record starts with the fields TToken writes, and each
 * kind appends its own: a format byte, an escaped text with its alignment, or an interval and
 * zlib-packed frames. TTokenList::LoadFromStream peeks each record's kind byte, rewinds, and lets
 * the token made by MakeToken read its whole record, kind included. Lengths and sizes are checked
 * against the bytes left before anything is allocated for them, and tokens read before an error
 * stay in the list.
 */
#include "schedule/token_list.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The current list magic is followed by a name; lists with kOldTokenListMagic have none.
const char kTokenListMagic[] = "~~~TOKE2";
const char kOldTokenListMagic[] = "~~~TOKEN";
// Marks packed frames; without it the frames are older bitmap file images.
const char kPictureTag[] = "BM32";
// A 255 255 pair opens a text and carries the alignment byte after it.
constexpr uint8_t kEscape = 255;
// Each byte 255 of a text is written as 255 and this byte.
constexpr uint8_t kEscapedCharacter = 0;
// zlib cannot inflate more than this many bytes from one packed byte.
constexpr int64_t kMaxInflateRatio = 1032;

// A length below 0 or above the bytes left is refused, so the ReadBytes that follows never asks
// for more than the stream holds.
int32_t CheckedLength(TStream& stream) {
    int32_t n = stream.ReadI32();
    if (n < 0 || n > stream.Remaining()) throw EReadError("Damaged token: a length runs past the end");
    return n;
}

// The last byte is widened first so that shifting it by 24 cannot reach the sign bit of an int.
uint32_t LittleU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One Windows bitmap file image of the older graphics layout: the file
// header's size gives the image's length. Uncompressed images of 1, 4, 8,
// 24 and 32 bits per pixel are read; the pixels become 0x00RRGGBB.
TTokenPicture ReadBitmapFileImage(TStream& stream) {
    const int64_t start = stream.Position();
    uint8_t head[54];
    // The 14-byte file header and a 40-byte info header must both be present before any field is
    // taken from them.
    if (stream.Remaining() < static_cast<int64_t>(sizeof head)) throw EReadError("Damaged token: bitmap cut short");
    stream.ReadBuffer(head, sizeof head);
    // Offsets follow the bitmap file layout: file size at 2, pixel offset at 10 and info header
    // size at 14, then width, height, bit count, compression and palette count inside the info
    // header.
    const uint32_t fileSize = LittleU32(head + 2);
    const uint32_t bitsAt = LittleU32(head + 10);
    const uint32_t infoSize = LittleU32(head + 14);
    const int32_t width = static_cast<int32_t>(LittleU32(head + 18));
    const int32_t rawHeight = static_cast<int32_t>(LittleU32(head + 22));
    const uint16_t bitCount = static_cast<uint16_t>(head[28] | (head[29] << 8));
    const uint32_t compression = LittleU32(head + 30);
    uint32_t colours = LittleU32(head + 46);
    // The rest of the file must be in the stream, and the pixels must start after the info header
    // and inside the file.
    if (head[0] != 'B' || head[1] != 'M' || fileSize < sizeof head ||
        static_cast<int64_t>(fileSize - sizeof head) > stream.Remaining() ||
        infoSize < 40 || bitsAt < 14 + infoSize || bitsAt > fileSize)
        throw EReadError("Damaged token: not a bitmap file image");
    // A positive height means the last row is stored first; the height is widened before negating
    // so the most negative int32 cannot overflow.
    const bool bottomUp = rawHeight > 0;
    const int64_t height = rawHeight < 0 ? -static_cast<int64_t>(rawHeight) : rawHeight;
    // Checked before any allocation: the pixel count is bounded, and only uncompressed images of
    // the five handled depths pass.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxTokenPicturePixels || compression != 0 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        throw EReadError("Damaged token: unsupported bitmap");
    // The whole image is copied so that palette and rows can be indexed by their file offsets.
    std::vector<uint8_t> file(fileSize);
    std::memcpy(file.data(), head, sizeof head);
    stream.ReadBuffer(file.data() + sizeof head, fileSize - static_cast<int64_t>(sizeof head));
    // A palette count of 0 means the full palette for the depth, e.g. 256 entries at 8 bits.
    if (bitCount <= 8 && colours == 0) colours = 1u << bitCount;
    const size_t paletteAt = 14 + infoSize;
    // Rows are padded to four bytes: 3 pixels at 8 bits use 24 bits and take 4 bytes; 2 pixels at
    // 24 bits take 8.
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // Palette entries are four bytes each and must end before the pixel data begins.
    if (bitCount <= 8 && (colours > 256 || paletteAt + colours * 4 > bitsAt))
        throw EReadError("Damaged token: bitmap palette");
    if (bitsAt + stride * static_cast<size_t>(height) > fileSize) throw EReadError("Damaged token: bitmap cut short");

    TTokenPicture picture;
    picture.Width = width;
    picture.Height = static_cast<int32_t>(height);
    picture.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int64_t y = 0; y < height; ++y) {
        // Output row y comes from file row height-1-y in bottom-up images, so Pixels starts with
        // the top row in either order.
        const uint8_t* row = file.data() + bitsAt + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bitCount >= 24) {
                // 24- and 32-bit pixels are stored blue, green, red; the fourth byte of 32-bit
                // pixels is dropped.
                const uint8_t* p = row + static_cast<size_t>(x) * (bitCount / 8);
                pixel = p[0] | (p[1] << 8) | (p[2] << 16);
            } else {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                // Pixels below 8 bits are packed from the high bit: at 4 bits, x = 0 takes the
                // high nibble (shift 4) and x = 1 the low one (shift 0).
                uint32_t index = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // An index past the palette leaves the pixel 0.
                if (index < colours) {
                    const uint8_t* p = file.data() + paletteAt + index * 4;
                    pixel = p[0] | (p[1] << 8) | (p[2] << 16);
                }
            }
            picture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel;
        }
    }
    // Leaves the stream at the next frame or at whatever follows the token.
    stream.SetPosition(start + fileSize);
    return picture;
}

void WritePicture(TStream& stream, const TTokenPicture& picture) {
    // Negative sizes count as 0 here so the product cannot wrap; they are then refused together
    // with a mismatched pixel count.
    const size_t count = static_cast<size_t>(std::max(picture.Width, 0)) * static_cast<size_t>(std::max(picture.Height, 0));
    if (picture.Width < 0 || picture.Height < 0 || picture.Pixels.size() != count)
        throw EWriteError("A token picture's pixels do not match its size");
    // Each pixel becomes four bytes low first, so 0xAARRGGBB is packed as B, G, R, A.
    std::vector<uint8_t> raw(count * 4);
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) raw[i * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(picture.Pixels[i] >> (8 * k));
    // compressBound gives the largest possible packed size; compress2 lowers packedSize to the
    // bytes it used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    int z = compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
    if (z != Z_OK) throw EWriteError(std::string("Cannot pack a token picture: ") + zError(z));
    // Width, height and packed size come before the packed bytes, the order ReadPicture expects.
    stream.WriteI32(picture.Width);
    stream.WriteI32(picture.Height);
    stream.WriteI32(static_cast<int32_t>(packedSize));
    stream.WriteBuffer(packed.data(), static_cast<int64_t>(packedSize));
}

TTokenPicture ReadPicture(TStream& stream) {
    TTokenPicture picture;
    picture.Width = stream.ReadI32();
    picture.Height = stream.ReadI32();
    // The packed size is checked against the bytes left before the pixel checks use it.
    const int32_t packedSize = CheckedLength(stream);
    // Both factors are int32, so the product fits in int64; negative sizes are refused just below.
    const int64_t pixels = static_cast<int64_t>(picture.Width) * picture.Height;
    // The sizes are checked against the packed bytes that follow before
    // anything is allocated for the pixels.
    if (picture.Width < 0 || picture.Height < 0 || pixels > kMaxTokenPicturePixels ||
        pixels * 4 > static_cast<int64_t>(packedSize) * kMaxInflateRatio)
        throw EReadError("Damaged token: picture size does not fit its data");
    std::string packed = stream.ReadBytes(packedSize);
    std::vector<uint8_t> raw(static_cast<size_t>(pixels) * 4);
    // The buffer is exactly the size the header claims, so data that inflate to more fail inside
    // uncompress, and data that inflate to less give a smaller rawSize, e.g. 8 bytes against 12
    // for a 3 x 1 header.
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // A buffer of size 0 still needs an address for zlib.
    uint8_t none = 0;
    int z = uncompress(raw.empty() ? &none : raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                       static_cast<uLong>(packed.size()));
    if (z != Z_OK) throw EReadError(std::string("Damaged token picture: ") + zError(z));
    if (rawSize != raw.size()) throw EReadError("Damaged token picture: fewer pixels than its size");
    picture.Pixels.resize(static_cast<size_t>(pixels));
    // Reads back the four-byte little-endian pixels WritePicture packed.
    for (size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = LittleU32(raw.data() + i * 4);
    return picture;
}

}  // namespace

// ---- TToken ----------------------------------------------------------------

void TToken::SaveToStream(TStream& stream) const {
    // Every kind's record begins with these fields in this order; the kind byte written here is
    // read again by LoadFromStream.
    stream.WriteU8(Kind);
    stream.WriteI32(Left);
    stream.WriteI32(Top);
    stream.WriteI32(Width);
    stream.WriteI32(Height);
    stream.WriteI32(Font.Size);
    stream.WriteU32(Font.Color);
    stream.WriteU8(Font.Style);
    stream.WriteString32(Font.Name);
}

void TToken::LoadFromStream(TStream& stream) {
    // The kind byte is read here as well, so the stream must stand at the record's first byte.
    Kind = stream.ReadU8();
    Left = stream.ReadI32();
    Top = stream.ReadI32();
    Width = stream.ReadI32();
    Height = stream.ReadI32();
    Font.Size = stream.ReadI32();
    Font.Color = stream.ReadU32();
    Font.Style = stream.ReadU8();
    // The name length is checked against the bytes left before the name is read.
    Font.Name = stream.ReadBytes(CheckedLength(stream));
}

void TDateTimeToken::SaveToStream(TStream& stream) const {
    TToken::SaveToStream(stream);
    stream.WriteU8(FormatId);
}

void TDateTimeToken::LoadFromStream(TStream& stream) {
    TToken::LoadFromStream(stream);
    FormatId = stream.ReadU8();
}

void TTextToken::SaveToStream(TStream& stream) const {
    TToken::SaveToStream(stream);
    // A text a, 255, b with alignment 2 is written as 255 255 2 a 255 0 b, with length 7.
    std::string bytes{static_cast<char>(kEscape), static_cast<char>(kEscape), static_cast<char>(Alignment)};
    for (char c : Text) {
        bytes += c;
        if (static_cast<uint8_t>(c) == kEscape) bytes += static_cast<char>(kEscapedCharacter);
    }
    stream.WriteString32(bytes);
}

void TTextToken::LoadFromStream(TStream& stream) {
    TToken::LoadFromStream(stream);
    const std::string bytes = stream.ReadBytes(CheckedLength(stream));
    std::string text;
    // The alignment stays left when the bytes hold no 255 255 pair.
    Alignment = tokenAlignLeft;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        if (b != kEscape || i + 1 == n) {
            // A 255 that is the last counted byte stands for itself.
            text += bytes[i++];
            continue;
        }
        const uint8_t c = static_cast<uint8_t>(bytes[i + 1]);
        if (c == kEscape) {
            // A pair at the very end with no byte after it leaves the alignment unchanged; i then
            // moves past the end and the loop stops.
            if (i + 2 < n) Alignment = static_cast<uint8_t>(bytes[i + 2]);
            i += 3;
        } else if (c == kEscapedCharacter) {
            text += static_cast<char>(kEscape);
            i += 2;
        } else {
            // Any other byte after 255 is kept with it as two characters, since texts without the
            // escape store a 255 as itself.
            text += bytes.substr(i, 2);
            i += 2;
        }
    }
    Text = std::move(text);
}

void TGraphicsToken::SaveToStream(TStream& stream) const {
    TToken::SaveToStream(stream);
    // Always written in the packed layout with the BM32 tag, even when the frames were read from
    // bitmap images.
    stream.WriteI32(FrameInterval);
    stream.WriteI32(static_cast<int32_t>(Frames.size()));
    stream.WriteBuffer(kPictureTag, 4);
    for (const TTokenPicture& picture : Frames) WritePicture(stream, picture);
}

void TGraphicsToken::LoadFromStream(TStream& stream) {
    TToken::LoadFromStream(stream);
    // Frames are cleared first so that a reused token holds only the frames read now.
    ClearFrames();
    FrameInterval = stream.ReadI32();
    const int32_t count = stream.ReadI32();
    char tag[4] = {};
    const int64_t tagAt = stream.Position();
    // With fewer than 4 bytes left the tag stays zeroed and so cannot match BM32.
    if (stream.Remaining() >= 4) stream.ReadBuffer(tag, 4);
    const bool packed = std::memcmp(tag, kPictureTag, 4) == 0;
    // The older layout has no tag: these four bytes begin the first bitmap's header, so the stream
    // is rewound to them.
    if (!packed) stream.SetPosition(tagAt);
    // The count allocates nothing: a count beyond the data ends in a read
    // error at the end of the data.
    for (int32_t i = 0; i < count; ++i) Frames.push_back(packed ? ReadPicture(stream) : ReadBitmapFileImage(stream));
    // The animation restarts at the first frame.
    FrameIndex = 0;
}

// Returns the frame to show now and moves on once more than FrameInterval ticks have passed since
// the last move; the new frame is returned from the following call.
const TTokenPicture* TGraphicsToken::StepFrame(uint32_t now) {
    if (Frames.empty()) return nullptr;
    // LastTick 0 marks a token that has not stepped yet, so the first call starts the clock at
    // now.
    if (LastTick == 0) LastTick = now;
    // An out-of-range FrameIndex restarts at 0 before it indexes Frames.
    if (FrameIndex < 0 || FrameIndex >= static_cast<int32_t>(Frames.size())) FrameIndex = 0;
    const TTokenPicture* shown = &Frames[static_cast<size_t>(FrameIndex)];
    // Strictly greater: with interval 200, ticks 200 apart do not advance and 300 apart do; a
    // negative interval counts as 0.
    if (now - LastTick > static_cast<uint32_t>(std::max(FrameInterval, 0))) {
        ++FrameIndex;
        LastTick = now;
    }
    // Moving past the last frame wraps to the first.
    if (FrameIndex >= static_cast<int32_t>(Frames.size())) FrameIndex = 0;
    return shown;
}

// Any other kind gives null, which the list reader takes as the end of the list.
std::unique_ptr<TToken> MakeToken(uint8_t kind) {
    switch (kind) {
        case tkDateTime: return std::make_unique<TDateTimeToken>();
        case tkText: return std::make_unique<TTextToken>();
        case tkGraphics: return std::make_unique<TGraphicsToken>();
        default: return nullptr;
    }
}

// ---- TTokenList ------------------------------------------------------------

void TTokenList::Add(std::unique_ptr<TToken> token) {
    // Null tokens are dropped, so every stored pointer can be dereferenced by Items.
    if (token) tokens_.push_back(std::move(token));
}

// Found by address, so only a token owned by this list is removed; any other pointer does nothing.
void TTokenList::Delete(const TToken* token) {
    auto it = std::find_if(tokens_.begin(), tokens_.end(), [token](const auto& t) { return t.get() == token; });
    if (it != tokens_.end()) tokens_.erase(it);
}

void TTokenList::Exchange(int i, int j) {
    // Out-of-range indexes are ignored here, while Items throws for them.
    if (i < 0 || j < 0 || i >= Count() || j >= Count()) return;
    std::swap(tokens_[static_cast<size_t>(i)], tokens_[static_cast<size_t>(j)]);
}

TToken& TTokenList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *tokens_[static_cast<size_t>(index)];
}

void TTokenList::Assign(const TTokenList& source) {
    DisplaySeconds = source.DisplaySeconds;
    DesignWidth = source.DesignWidth;
    DesignHeight = source.DesignHeight;
    Name = source.Name;
    // The copies come from each token's Clone and are built in a local vector, so tokens_ is
    // replaced only after every Clone returned.
    std::vector<std::unique_ptr<TToken>> copies;
    for (const auto& token : source.tokens_) copies.push_back(token->Clone());
    tokens_ = std::move(copies);
}

void TTokenList::SaveToStream(TStream& stream) const {
    stream.WriteBuffer(kTokenListMagic, 8);
    stream.WriteString32(Name);
    stream.WriteI32(DisplaySeconds);
    stream.WriteI32(DesignWidth);
    stream.WriteI32(DesignHeight);
    // Only kinds up to tkGraphics are counted and written, so the count equals the number of
    // records that follow.
    auto written = [](const auto& t) { return t->Kind <= tkGraphics; };
    stream.WriteI32(static_cast<int32_t>(std::count_if(tokens_.begin(), tokens_.end(), written)));
    for (const auto& token : tokens_)
        if (written(token)) token->SaveToStream(stream);
}

std::string TTokenList::SaveToString() const {
    TMemoryStream ms;
    SaveToStream(ms);
    return std::string(ms.Bytes().begin(), ms.Bytes().end());
}

void TTokenList::LoadFromStream(TStream& stream) {
    char magic[8] = {};
    // On a short or wrong magic the stream is rewound and nothing is assigned, so the list keeps
    // its contents.
    const int64_t start = stream.Position();
    if (stream.Read(magic, 8) != 8 ||
        (std::memcmp(magic, kTokenListMagic, 8) != 0 && std::memcmp(magic, kOldTokenListMagic, 8) != 0)) {
        stream.SetPosition(start);
        throw ETokenListError("Invalid Token format...");
    }
    // Lists with the older magic have no name field and get the name "...".
    Name = "...";
    if (std::memcmp(magic, kTokenListMagic, 8) == 0) Name = stream.ReadBytes(CheckedLength(stream));
    DisplaySeconds = stream.ReadI32();
    DesignWidth = stream.ReadI32();
    DesignHeight = stream.ReadI32();
    // Tokens are cleared only after the header fields are read, so an error in the header leaves
    // the old tokens in place.
    Clear();
    const int32_t count = stream.ReadI32();
    // The count allocates nothing; a count beyond the data ends in a read error, and the tokens
    // read so far stay.
    for (int32_t i = 0; i < count; ++i) {
        const int64_t at = stream.Position();
        // The kind byte is only peeked: the position is restored so the token's own LoadFromStream
        // reads the whole record.
        std::unique_ptr<TToken> token = MakeToken(stream.ReadU8());
        stream.SetPosition(at);
        // An unknown kind is read by nobody: every later token would find
        // the same byte, so the list ends here.
        if (!token) break;
        token->LoadFromStream(stream);
        Add(std::move(token));
    }
}

void TTokenList::LoadFromString(const std::string& text) {
    TMemoryStream ms(std::vector<uint8_t>(text.begin(), text.end()));
    LoadFromStream(ms);
}

bool TokenListReadsWhole(const std::string& text) {
    // Reads into a throwaway list; any exception, from damage or from text that is not a token
    // list, gives false.
    TMemoryStream ms(std::vector<uint8_t>(text.begin(), text.end()));
    TTokenList list;
    try {
        list.LoadFromStream(ms);
    } catch (const std::exception&) {
        return false;
    }
    // A token of no kind ends the reading before its bytes.
    return ms.Remaining() == 0;
}
