/*
 * Checks the binary records of the three token kinds, the token list that frames them, and the
 * sequence format, by comparing saved bytes with images built field by field in Bytes and by
 * reading those images back. Common writes the header every record shares, Placed gives a token a
 * fixed position and font, and zlib data comes either from zlib itself or from a stored block
 * built by hand, so reading is also checked against packing the writer never produces. The damage
 * tests feed cut, oversized or unknown input and expect EReadError, ETokenListError or a false
 * from TokenListReadsWhole, with the list keeping what it had already read.
 */
#include "schedule/token_list.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "model/tests/damaged_input.h"
#include "schedule/sequence.h"
#include "schedule/tests/test_bytes.h"

namespace {

// The common part of a token record, from the layout.
Bytes& Common(Bytes& b, uint8_t kind, int32_t left, int32_t top, int32_t width, int32_t height,
              const TTokenFont& font) {
    // The order is kind, left, top, width, height, font size, colour, style byte, then the font
    // name with a four-byte length; every kind's record starts this way.
    b.u8(kind).i32(left).i32(top).i32(width).i32(height).i32(font.Size).i32(static_cast<int32_t>(font.Color));
    return b.u8(font.Style).text32(font.Name);
}

// Every font field has a non-default value, so a reader that dropped or swapped one fails the font
// comparison after reading back.
TTokenFont Font() {
    TTokenFont f;
    f.Name = "Courier";
    f.Size = 12;
    f.Color = 0x0000FF00;
    f.Style = tfsBold | tfsUnderline;
    return f;
}

// Used for all three token kinds; T needs public Left, Top, Width, Height and Font members.
template <class T>
T Placed(int32_t left, int32_t top, int32_t width, int32_t height) {
    T t;
    t.Left = left;
    t.Top = top;
    t.Width = width;
    t.Height = height;
    t.Font = Font();
    return t;
}

// The same bytes as a string, for comparison with Bytes::str.
std::string Bytes32(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The record a token writes through its virtual SaveToStream, taken from a fresh memory stream.
std::string Written(const TToken& token) {
    TMemoryStream s;
    token.SaveToStream(s);
    return Bytes32(s.Bytes());
}

// A zlib stream of one stored block, built by hand.
Bytes StoredZlib(const Bytes& data) {
    // Two header bytes, a block header byte, then the block's length and that length's ones'
    // complement, each two bytes low first, followed by the data unpacked.
    Bytes z;
    z.u8(0x78).u8(0x01).u8(0x01).u16(static_cast<uint16_t>(data.get().size()))
        .u16(static_cast<uint16_t>(~data.get().size()));
    z.text(data.str());
    // Adler-32 of the data: a starts at 1 and b at 0, both kept modulo 65521; the stream ends with
    // b then a, high byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t c : data.get()) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    return z.u8(static_cast<uint8_t>(adler >> 24)).u8(static_cast<uint8_t>(adler >> 16))
        .u8(static_cast<uint8_t>(adler >> 8)).u8(static_cast<uint8_t>(adler));
}

// Pixels 0xAARRGGBB stored little-endian: B, G, R, A.
const std::vector<uint32_t> kPixels = {0xFF102030u, 0x00405060u};
// Eight bytes in all, the raw form the graphics writer packs, so packing them here must equal the
// writer's output.
Bytes PixelBytes() { return Bytes().i32(0xFF102030).i32(0x00405060); }

TTokenPicture Picture() {
    TTokenPicture p;
    p.Width = 2;
    p.Height = 1;
    p.Pixels = kPixels;
    return p;
}

}  // namespace

TEST(TokenRecords, GoldenBytesOfEveryKind) {
    const TTokenFont f = Font();

    TDateTimeToken date = Placed<TDateTimeToken>(1, 2, 30, 8);
    date.FormatId = 6;
    Bytes dateBytes;
    // A date record is the common part followed by the format id as one byte.
    Common(dateBytes, 0, 1, 2, 30, 8, f).u8(6);
    EXPECT_EQ(Written(date), dateBytes.str());

    TTextToken text = Placed<TTextToken>(-3, 4, 20, 10);
    text.Text = "AB";
    text.Alignment = tokenAlignCentre;
    Bytes textBytes;
    // Text length 5: the two 255 bytes and the alignment byte, which this image expects as 2 for
    // centre, then the two characters.
    Common(textBytes, 1, -3, 4, 20, 10, f).i32(5).u8(255).u8(255).u8(2).text("AB");
    EXPECT_EQ(Written(text), textBytes.str());

    TGraphicsToken graphics = Placed<TGraphicsToken>(0, 0, 2, 1);
    graphics.FrameInterval = 150;
    graphics.AddFrame(Picture());
    // The expected packed bytes come from compress2 at the default level, the call the writer
    // makes, so the image matches byte for byte.
    std::vector<uint8_t> packed(compressBound(8));
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress2(packed.data(), &packedSize, PixelBytes().get().data(), 8, Z_DEFAULT_COMPRESSION), Z_OK);
    packed.resize(packedSize);
    Bytes graphicsBytes;
    // Interval 150, one frame, the BM32 tag, then width 2, height 1, the packed size and the
    // packed pixels.
    Common(graphicsBytes, 2, 0, 0, 2, 1, f).i32(150).i32(1).text("BM32");
    graphicsBytes.i32(2).i32(1).i32(static_cast<int32_t>(packedSize)).text(Bytes32(packed));
    EXPECT_EQ(Written(graphics), graphicsBytes.str());

