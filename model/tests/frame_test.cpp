/*
 * Tests EFrame: how line splits are written to and read from a frame record, how back-logo picture
 * numbers are clamped when a record is loaded against a back-logo list, that graphic and
 * background frames keep their data through a save and load, and that short records are refused.
 * The FrameKinds cases cover changing a frame's kind, the sub-file list that call frames use, and
 * the grid reading the current frame's type. Tests that expect a report install a handler that
 * collects the messages, and they reset it to nullptr at the end.
 */
#include "model/frame.h"
#include "base/report.h"

#include <gtest/gtest.h>

#include "base/stream.h"
#include "model/back_logo_list.h"
#include "model/message_document.h"
#include "model/text_grid.h"
#include "back_logo_fill.h"
#include "sign_geometry.h"

namespace {

// Returns the bytes SaveToStream wrote, so records can be compared byte for byte or fed back to
// LoadFromStream.
std::vector<uint8_t> Record(const EFrame& frame) {
    TMemoryStream s;
    frame.SaveToStream(s);
    return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

TEST(FrameRecord, SplitBytesListBoundariesFromTheBottom) {
    TSignGeometry geometry(96, 3);
    EFrame frame(96, 3);
    frame.split[0] = false;  // between the two bottom lines
    frame.split[1] = true;   // between the two top lines
    std::vector<uint8_t> bytes = Record(frame);
    // The record starts with the type and mode bytes, followed by 24 split bytes, so a full split
    // list ends at byte 26.
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(bytes[0], kFrameText);
    EXPECT_EQ(bytes[1], 0);
    // Split bytes run from the bottom boundary up. Boundary 0 has no split and writes 255, while
    // boundary 1 has a split and writes 0. The unused boundaries of a three-line frame stay 255.
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 0);
    for (int i = 4; i < 26; ++i) EXPECT_EQ(bytes[static_cast<size_t>(i)], 255) << i;

    // The same splits listed from the top.
    auto fromTop = frame.GetLineSplits();
    // From the top the order reverses: the top boundary comes first with 0, then the bottom one
    // with 255.
    EXPECT_EQ(fromTop[0], 0);
    EXPECT_EQ(fromTop[1], 255);
    EXPECT_EQ(frame.FirstLineSplit(), 2);
    // One split gives two line groups.
    EXPECT_EQ(frame.LineGroupCount(), 2);
    EXPECT_EQ(frame.LineSplitAt(1), 0);

    EFrame copy(96, 3);
    TMemoryStream s(bytes);
    copy.LoadFromStream(s);
    EXPECT_FALSE(copy.split[0]);
    EXPECT_TRUE(copy.split[1]);
    // Loading and saving again gives the same bytes, so the split flags read back are the ones
    // written.
    EXPECT_EQ(Record(copy), bytes);
}

TEST(FrameRecord, SplitQueriesOnAFourLineFrame) {
    EFrame frame(96, 4);
    std::array<uint8_t, kFrameBoundaries> splits;
    splits.fill(255);
    // splits is indexed from the top. On a four-line frame, top index i is boundary 2 - i from the
    // bottom, which is why split[1] and split[0] are set and split[2] is not.
    splits[1] = 0;  // below the second line from the top: boundary 1
    splits[2] = 0;  // below the third: boundary 0
    frame.SetLineSplits(splits);
    EXPECT_FALSE(frame.split[2]);
    EXPECT_TRUE(frame.split[1]);
    EXPECT_TRUE(frame.split[0]);
    // Two splits divide four lines into three groups.
    EXPECT_EQ(frame.LineGroupCount(), 3);
    EXPECT_EQ(frame.LineSplitAt(0), 2);
    EXPECT_EQ(frame.LineSplitAt(1), 1);
    EXPECT_EQ(frame.GetLineSplits(), splits);
}

TEST(FrameRecord, BackLogoPicturesAreClampedToTheEntry) {
    TBackLogoList list;
    // Each case writes a frame without a list and reads it back against this list. Clamping
    // therefore happens only on load.
    FillBackLogos(list, {5, 2});
    struct Case {
        uint16_t logo, first, last, wantFirst, wantLast;
    };
    const Case cases[] = {
        {0, 7, 3, 0, 3},           {1, 7, 3, 0, 1},       {kFrameNoBackLogo, 4, 9, 0, 0},
        {0, 3, 1, 3, 3},           {0, 1, 4, 1, 4},       {9, 2, 3, 0, 0},  // no such entry
    };
    for (const Case& c : cases) {
        EFrame frame(96, 2);
        frame.backLogo = c.logo;
        frame.firstPicture = c.first;
        frame.lastPicture = c.last;
        TMemoryStream s(Record(frame));
        EFrame read(96, 2);
        read.LoadFromStream(s, &list);
        EXPECT_EQ(read.backLogo, c.logo);
        EXPECT_EQ(read.firstPicture, c.wantFirst) << c.logo << " " << c.first << " " << c.last;
        EXPECT_EQ(read.lastPicture, c.wantLast) << c.logo << " " << c.first << " " << c.last;
    }
}

TEST(FrameRecord, GraphicAndBackgroundFramesKeepTheirData) {
    TSignGeometry geometry(32, 2);
    EFrame graphic(32, 2);
    // MakeGraphicFrame succeeds on a new, empty frame and gives it an item list.
    ASSERT_TRUE(graphic.MakeGraphicFrame());
    auto item = std::make_unique<GTextItem>();
    item->text = "HI";
    item->x = 3;
    // UpdateBitmap renders the item's picture before it is saved.
    item->UpdateBitmap();
    graphic.items->Add(std::move(item));
    std::vector<uint8_t> bytes = Record(graphic);
    TMemoryStream s(bytes);
    EFrame read(32, 2);
    read.LoadFromStream(s);
    EXPECT_EQ(read.type, kFrameGraphic);
    ASSERT_TRUE(read.items);
    ASSERT_EQ(read.items->Count(), 1);
    EXPECT_EQ(static_cast<GTextItem*>(read.items->Items(0))->text, "HI");
    EXPECT_EQ(read.items->Items(0)->x, 3);
    EXPECT_EQ(Record(read), bytes);
    // The load has to use every byte the save wrote, so a frame record can be followed by other
    // data in the same stream.
    EXPECT_EQ(s.Remaining(), 0);

    EFrame back(32, 2);
    back.MakeBackgroundFrame(true);
    back.background->Text = "Sale";
    back.backColor = 0x0000FF;
    bytes = Record(back);
    TMemoryStream s2(bytes);
    // read still holds the graphic frame's items. Loading the background record clears them, so a
    // load replaces the frame's kind data rather than merging into it.
    read.LoadFromStream(s2);
    EXPECT_EQ(read.type, kFrameBackground);
    EXPECT_FALSE(read.items);
    ASSERT_TRUE(read.background);
    EXPECT_EQ(read.background->Text, "Sale");
    EXPECT_EQ(read.backColor, 0x0000FFu);
    EXPECT_EQ(Record(read), bytes);
}

TEST(FrameRecord, AnimationRecordHidesSplitAndBackLogoControls) {
    EFrame frame(96, 2);
    frame.type = kFrameAnimation;
    TMemoryStream s(Record(frame));
    EFrame read(96, 2);
    read.LoadFromStream(s);
    // Loading an animation record hides both split and back-logo controls.
    EXPECT_FALSE(read.splitControlsVisible);
    EXPECT_FALSE(read.backLogoControlsVisible);
}

TEST(FrameRecord, ShortRecordRaisesReadError) {
    EFrame frame(96, 2);
    std::vector<uint8_t> bytes = Record(frame);
    bytes.resize(bytes.size() - 1);
    TMemoryStream s(bytes);
    // A record even one byte short must raise EReadError rather than be read with a default value.
    EXPECT_THROW(frame.LoadFromStream(s), EReadError);
}

TEST(FrameKinds, EmptinessAndKindChanges) {
    TSignGeometry geometry(96, 2);
    std::vector<std::string> messages;
    SetReportHandler([&](const std::string& text, const std::string&, TReportIcon) { messages.push_back(text); });
    EFrame frame(96, 2);
    EXPECT_TRUE(frame.IsEmpty());
    ESubFileList subFiles;
    // MakeCallFrame stores the name cut to eight characters, so "LONGNAME9" becomes "LONGNAME".
    // The sign code is kCellCall, the slot, and the count 3.
    ASSERT_TRUE(frame.MakeCallFrame("LONGNAME9", 3, subFiles));
    EXPECT_EQ(frame.type, kFrameCall);
    ASSERT_EQ(subFiles.Count(), 1);
    EXPECT_EQ(subFiles.Items(0)->name, "LONGNAME");
    EXPECT_EQ(subFiles.Items(0)->useCount, 2);
    const std::vector<uint8_t>& code = frame.message.SignCode();
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(code[0], kCellCall);
    EXPECT_EQ(code[1], 0);
    EXPECT_EQ(code[2], 3);
    EXPECT_FALSE(frame.IsEmpty());
    // A frame whose code is not empty cannot become a graphic frame. The refusal is reported once
    // through the handler.
    EXPECT_FALSE(frame.MakeGraphicFrame());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This frame is not empty!!");

    // MakeTextFrame clears the call code, so the frame is empty again until a back logo is set.
    frame.MakeTextFrame();
    EXPECT_TRUE(frame.IsEmpty());
    frame.backLogo = 0;
    EXPECT_FALSE(frame.IsEmpty());
    EXPECT_EQ(frame.BackLogoFrameCount(), 1);
    SetReportHandler(nullptr);
}

TEST(FrameKinds, FullSubFileListRefusesANewCall) {
    std::vector<std::string> messages;
    SetReportHandler([&](const std::string& text, const std::string&, TReportIcon) { messages.push_back(text); });
    ESubFileList subFiles;
    // Names fill the slots in order, so name i lands in slot i.
    for (int i = 0; i < ESubFileList::kMaxSlots; ++i) ASSERT_EQ(subFiles.FindOrAdd("S" + std::to_string(i)), i);
    EXPECT_EQ(subFiles.FindOrAdd("NEW"), -1);
    // A name already present still returns its slot when the list is full, so only new names are
    // refused.
    EXPECT_EQ(subFiles.FindOrAdd("S7"), 7);
    EFrame frame(96, 2);
    // The failed MakeCallFrame leaves the frame a text frame and reports the full list.
    EXPECT_FALSE(frame.MakeCallFrame("NEW", 1, subFiles));
    EXPECT_EQ(frame.type, kFrameText);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "SUB FILE full!!");
    // A freed slot is filled again.
    subFiles.Delete(4);
    // Add returns 4, the deleted index, and not a slot past the end of the list.
    EXPECT_EQ(subFiles.Add(ESubFile{"X", 1}), 4);
    SetReportHandler(nullptr);
}

TEST(FrameKinds, GridSeesTheFrameTypeAndOffset) {
    EFrame frame(96, 2);
    frame.type = kFrameFixed;
    frame.fixedOffset = 17;
    EWorkBuffer grid;
    // The grid reads type and offset through this pointer, so the frame must outlive the grid's
    // use of it.
    grid.currentFrame = &frame;
    EXPECT_TRUE(grid.IsFixedFrame());
    EXPECT_EQ(grid.FixedOffset(), 17);
}

}  // namespace
