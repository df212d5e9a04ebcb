#include "model/message_file.h"
#include "base/report.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "base/crc.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/stream.h"
#include "base/text.h"
#include "model/file_source.h"
#include "model/graphic_items.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/ptn_font.h"
#include "model/program_data.h"
#include "back_logo_fill.h"
#include "logo_test_support.h"
#include "sign_geometry.h"
#include "temp_folder.h"

namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Holds the document and the program data of one test and puts them back.
class MessageFileTest : public ::testing::Test {
protected:
    MessageFileTest() : geometry_(96, 2, 4) {}
    void SetUp() override {
        MessageDocument().Clear();
        ProgramData().MessageFileErrors.clear();
        ProgramData().MessageRepeat = 3;
        ProgramData().SignIdList = "1,3-5";
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
            shown_.push_back(caption + ": " + text);
            icons_.push_back(icon);
        });
        link_.internetIP = "10.0.0.7";
        link_.internetPort = 4001;
        link_.baudRate = 19200;
        link_.comPort = 12;
        link_.telephone = "5551234";
        link_.useInternet = true;
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        MessageDocument().Clear();
    }

    // A text frame whose top line holds the characters.
    void AddTextFrame(const std::string& text) {
        auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
        std::vector<uint8_t> code(text.begin(), text.end());
        code.push_back(10);
        code.push_back(10);
        code.push_back(13);
        frame->message.SetTexts(code, {13});
        MessageDocument().frames.push_back(std::move(frame));
    }

    TSignGeometry geometry_;
    TTempFolder temp_;
    TLinkSettings link_;
    std::vector<std::string> shown_;
    std::vector<TReportIcon> icons_;
};

TEST_F(MessageFileTest, PlainFileHasMagicCrcOffsetsAndTrailer) {
    AddTextFrame("AB");
    AddTextFrame("C");
    const std::string path = temp_.File("msg.S8B");
    SaveMessageFile(path, link_);
    std::vector<uint8_t> b = TTempFolder::Read(path);
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(b[0], 0x95);
    EXPECT_EQ(b[1], 0x01);
    EXPECT_EQ(U32At(b, 2), Crc32(b.data() + 6, b.size() - 6));
    // Header: colour mode 4, no sub-files, width 96, 2 x 8 rows, no
    // animations, repeat 3.
    const std::vector<uint8_t> header = {4, 0, 96, 0, 16, 0, 3, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 6, b.begin() + 14), header);
    // Empty back-logo list and logo table, then the frames: each offset is
    // the absolute position after its record.
    size_t at = 14 + 2 + 2;
    for (int frame = 0; frame < 2; ++frame) {
        uint32_t next = U32At(b, at);
        ASSERT_GT(next, at + 4);
        ASSERT_LE(next, b.size());
        EXPECT_EQ(b[at + 4], kFrameText);
        at = next;
    }
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4), "RESR");
    // Trailer: the container at C, C, "FILE". Without a font store the
    // container holds the external-font list all the same: one item
    // "C:\EXTFONT.CFG" of 4 bytes, the count 0.
    EXPECT_EQ(std::string(b.end() - 4, b.end()), "FILE");
    uint32_t c = U32At(b, b.size() - 8);
    const std::string name = "C:\\EXTFONT.CFG";
    ASSERT_EQ(c, b.size() - 8 - (4 + 4 + name.size() + 4 + 4));
    EXPECT_EQ(U32At(b, c), 1u);
    EXPECT_EQ(U32At(b, c + 4), name.size());
    EXPECT_EQ(std::string(b.begin() + c + 8, b.begin() + c + 8 + static_cast<long>(name.size())), name);
    EXPECT_EQ(U32At(b, c + 8 + name.size()), 4u);
    EXPECT_EQ(U32At(b, c + 12 + name.size()), 0u);

    // A second save over it gives the same bytes and leaves no temporary file.
    SaveMessageFile(path, link_);
    EXPECT_EQ(TTempFolder::Read(path), b);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(temp_.Path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// The operator's documents (a message Save writes, a font) are written
// wherever the operator keeps them, through the user-file road; the
// program's own copy of a message (a send's working file) only in its own
// folders.
TEST_F(MessageFileTest, TheOperatorsDocumentsAreWrittenOutsideTheProgramsOwnFolders) {
    AddTextFrame("AB");
    TTempFolder own;
    SetOwnFolders({own.Path()});
    const std::string document = temp_.File("msg.S8B"), font = temp_.File("FONT.PTN");
    EXPECT_NO_THROW(SaveMessageDocument(document, link_));
    EXPECT_NO_THROW(SavePtnFontFile(font, TPtnFont::Blank(5, 7, 2)));
    EXPECT_THROW(SaveMessageFile(temp_.File("copy.S8B"), link_), EWriteError);
    EXPECT_NO_THROW(SaveMessageFile(own.File("msg.S8B"), link_));
    ResetOwnFolders();
    EXPECT_EQ(TTempFolder::Read(document), TTempFolder::Read(own.File("msg.S8B")));
    EXPECT_EQ(TTempFolder::Read(font).size(), WritePtnFont(TPtnFont::Blank(5, 7, 2)).size());
    EXPECT_FALSE(std::ifstream(temp_.File("copy.S8B")).good());
}

TEST_F(MessageFileTest, PackedFileInflatesToTheRawImage) {
    AddTextFrame("HELLO");
    const std::string path = temp_.File("msg.Z8B");
    SaveMessageFile(path, link_);
    std::vector<uint8_t> raw = BuildMessageImage(link_);
    std::vector<uint8_t> b = TTempFolder::Read(path);
    ASSERT_GT(b.size(), 8u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "zzzz");
    EXPECT_EQ(U32At(b, 4), raw.size());
    std::vector<uint8_t> inflated(raw.size());
    uLongf size = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &size, b.data() + 8, static_cast<uLong>(b.size() - 8)), Z_OK);
    EXPECT_EQ(inflated, raw);

    MessageDocument().Clear();
    TLinkSettings read;
    EXPECT_TRUE(LoadMessageFile(path, read));
    EXPECT_EQ(ProgramData().MessageFileErrors, "");
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(MessageDocument().frames[0]->message.SignCode()[0], 'H');
    EXPECT_EQ(read.internetIP, "10.0.0.7");
    EXPECT_EQ(read.internetPort, 4001);
    EXPECT_EQ(read.baudRate, 19200);
    EXPECT_EQ(read.comPort, 12);
    EXPECT_EQ(read.telephone, "5551234");
    EXPECT_TRUE(read.useInternet);
    EXPECT_FALSE(read.useModem);
    EXPECT_EQ(ProgramData().MessageRepeat, 3);
}

