// The clipboard forms of frames and cells: golden bytes built from the
// layout, renumbered logo references in another message, animations that
// travel with their frames, and damaged blocks.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "logo_test_support.h"
#include "model/back_logo_list.h"
#include "model/frame_clipboard.h"
#include "model/message_document.h"
#include "model/sub_files.h"
#include "model/text_grid.h"

namespace {

// Two logo files are registered in SetUp. Tests copy from A.CX4 and use B.CX4 to fill the target
// message's slot 0, which forces renumbering.
const char* const kLogoPath = "C:\\LOGOS\\A.CX4";
const char* const kOtherPath = "C:\\LOGOS\\B.CX4";

class FrameClipboardTest : public LogoFixture {
protected:
    // The sign is 80 wide with one line of row height 8, matching the EFrame(80, 1) frames and the
    // ReadFrameClipboard(…, 80, 1) calls below. A.CX4 holds two pictures named PIC1 and PIC2, and
    // B.CX4 holds one picture named OTHER.
    void SetUp() override {
        LogoFixture::SetUp();
        ProgramData().SignWidth = 80;
        ProgramData().SignLines = 1;
        ProgramData().RowHeight = 8;
        AddFile(kLogoPath, kImagePlanes2Scrambled, {{"PIC1", 2, 1, {1, 2}}, {"PIC2", 2, 1, {3, 0}}});
        AddFile(kOtherPath, kImagePlanes2Scrambled, {{"OTHER", 1, 1, {1}}});
    }

    // A text frame of one line showing the second picture of A.CX4 and 'A'.
    std::unique_ptr<EFrame> LogoFrame(EMessageDocument& doc, int& slot, int& entry) {
        // Picture number 1 is the second picture, PIC2. The call returns the logo slot of A.CX4 in
        // this message, and currentPicture then holds the entry that the sign code refers to.
        slot = doc.logos.UsePictureByNumber(kLogoPath, 1);
        entry = doc.logos.currentPicture;
        auto frame = std::make_unique<EFrame>(80, 1);
        // The sign code is the logo code, slot, entry, a byte 7, then 'A' and CR LF. The function
        // text is "Tt" with its own line end.
        frame->message.SetTexts({kCodeLogo, static_cast<uint8_t>(slot), static_cast<uint8_t>(entry), 7, 'A', 10, 13},
                                {'T', 't', 10, 13});
        return frame;
    }
};

// Little-endian writers that build the expected records by hand. For example, PutU16(v, 0x1234)
// appends 0x34 and then 0x12.
void PutU16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

TEST_F(FrameClipboardTest, TextFrameRecordCarriesTheLogoPathAndPictureName) {
    EMessageDocument doc;
    int slot = 0, entry = 0;
    auto frame = LogoFrame(doc, slot, entry);
    TMemoryStream out;
    WriteFrameClipboard(out, {frame.get()}, doc);

    std::vector<uint8_t> expected;
    PutU32(expected, 1);                          // count
    expected.push_back(226);                      // type
    expected.push_back(0);                        // mode
    for (int i = 0; i < 24; ++i) expected.push_back(255);  // no splits
    PutU16(expected, 0);                          // fixed offset
    PutU16(expected, 4);                          // function text
    for (int b : {int('T'), int('t'), 10, 13}) expected.push_back(static_cast<uint8_t>(b));
    PutU16(expected, 7);                          // sign code length, unchanged
    // In the record the byte after the entry, 7 in the frame, is written as 255, and the logo
    // file's path and the picture's name follow it. The other message can then look the picture up
    // by name instead of by this message's slot numbers.
    for (uint8_t b : {uint8_t(kCodeLogo), uint8_t(slot), uint8_t(entry), uint8_t(255)}) expected.push_back(static_cast<uint8_t>(b));
    PutU32(expected, static_cast<uint32_t>(std::string(kLogoPath).size()));
    for (char c : std::string(kLogoPath)) expected.push_back(static_cast<uint8_t>(c));
    // The picture name takes a fixed 9-byte field padded with zeros: "PIC2" is followed by five
    // zero bytes.
    for (char c : std::string("PIC2\0\0\0\0\0", 9)) expected.push_back(static_cast<uint8_t>(c));
    for (int b : {int('A'), 10, 13}) expected.push_back(static_cast<uint8_t>(b));
    // These values come from EFrame's defaults, since LogoFrame never sets position, speed or back
    // colour.
    expected.push_back(5);                        // logo position
    expected.push_back(3);                        // logo speed
    PutU32(expected, kKeyColor);                  // back colour
    PutU16(expected, 0xFFFF);                     // no back logo
    PutU16(expected, 0);
    PutU16(expected, 0);
    PutU32(expected, 0);                          // no back logo's path
    EXPECT_EQ(out.Bytes(), expected);
}

TEST_F(FrameClipboardTest, PastedTextFrameRefersToTheOtherMessagesLogoTable) {
    EMessageDocument source;
    int slot = 0, entry = 0;
    auto frame = LogoFrame(source, slot, entry);
    TMemoryStream data;
    WriteFrameClipboard(data, {frame.get()}, source);

    // The other message already uses a file in slot 0.
    EMessageDocument target;
    // Slot 0 of the target is now B.CX4, so A.CX4 cannot keep the slot number it had in the source
    // and has to be entered in a free slot.
    ASSERT_EQ(target.logos.UsePictureByNumber(kOtherPath, 0), 0);
    data.SetPosition(0);
    auto pasted = ReadFrameClipboard(data, target, 80, 1);
    ASSERT_EQ(pasted.size(), 1u);
    const std::vector<uint8_t>& code = pasted[0].frame->message.SignCode();
    ASSERT_GE(code.size(), 7u);
    EXPECT_EQ(code[0], kCodeLogo);
    // The slot and entry bytes are rewritten for the target's logo table, and the path and picture
    // name read from the record are entered there.
    EXPECT_EQ(code[1], 1);  // the new slot
    const ELogoFile* file = target.logos.File(code[1]);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, kLogoPath);
    EXPECT_STREQ(file->entries[code[2]].name, "PIC2");
    // Bytes 0 to 3 of the code are the rewritten logo reference, and the embedded path and name
    // are gone, so the text after them is 'A' and CR LF again.
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 4, code.end()), (std::vector<uint8_t>{'A', 10, 13}));
    // GetLineFunction returns the function text without its CR LF.
    EXPECT_EQ(pasted[0].frame->message.GetLineFunction(0), "Tt");
}