    // Each reads back into the same token and writes the same bytes.
    for (const Bytes* b : {&dateBytes, &textBytes, &graphicsBytes}) {
        TMemoryStream s(b->get());
        // The first byte of each image is its kind and picks the token type; LoadFromStream then
        // reads that byte again as part of the record.
        std::unique_ptr<TToken> token = MakeToken(b->get()[0]);
        ASSERT_TRUE(token);
        token->LoadFromStream(s);
        // Nothing left over shows that each reader took exactly its own record.
        EXPECT_EQ(s.Remaining(), 0);
        EXPECT_EQ(Written(*token), b->str());
        EXPECT_EQ(token->Font, f);
    }

    // A picture packed by another writer (a stored zlib block) reads alike.
    Bytes stored;
    Common(stored, 2, 0, 0, 2, 1, f).i32(150).i32(1).text("BM32");
    // A stored block inflates to the same eight bytes, so the frame must equal Picture() although
    // its packed bytes differ from the writer's.
    const Bytes z = StoredZlib(PixelBytes());
    stored.i32(2).i32(1).i32(static_cast<int32_t>(z.get().size())).text(z.str());
    TMemoryStream s(stored.get());
    TGraphicsToken read;
    read.LoadFromStream(s);
    ASSERT_EQ(read.Frames.size(), 1u);
    EXPECT_EQ(read.Frames[0], Picture());
    EXPECT_EQ(read.FrameInterval, 150);
}

TEST(TokenRecords, TextsWithByte255ReadBackAsTheyWere) {
    // Cases: a lone 255, two 255s together, 255 at the end, 255 before a zero byte (which looks
    // like the escape pair), 255 before a letter, and the empty text.
    for (const std::string& t : {std::string("\xFF"), std::string("a\xFF\xFF" "b"), std::string("x\xFF"),
                                 std::string("\xFF\0z", 3), std::string("\xFF" "A"), std::string()}) {
        TTextToken token;
        token.Text = t;
        token.Alignment = tokenAlignRight;
        TMemoryStream s;
        token.SaveToStream(s);
        s.SetPosition(0);
        TTextToken back;
        back.LoadFromStream(s);
        EXPECT_EQ(back.Text, t);
        EXPECT_EQ(back.Alignment, tokenAlignRight);
        EXPECT_EQ(s.Remaining(), 0);
    }
    // Texts written without the escape: 255 c is the two characters, and a
    // 255 that is the last counted byte is taken alone, the byte after the
    // length field untouched.
    Bytes old;
    // Traced: length 6 covers 255 255 0, which sets alignment 0; then 255 'Q' stays as the two
    // characters and the last 255 stands alone, giving 255 Q 255.
    Common(old, 1, 0, 0, 0, 0, TTokenFont()).i32(6).u8(255).u8(255).u8(0).u8(255).u8('Q').u8(255).u8(0x77);
    TMemoryStream s(old.get());
    TTextToken token;
    token.LoadFromStream(s);
    EXPECT_EQ(token.Text, "\xFFQ\xFF");
    EXPECT_EQ(s.ReadU8(), 0x77);
}