TEST_F(MessageFileTest, HeaderByteGivesLinesAndRows) {
    AddTextFrame("A");
    std::vector<uint8_t> raw = BuildMessageImage(link_);
    struct Case {
        uint8_t value;
        int lines, rows;
    };
    const Case cases[] = {{14, 2, 7}, {16, 2, 8}, {21, 3, 7}, {24, 3, 8}, {56, 7, 8}};
    for (const Case& c : cases) {
        raw[10] = c.value;
        const std::string path = temp_.Write("h.S8B", raw);
        uint8_t mode = 0;
        int32_t width = 0, linesRows = 0;
        ASSERT_TRUE(ReadMessageHeader(path, mode, width, linesRows));
        EXPECT_EQ(mode, 4);
        EXPECT_EQ(width, 96);
        EXPECT_EQ(linesRows, c.value);
        TLinkSettings link;
        static_cast<void>(LoadMessageFile(path, link));
        EXPECT_EQ(ProgramData().SignLines, c.lines) << int(c.value);
        EXPECT_EQ(ProgramData().RowHeight, c.rows) << int(c.value);
        EXPECT_EQ(ProgramData().MessageFileErrors, "");
    }
}

// A message of the older kinds, built by hand: no CRC, no frame offsets,
// one logo file in the table with a name field of the given length.
std::vector<uint8_t> OldMessage(uint16_t magic, int nameLength) {
    TMemoryStream s;
    s.WriteU16(magic);
    const uint8_t header[8] = {4, 0, 96, 0, 16, 0, 1, 0};
    s.WriteBuffer(header, 8);
    s.WriteU16(0);  // back logos
    s.WriteU16(1);  // logo table: one slot
    s.WriteI16(0);
    std::string name = "C:\\LOGOS\\OLD.CX4";
    name.resize(static_cast<size_t>(nameLength), '\0');
    s.WriteBytes(name);
    s.WriteU16(1);
    s.WriteU16(1);
    s.WriteI16(0);
    s.WriteBuffer("PIC1\0\0\0\0", 8);
    s.WriteI16(2);
    s.WriteI16(-1);
    // The first frame shows picture 0 of logo slot 0.
    for (const std::vector<uint8_t>& text : {std::vector<uint8_t>{5, 0, 0, 255, 'X', 10, 10, 13},
                                             std::vector<uint8_t>{'Y', 10, 10, 13}}) {
        EFrame frame(96, 2);
        frame.message.SetTexts(text, {13});
        frame.SaveToStream(s);
    }
    WriteLinkBlock(s, 1, "1", TLinkSettings());
    return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

TEST_F(MessageFileTest, OlderMagicsReadWithoutOffsetsAndWithTheirNameLength) {
    for (auto [magic, nameLength] : {std::pair<uint16_t, int>{401, 260}, {1992, 80}}) {
        MessageDocument().Clear();
        std::string file = temp_.Write("old.S8B", OldMessage(magic, nameLength));
        TLinkSettings link;
        EXPECT_TRUE(LoadMessageFile(file, link)) << magic;
        EXPECT_EQ(ProgramData().MessageFileErrors, "") << magic;
        EXPECT_EQ(ProgramData().LongLogoNames, magic != 1992);
        ASSERT_NE(MessageDocument().logos.File(0), nullptr);
        EXPECT_EQ(MessageDocument().logos.File(0)->path, "C:\\LOGOS\\OLD.CX4");
        ASSERT_EQ(MessageDocument().frames.size(), 2u) << magic;
        EXPECT_EQ(MessageDocument().frames[1]->message.SignCode()[0], 'Y');
    }
}

TEST_F(MessageFileTest, BadMagicLeavesTheDocumentAlone) {
    AddTextFrame("KEEP");
    std::vector<uint8_t> raw = BuildMessageImage(link_);
    raw[0] = 0x96;
    std::string file = temp_.Write("bad.S8B", raw);
    TLinkSettings link;
    EXPECT_FALSE(LoadMessageFile(file, link));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], "ERROR: Not a valid QEL file...");
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_TRUE(MessageDocument().frames[0]->enabled);

    uint8_t mode = 0;
    int32_t width = 0, lr = 0;
    EXPECT_FALSE(ReadMessageHeader(file, mode, width, lr));
    EXPECT_EQ(mode, 255);
    EXPECT_FALSE(MergeMessageFile(file, 0));
    EXPECT_EQ(shown_.back(), "ERROR: Not a QEL source file during Merge file!!");
    // The merge tells with the information icon.
    EXPECT_EQ(icons_.back(), TReportIcon::Information);
}