// Each paste of the same block must enter its own copy of the animation, so two pastes into one
// message give two distinct slots.
TEST_F(FrameClipboardTest, AnimationFramesBringTheirAnimationEachTime) {
    EMessageDocument source;
    auto animation = std::make_unique<ANIMA>();
    animation->speed = 7;
    const int slot = source.animations.Add(std::move(animation));
    EFrame frame(80, 1);
    frame.type = kFrameAnimation;
    frame.message.SetTexts({kCodeAnimation, static_cast<uint8_t>(slot), 1, 10, 13}, {10, 13});
    TMemoryStream data;
    WriteFrameClipboard(data, {&frame}, source);

    EMessageDocument target;
    std::vector<int> slots;
    for (int i = 0; i < 2; ++i) {
        // The same block is read twice, so the stream is rewound before each read.
        data.SetPosition(0);
        auto pasted = ReadFrameClipboard(data, target, 80, 1);
        ASSERT_EQ(pasted.size(), 1u);
        // EnterPastedAnimation is a separate step after ReadFrameClipboard. It places the
        // animation that travelled with the frame and points the frame at the new slot.
        ASSERT_TRUE(EnterPastedAnimation(pasted[0], target.animations));
        slots.push_back(AnimationSlotOfFrame(*pasted[0].frame));
    }
    EXPECT_NE(slots[0], slots[1]);
    for (int s : slots) {
        ASSERT_NE(target.animations.Items(s), nullptr);
        EXPECT_EQ(target.animations.Items(s)->speed, 7);
    }
}

// The list is filled up to kAnimListSlots before the copy, so the paste into the same message
// finds no free slot.
TEST_F(FrameClipboardTest, AFullAnimationListLeavesThePastedFrameOut) {
    EMessageDocument doc;
    for (int i = 0; i < kAnimListSlots; ++i) ASSERT_GE(doc.animations.Add(std::make_unique<ANIMA>()), 0);
    EFrame frame(80, 1);
    frame.type = kFrameAnimation;
    frame.message.SetTexts({kCodeAnimation, 0, 1, 10, 13}, {10, 13});
    TMemoryStream data;
    WriteFrameClipboard(data, {&frame}, doc);
    data.SetPosition(0);
    auto pasted = ReadFrameClipboard(data, doc, 80, 1);
    // Reading still yields the frame. Only entering its animation fails, and that call leaves the
    // animation list at its full count.
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_FALSE(EnterPastedAnimation(pasted[0], doc.animations));
    EXPECT_EQ(doc.animations.Count(), kAnimListSlots);
}