TEST(TokenList, RoundTripAndTheListLayout) {
    TTokenList list(160, 64);
    list.Name = "Lobby";
    list.DisplaySeconds = 12;
    list.Add(std::make_unique<TDateTimeToken>(Placed<TDateTimeToken>(1, 1, 40, 8)));
    auto text = std::make_unique<TTextToken>(Placed<TTextToken>(0, 10, 50, 16));
    text->Text = "Hello\r\nWorld";
    list.Add(std::move(text));
    auto graphics = std::make_unique<TGraphicsToken>(Placed<TGraphicsToken>(60, 0, 2, 1));
    graphics->AddFrame(Picture());
    graphics->AddFrame(Picture());
    list.Add(std::move(graphics));
    // A token of no kind is neither counted nor written.
    list.Add(std::make_unique<TToken>());

    const std::string saved = list.SaveToString();
    Bytes head;
    // Header: the newer magic, the name with its length, the seconds, design width and height,
    // then a count of 3 although four tokens were added.
    head.text("~~~TOKE2").text32("Lobby").i32(12).i32(160).i32(64).i32(3);
    ASSERT_GE(saved.size(), head.get().size());
    EXPECT_EQ(saved.substr(0, head.get().size()), head.str());
    std::string records;
    // After the header come only the three records, in list order, each exactly as the token
    // writes itself.
    for (int i = 0; i < 3; ++i) records += Written(list.Items(i));
    EXPECT_EQ(saved.substr(head.get().size()), records);
    EXPECT_TRUE(IsTokenListData(saved));
    EXPECT_EQ(GetTokenListName(saved), "Lobby");

    TTokenList back;
    back.LoadFromString(saved);
    EXPECT_EQ(back.Name, "Lobby");
    EXPECT_EQ(back.DisplaySeconds, 12);
    EXPECT_EQ(back.DesignWidth, 160);
    EXPECT_EQ(back.DesignHeight, 64);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(dynamic_cast<TTextToken&>(back.Items(1)).Text, "Hello\r\nWorld");
    EXPECT_EQ(dynamic_cast<TGraphicsToken&>(back.Items(2)).Frames.size(), 2u);
    // Saving the read list gives back the same bytes, so no field is lost or changed on the way.
    EXPECT_EQ(back.SaveToString(), saved);

    // Assign copies every token; the copy lives on its own.
    TTokenList copy;
    copy.Assign(back);
    // Deleting the date token and swapping the other two leaves the graphics token first while the
    // copy keeps all three.
    back.Delete(&back.Items(0));
    back.Exchange(0, 1);
    EXPECT_EQ(copy.SaveToString(), saved);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0).Kind, tkGraphics);
    back.Delete(&copy.Items(0));  // not in the list: nothing happens
    EXPECT_EQ(back.Count(), 2);
    // Two tokens remain, so index 2 is past the end.
    EXPECT_THROW(back.Items(2), EListError);

    // The empty list of the editor: the name "...".
    EXPECT_EQ(TTokenList().SaveToString(), Bytes().text("~~~TOKE2").text32("...").i32(5).i32(0).i32(0).i32(0).str());
}

