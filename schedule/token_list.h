#pragma once
// Token lists: a small layout for the whole sign face that a schedule entry
// (or a sequence item) plays instead of a message file. Each token sits at
// sign-pixel positions and is a live date, time or temperature field, a
// block of text, or a picture or picture animation. The list's stream form
// is also its text form, kept whole in the entry's name.
//
// Streams are little-endian; texts are raw bytes without terminator.
// Token record, common part:
//   uint8 kind (0 date/time, 1 text, 2 graphics), int32 left, top, width,
//   height, int32 font size (points), uint32 font colour (0x00BBGGRR),
//   uint8 font style (bit 0 bold, 1 italic, 2 underline, 3 strike-out),
//   int32 n, n bytes font name.
// Date/time token: the common part, uint8 format.
// Text token: the common part, int32 length L, then L bytes: 255, 255,
//   alignment, the text. Byte 255 is an escape: 255 255 b sets the
//   alignment, 255 0 is one character 255 (the writer's form of that
//   character), 255 c is the two characters 255 and c.
// Graphics token: the common part, int32 frame interval (ms), int32
//   picture count n, "BM32", n pictures: int32 width, int32 height, int32
//   packed size s, s bytes zlib data of width x height pixels 0xAARRGGBB,
//   rows from the top. An older form has no "BM32" and n Windows bitmap
//   file images instead; it is read, never written.
// List: "~~~TOKE2" (older "~~~TOKEN", without the name), int32 n, n bytes
//   name, int32 display seconds, int32 design width, int32 design height,
//   int32 token count, the token records in drawing order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/stream.h"
#include "schedule/schedule_data.h"
#include "schedule/token_list_text.h"

// A stream that is no token list.
class ETokenListError : public Exception {
public:
    using Exception::Exception;
};

enum TTokenKind : uint8_t {
    tkDateTime = 0,
    tkText = 1,
    tkGraphics = 2,
    tkNone = 255,  // the base class: neither counted nor written in a list
};

enum TTokenFontStyle : uint8_t { tfsBold = 1, tfsItalic = 2, tfsUnderline = 4, tfsStrikeOut = 8 };

struct TTokenFont {
    std::string Name = "Arial";
    int32_t Size = 8;             // points
    uint32_t Color = 0x00FFFFFF;  // white
    uint8_t Style = 0;            // TTokenFontStyle bits
    bool operator==(const TTokenFont& o) const {
        return Name == o.Name && Size == o.Size && Color == o.Color && Style == o.Style;
    }
};

struct TTokenRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TToken {
public:
    TToken() = default;
    virtual ~TToken() = default;

    uint8_t Kind = tkNone;
    int32_t Left = 0, Top = 0;
    int32_t Width = 0, Height = 0;
    TTokenFont Font;

    TTokenRect GetRect() const { return {Left, Top, Left + Width, Top + Height}; }
    // A new token of the same class with the same fields.
    virtual std::unique_ptr<TToken> Clone() const { return std::make_unique<TToken>(*this); }

    // The common part (the subclasses add their own fields after it).
    virtual void SaveToStream(TStream& stream) const;
    // Reads the common part, the kind included. EReadError when the stream
    // ends or a length cannot be there.
    virtual void LoadFromStream(TStream& stream);
};

// Formats 0..15: temperatures in °C and °F, dates, times, day and month
// names (the editor's table); any other shows "WRONG DateTime ID".
class TDateTimeToken : public TToken {
public:
    TDateTimeToken() { Kind = tkDateTime; }
    uint8_t FormatId = 4;
    std::unique_ptr<TToken> Clone() const override { return std::make_unique<TDateTimeToken>(*this); }
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
};

enum TTokenAlignment : uint8_t { tokenAlignLeft = 0, tokenAlignRight = 1, tokenAlignCentre = 2 };