TEST_F(MessageFileTest, MissingAndDamagedFiles) {
    AddTextFrame("KEEP");
    TLinkSettings link;
    const std::string missing = temp_.File("none.S8B");
    EXPECT_FALSE(LoadMessageFile(missing, link));
    EXPECT_EQ(ProgramData().MessageFileErrors, missing + " open error...\n");
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_TRUE(MessageDocument().frames[0]->enabled);

    // Not "zzzz": no stream, nothing changes.
    ProgramData().MessageFileErrors.clear();
    std::string notPacked = temp_.Write("x.Z8B", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_FALSE(LoadMessageFile(notPacked, link));
    EXPECT_EQ(ProgramData().MessageFileErrors, "");
    EXPECT_EQ(MessageDocument().frames.size(), 1u);

    // Every cut of a good file reads without leaving the buffer.
    AddTextFrame("TWO");
    std::vector<uint8_t> raw = BuildMessageImage(link_);
    for (size_t cut = 2; cut < raw.size(); cut += 7) {
        std::string file = temp_.Write("cut.S8B", std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(cut)));
        ProgramData().MessageFileErrors.clear();
        static_cast<void>(LoadMessageFile(file, link));
        for (auto& frame : MessageDocument().frames) EXPECT_TRUE(frame->enabled);
    }
    // A frame offset that points outside the file is a read error.
    std::vector<uint8_t> bad = raw;
    bad[18] = 0xFF;
    bad[19] = 0xFF;
    bad[20] = 0xFF;
    ProgramData().MessageFileErrors.clear();
    std::string file = temp_.Write("off.S8B", bad);
    static_cast<void>(LoadMessageFile(file, link));
    EXPECT_EQ(ProgramData().MessageFileErrors, file + " read error...\n");
}