TEST(TokenList, OlderMagicUnknownKindsAndBadStreams) {
    Bytes old;
    // The older magic has no name field: seconds 7, width 80, height 32 and a count of 1 follow it
    // directly.
    old.text("~~~TOKEN").i32(7).i32(80).i32(32).i32(1);
    TTextToken text;
    old.text(Written(text));
    TTokenList list;
    list.Name = "before";
    list.LoadFromString(old.str());
    // The older layout replaces the earlier name with "..." instead of keeping it.
    EXPECT_EQ(list.Name, "...");
    EXPECT_EQ(list.DisplaySeconds, 7);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(GetTokenListName(old.str()), "...");

    // Kind byte 7 in the second of four tokens: one token is loaded.
    Bytes four;
    four.text("~~~TOKE2").text32("K").i32(5).i32(80).i32(32).i32(4);
    TDateTimeToken date;
    four.text(Written(date));
    std::string second = Written(date);
    // Kind byte 7 makes MakeToken return null, so reading stops at the second record and the last
    // two are never reached.
    second[0] = 7;
    four.text(second).text(Written(date)).text(Written(date));
    list.LoadFromString(four.str());
    EXPECT_EQ(list.Count(), 1);

    // Not a token list: the list stays as it was.
    try {
        // The first eight bytes of this text match neither magic, so nothing in the list is
        // assigned.
        list.LoadFromString("C:\\MSG\\A.S8H");
        FAIL();
    } catch (const ETokenListError& e) {
        EXPECT_STREQ(e.what(), "Invalid Token format...");
    }
    EXPECT_EQ(list.Name, "K");
    EXPECT_EQ(list.Count(), 1);

    // Lengths and counts beyond the data are refused before anything is
    // allocated for them; the tokens read before stay.
    Bytes hugeName;
    // A name length of 0x7FFFFFFF with one byte behind it is refused by the length check.
    hugeName.text("~~~TOKE2").i32(0x7FFFFFFF).text("x");
    EXPECT_THROW(list.LoadFromString(hugeName.str()), EReadError);
    Bytes manyTokens;
    // Clear runs, the one date record is read, and the read after it fails at the end of the data;
    // that token stays, so Count is 1.
    manyTokens.text("~~~TOKE2").text32("M").i32(5).i32(1).i32(1).i32(0x7FFFFFFF).text(Written(date));
    EXPECT_THROW(list.LoadFromString(manyTokens.str()), EReadError);
    EXPECT_EQ(list.Count(), 1);
}

TEST(TokenRecords, PictureSizesAreCheckedAgainstTheirData) {
    const Bytes z = StoredZlib(PixelBytes());
    // Each case pairs the stored-block data of two pixels with a header that misstates them.
    struct Case {
        int32_t width, height, size;
        const char* what;
    } cases[] = {
        {2, 1, 0x7FFFFFFF, "packed size past the end"},
        {100000, 100000, static_cast<int32_t>(z.get().size()), "far more pixels than the data can hold"},
        {-2, 1, static_cast<int32_t>(z.get().size()), "negative width"},
        {3, 1, static_cast<int32_t>(z.get().size()), "data inflate to fewer pixels"},
        {1, 1, static_cast<int32_t>(z.get().size()), "data inflate to more pixels"},
    };
    for (const Case& c : cases) {
        Bytes b;
        // Interval 200, one frame with the BM32 tag, then the case's width, height and packed
        // size.
        Common(b, 2, 0, 0, 0, 0, TTokenFont()).i32(200).i32(1).text("BM32").i32(c.width).i32(c.height).i32(c.size);
        b.text(z.str());
        TMemoryStream s(b.get());
        TGraphicsToken token;
        EXPECT_THROW(token.LoadFromStream(s), EReadError) << c.what;
    }
    Bytes damaged;
    // Eight bytes that are not zlib data pass the size checks (2 x 1 pixels need 8 raw bytes) and
    // fail in uncompress.
    Common(damaged, 2, 0, 0, 0, 0, TTokenFont()).i32(200).i32(1).text("BM32").i32(2).i32(1).i32(8).text("notzlib!");
    TMemoryStream s(damaged.get());
    TGraphicsToken token;
    EXPECT_THROW(token.LoadFromStream(s), EReadError);
}

