// The readers of message files, their parts and sign image files, fed
// damaged copies of valid images: each must return or raise one of its own
// errors, and never read outside a buffer, hang or ask for a size that only
// the damage made up.
#include "model/tests/damaged_input.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "base/crc.h"
#include "base/report.h"
#include "base/stream.h"
#include "model/animation.h"
#include "model/back_logo_list.h"
#include "model/background_frame.h"
#include "model/coded_text.h"
#include "model/file_container.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/logo_manager.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/text_grid.h"
#include "logo_test_support.h"
#include "sign_geometry.h"
#include "temp_folder.h"

using namespace damaged_input;

namespace {

// Runs a stream reader over a memory stream of the bytes.
template <typename F>
Reader OnStream(F read) {
    return [read](const Bytes& b) {
        TMemoryStream s(b);
        read(s);
    };
}

template <typename T>
Bytes Saved(const T& object) {
    TMemoryStream s;
    object.SaveToStream(s);
    return s.Bytes();
}

Bytes ImageFile(uint16_t code, int pictures) {
    std::vector<TImagePicture> list;
    for (int i = 0; i < pictures; ++i) {
        TImagePicture p;
        p.name = "P" + std::to_string(i);
        p.width = static_cast<uint16_t>(3 + 5 * i);
        p.height = static_cast<uint16_t>(2 + i);
        const uint32_t top = code == kImagePlanes2 || code == kImagePlanes2Scrambled ? 4 : code == kImageTrueColour ? 0xFFFFFF : 16;
        for (size_t k = 0; k < static_cast<size_t>(p.width) * p.height; ++k) p.values.push_back(static_cast<uint32_t>(k * 7919) % top);
        list.push_back(p);
    }
    TMemoryStream s;
    WriteImageFile(s, code, list);
    return s.Bytes();
}

CAN Step(const std::string& path) {
    CAN s;
    s.folder = "C:\\PICS";
    s.baseName = "ARROW";
    s.firstPicture = 1;
    s.lastPicture = 2;
    s.endX = 20;
    s.hStep = 3;
    s.path = path;
    return s;
}

std::unique_ptr<GTextItem> TextItem(const std::string& text) {
    auto item = std::make_unique<GTextItem>();
    item->text = text;
    item->font.Name = "DejaVu Sans";
    item->font.Size = 8;
    item->UpdateBitmap();
    return item;
}

// A coded text with characters, attribute codes and a logo code per line.
EMessage SampleMessage() {
    EMessage m;
    m.SetTexts({'A', kCodeFont, 2, 'B', kCodeColor, 1, kCodeLogo, 0, 0, 7, kCodeSpace, 4, kCodeEndOfLine,
                kCodeCharColors, 1, 2, 3, 4, 5, 6, 7, 8, 'C', kCodeExtFont, 1, kCodeEndOfLine, kCodeEndOfText},
               {'F', 'X', kCodeEndOfLine, kCodeEndOfLine, kCodeEndOfText});
    return m;
}

class DamagedModelInput : public LogoFixture {
protected:
    void SetUp() override {
        LogoFixture::SetUp();
        ProgramData().SignWidth = 32;
        ProgramData().SignLines = 2;
        ProgramData().RowHeight = 8;
        ProgramData().SignColorMode = 4;
        MessageDocument().Clear();
    }
    void TearDown() override {
        MessageDocument().Clear();
        LogoFixture::TearDown();
    }
    // A file on disk that the file source hands out as well (back logos look
    // for the file on disk and read it through the source).
    std::string DiskFile(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.Write(name, bytes);
        source.files[path] = bytes;
        return path;
    }
    TTempFolder dir;
};

}  // namespace