TEST_F(MessageFileTest, FewerFramesInTheFileLeaveItsOwnNumber) {
    AddTextFrame("ONE");
    std::string file = temp_.File("one.S8B");
    SaveMessageFile(file, link_);
    AddTextFrame("TWO");
    AddTextFrame("THREE");
    EFrame* first = MessageDocument().frames[0].get();
    TLinkSettings link;
    static_cast<void>(LoadMessageFile(file, link));
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    EXPECT_EQ(MessageDocument().frames[0].get(), first);  // reused, not rebuilt
}

TEST_F(MessageFileTest, EveryFrameTypeSavesLoadsAndSavesAlike) {
    ESubFileList& subFiles = MessageDocument().subFiles;
    AddTextFrame("TEXT");
    AddTextFrame("FIX");
    MessageDocument().frames[1]->type = kFrameFixed;
    AddTextFrame("AFTER");
    MessageDocument().frames[2]->fixedOffset = 19;
    MessageDocument().frames[2]->mode = kFrameModeGlobal;

    auto anim = std::make_unique<ANIMA>();
    CAN step;
    step.path = "C:\\ANI\\RUN.CX4";
    step.firstPicture = 1;
    step.lastPicture = 2;
    anim->AddStep(step);
    MessageDocument().animations.Add(std::move(anim));
    auto animation = std::make_unique<EFrame>(96, 2);
    animation->type = kFrameAnimation;
    animation->message.SetTexts({231, 0, 1, 10, 10, 13}, {13});
    MessageDocument().frames.push_back(std::move(animation));

    auto call = std::make_unique<EFrame>(96, 2);
    ASSERT_TRUE(call->MakeCallFrame("SUB1", 2, subFiles));
    MessageDocument().frames.push_back(std::move(call));

    auto graphic = std::make_unique<EFrame>(96, 2);
    ASSERT_TRUE(graphic->MakeGraphicFrame());
    auto item = std::make_unique<GTextItem>();
    item->text = "G";
    item->UpdateBitmap();
    graphic->items->Add(std::move(item));
    MessageDocument().frames.push_back(std::move(graphic));

    auto back = std::make_unique<EFrame>(96, 2);
    back->MakeBackgroundFrame(true);
    back->background->Text = "BACK";
    back->backColor = 0x00FF00;
    MessageDocument().frames.push_back(std::move(back));

    MessageDocument().container.AddStream(kExtFontItemName, *std::make_unique<TMemoryStream>(std::vector<uint8_t>{1, 2}));
    MessageDocument().container.AddStream("C:\\UNUSED.CX4", *std::make_unique<TMemoryStream>(std::vector<uint8_t>{9}));

    std::string first = temp_.File("all.S8B");
    SaveMessageFile(first, link_);
    std::vector<uint8_t> bytes = TTempFolder::Read(first);

    MessageDocument().Clear();
    TLinkSettings link;
    ASSERT_TRUE(LoadMessageFile(first, link));
    EXPECT_EQ(ProgramData().MessageFileErrors, "");
    const auto& frames = MessageDocument().frames;
    ASSERT_EQ(frames.size(), 7u);
    const uint8_t types[] = {kFrameText, kFrameFixed, kFrameText, kFrameAnimation, kFrameCall, kFrameGraphic,
                             kFrameBackground};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(frames[i]->type, types[i]) << i;
    EXPECT_EQ(frames[2]->fixedOffset, 19);
    EXPECT_EQ(MessageDocument().subFiles.Count(), 1);
    EXPECT_EQ(MessageDocument().animations.Count(), 1);
    ASSERT_EQ(frames[5]->items->Count(), 1);
    EXPECT_EQ(frames[6]->background->Text, "BACK");
    // The container kept only the external-font list.
    EXPECT_EQ(MessageDocument().container.Count(), 1);
    EXPECT_EQ(MessageDocument().container.Item(0)->name, kExtFontItemName);

    std::string second = temp_.File("again.S8B");
    SaveMessageFile(second, link);
    EXPECT_EQ(TTempFolder::Read(second), bytes);
}

// Counts the reads of each file it hands out.
class TCountingFileSource : public TMapFileSource {
public:
    std::unique_ptr<TMemoryStream> GetStream(const std::string& path) override {
        ++reads[path];
        return TMapFileSource::GetStream(path);
    }
    std::map<std::string, int> reads;
};