TEST_F(FrameClipboardTest, DamagedBlocksRaiseAReadError) {
    EMessageDocument doc;
    int slot = 0, entry = 0;
    auto frame = LogoFrame(doc, slot, entry);
    TMemoryStream good;
    WriteFrameClipboard(good, {frame.get()}, doc);
    const std::vector<uint8_t> bytes = good.Bytes();

    // A count the data cannot hold.
    std::vector<uint8_t> count = bytes;
    // The two low count bytes set to 0xFF ask for 65535 frames from a block that holds one.
    count[0] = 0xFF;
    count[1] = 0xFF;
    // A path length beyond the data (offset of the length field: 4 + 28 +
    // 2 + 4 + 2 + 4).
    std::vector<uint8_t> path = bytes;
    // The path length is 14 (C:\LOGOS\A.CX4). Setting its two low bytes to 0xFF asks for 65535
    // path bytes.
    path[44] = 0xFF;
    path[45] = 0xFF;
    // Cut short inside the sign code.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 50);
    for (const auto& damaged : {count, path, cut}) {
        TMemoryStream in(damaged);
        EMessageDocument target;
        // Every damaged block must raise EReadError rather than give a partial frame list.
        EXPECT_THROW(ReadFrameClipboard(in, target, 80, 1), EReadError);
    }
}

TEST_F(FrameClipboardTest, LogoCellsRoundTripWithTheirPaths) {
    EMessageDocument source;
    const int slot = source.logos.UsePictureByNumber(kLogoPath, 0);
    ETextCell logo;
    // In a logo cell, color holds the logo slot and font holds the picture entry, so both are
    // table-relative numbers that need rewriting in another message.
    logo.code = kCellLogo;
    logo.color = static_cast<uint8_t>(slot);
    logo.font = static_cast<uint8_t>(source.logos.currentPicture);
    ETextCell letter;
    letter.code = 'B';
    TMemoryStream cells;
    uint8_t bytes[ETextCell::kSize];
    for (const ETextCell& c : {logo, letter}) {
        c.ToBytes(bytes);
        cells.WriteBuffer(bytes, ETextCell::kSize);
    }
    cells.SetPosition(0);
    TMemoryStream records;
    ExpandLogoCells(cells, source.logos, records);
    // Only the logo cell grows. It is followed by a four-byte path length, the 14-byte path and
    // the 9-byte picture name, while the letter cell stays at kSize.
    EXPECT_EQ(records.Size(), 2 * ETextCell::kSize + 4 + static_cast<int64_t>(std::string(kLogoPath).size()) + 9);

    EMessageDocument target;
    // Taking slot 0 in the target with B.CX4 means the rebuilt cell has to point at a new slot, 1.
    target.logos.UsePictureByNumber(kOtherPath, 0);
    records.SetPosition(0);
    TMemoryStream rebuilt;
    RebuildLogoCells(records, target.logos, rebuilt);
    // Rebuilding removes the path and name records again, leaving exactly two cells.
    ASSERT_EQ(rebuilt.Size(), 2 * ETextCell::kSize);
    const ETextCell pastedLogo = ETextCell::FromBytes(rebuilt.Memory());
    EXPECT_EQ(pastedLogo.color, 1);
    EXPECT_EQ(target.logos.File(1)->path, kLogoPath);
    // The entry is found again by the name PIC1, so the font byte is an index into the target's
    // own table.
    EXPECT_STREQ(target.logos.File(1)->entries[pastedLogo.font].name, "PIC1");
    EXPECT_EQ(ETextCell::FromBytes(rebuilt.Memory() + ETextCell::kSize).code, 'B');
}

