/*
 * Tests the undo ring and the frame editor against the one shared editor state. Each test starts
 * with an 80-wide, two-line sign with 8-pixel rows, a fresh undo manager in the fixture's folder
 * and an empty document. Helpers add frames, type straight into the work buffer and read a frame's
 * stored text back. The undo tests cover the ring's capacity and slot numbering, frame and message
 * states, the disk limit, removal of slot files, grouped changes, failed writes and dropping a
 * step. The frame-editor tests build an editor over the same state and ring, and check typing
 * limits, centring, caret keys and line groups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "base/file_util.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/line_renderer.h"
#include "composer/settings/undo_manager.h"
#include "composer/testsupport/composer_fixture.h"
#include "model/frame.h"

namespace {

// SetUp and TearDown null the work buffer's current frame before clearing the document, so the
// buffer never points into frames that Clear removes.
class UndoTest : public ::testing::Test {
protected:
    // The sign sizes are shared program data that outlive a test, so they are set again before
    // every test.
    void SetUp() override {
        ProgramData().SignWidth = 80;
        ProgramData().SignLines = 2;
        ProgramData().RowHeight = 8;
        undo = std::make_unique<TUndoManager>(fixture.folder);
        state().grid.currentFrame = nullptr;
        state().Document().Clear();
    }
    void TearDown() override {
        state().grid.currentFrame = nullptr;
        state().Document().Clear();
    }
    TEditorState& state() { return EditorState(); }
    // Frames are appended to whatever the document holds, then frame 0 is made current and the
    // state reloaded.
    void MakeFrames(int n) {
        for (int i = 0; i < n; ++i) state().Document().frames.push_back(std::make_unique<EFrame>(80, 2));
        state().SetCurrentIndex(0);
        state().Reload();
    }
    // Types a character into the current frame's bottom line.
    void Type(char c) {
        EWorkBuffer& g = state().grid;
        ETextCell cell;
        cell.code = static_cast<uint8_t>(c);
        g.cells[0][static_cast<size_t>(g.count[0])] = cell;
        ++g.count[0];
        g.cursor[0] = g.count[0];
    }
    // Reads the frame's stored message through a separate buffer, not the live grid, so typed text
    // shows only once the grid has been written back (by Enter or Compile).
    std::string Text(int frame) {
        EWorkBuffer g;
        g.currentFrame = state().FrameAt(frame);
        state().FrameAt(frame)->message.ToWorkBuffer(g);
        std::string s;
        for (int i = 0; i < g.count[0]; ++i) s += static_cast<char>(g.cells[0][static_cast<size_t>(i)].code);
        return s;
    }

    TComposerFixture fixture;
    std::unique_ptr<TUndoManager> undo;
};

// 2049 saves into a ring of 2048: the oldest state is dropped, count stays 2048 and the next slot
// wraps to 2049 mod 2048 = 1; exactly 2048 undos succeed, then -1.
TEST_F(UndoTest, TheRingKeeps2048States) {
    MakeFrames(1);
    for (int i = 0; i < 2049; ++i) undo->SaveFrame(state());
    EXPECT_EQ(undo->count, 2048);
    EXPECT_EQ(undo->nextSlot, 1);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(undo->Undo(state()), kUndoFrame) << i;
    EXPECT_EQ(undo->Undo(state()), -1);
    EXPECT_EQ(undo->SlotFileName(7), fixture.folder + "Undo/UNDO7.TMP");
}

// Undo frees the slot it read, so the next save reuses slot 0: the next slot is 1 again and count
// is 1, not 2.
TEST_F(UndoTest, AnEditAfterAnUndoTakesTheSameSlot) {
    MakeFrames(1);
    undo->SaveFrame(state());
    Type('a');
    EXPECT_EQ(undo->Undo(state()), kUndoFrame);
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(state().grid.count[0], 0);
    undo->SaveFrame(state());
    EXPECT_EQ(undo->nextSlot, 1);
    EXPECT_EQ(undo->count, 1);
}

// The state saved while frame 3 was current is restored from frame 5, and frame 3 becomes current
// again with one cell and the caret after it.
TEST_F(UndoTest, AFrameSavedOnFrame3ComesBackAndBecomesCurrent) {
    MakeFrames(6);
    state().Enter(3);
    Type('x');
    undo->SaveFrame(state());
    Type('y');
    state().Enter(5);
    EXPECT_EQ(Text(3), "xy");
    EXPECT_EQ(undo->Undo(state()), kUndoFrame);
    EXPECT_EQ(state().CurrentIndex(), 3);
    EXPECT_EQ(Text(3), "x");
    EXPECT_EQ(state().grid.count[0], 1);
    EXPECT_EQ(state().grid.cursor[0], 1);
}

// A message state holds the frame list, the current frame and the first shown frame; undoing it
// brings back all 10 frames after 8 were erased, and uses up the only step.
TEST_F(UndoTest, AWholeMessageComesBackWithItsFrames) {
    MakeFrames(10);
    state().Enter(7);
    Type('m');
    state().firstShownFrame = 6;
    undo->SaveMessage(state());
    state().grid.currentFrame = nullptr;
    auto& frames = state().Document().frames;
    frames.erase(frames.begin() + 2, frames.end());
    state().SetCurrentIndex(1);
    state().firstShownFrame = 0;
    state().Reload();
    EXPECT_EQ(undo->Undo(state()), kUndoMessage);
    EXPECT_EQ(state().FrameCount(), 10);
    EXPECT_EQ(state().CurrentIndex(), 7);
    EXPECT_EQ(state().firstShownFrame, 6);
    EXPECT_EQ(Text(7), "m");
    EXPECT_EQ(undo->count, 0);
}

// The files of the ring on disk, by name.
std::vector<std::string> SlotFiles(const std::string& folder) {
    // The error_code overload leaves the list empty for a missing folder instead of throwing;
    // sorting makes the comparisons independent of directory order.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A missing folder counts as 0 bytes.
int64_t DiskUse(const std::string& folder) {
    int64_t total = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        total += static_cast<int64_t>(entry.file_size());
    return total;
}

TEST_F(UndoTest, PastItsDiskLimitTheRingDropsItsOldestStates) {
    MakeFrames(10);
    // The largest state of those below: every frame with its letter.
    for (int i = 0; i < 8; ++i) {
        state().Enter(i);
        Type('z');
    }
    // The size of this one state is the unit for the limits below.
    undo->SaveMessage(state());
    const int64_t one = DiskUse(undo->UndoFolder());
    ASSERT_GT(one, 0);
    // The frames are emptied again, so each state saved below holds one more letter than the one
    // before it.
    for (int i = 0; i < 8; ++i) {
        state().Enter(i);
        state().grid.count[0] = 0;
        state().grid.cursor[0] = 0;
    }
    // Room for three whole-message states and a half.
    TUndoManager ring(fixture.folder + "bounded", one * 7 / 2);
    // The limit has to hold after every single save, not only at the end.
    for (int i = 0; i < 8; ++i) {
        state().Enter(i);
        Type(static_cast<char>('a' + i));
        ring.SaveMessage(state());
        EXPECT_LE(DiskUse(ring.UndoFolder()), one * 7 / 2) << i;
    }
    // Slots are still numbered 0 to 7 in order; only the files of the three newest survive. Four
    // states of about one unit each would pass 3.5 units.
    EXPECT_EQ(ring.count, 3);
    EXPECT_EQ(SlotFiles(ring.UndoFolder()), (std::vector<std::string>{"UNDO5.TMP", "UNDO6.TMP", "UNDO7.TMP"}));
    // The three newest come back, newest first; then nothing.
    for (int expected = 7; expected >= 5; --expected) {
        ASSERT_EQ(ring.Undo(state()), kUndoMessage);
        EXPECT_EQ(Text(expected), std::string(1, static_cast<char>('a' + expected)));
    }
    // Undoing the last step leaves no slot file behind.
    EXPECT_EQ(ring.Undo(state()), -1);
    EXPECT_TRUE(SlotFiles(ring.UndoFolder()).empty());
    // A state larger than the whole limit is still kept, alone.
    TUndoManager small(fixture.folder + "small", one / 2);
    small.SaveMessage(state());
    small.SaveMessage(state());
    EXPECT_EQ(small.count, 1);
    EXPECT_EQ(SlotFiles(small.UndoFolder()).size(), 1u);
}

TEST_F(UndoTest, TheFilesGoWhenTheHistoryIsEmptiedAndWithTheComposer) {
    MakeFrames(2);
    const std::string folder = fixture.folder + "ending/";
    // Files a composer left behind when it ended without removing them.
    {
        // This ring serves only to give the Undo folder's path for the leftover files.
        TUndoManager before(folder);
        for (const char* name : {"UNDO3.TMP", "UNDO2047.TMP", "KEEP.TXT"}) WriteFileAtomic(before.UndoFolder() + name, {1});
    }
    {
        // Opening a ring removes leftover files named like slots, whatever their number, and
        // leaves any other file.
        TUndoManager ring(folder);
        EXPECT_EQ(SlotFiles(ring.UndoFolder()), std::vector<std::string>{"KEEP.TXT"});
        ring.SaveFrame(state());
        ring.SaveMessage(state());
        // One frame state and one message state, plus the unrelated file.
        EXPECT_EQ(SlotFiles(ring.UndoFolder()).size(), 3u);
        // Emptying the history (New, Open) removes its files.
        ring.Reset();
        EXPECT_EQ(SlotFiles(ring.UndoFolder()), std::vector<std::string>{"KEEP.TXT"});
        ring.SaveFrame(state());
        ring.SaveFrame(state());
    }
    // Destroying the ring removes its slot files; the folder stays because it still holds the
    // unrelated file.
    EXPECT_EQ(SlotFiles(folder + "Undo"), std::vector<std::string>{"KEEP.TXT"});
    // An empty folder goes with the ring.
    std::filesystem::remove(folder + "Undo/KEEP.TXT");
    {
        TUndoManager ring(folder);
        ring.SaveFrame(state());
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "Undo"));
}

// A change on the road: one step for everything done inside it (nested
// changes too), kept as the frame when only the edited frame changed and as
// the message otherwise; nothing at all when nothing changed.
TEST_F(UndoTest, AChangeIsOneStepOfWhatItChangedAndNothingWhenNothingChanged) {
    MakeFrames(2);
    TProgramData& data = ProgramData();
    // One case of the table: what is done inside Change and the kind of step expected, -1 meaning
    // none.
    struct Row {
        const char* what;
        std::function<void()> change;
        int32_t kind;  // -1: no step
    };
    const std::vector<Row> table = {
        {"nothing", [] {}, -1},
        {"typing twice, one inside the other",
         [this] {
             Type('a');
             undo->Change(state(), [this] { Type('b'); });
         },
         kUndoFrame},
        {"the current frame and the next", [this] {
             Type('c');
             state().FrameAt(1)->fixedOffset = 12;
         },
         kUndoMessage},
    };
    // Each case starts unmodified and records frame 0's text, frame 1's offset and the step count,
    // so that one undo can be checked to bring both back.
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        data.MessageModified = 0;
        const std::string text0 = Text(0);
        const int16_t offset = state().FrameAt(1)->fixedOffset;
        const int32_t steps = undo->count;
        EXPECT_EQ(undo->Change(state(), row.change), row.kind >= 0);
        EXPECT_EQ(data.MessageModified, row.kind >= 0 ? 1 : 0);
        EXPECT_EQ(undo->count, steps + (row.kind >= 0 ? 1 : 0));
        if (row.kind < 0) continue;
        // The steps of the old ways of saving do nothing inside a change.
        EXPECT_EQ(undo->Undo(state()), row.kind);
        EXPECT_EQ(Text(0), text0);
        EXPECT_EQ(state().FrameAt(1)->fixedOffset, offset);
    }
    // The explicit BeginChange and EndChange pair: with nothing changed between them, EndChange
    // returns false and no step is left.
    undo->BeginChange(state());
    undo->SaveMessage(state());
    undo->DropLast();
    EXPECT_TRUE(undo->InChange());
    EXPECT_FALSE(undo->EndChange(state()));
    EXPECT_EQ(undo->count, 0);
}

// With the next undo files unwritable (folders in their place) a change stays,
// marked, and its file's error reaches the command; Undo still takes back
// that change alone, then the one before it. A state saved outside a change
// that cannot be written leaves no step.
TEST_F(UndoTest, AChangeWhoseStepCannotBeWrittenIsKeptMarkedAndUndoable) {
    MakeFrames(1);
    TProgramData& data = ProgramData();
    undo->Change(state(), [this] { Type('a'); });
    // Folders under the names of slots 1 and 2 make writing those files fail.
    for (int32_t slot : {1, 2}) std::filesystem::create_directory(undo->SlotFileName(slot));
    data.MessageModified = 0;
    // The change is still counted as a step and marks the message modified, although its write
    // failed.
    EXPECT_THROW(undo->Change(state(), [this] { Type('b'); }), std::exception);
    EXPECT_EQ(data.MessageModified, 1);
    EXPECT_EQ(undo->count, 2);
    // Compile writes the grid back, so Text sees both letters.
    state().Compile();
    EXPECT_EQ(Text(0), "ab");
    // Outside a change, a save that cannot be written adds no step.
    EXPECT_THROW(undo->SaveFrame(state()), std::exception);
    EXPECT_EQ(undo->count, 2);
    EXPECT_EQ(undo->Undo(state()), kUndoFrame);
    EXPECT_EQ(Text(0), "a");
    EXPECT_EQ(undo->Undo(state()), kUndoFrame);
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(undo->Undo(state()), -1);
}

// Dropping the newest step leaves the grid as it is and hands its slot back; dropping on an empty
// ring does nothing.
TEST_F(UndoTest, DropLastForgetsWithoutRestoring) {
    MakeFrames(1);
    undo->SaveFrame(state());
    undo->DropLast();
    EXPECT_EQ(undo->count, 0);
    EXPECT_EQ(undo->nextSlot, 0);
    undo->DropLast();
    EXPECT_EQ(undo->count, 0);
    EXPECT_EQ(undo->Undo(state()), -1);
}

// The editor is built after UndoTest::SetUp, so it uses that test's fresh ring; the two frames
// come afterwards.
class FrameEditorTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        renderer = MakeSignLineRenderer();
        editor = std::make_unique<TFrameEditor>(state(), *renderer, *undo);
        MakeFrames(2);
    }
    std::unique_ptr<TLineRenderer> renderer;
    std::unique_ptr<TFrameEditor> editor;
};

// 255 characters fit, and the 256th is refused with an error box and no undo step.
TEST_F(FrameEditorTest, The256thCharacterIsRefused) {
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(editor->TypeChar('W'));
    const int32_t saved = undo->count;
    EXPECT_FALSE(editor->TypeChar('Z'));
    EXPECT_EQ(state().grid.count[0], 255);
    EXPECT_EQ(undo->count, saved);
    ASSERT_FALSE(fixture.messages.empty());
    EXPECT_EQ(fixture.messages.back().text, "Can not type more than 255 characters...");
    EXPECT_EQ(fixture.messages.back().caption, "ERROR");
}

// The first M that would make the line as wide as the 80-column sign is refused, so the typed line
// stays narrower.
TEST_F(FrameEditorTest, AFixedFrameRefusesALineAsWideAsTheSign) {
    state().CurrentFrame()->type = kFrameFixed;
    int typed = 0;
    while (editor->TypeChar('M')) ++typed;
    ASSERT_GT(typed, 0);
    EXPECT_LT(editor->LineWidth(0), 80);
    EXPECT_EQ(state().grid.count[0], typed);
    EXPECT_EQ(fixture.messages.back().text, "Line is too wide to be a fix frame!!");
    EXPECT_EQ(fixture.messages.back().icon, TReportIcon::Information);
    // The width of the fixed text becomes the offset of the next frame.
    EXPECT_EQ(state().FrameAt(1)->fixedOffset, editor->WidestLineWidth());
}

// The caret of an empty line sits at 80 / 2 = 40; a line of width 6 starts at (80 - 6) / 2 = 37. A
// fixed frame starts at 0.
TEST_F(FrameEditorTest, ShortLinesAreCentredAndFixedFramesStartAtTheLeft) {
    EXPECT_EQ(editor->CaretX(), 40);
    EXPECT_TRUE(editor->TypeChar('A'));
    const int w = editor->LineWidth(0);
    EXPECT_EQ(editor->LineStart(0), (80 - w) / 2);
    state().CurrentFrame()->type = kFrameFixed;
    EXPECT_EQ(editor->LineStart(0), 0);
}

// "abc": Home, Right and Delete remove b, leaving "ac"; End and Backspace remove c, leaving "a".
// One undo brings back "ac", so each key saved its own step.
TEST_F(FrameEditorTest, CaretMovesAndBackspaceDeletes) {
    for (char c : std::string("abc")) EXPECT_TRUE(editor->TypeChar(static_cast<uint8_t>(c)));
    editor->Home();
    EXPECT_EQ(state().grid.cursor[0], 0);
    editor->Right();
    editor->Delete();
    EXPECT_EQ(state().grid.count[0], 2);
    editor->End();
    editor->Backspace();
    EXPECT_EQ(state().grid.count[0], 1);
    EXPECT_EQ(state().grid.cells[0][0].code, 'a');
    EXPECT_EQ(undo->Undo(state()), kUndoFrame);
    EXPECT_EQ(state().grid.count[0], 2);
}

TEST_F(FrameEditorTest, UpAndDownWalkTheLineGroups) {
    EXPECT_TRUE(editor->Up());
    EXPECT_EQ(state().grid.currentLine, 1);
    EXPECT_TRUE(editor->Down());
    EXPECT_EQ(state().grid.currentLine, 0);
    // All lines joined: one group, the caret stays on line 0.
    state().CurrentFrame()->SetSplit(0, false);
    EXPECT_FALSE(editor->Up());
    EXPECT_EQ(state().grid.currentLine, 0);
    EXPECT_EQ(editor->GroupHeight(0), 16);
}

// A background frame takes no text: the key is refused and no step is saved.
TEST_F(FrameEditorTest, FramesThatTakeNoTextIgnoreKeys) {
    state().CurrentFrame()->MakeBackgroundFrame(true);
    EXPECT_FALSE(editor->TypeChar('a'));
    EXPECT_EQ(undo->count, 0);
}

}  // namespace