TEST_F(MessageFileTest, PictureItemsReadEachPictureFileOncePerLoad) {
    TCountingFileSource source;
    SetFileSource(&source);
    const std::string one = "C:\\LOGOS\\ONE.CX4", two = "C:\\LOGOS\\TWO.CX4";
    for (const std::string& name : {one, two}) {
        TMemoryStream image;
        WriteImageFile(image, kImagePlanes4,
                       {{"P1", 8, 2, std::vector<uint32_t>(16, 1)}, {"P2", 8, 1, std::vector<uint32_t>(8, 2)}});
        source.files[name] = image.Bytes();
    }
    // Three graphic frames, each with pictures of both files.
    for (int f = 0; f < 3; ++f) {
        auto graphic = std::make_unique<EFrame>(96, 2);
        ASSERT_TRUE(graphic->MakeGraphicFrame());
        graphic->items->Add(std::make_unique<GLogoItem>(one, 0));
        graphic->items->Add(std::make_unique<GLogoItem>(two, 1));
        graphic->items->Add(std::make_unique<GLogoItem>(one, 1));
        MessageDocument().frames.push_back(std::move(graphic));
    }
    const std::string path = temp_.File("pictures.S8B");
    SaveMessageFile(path, link_);
    const std::vector<uint8_t> saved = TTempFolder::Read(path);

    for (int load = 1; load <= 2; ++load) {
        MessageDocument().Clear();
        source.reads.clear();
        TLinkSettings link;
        ASSERT_TRUE(LoadMessageFile(path, link));
        EXPECT_EQ(source.reads, (std::map<std::string, int>{{one, 1}, {two, 1}})) << "load " << load;
        EXPECT_EQ(source.handedOut, 0);  // every file let go after the load
    }
    // The pictures are those of their files: the document saves alike.
    ASSERT_EQ(MessageDocument().frames.size(), 3u);
    const auto* item = dynamic_cast<const GLogoItem*>(MessageDocument().frames[2]->items->Items(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fileName, two);
    EXPECT_EQ(item->picture.Width(), 8);
    EXPECT_EQ(item->picture.Height(), 1);
    const std::string again = temp_.File("again.S8B");
    SaveMessageFile(again, link_);
    EXPECT_EQ(TTempFolder::Read(again), saved);
    // Outside a load each new item reads its file itself.
    source.reads.clear();
    GLogoItem alone(one, 0);
    GLogoItem second(one, 1);
    EXPECT_EQ(source.reads[one], 2);
    SetFileSource(nullptr);
}

// The sign's render of a graphic frame's items.
std::vector<uint8_t> SignRender(const EGraphicFrameItemList& items) {
    TBitmap32 frame(ProgramData().SignWidth, ProgramData().SignHeight());
    DrawGraphicItems(frame, items);
    return ReduceToSignColors(frame);
}

// A picture item's picture travels in the message: reopened after its file
// is gone, the item shows it, and a plain save keeps the sign's look. A
// file that does not carry it (saved before it did) keeps the look its
// render held, never the placeholder cross.
TEST_F(MessageFileTest, PictureItemsKeepTheirLookWhenTheirFileIsGone) {
    SetFileSource(&MessageDocument().container);
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried" : "a file that does not carry it");
        MessageDocument().Clear();
        const std::string picture = temp_.File("HEART.CX4");
        {
            TMemoryStream image;
            WriteImageFile(image, kImagePlanes2, {{"H", 6, 3, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 1, 2, 3, 0, 1}}});
            std::ofstream(picture, std::ios::binary)
                .write(reinterpret_cast<const char*>(image.Bytes().data()),
                       static_cast<std::streamsize>(image.Bytes().size()));
        }
        auto graphic = std::make_unique<EFrame>(96, 2);
        ASSERT_TRUE(graphic->MakeGraphicFrame());
        auto item = std::make_unique<GLogoItem>(picture, 0);
        item->x = 10;
        item->y = 4;
        graphic->items->Add(std::move(item));
        MessageDocument().frames.push_back(std::move(graphic));
        const std::vector<uint8_t> look = SignRender(*MessageDocument().frames[0]->items);
        ASSERT_NE(std::count(look.begin(), look.end(), 0), static_cast<long>(look.size()));

        const std::string path = temp_.File("heart.S8B");
        SaveMessageFile(path, link_);
        std::remove(picture.c_str());
        if (!carried) {
            TFileContainer& container = MessageDocument().container;
            for (int32_t i = container.Count() - 1; i >= 0; --i)
                if (container.Item(i)->name == UpperCase(picture)) container.Remove(i);
            SaveMessageFile(path, link_);
        }
        // Reopened, then saved as it is: twice the same look.
        for (int round = 0; round < 2; ++round) {
            MessageDocument().Clear();
            TLinkSettings link;
            ASSERT_TRUE(LoadMessageFile(path, link));
            ASSERT_EQ(MessageDocument().frames.size(), 1u);
            EXPECT_EQ(SignRender(*MessageDocument().frames[0]->items), look) << "round " << round;
            SaveMessageFile(path, link_);
        }
    }
    SetFileSource(nullptr);
}

