#include "model/message_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/crc.h"
#include "damaged_input.h"
#include "model/image_format.h"
#include "model/palettes.h"
#include "temp_folder.h"

namespace {

// The image with the CRC-32 after its magic made right for its bytes.
std::vector<uint8_t> WithRightCrc(std::vector<uint8_t> bytes) {
    const uint32_t crc = Crc32(bytes.data() + 6, bytes.size() - 6);
    for (int i = 0; i < 4; ++i) bytes[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
}

// A message image of the short-name kind (1992: animation steps of 110
// bytes) with an embedded animation of one step, an animation kept in its
// own file, a picture logo and a video among the back logos, and a file
// container holding the external-font list.
// With a picture given, the container holds it too, as "C:\\PICS\\LOGO.CX4".
std::vector<uint8_t> ShortNameImage(uint16_t magic = kMessageMagicShortNames,
                                    const std::vector<uint8_t>* picture = nullptr) {
    TMemoryStream s;
    s.WriteU16(magic);
    // 405: the CRC (made right at the end) and an embedded animation
    // without steps, whose records are of the long-name size.
    const bool crc = magic == kMessageMagic;
    if (crc) s.WriteU32(0);
    s.WriteU16(4 | (1 << 8));   // colour mode 4, one sub-file record
    s.WriteU16(128);
    s.WriteU16(16 | (2 << 8));  // lines x rows 16, two animations
    s.WriteU16(1);
    s.WriteU16(0xFFFF);  // an empty sub-file slot
    for (int slot = 0; slot < 255; ++slot) {
        if (slot == 0) {
            s.WriteI16(0);
            s.WriteU32(0xF5F5F5F5u);
            s.WriteI16(crc ? 0 : 1);  // one step
            s.WriteBytes(std::string(16 + 4, '\0'));
            if (!crc) s.WriteBytes(std::string(110, '\0'));
        } else if (slot == 1) {
            s.WriteI16(1);
            s.WriteU32(0xF6F6F6F6u);
            s.WriteString32("C:\\anims\\Wave.ANI");
        } else {
            s.WriteI16(-1);
        }
    }
    s.WriteU16(2);
    s.WriteString16("LOGO.CX4");
    s.WriteU8(4);
    s.WriteU16(1);
    s.WriteU16(8);
    s.WriteU16(8);
    s.WriteU32(3);
    s.WriteBytes(std::string("pix"));
    s.WriteString16("D:\\video\\Intro.AVI");
    s.WriteU8(240);
    s.WriteU16(0);
    s.WriteBytes(std::string("RESR"));
    int32_t at = static_cast<int32_t>(s.Size());
    TMemoryStream fonts;
    fonts.WriteI32(2);
    fonts.WriteString16("BIG.PTN");
    fonts.WriteString16("SMALL.PTN");
    s.WriteI32(picture ? 2 : 1);
    s.WriteString32("C:\\EXTFONT.CFG");
    s.WriteI32(static_cast<int32_t>(fonts.Size()));
    s.WriteBytes(fonts.Bytes());
    if (picture) {
        s.WriteString32("C:\\PICS\\LOGO.CX4");
        s.WriteI32(static_cast<int32_t>(picture->size()));
        s.WriteBytes(*picture);
    }
    s.WriteI32(at);
    s.WriteBytes(std::string("FILE"));
    return crc ? WithRightCrc(s.Bytes()) : s.Bytes();
}

}  // namespace

TEST(MessageReader, ReadsWhatAMessageReferTo) {
    TMemoryStream image(ShortNameImage());
    TMessageContents c = ReadMessageContents(image);
    EXPECT_FALSE(c.containerDamaged);
    EXPECT_FALSE(c.tablesDamaged);
    EXPECT_EQ(c.header.magic, kMessageMagicShortNames);
    EXPECT_FALSE(c.header.LongLogoNames());
    EXPECT_EQ(c.header.width, 128);
    EXPECT_EQ(c.header.linesRows, 16);
    EXPECT_EQ(c.externalFonts, (std::vector<std::string>{"BIG.PTN", "SMALL.PTN"}));
    ASSERT_EQ(c.files.Count(), 1);
    // The step records of this kind are 110 bytes: the animation file after
    // the embedded animation is found.
    EXPECT_EQ(c.animationFiles, std::vector<std::string>{"C:\\anims\\Wave.ANI"});
    ASSERT_EQ(c.backLogos.size(), 2u);
    EXPECT_EQ(c.backLogos[1].name, "D:\\video\\Intro.AVI");
    EXPECT_EQ(c.backLogos[1].kind, cmVideo);

    // Cut inside the back logos: the container is gone, what came before stays.
    std::vector<uint8_t> cut = ShortNameImage();
    cut.resize(cut.size() - 80);
    TMemoryStream cutImage(cut);
    TMessageContents d = ReadMessageContents(cutImage);
    EXPECT_TRUE(d.tablesDamaged);
    EXPECT_TRUE(d.externalFonts.empty());
    EXPECT_EQ(d.animationFiles.size(), 1u);
    ASSERT_EQ(d.backLogos.size(), 1u);
    EXPECT_EQ(d.backLogos[0].name, "LOGO.CX4");

    TMemoryStream other(std::vector<uint8_t>{'n', 'o', 'n', 's', 'e'});
    TMessageContents e = ReadMessageContents(other);
    EXPECT_FALSE(e.header.IsMessage());
    EXPECT_FALSE(e.tablesDamaged);
}

// Whether an image was read whole, and why not: the CRC-32 of a 405 image
// is checked as the sign checks it, so a cut or changed image is caught
// even where its tables still read.
TEST(MessageReader, SaysWhetherItReadTheImageWhole) {
    const std::vector<uint8_t> good = ShortNameImage(kMessageMagic);
    const size_t at = good.size() - 8;
    const uint32_t offset = good[at] | good[at + 1] << 8 | good[at + 2] << 16 | static_cast<uint32_t>(good[at + 3]) << 24;
    std::vector<uint8_t> changed = good;
    changed[good.size() / 2] ^= 0x10;
    std::vector<uint8_t> counted = good;
    counted[offset] = 0xE8;  // the container's item count: 1000
    counted[offset + 1] = 0x03;
    counted = WithRightCrc(counted);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;  // a part of the reason; "" when whole
    };
    const std::vector<Case> cases{
        {"whole", good, ""},
        {"whole of the short-name kind", ShortNameImage(), ""},
        {"empty", {}, "not a message"},
        {"one byte", {good[0]}, "not a message"},
        {"half", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), "CRC32"},
        {"a byte changed", changed, "CRC32"},
        {"a count larger than the data", counted, "container"},
        {"another kind", {0x34, 0x12, 2, 0, 8, 0, 8, 0}, "not a message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.bytes);
        const TMessageContents contents = ReadMessageContents(stream);
        EXPECT_EQ(contents.Whole(), std::string(c.why).empty());
        EXPECT_NE(contents.Damage().find(c.why), std::string::npos) << contents.Damage();
    }
}