// What a frame calls and the back logo it shows travel by name: a pasted
// frame calls and shows the same in any message, entered into that
// message's lists, and a paste the message cannot take is refused whole.
class FrameReferencesTest : public FrameClipboardTest {
protected:
    // The temporary folder must be valid before paths are built from it. The rows that delete a
    // back-logo file rely on the files being real files in that folder.
    void SetUp() override {
        FrameClipboardTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        pic = folder.path().toStdString() + "/pic.cx4";
        pic2 = folder.path().toStdString() + "/pic2.cx4";
        // On disk, where the back-logo list looks for them, and in the
        // file source that reads them.
        for (const std::string& path : {pic, pic2}) {
            // Both files hold three pictures named ONE, TWO and THREE, so pictures 1 to 2 exist in
            // either file.
            AddFile(path, kImagePlanes2Scrambled,
                    {{"ONE", 2, 1, {1, 2}}, {"TWO", 2, 1, {3, 0}}, {"THREE", 2, 1, {2, 2}}});
            // Writes the bytes registered for the path to disk, since the back-logo list reads
            // files from disk.
            TMemoryStream s(source.files[path]);
            s.SaveToFile(path);
        }
    }
    // A call frame calling name, showing pictures 1 to 2 of the back logo.
    std::unique_ptr<EFrame> CallFrame(EMessageDocument& doc, const std::string& name, const std::string& backLogo) {
        auto frame = std::make_unique<EFrame>(80, 1);
        // FindOrAdd gives the slot of name in this message's sub-file list, adding the name if it
        // is missing. The slot goes into the sign code as the call target.
        const int slot = doc.subFiles.FindOrAdd(name);
        frame->type = kFrameCall;
        frame->message.SetTexts({kCodeCall, static_cast<uint8_t>(slot), 2, 10, 13}, {10, 13});
        // The frame keeps the back-logo index returned by AddFile, which is only meaningful within
        // doc's back-logo list.
        frame->backLogo = doc.backLogos.AddFile(backLogo);
        frame->firstPicture = 1;
        frame->lastPicture = 2;
        return frame;
    }
    std::string CalledName(const EMessageDocument& doc, const EFrame& frame) {
        const std::vector<uint8_t>& code = frame.message.SignCode();
        // "?" marks a frame whose code is not a call, and "" marks a call to an empty slot, so
        // neither can be mistaken for a real name.
        if (code.size() < 2 || code[0] != kCodeCall) return "?";
        const ESubFile* called = doc.subFiles.Items(code[1]);
        return called != nullptr ? called->name : "";
    }
    QTemporaryDir folder;
    std::string pic, pic2;
};

TEST_F(FrameReferencesTest, ACallFrameRecordCarriesTheNameItCallsAndTheBackLogosPath) {
    EMessageDocument doc;
    // OTHER takes slot 0, so AAAA goes to slot 1, the slot number seen in the code bytes below.
    doc.subFiles.FindOrAdd("OTHER");
    auto frame = CallFrame(doc, "AAAA", pic);
    TMemoryStream out;
    WriteFrameClipboard(out, {frame.get()}, doc);

    std::vector<uint8_t> expected;
    PutU32(expected, 1);
    // Type 238 is the call frame's type byte, where the text frame above wrote 226.
    expected.push_back(238);
    expected.push_back(0);
    for (int i = 0; i < 24; ++i) expected.push_back(255);
    PutU16(expected, 0);
    PutU16(expected, 2);
    expected.push_back(10);
    expected.push_back(13);
    PutU16(expected, 5);                          // sign code length, unchanged
    for (int b : {14, 1, 2}) expected.push_back(static_cast<uint8_t>(b));  // call, slot 1, loops
    PutU32(expected, 4);
    // The called name follows the code bytes as a four-byte length and its characters, so the
    // paste looks it up by name and not by slot.
    for (char c : std::string("AAAA")) expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(10);
    expected.push_back(13);
    expected.push_back(5);
    expected.push_back(3);
    PutU32(expected, kKeyColor);
    PutU16(expected, 0);                          // back logo 0 of this message
    PutU16(expected, 1);
    PutU16(expected, 2);
    PutU32(expected, static_cast<uint32_t>(pic.size()));
    for (char c : pic) expected.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(out.Bytes(), expected);
}