TEST_F(MessageFileTest, MergeInsertsFramesAndMapsCallTargets) {
    ESubFileList& subFiles = MessageDocument().subFiles;
    auto call = std::make_unique<EFrame>(96, 2);
    ASSERT_TRUE(call->MakeCallFrame("B", 4, subFiles));
    MessageDocument().frames.push_back(std::move(call));
    AddTextFrame("Z");
    std::string file = temp_.File("merge.S8B");
    SaveMessageFile(file, link_);

    // The open message already calls "A"; the merged "B" gets slot 1.
    MessageDocument().Clear();
    auto own = std::make_unique<EFrame>(96, 2);
    ASSERT_TRUE(own->MakeCallFrame("A", 1, subFiles));
    MessageDocument().frames.push_back(std::move(own));
    AddTextFrame("LAST");
    ASSERT_TRUE(MergeMessageFile(file, 0));
    const auto& frames = MessageDocument().frames;
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1]->type, kFrameCall);
    EXPECT_EQ(frames[1]->message.SignCode()[1], 1);  // "B" is slot 1 now
    EXPECT_EQ(frames[1]->message.SignCode()[2], 4);
    EXPECT_EQ(frames[2]->message.SignCode()[0], 'Z');
    EXPECT_EQ(frames[3]->message.SignCode()[0], 'L');
    ASSERT_EQ(subFiles.Count(), 2);
    EXPECT_EQ(subFiles.Items(1)->name, "B");
    // A new name starts at 1 and gains the merged uses (2).
    EXPECT_EQ(subFiles.Items(1)->useCount, 3);

    EXPECT_FALSE(MergeMessageFile(temp_.File("gone.S8B"), 0));
    EXPECT_EQ(shown_.back(), "ERROR:  " + temp_.File("gone.S8B") + " open failure!!");
    EXPECT_EQ(icons_.back(), TReportIcon::Information);
}