TEST(TokenRecords, OlderGraphicsLayoutReadsBitmapFileImages) {
    // A 2 x 2 picture of 24 bits, rows from the bottom, then a 3 x 1 picture
    // of 8 bits with a two-colour palette, rows from the top.
    Bytes bmp24;
    // File header: the magic, file size 54 + 16, a reserved field, and pixel data at offset 54.
    bmp24.text("BM").i32(54 + 16).i32(0).i32(54);
    // Info header of 40 bytes: width 2, height 2 (positive, so bottom-up), one plane, 24 bits, no
    // compression, 16 bytes of pixels, no palette count.
    bmp24.i32(40).i32(2).i32(2).u16(1).u16(24).i32(0).i32(16).i32(0).i32(0).i32(0).i32(0);
    // Each row holds two 3-byte pixels plus 2 bytes of padding, for a row stride of 8.
    bmp24.u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u16(0);      // bottom row
    bmp24.u8(7).u8(8).u8(9).u8(10).u8(11).u8(12).u16(0);   // top row
    Bytes bmp8;
    // Pixel data starts after a palette of two four-byte entries; the single row of three indexes
    // is padded to 4 bytes.
    bmp8.text("BM").i32(54 + 8 + 4).i32(0).i32(54 + 8);
    // Height -1 makes the rows top-down; 8 bits, 4 bytes of pixels and a palette count of 2.
    bmp8.i32(40).i32(3).i32(-1).u16(1).u16(8).i32(0).i32(4).i32(0).i32(0).i32(2).i32(0);
    bmp8.i32(0x00112233).i32(0x00445566);
    bmp8.u8(1).u8(0).u8(1).u8(0);
    Bytes b;
    // Two frames in the older layout, with no BM32 tag, followed by bytes that are not part of the
    // token.
    Common(b, 2, 0, 0, 0, 0, TTokenFont()).i32(100).i32(2).text(bmp24.str()).text(bmp8.str()).text("after");
    TMemoryStream s(b.get());
    TGraphicsToken token;
    token.LoadFromStream(s);
    ASSERT_EQ(token.Frames.size(), 2u);
    // The top row comes first, and the blue byte is lowest, so bytes 7 8 9 become 0x090807.
    EXPECT_EQ(token.Frames[0].Pixels, (std::vector<uint32_t>{0x090807, 0x0C0B0A, 0x030201, 0x060504}));
    EXPECT_EQ(token.Frames[1].Width, 3);
    EXPECT_EQ(token.Frames[1].Pixels, (std::vector<uint32_t>{0x445566, 0x112233, 0x445566}));
    // Each image is read for exactly its file size, which leaves the stream at the following
    // bytes.
    EXPECT_EQ(s.ReadBytes(5), "after");
}

TEST(TokenList, DamagedStreamsRaiseOnlyTheirOwnErrors) {
    TTokenList list(96, 32);
    list.Add(std::make_unique<TDateTimeToken>(Placed<TDateTimeToken>(0, 0, 20, 8)));
    auto text = std::make_unique<TTextToken>();
    text->Text = "a\xFF" "b";
    list.Add(std::move(text));
    auto graphics = std::make_unique<TGraphicsToken>();
    graphics->AddFrame(Picture());
    list.Add(std::move(graphics));
    const std::string valid = list.SaveToString();
    // The list holds a text with a 255 so the escape path is in the bytes being damaged; each
    // image handed to the lambda is loaded and then saved again, so damage that reading lets
    // through must also survive writing.
    damaged_input::RunDamaged("token list", damaged_input::Bytes(valid.begin(), valid.end()),
                              [](const damaged_input::Bytes& b) {
                                  TTokenList read;
                                  read.LoadFromString(std::string(b.begin(), b.end()));
                                  read.SaveToString();
                              },
                              damaged_input::ProjectError, 260, 400);
}