TEST_F(FrameReferencesTest, APastedFrameCallsAndShowsWhatItDidInAnyMessage) {
    EMessageDocument source;
    // pic2 takes back logo 0 in the source, so the call frame's pic is back logo 1 there.
    source.backLogos.AddFile(pic2);
    auto frame = CallFrame(source, "AAAA", pic);
    TMemoryStream data;
    WriteFrameClipboard(data, {frame.get()}, source);
    struct Row {
        const char* target;
        std::function<void(EMessageDocument&)> prepare;
    } rows[] = {
        {"a new message", [](EMessageDocument&) {}},
        // Its slot 0 calls ZZZZ and its back logo 0 is another picture.
        {"a message with other lists",
         [&](EMessageDocument& doc) {
             // These calls make the target's slots and back logos differ from the source's: slot 0
             // and back logo 0 point at other things, so a paste that kept raw numbers would call
             // ZZZZ and show pic2.
             doc.subFiles.FindOrAdd("ZZZZ");
             doc.subFiles.FindOrAdd("YYYY");
             doc.backLogos.AddFile(pic2);
         }},
        {"the same message", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        EMessageDocument target;
        // A row with no prepare step pastes back into the source message itself.
        EMessageDocument& into = row.prepare ? target : source;
        if (row.prepare) row.prepare(target);
        const int subFiles = into.subFiles.Count();
        data.SetPosition(0);
        // The shared block is rewound and read afresh for each target, so every row sees the same
        // bytes.
        auto pasted = ReadFrameClipboard(data, into, 80, 1);
        ASSERT_EQ(pasted.size(), 1u);
        const EFrame& got = *pasted[0].frame;
        EXPECT_EQ(CalledName(into, got), "AAAA");
        ASSERT_NE(got.backLogo, kFrameNoBackLogo);
        // The pasted frame's back-logo index may differ per target, but it must resolve to the
        // same file path.
        EXPECT_EQ(into.backLogos.ResolveEntryPath(got.backLogo), pic);
        EXPECT_EQ(got.firstPicture, 1);
        EXPECT_EQ(got.lastPicture, 2);
        // A name the message already calls is used again, not added.
        EXPECT_EQ(into.subFiles.Count(), row.prepare ? subFiles + 1 : subFiles);
    }
    // The same message: its back logo entry is the one used.
    EXPECT_EQ(source.backLogos.Count(), 2);
}

TEST_F(FrameReferencesTest, APasteTheMessageCannotTakeIsRefusedWithItsReasonAndChangesNothing) {
    EMessageDocument source;
    auto call = CallFrame(source, "NEWNAME", pic);
    int slot = 0, entry = 0;
    auto logo = LogoFrame(source, slot, entry);
    TMemoryStream data;
    // The block holds the logo frame before the call frame. A refusal caused by the second frame
    // must still leave no trace of the first.
    WriteFrameClipboard(data, {logo.get(), call.get()}, source);

    struct Row {
        const char* why;
        std::function<void(EMessageDocument&)> prepare;
        EPasteRefused::TWhy reason;
        std::string name;
    } rows[] = {
        {"a full sub-file list",
         [](EMessageDocument& doc) {
             // Filling every slot with other names leaves no room for NEWNAME, which the call
             // frame needs.
             for (int i = 0; i < ESubFileList::kMaxSlots; ++i) doc.subFiles.FindOrAdd("S" + std::to_string(i));
         },
         EPasteRefused::TWhy::SubFilesFull, "NEWNAME"},
        {"a back logo gone", [&](EMessageDocument&) { ASSERT_TRUE(DeleteFile(pic)); },
         EPasteRefused::TWhy::BackLogoUnreadable, pic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EMessageDocument target;
        row.prepare(target);
        const int subFiles = target.subFiles.Count(), backLogos = target.backLogos.Count();
        data.SetPosition(0);
        try {
            // A successful paste is itself a failure here, because each row expects an
            // EPasteRefused.
            ReadFrameClipboard(data, target, 80, 1);
            ADD_FAILURE() << "pasted";
        } catch (const EPasteRefused& e) {
            EXPECT_EQ(e.why, row.reason);
            EXPECT_EQ(e.name, row.name);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message();
        }
        EXPECT_EQ(target.subFiles.Count(), subFiles);
        EXPECT_EQ(target.backLogos.Count(), backLogos);
        // A.CX4, used by the first frame in the block, must not be entered in the target either,
        // so the refusal happens before any list is changed.
        EXPECT_EQ(target.logos.FindFile(kLogoPath), -1);
    }
}

}  // namespace