// A sub-file that no frame calls any more gives up its slot when the
// message is saved: its name is not written, the names still called keep
// their slots (the frames name them by slot) and count their calls.
TEST_F(MessageFileTest, SubFilesNoFrameCallsAreFreedAndTheirSlotsTakenAgain) {
    EMessageDocument& doc = MessageDocument();
    for (const char* name : {"GONE", "MOVED", "KEPT"}) {
        auto call = std::make_unique<EFrame>(96, 2);
        ASSERT_TRUE(call->MakeCallFrame(name, 2, doc.subFiles));
        doc.frames.push_back(std::move(call));
    }
    ASSERT_TRUE(doc.frames[1]->MakeCallFrame("NEW", 3, doc.subFiles));  // no longer calls "MOVED"
    doc.frames.erase(doc.frames.begin());                                 // nothing calls "GONE"
    AddTextFrame("T");
    doc.PurgeUnused();
    ASSERT_EQ(doc.subFiles.SlotCount(), 4);
    EXPECT_EQ(doc.subFiles.Items(0), nullptr);
    EXPECT_EQ(doc.subFiles.Items(1), nullptr);
    ASSERT_NE(doc.subFiles.Items(2), nullptr);
    EXPECT_EQ(doc.subFiles.Items(2)->name, "KEPT");
    EXPECT_EQ(doc.subFiles.Items(2)->useCount, 1);
    EXPECT_EQ(doc.subFiles.Items(3)->name, "NEW");
    EXPECT_EQ(doc.subFiles.Items(3)->useCount, 1);

    const std::string path = temp_.File("calls.S8B");
    SaveMessageFile(path, link_);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header: four records; the table: two empty slots, then KEPT and NEW.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes[7], 4);
    const std::vector<uint8_t> table(bytes.begin() + 14, bytes.begin() + 44);
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF,
                                           2, 0, 'K', 'E', 'P', 'T', 0, 0, 0, 0, 0, 1, 0,
                                           3, 0, 'N', 'E', 'W', 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(table, expected);
    doc.Clear();
    ASSERT_TRUE(LoadMessageFile(path, link_));
    ASSERT_EQ(doc.frames.size(), 3u);
    EXPECT_EQ(doc.subFiles.Count(), 2);
    EXPECT_EQ(doc.subFiles.Items(doc.frames[0]->message.SignCode()[1])->name, "NEW");
    EXPECT_EQ(doc.subFiles.Items(doc.frames[1]->message.SignCode()[1])->name, "KEPT");

    // A message whose calls change again and again never fills the list.
    doc.frames.erase(doc.frames.begin() + 1);
    for (int i = 0; i < 3 * ESubFileList::kMaxSlots; ++i) {
        ASSERT_TRUE(doc.frames[0]->MakeCallFrame("S" + std::to_string(i), 1, doc.subFiles)) << i;
        doc.PurgeUnused();
    }
    EXPECT_EQ(doc.subFiles.Count(), 1);
    EXPECT_TRUE(shown_.empty());
    // A list with nothing called writes no table at all.
    doc.frames.erase(doc.frames.begin());
    doc.PurgeUnused();
    EXPECT_EQ(doc.subFiles.SlotCount(), 0);
}

TEST_F(MessageFileTest, MergeOfOlderFilesMapsLogosAndAddsTheStoredUses) {
    for (auto [magic, nameLength] : {std::pair<uint16_t, int>{401, 260}, {1992, 80}}) {
        MessageDocument().Clear();
        ELogoManager& logos = MessageDocument().logos;
        // The open message uses another file in slot 0 and the merged
        // file's picture once in slot 1.
        ASSERT_EQ(logos.UsePictureByName("C:\\OTHER.CX4", "P"), 0);
        ASSERT_EQ(logos.UsePictureByName("C:\\LOGOS\\OLD.CX4", "PIC1"), 1);
        std::string file = temp_.Write("old.S8B", OldMessage(magic, nameLength));
        ProgramData().MessageFileErrors.clear();
        ASSERT_TRUE(MergeMessageFile(file, -1)) << magic;
        EXPECT_EQ(ProgramData().MessageFileErrors, "") << magic;
        EXPECT_EQ(ProgramData().LongLogoNames, magic != 1992);
        ASSERT_EQ(MessageDocument().frames.size(), 2u) << magic;
        // Slot 0 of the merged file is slot 1 here; the picture keeps entry 0.
        const std::vector<uint8_t>& code = MessageDocument().frames[0]->message.SignCode();
        ASSERT_GE(code.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.begin() + 4), (std::vector<uint8_t>{5, 1, 0, 0})) << magic;
        // One use of its own and the two stored in the merged file, on one entry.
        const ELogoFile* old = logos.File(1);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->entryCount, 1) << magic;
        EXPECT_EQ(old->entries[0].useCount, 3) << magic;
    }
}

TEST_F(MessageFileTest, MergedFramesKeepTheirBackLogoPictures) {
    FillBackLogos(MessageDocument().backLogos, {5}, "C:\\MERGED");
    AddTextFrame("M");
    EFrame& frame = *MessageDocument().frames[0];
    frame.backLogo = 0;
    frame.firstPicture = 2;
    frame.lastPicture = 4;
    std::string file = temp_.File("back.S8B");
    SaveMessageFile(file, link_);

    // The open message's entry 0 has one picture; the merged entry becomes 1.
    MessageDocument().Clear();
    FillBackLogos(MessageDocument().backLogos, {1}, "C:\\OWN");
    ASSERT_TRUE(MergeMessageFile(file, -1));
    ASSERT_EQ(MessageDocument().frames.size(), 1u);
    const EFrame& merged = *MessageDocument().frames[0];
    EXPECT_EQ(merged.backLogo, 1);
    EXPECT_EQ(merged.firstPicture, 2);
    EXPECT_EQ(merged.lastPicture, 4);
}