TEST(MessageReader, OpensRawAndPackedFilesByTheirNames) {
    TTempFolder folder;
    const std::vector<uint8_t> image = ShortNameImage();
    std::vector<uint8_t> packed(compressBound(image.size()) + 8);
    uLongf size = packed.size() - 8;
    ASSERT_EQ(compress(packed.data() + 8, &size, image.data(), image.size()), Z_OK);
    packed.resize(size + 8);
    const uint8_t head[8] = {'z', 'z', 'z', 'z', static_cast<uint8_t>(image.size()),
                             static_cast<uint8_t>(image.size() >> 8), 0, 0};
    std::copy(head, head + 8, packed.begin());
    const std::string raw = folder.Write("a.S8B", image);
    const std::string zipped = folder.Write("a.Z99", packed);

    for (const std::string& path : {raw, zipped}) {
        std::unique_ptr<TStream> s = OpenMessageImage(path);
        ASSERT_TRUE(s) << path;
        EXPECT_EQ(s->Position(), 0);
        EXPECT_EQ(s->ReadBytes(s->Size()), std::string(image.begin(), image.end())) << path;
    }
    // A raw image under a packed name, and a name the rules do not take.
    const std::string wrong = folder.Write("b.Z99", image);
    EXPECT_FALSE(OpenMessageImage(wrong));
    TMessageImageNames onlyZ99;
    onlyZ99.rawMarks = {".S8"};
    onlyZ99.packedExtension = ".z99";
    EXPECT_TRUE(OpenMessageImage(zipped, onlyZ99));
    EXPECT_FALSE(OpenMessageImage(folder.Write("c.S99", image), onlyZ99));
    bool openFailed = false;
    EXPECT_FALSE(OpenMessageImage(folder.File("missing.S8B"), TMessageImageNames{}, &openFailed));
    EXPECT_TRUE(openFailed);
}

