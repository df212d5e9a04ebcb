// The widest text line of the current frame and its use as the fixed
// offset of the text frames that follow a fixed frame.
#include <gtest/gtest.h>

#include "model/frame.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "model/tests/sign_font_support.h"
#include "signlink/sign_utils.h"

namespace {

class LineWidthTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ProgramData();
        ProgramData().SignWidth = 80;
        ProgramData().SignLines = 3;
        ProgramData().RowHeight = 8;
        ProgramData().CurrentFrame = 0;
        WriteTestFonts(dir);
        SetSignFont(std::make_unique<EFont>(dir.Path(), false));
        CreateLineImages(grid);
        const uint8_t types[] = {kFrameFixed, kFrameText, kFrameText, kFrameGraphic, kFrameText};
        for (uint8_t type : types) {
            auto frame = std::make_unique<EFrame>(80, 3);
            frame->type = type;
            MessageDocument().frames.push_back(std::move(frame));
        }
        grid.currentFrame = MessageDocument().frames[0].get();
        // Widths 5, 15 and 10 on grid lines 0, 1 and 2.
        const int counts[] = {1, 3, 2};
        for (int line = 0; line < 3; ++line) {
            for (int i = 0; i < counts[line]; ++i) {
                ETextCell c;
                c.code = 'A';
                c.font = 1;
                LineImage(line)->InsertCell(c, i);
            }
        }
    }
    void TearDown() override {
        ReleaseLineImages();
        SetSignFont(nullptr);
        MessageDocument().Clear();
        ProgramData() = saved;
    }
    EFrame& Frame(int i) { return *MessageDocument().frames[static_cast<size_t>(i)]; }

    TProgramData saved;
    TTempFolder dir;
    EWorkBuffer grid;
};

TEST_F(LineWidthTest, LinesCountByTheSplitBytes) {
    Frame(0).split.fill(false);
    EXPECT_EQ(WidestLineWidth(), 5);  // no split: line 0 only
    Frame(0).SetSplit(1, true);       // below the top line: line 2 counts
    EXPECT_EQ(WidestLineWidth(), 10);
    Frame(0).SetSplit(0, true);       // below line 1: line 1 counts
    EXPECT_EQ(WidestLineWidth(), 15);
    ProgramData().CurrentFrame = 9;
    EXPECT_EQ(WidestLineWidth(), 0);
}

TEST_F(LineWidthTest, FixedFrameHandsItsWidthToTheFollowingTextFrames) {
    std::vector<EFrame*> repainted;
    PropagateLineWidth([&](EFrame& f) { repainted.push_back(&f); });
    EXPECT_EQ(Frame(1).fixedOffset, 15);
    EXPECT_EQ(Frame(2).fixedOffset, 15);
    EXPECT_EQ(Frame(3).fixedOffset, 0);  // a graphic frame ends the run
    EXPECT_EQ(Frame(4).fixedOffset, 0);
    EXPECT_EQ(repainted, (std::vector<EFrame*>{&Frame(1), &Frame(2)}));

    // From a frame that is not fixed nothing changes.
    ProgramData().CurrentFrame = 1;
    Frame(2).fixedOffset = 0;
    PropagateLineWidth();
    EXPECT_EQ(Frame(2).fixedOffset, 0);
}

}  // namespace