TEST(TrimmedContainer, OnlyPicturesInUseKeepTheirPixels) {
    TSignGeometry geometry(96, 2);
    TMapFileSource source;
    SetFileSource(&source);
    const std::string path = "C:\\LOGOS\\TWO.CX4";
    TMemoryStream image;
    WriteImageFile(image, kImagePlanes4, {{"P1", 8, 2, std::vector<uint32_t>(16, 1)}, {"P2", 8, 1, std::vector<uint32_t>(8, 2)}});
    const std::vector<uint8_t> file = image.Bytes();
    source.files[path] = file;
    // The records by the layout: 128-byte file header, then per picture a
    // 12-byte header, a 16-bit plane size and four planes.
    const size_t p1 = 128, p1Size = file[p1 + 12] | (file[p1 + 13] << 8);
    const size_t p2 = p1 + 14 + 4 * p1Size;
    ASSERT_GT(p1Size, 0u);
    ASSERT_LT(p2, file.size());

    TFileContainer container;
    TMemoryStream bytes(file);
    container.AddStream(path, bytes);
    TMemoryStream unused(std::vector<uint8_t>{7});
    container.AddStream("C:\\UNUSED.CX4", unused);
    TMemoryStream fonts(std::vector<uint8_t>{1});
    container.AddStream(kExtFontItemName, fonts);

    ELogoManager logos;
    ASSERT_GE(logos.UsePictureByName(path, "P2"), 0);
    EAnimList none;
    EAnimList usesP1;
    auto anim = std::make_unique<ANIMA>();
    CAN step;
    step.path = path;
    step.firstPicture = 1;  // numbered from 1
    step.lastPicture = 1;
    anim->AddStep(step);
    usesP1.Add(std::move(anim));

    std::vector<uint8_t> p1Trimmed(file.begin(), file.begin() + static_cast<long>(p1 + 12));
    p1Trimmed.insert(p1Trimmed.end(), {0, 0});
    p1Trimmed.insert(p1Trimmed.end(), file.begin() + static_cast<long>(p2), file.end());
    const struct {
        const EAnimList* animations;
        std::vector<uint8_t> want;
    } cases[] = {{&none, p1Trimmed}, {&usesP1, file}};
    for (const auto& c : cases) {
        TMemoryStream out;
        WriteTrimmedContainer(out, container, logos, *c.animations);
        out.SetPosition(0);
        TFileContainer read;
        read.LoadFromStream(out);
        ASSERT_EQ(read.Count(), 2);
        EXPECT_EQ(read.Item(0)->name, path);
        EXPECT_EQ(read.Item(0)->data, c.want);
        EXPECT_EQ(ImageFileDamage(read.Item(0)->data), "");
        EXPECT_EQ(read.Item(1)->name, kExtFontItemName);
    }
    // The document's own container is unchanged.
    EXPECT_EQ(container.Count(), 3);
    EXPECT_EQ(container.Item(0)->data, file);

    // A second logo file of the same file name in another folder, not in the
    // container, does not trim the first one's item with its own uses.
    const std::string other = "C:\\ELSE\\TWO.CX4";
    source.files[other] = file;
    ASSERT_GE(logos.UsePictureByName(other, "P1"), 0);
    TMemoryStream out;
    WriteTrimmedContainer(out, container, logos, none);
    out.SetPosition(0);
    TFileContainer read;
    read.LoadFromStream(out);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Item(0)->data, p1Trimmed);
    SetFileSource(nullptr);
}

TEST(SubFileTable, RecordsRoundTripWithGoldenBytes) {
    ESubFileList list;
    list.Add(ESubFile{"ABC", 2});
    list.Add(ESubFile{"DEF", 1});
    list.Delete(0);
    TMemoryStream s;
    list.SaveToStream(s);
    std::vector<uint8_t> want = {0xFF, 0xFF, 1, 0, 'D', 'E', 'F', 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size()), want);
    s.SetPosition(0);
    ESubFileList read;
    read.LoadFromStream(s, 2);
    EXPECT_EQ(read.SlotCount(), 2);
    EXPECT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Items(0), nullptr);
    EXPECT_EQ(read.Items(1)->name, "DEF");
    s.SetPosition(0);
    EXPECT_THROW(read.LoadFromStream(s, 3), EReadError);
}

}  // namespace