// Frame records of every kind, the coded text inside them, and the graphic
// items and background blocks they carry. Stream errors only, but for the
// graphic items: a picture item without a file name is refused with
// Exception "NULL filename in GLogoItem::PrepareBitmap()".
TEST_F(DamagedModelInput, FrameRecordsAndTheirParts) {
    EFrame text(32, 2);
    text.message = SampleMessage();
    text.SetSplit(0, true);
    EFrame graphic(32, 2);
    ASSERT_TRUE(graphic.MakeGraphicFrame());
    graphic.items->Add(TextItem("HI\rTWO"));
    auto logo = std::make_unique<GLogoItem>();
    logo->fileName = "A.CX4";
    logo->pictureIndex = 1;
    graphic.items->Add(std::move(logo));
    EFrame back(32, 2);
    back.MakeBackgroundFrame(true);
    back.background->Text = "Sale\rNow";
    back.background->LineColors = {0xFF, 0xFF00};
    back.background->RenderPixels();
    TBackLogoList backLogos;

    struct Case {
        const char* label;
        Bytes valid;
        Reader read;
        Acceptable acceptable;
    } cases[] = {
        {"text frame", Saved(text), OnStream([&](TStream& s) { EFrame f(32, 2); f.LoadFromStream(s, &backLogos); }),
         StreamError},
        {"graphic frame", Saved(graphic),
         OnStream([&](TStream& s) { EFrame f(32, 2); f.LoadFromStream(s, &backLogos); }), ProjectError},
        {"background frame", Saved(back),
         OnStream([&](TStream& s) { EFrame f(32, 2); f.LoadFromStream(s, &backLogos); }), StreamError},
        {"coded text", Saved(text.message), OnStream([](TStream& s) { EMessage m; m.LoadFromStream(s); }),
         StreamError},
        {"item list", Saved(*graphic.items),
         OnStream([](TStream& s) { EGraphicFrameItemList l; l.LoadFromStream(s); }), ProjectError},
        {"background block", [&] { TMemoryStream s; back.background->SaveToStream(s); return s.Bytes(); }(),
         OnStream([](TStream& s) { BFrameData d; d.LoadFromStream(s); }), StreamError},
    };
    for (const Case& c : cases) RunDamaged(c.label, c.valid, c.read, c.acceptable, 7, 300);
}

// Any bytes at all as the two coded texts: expanding them into the grid
// drops what does not fit and never raises.
TEST_F(DamagedModelInput, CodedTextExpandsWhateverItHolds) {
    const EMessage sample = SampleMessage();
    const Bytes code = sample.SignCode();
    const Bytes functions = sample.FunctionText();
    EWorkBuffer grid;
    // Either text damaged, the other one kept.
    for (int which = 0; which < 2; ++which) {
        RunDamaged(which == 0 ? "sign code" : "function text", which == 0 ? code : functions, [&](const Bytes& b) {
            EMessage m;
            m.SetTexts(which == 0 ? b : code, which == 0 ? functions : b);
            m.ToWorkBuffer(grid);
            for (int l = 0; l < EWorkBuffer::kMaxLines; ++l) m.GetLineFunction(l);
        }, NoException, 11 + which, 400);
    }
    // Random texts with the codes the expander knows most of.
    std::mt19937 rng(13);
    for (int i = 0; i < 300; ++i) {
        Bytes b(rng() % 200);
        for (uint8_t& x : b) x = rng() % 4 ? static_cast<uint8_t>(rng() % 20) : static_cast<uint8_t>(rng());
        EMessage m;
        m.SetTexts(b, b);
        EXPECT_NO_THROW(m.ToWorkBuffer(grid)) << "random text " << i;
    }
}

// Line streams of the text grid: read whole or pasted at the caret.
TEST_F(DamagedModelInput, TextGridLineStreams) {
    EWorkBuffer grid;
    EMessage sample = SampleMessage();
    sample.ToWorkBuffer(grid);
    TMemoryStream lines;
    grid.WriteLines(lines);
    RunDamaged("read lines", lines.Bytes(), OnStream([](TStream& s) { EWorkBuffer g; g.ReadLines(s); }),
               NoException, 21, 300);
    RunDamaged("paste", lines.Bytes(), OnStream([&](TStream& s) {
        EWorkBuffer g;
        sample.ToWorkBuffer(g);
        g.currentLine = 1;
        g.cursor[1] = 2;
        static_cast<void>(g.PasteFromStream(s));
    }), NoException, 22, 300);
}

// Sign image files of every kind through both readers.
TEST_F(DamagedModelInput, SignImageFiles) {
    for (uint16_t code : {kImagePlanes2, kImagePlanes2Scrambled, kImagePlanes4, kImagePlanes4Scrambled,
                          kImageIndexed, kImageTrueColour}) {
        RunDamaged("image file " + std::to_string(code), ImageFile(code, 3), [&](const Bytes& b) {
            source.files["D.CX"] = b;
            ELogoFile file("D.CX");
            for (int n = 0; n < 4; ++n) file.GetPictureBitmap(file.UsePictureByNumber(n));
            file.GetPictureBitmap(file.UsePictureByName("P1"));
            ELogoFile32 file32("D.CX");
            for (int n = 0; n <= file32.entryCount; ++n) file32.GetPicture(n);
            TPictureHeader header;
            for (int64_t pos = 0; pos < static_cast<int64_t>(b.size()); pos += 37)
                static_cast<void>(ReadPictureHeader(b, pos, 2, header));
        }, NoException, code, 300);
    }
}