class TTextToken : public TToken {
public:
    TTextToken() { Kind = tkText; }
    // Lines separated by CR LF.
    std::string Text = "TEXT";
    uint8_t Alignment = tokenAlignLeft;
    std::unique_ptr<TToken> Clone() const override { return std::make_unique<TTextToken>(*this); }
    // The length field counts the written bytes: a character 255 is written
    // as 255 0, so that every text reads back as it was.
    void SaveToStream(TStream& stream) const override;
    // Takes exactly the bytes the length field counts.
    void LoadFromStream(TStream& stream) override;
};

// One picture: pixels 0xAARRGGBB, rows from the top.
struct TTokenPicture {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    bool operator==(const TTokenPicture& o) const {
        return Width == o.Width && Height == o.Height && Pixels == o.Pixels;
    }
};

// Largest picture taken from a stream (pixels).
constexpr int64_t kMaxTokenPicturePixels = 16 * 1024 * 1024;

class TGraphicsToken : public TToken {
public:
    TGraphicsToken() { Kind = tkGraphics; }
    // The pictures of the animation; one for a still picture.
    std::vector<TTokenPicture> Frames;
    int32_t FrameIndex = 0;   // the picture shown now
    uint32_t LastTick = 0;    // millisecond clock at the last change, 0: not started
    int32_t FrameInterval = 200;

    void AddFrame(const TTokenPicture& picture) { Frames.push_back(picture); }
    void ClearFrames() { Frames.clear(); }
    // One step of the animation at the millisecond clock value now: the
    // picture to show (null without pictures). The next picture comes once
    // more than FrameInterval ms have passed since the last change and is
    // shown by the following step; after the last picture comes the first.
    const TTokenPicture* StepFrame(uint32_t now);
    std::unique_ptr<TToken> Clone() const override { return std::make_unique<TGraphicsToken>(*this); }
    // EWriteError for a picture whose pixels do not match its size.
    void SaveToStream(TStream& stream) const override;
    // Clears the pictures first and shows picture 0 after. A picture whose
    // sizes do not fit the bytes that follow, or whose data do not inflate
    // to exactly width x height pixels, raises EReadError.
    void LoadFromStream(TStream& stream) override;
};

// A new token of a kind (0, 1 or 2); null for any other kind.
std::unique_ptr<TToken> MakeToken(uint8_t kind);

class TTokenList {
public:
    TTokenList() = default;
    TTokenList(int32_t designWidth, int32_t designHeight) : DesignWidth(designWidth), DesignHeight(designHeight) {}
    TTokenList(const TTokenList& other) { Assign(other); }
    TTokenList& operator=(const TTokenList& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int32_t DisplaySeconds = 5;
    int32_t DesignWidth = 0, DesignHeight = 0;
    std::string Name = "...";

    // The list takes ownership.
    void Add(std::unique_ptr<TToken> token);
    // Frees the token and removes it; nothing when it is not in the list.
    void Delete(const TToken* token);
    // Swaps two positions; nothing for a position outside the list.
    void Exchange(int i, int j);
    void Clear() { tokens_.clear(); }
    int Count() const { return static_cast<int>(tokens_.size()); }
    // EListError for an index outside 0 .. Count() - 1.
    TToken& Items(int index) const;
    // Copies the delay, design size and name and a copy of every token.
    void Assign(const TTokenList& source);

    // "~~~TOKE2" always; tokens of a kind other than 0, 1 or 2 are neither
    // counted nor written.
    void SaveToStream(TStream& stream) const;
    std::string SaveToString() const;
    // A stream whose first 8 bytes are no token-list magic raises
    // "Invalid Token format..." (ETokenListError) and leaves the list as it
    // was. A kind byte other than 0, 1 or 2 ends the tokens (nothing of it
    // is read). A stream that ends early or holds impossible sizes raises
    // EReadError; the tokens read before stay.
    void LoadFromStream(TStream& stream);
    void LoadFromString(const std::string& text);

private:
    std::vector<std::unique_ptr<TToken>> tokens_;
};

// True when the text reads as a token list to its last byte: every counted
// token of a known kind and whole, and nothing after the last. The sign
// refuses a command file holding a list that does not.
[[nodiscard]] bool TokenListReadsWhole(const std::string& text);