// A list reads whole only to its last byte: every counted token of a known
// kind and whole, nothing after. Each damage the sign refuses is refused.
TEST(TokenList, ReadsWholeOnlyToItsLastByte) {
    TTokenList list(96, 32);
    list.Name = "Clock";
    list.Add(std::make_unique<TDateTimeToken>(Placed<TDateTimeToken>(0, 0, 20, 8)));
    auto text = std::make_unique<TTextToken>();
    text->Text = "a\xFF" "b";
    list.Add(std::move(text));
    auto graphics = std::make_unique<TGraphicsToken>();
    graphics->AddFrame(Picture());
    list.Add(std::move(graphics));
    const std::string whole = list.SaveToString();
    // The count stands behind the magic, the name and three sizes.
    const size_t countAt = 8 + 4 + list.Name.size() + 12;
    std::string moreCounted = whole;
    // The count's low byte set to 4 claims one more token than the data holds.
    moreCounted[countAt] = 4;
    TDateTimeToken date;
    std::string noKind = Written(date);
    // A whole date record whose kind byte is changed: reading stops before it, so its bytes stay
    // unread.
    noKind[0] = 7;
    const struct {
        std::string text;
        bool whole;
        const char* what;
    } cases[] = {
        {whole, true, "whole"},
        {TTokenList().SaveToString(), true, "empty"},
        {Bytes().text("~~~TOKEN").i32(7).i32(80).i32(32).i32(1).text(Written(date)).str(), true, "older magic"},
        {whole.substr(0, whole.size() - 3), false, "cut"},
        {whole.substr(0, countAt + 4), false, "cut after the count"},
        {moreCounted, false, "count larger than the tokens"},
        {Bytes().text("~~~TOKE2").text32("T").i32(5).i32(80).i32(16).i32(3).u8(7).str(), false,
         "three counted, one byte of no kind"},
        {Bytes().text("~~~TOKE2").text32("T").i32(5).i32(80).i32(16).i32(1).text(noKind).str(), false,
         "a token of no kind"},
        {whole + "x", false, "a byte after the last token"},
        {"C:\\MSG\\A.S8H", false, "no token list"},
    };
    // TokenListReadsWhole gives false both for an exception and for bytes left over, which covers
    // every case expected false here.
    for (const auto& c : cases) EXPECT_EQ(TokenListReadsWhole(c.text), c.whole) << c.what;
}

TEST(TokenRecords, AnimationAdvancesOncePerIntervalAndWraps) {
    TGraphicsToken token;
    EXPECT_EQ(token.StepFrame(1000), nullptr);
    for (int i = 0; i < 3; ++i) {
        TTokenPicture p = Picture();
        // Pixel 0 of each frame holds its index, so the result shows which frame was returned.
        p.Pixels[0] = static_cast<uint32_t>(i);
        token.AddFrame(p);
    }
    token.FrameInterval = 200;
    std::vector<uint32_t> shown;
    // Calls every 100 ticks from 1000: the first call starts the clock; the frame moves only once
    // more than 200 ticks have passed (at 1300, 1600 and 1900), and the new frame is returned from
    // the next call, so 1900 wraps from frame 2 back to 0 for 2000.
    for (uint32_t t = 1000; t <= 2000; t += 100) shown.push_back(token.StepFrame(t)->Pixels[0]);
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0}));
}

TEST(Sequence, EveryEntryKindRoundTripsByteForByte) {
    TTokenList tokens;
    tokens.Add(std::make_unique<TTextToken>());
    TSequence s;
    s.Name = "Mixed";
    s.Add("C:\\MSG\\A.S8H");
    s.Add(tokens.SaveToString());
    const std::string text = s.SaveToString();
    // A sequence saves its magic, its name, the item count, then each item as a length-prefixed
    // text; a saved token list is held as an item just like a file name.
    EXPECT_EQ(text, Bytes()
                        .text("~~~SEQ~~")
                        .text32("Mixed")
                        .i32(2)
                        .text32("C:\\MSG\\A.S8H")
                        .text32(tokens.SaveToString())
                        .str());
    TSequence back;
    back.LoadFromString(text);
    EXPECT_EQ(back.SaveToString(), text);
    // After item 0 is replaced and item 1 deleted, one item remains, so deleting index 1 again
    // throws.
    back.SetItem(0, "C:\\MSG\\B.S8H");
    back.Delete(1);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetItem(0), "C:\\MSG\\B.S8H");
    EXPECT_THROW(back.Delete(1), ESequenceError);
}