// The logo table, animation records and lists, the back-logo list (with
// its pictures unpacked) and the file container.
TEST_F(DamagedModelInput, MessageTables) {
    source.files["A.CX4"] = ImageFile(kImagePlanes2Scrambled, 3);
    ELogoManager logos;
    logos.UsePictureByName("A.CX4", "P0");
    logos.UsePictureByName("A.CX4", "P2");
    logos.UsePictureByName("MISSING.CX4", "Q");

    ANIMA anima;
    anima.AddStep(Step("C:\\PICS\\ARROW.CX4"));
    anima.AddStep(Step("C:\\PICS\\OTHER.CX4"));
    EAnimList animations;
    animations.Add(std::make_unique<ANIMA>(anima));
    animations.Add(std::make_unique<ANIMA>(anima));

    TBackLogoList backLogos;
    backLogos.AddFile(DiskFile("BACK.CX4", ImageFile(kImagePlanes2Scrambled, 2)));
    backLogos.AddFile(DiskFile("BACK.CXT", ImageFile(kImageTrueColour, 2)));
    backLogos.AddFile(DiskFile("BACK.CRGB", ImageFile(kImageIndexed, 3)));
    ASSERT_EQ(backLogos.FrameCount(0), 2);
    ASSERT_EQ(backLogos.FrameCount(2), 3);

    TFileContainer container;
    TMemoryStream item(Bytes{1, 2, 3, 4, 5});
    container.AddStream("C:\\ONE.CX4", item);
    TMemoryStream item2(Bytes(70, 9));
    container.AddStream("C:\\TWO.CX4", item2);

    struct Case {
        const char* label;
        Bytes valid;
        Reader read;
    } cases[] = {
        {"logo table", Saved(logos), OnStream([](TStream& s) { ELogoManager m; m.LoadFromStream(s); })},
        {"animation", Saved(anima), OnStream([](TStream& s) { ANIMA a; a.LoadFromStream(s); })},
        {"old animation", [&] { TMemoryStream s; anima.SaveToStream(s); return s.Bytes(); }(),
         OnStream([](TStream& s) { ANIMA a; a.LoadFromStream(s, false); })},
        {"animation list", Saved(animations), OnStream([](TStream& s) { EAnimList l; l.LoadFromStream(s); })},
        {"back-logo list", Saved(backLogos), OnStream([](TStream& s) {
             TBackLogoList l;
             l.LoadFromStream(s);
             JBitmap target;
             target.SetSize(32, 16);
             TBitmap bitmap;
             for (int e = 0; e < l.Count(); ++e)
                 for (int n = 0; n < 3; ++n) {
                     l.DrawPicture(target, e, n, n * 2);
                     l.DrawPictureToBitmap(bitmap, e, n);
                 }
         })},
        {"file container", Saved(container), OnStream([](TStream& s) { TFileContainer c; c.LoadFromStream(s); })},
        {"file container merge", Saved(container), OnStream([](TStream& s) {
             TFileContainer c;
             TMemoryStream one(Bytes{1});
             c.AddStream("C:\\ONE.CX4", one);
             c.MergeFromStream(s);
         })},
    };
    for (const Case& c : cases) RunDamaged(c.label, c.valid, c.read, StreamError, 31, 300);
}

// "zani" files and their unpacked "FILE" form: false with the operator's
// text, never an exception.
TEST_F(DamagedModelInput, AnimationFiles) {
    const std::string picture = dir.Write("ARROW.CX4", ImageFile(kImagePlanes2Scrambled, 2));
    ANIMA anima;
    anima.AddStep(Step(picture));
    const std::string zan = dir.File("a.zan");
    WriteAnimationFile(zan, anima);
    const Bytes packed = TTempFolder::Read(zan);
    Bytes raw(packed[4] | packed[5] << 8 | packed[6] << 16 | static_cast<uint32_t>(packed[7]) << 24);
    uLongf rawLength = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawLength, packed.data() + 12, packed.size() - 12), Z_OK);

    auto read = [&](const Bytes& b) {
        ANIMA a;
        TFileContainer c;
        std::string error;
        static_cast<void>(ReadAnimationFile(dir.Write("case.zan", b), a, c, error));
    };
    RunDamaged("zani", packed, read, NoException, 41, 200);
    RunDamaged("FILE", raw, read, NoException, 42, 300);
    // Damaged contents packed again with a right CRC reach the inner readers.
    RunDamaged("zani repacked", raw, [&](const Bytes& inner) {
        uLongf size = compressBound(inner.size());
        Bytes out(12 + size);
        compress(out.data() + 12, &size, inner.data(), inner.size());
        out.resize(12 + size);
        std::memcpy(out.data(), "zani", 4);
        const uint32_t length = static_cast<uint32_t>(inner.size());
        const uint32_t crc = Crc32(out.data() + 12, out.size() - 12);
        for (int k = 0; k < 4; ++k) {
            out[4 + k] = static_cast<uint8_t>(length >> (8 * k));
            out[8 + k] = static_cast<uint8_t>(crc >> (8 * k));
        }
        read(out);
    }, NoException, 43, 200);
}