// The packed form is refused when its stream fails its check (a damaged
// check, a damaged byte of a stored block or of a coded one), ends early or
// holds more than the stated length; bytes after the stream are left alone.
TEST(MessageReader, PackedImagesAreChecked) {
    TTempFolder folder;
    // An image of a stored part (bytes that do not pack) and a coded part,
    // long enough to be inflated in several pieces.
    std::vector<uint8_t> image(600000);
    uint32_t x = 5;
    for (size_t i = 0; i < image.size(); ++i) {
        x = x * 1103515245u + 12345u;
        image[i] = i < 300000 ? static_cast<uint8_t>(x >> 16) : static_cast<uint8_t>(i % 7);
    }
    std::vector<uint8_t> stream(compressBound(image.size()));
    uLongf size = stream.size();
    ASSERT_EQ(compress(stream.data(), &size, image.data(), image.size()), Z_OK);
    stream.resize(size);
    auto packedFile = [&](const std::vector<uint8_t>& zlib, uint32_t length) {
        std::vector<uint8_t> file = {'z', 'z', 'z', 'z', static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                     static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
        file.insert(file.end(), zlib.begin(), zlib.end());
        return folder.Write("m.Z99", file);
    };
    const uint32_t length = static_cast<uint32_t>(image.size());
    std::unique_ptr<TStream> whole = OpenMessageImage(packedFile(stream, length));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->ReadBytes(whole->Size()), std::string(image.begin(), image.end()));
    std::vector<uint8_t> trailing = stream;
    trailing.insert(trailing.end(), {1, 2, 3});
    EXPECT_TRUE(OpenMessageImage(packedFile(trailing, length)));

    struct Damage {
        const char* what;
        size_t at;  // from the end of the stream when fromEnd
        bool fromEnd;
    };
    for (const Damage d : {Damage{"check", 1, true}, Damage{"check", 4, true}, Damage{"stored byte", 1000, false},
                           Damage{"coded byte", 20, true}}) {
        std::vector<uint8_t> damaged = stream;
        damaged[d.fromEnd ? damaged.size() - d.at : d.at] ^= 0x10;
        EXPECT_FALSE(OpenMessageImage(packedFile(damaged, length))) << d.what << " " << d.at;
    }
    EXPECT_FALSE(OpenMessageImage(
        packedFile(std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2)), length)));
    EXPECT_FALSE(OpenMessageImage(packedFile(stream, length - 1)));
    EXPECT_TRUE(OpenMessageImage(packedFile(stream, length + 1)));
}

TEST(MessageReader, DamagedImagesAreReportedNotThrown) {
    damaged_input::RunDamaged("message contents", ShortNameImage(), [](const damaged_input::Bytes& b) {
        TMemoryStream image(b);
        TMessageContents c = ReadMessageContents(image);
        for (const std::string& name : c.animationFiles) EXPECT_LE(name.size(), b.size());
    }, damaged_input::NoException, 405, 400);
}

// A picture file of kind 92 built by hand: its 128-byte header, then one
// picture "LOGO0001" whose header gives the width, the height and the
// plane size, followed by the plane data that plane size says.
static std::vector<uint8_t> HandPicture(uint16_t width, uint16_t height, uint16_t planeSize, size_t dataBytes) {
    std::vector<uint8_t> b(kImageFileHeaderSize, 0);
    b[0] = kImagePlanes2 & 0xFF;
    b[1] = kImagePlanes2 >> 8;
    const char name[8] = {'L', 'O', 'G', 'O', '0', '0', '0', '1'};
    b.insert(b.end(), name, name + 8);
    for (uint16_t v : {width, height, planeSize}) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    b.resize(b.size() + dataBytes, 0x55);
    return b;
}

// A picture inside a message (a logo, an animation step's or a picture
// item's picture) whose own length fields are wrong, in a message whose
// CRC is right for its bytes: the message is not whole, and the damage
// names the picture.
TEST(MessageReader, AnEmbeddedPictureIsCheckedWhole) {
    TImageKind kind;
    ASSERT_TRUE(ImageKindFromCode(kImagePlanes2, kind));
    const size_t data = static_cast<size_t>(8 * kind.dataFactor);
    struct Case {
        const char* name;
        std::vector<uint8_t> picture;
        const char* why;  // a part of the reason; "" when whole
    };
    std::vector<Case> cases{
        {"whole", HandPicture(8, 8, 8, data), ""},
        // The message's copy of a file of many pictures keeps the name and
        // size of a picture it does not use, and no pixels.
        {"a picture left out", HandPicture(8, 8, 0, 0), ""},
        {"a picture larger than its data", HandPicture(64, 8, 8, data), "larger than its data"},
        {"a plane size larger than the data", HandPicture(8, 8, 200, data), "cut short"},
        {"cut in its header", HandPicture(8, 8, 8, data), "ends in its header"},
    };
    cases.back().picture.resize(40);
    for (uint16_t magic : {kMessageMagic, kMessageMagicShortNames}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(magic));
            TMemoryStream stream(ShortNameImage(magic, &c.picture));
            const TMessageContents contents = ReadMessageContents(stream);
            EXPECT_FALSE(contents.containerDamaged);
            EXPECT_FALSE(contents.crcDamaged);
            EXPECT_EQ(contents.files.Count(), 2);
            EXPECT_EQ(contents.Whole(), std::string(c.why).empty()) << contents.Damage();
            EXPECT_NE(contents.Damage().find(c.why), std::string::npos) << contents.Damage();
            if (*c.why) {
                EXPECT_NE(contents.Damage().find("C:\\PICS\\LOGO.CX4"), std::string::npos) << contents.Damage();
            }
        }
    }
}