// Whole message files, plain and "zzzz", through load, merge and the header
// check. Failures are reported to the operator, never raised (the merge
// alone raises "Too many Logo Files!!").
TEST_F(DamagedModelInput, MessageFiles) {
    source.files["A.CX4"] = ImageFile(kImagePlanes2Scrambled, 3);
    EMessageDocument& doc = MessageDocument();
    auto text = std::make_unique<EFrame>(32, 2);
    text->message = SampleMessage();
    doc.frames.push_back(std::move(text));
    auto graphic = std::make_unique<EFrame>(32, 2);
    ASSERT_TRUE(graphic->MakeGraphicFrame());
    graphic->items->Add(TextItem("G"));
    doc.frames.push_back(std::move(graphic));
    auto back = std::make_unique<EFrame>(32, 2);
    back->MakeBackgroundFrame(true);
    back->background->Text = "B";
    back->background->RenderPixels();
    back->backLogo = 0;
    back->lastPicture = 1;
    doc.frames.push_back(std::move(back));
    doc.logos.UsePictureByName("A.CX4", "P0");
    ANIMA anima;
    anima.AddStep(Step("C:\\PICS\\ARROW.CX4"));
    doc.animations.Add(std::make_unique<ANIMA>(anima));
    doc.backLogos.AddFile(DiskFile("BACK.CX4", ImageFile(kImagePlanes2Scrambled, 2)));
    doc.subFiles.FindOrAdd("SUB1");
    TMemoryStream item(Bytes{1, 2, 3});
    doc.container.AddStream("C:\\X.CX4", item);
    TLinkSettings link;
    link.internetIP = "10.0.0.1";
    const Bytes raw = BuildMessageImage(link);

    auto readAll = [&](const std::string& path) {
        TLinkSettings got;
        uint8_t mode;
        int32_t width, lines;
        static_cast<void>(ReadMessageHeader(path, mode, width, lines));
        static_cast<void>(LoadMessageFile(path, got));
        try {
            static_cast<void>(MergeMessageFile(path, 0));
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Too many Logo Files!!");
        }
        MessageDocument().Clear();
        ProgramData().SignWidth = 32;
        ProgramData().SignLines = 2;
        ProgramData().RowHeight = 8;
    };
    auto pack = [](const Bytes& inner) {
        uLongf size = compressBound(inner.size());
        Bytes out(8 + size);
        compress(out.data() + 8, &size, inner.data(), inner.size());
        out.resize(8 + size);
        std::memcpy(out.data(), "zzzz", 4);
        for (int k = 0; k < 4; ++k) out[4 + k] = static_cast<uint8_t>(inner.size() >> (8 * k));
        return out;
    };
    {
        // The sample reads back whole, so the damaged copies reach every part.
        TLinkSettings got;
        ASSERT_TRUE(LoadMessageFile(dir.Write("valid.S8B", raw), got));
        EXPECT_EQ(MessageDocument().frames.size(), 3u);
        EXPECT_EQ(ProgramData().MessageFileErrors, "");
        MessageDocument().Clear();
    }
    RunDamaged("plain message", raw, [&](const Bytes& b) { readAll(dir.Write("m.S8B", b)); }, NoException, 51, 400);
    RunDamaged("zzzz message", pack(raw), [&](const Bytes& b) { readAll(dir.Write("m.QEL", b)); }, NoException, 52,
               150);
    RunDamaged("zzzz message repacked", raw, [&](const Bytes& b) { readAll(dir.Write("m.QEL", pack(b))); },
               NoException, 53, 150);
}
