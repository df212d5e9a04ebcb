#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/stream.h"
#include "model/program_data.h"
#include "model/text_grid.h"

namespace {

// Runs each test with a known sign line count and restores the global after.
class TextGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // LineCount follows ProgramData().SignLines, so each test sees exactly four lines.
        savedLines_ = ProgramData().SignLines;
        ProgramData().SignLines = 4;
    }
    void TearDown() override { ProgramData().SignLines = savedLines_; }

    static ETextCell Char(char c) {
        ETextCell cell;
        cell.code = static_cast<uint8_t>(c);
        cell.color = 200;
        cell.font = 1;
        return cell;
    }
    static ETextCell Logo(uint8_t logo, uint8_t picture) {
        ETextCell cell;
        cell.code = kCellLogo;
        cell.color = logo;
        cell.font = picture;
        return cell;
    }
    static void SetLine(EWorkBuffer& g, int line, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) g.cells[line][i] = Char(text[i]);
        g.count[line] = static_cast<int32_t>(text.size());
    }
    // A line's characters, with logo cells shown as '#'.
    static std::string Line(const EWorkBuffer& g, int line) {
        std::string s;
        for (int i = 0; i < g.count[line]; ++i)
            s += g.cells[line][i].code == kCellLogo ? '#' : static_cast<char>(g.cells[line][i].code);
        return s;
    }
    static std::vector<std::string> Lines(const EWorkBuffer& g) {
        std::vector<std::string> v;
        // Lists lines top first, from LineCount() - 1 down to 0, the same order in which the
        // stream holds them.
        for (int l = g.LineCount() - 1; l >= 0; --l) v.push_back(Line(g, l));
        return v;
    }
    static void Select(EWorkBuffer& g, int startLine, int startCell, int endLine, int endCell) {
        g.selection = {startLine, startCell, endLine, endCell};
    }
    static std::string Codes(const TMemoryStream& s) {
        std::string out;
        // Takes the first byte (the code) of each 32-byte record and shows end-of-line records as
        // '|'.
        for (size_t i = 0; i < s.Bytes().size(); i += 32) {
            const uint8_t c = s.Bytes()[i];
            out += c == kCellEndOfLine ? '|' : static_cast<char>(c);
        }
        return out;
    }

    int savedLines_ = 0;
};

}  // namespace

TEST_F(TextGridTest, CellBytesFollowTheFixedLayout) {
    ETextCell cell;
    cell.code = 'A';
    cell.color = 7;
    cell.font = 0x31;
    cell.operand = 9;
    cell.flags = kFlagBold | kFlagOutline;
    cell.charColors = 0x1122334455667788ull;
    cell.extFont = 4;
    cell.shadowColors = 0x0000FF0000000000ull;

    // The code, colour, font, operand and flags fill bytes 0 to 4, and bytes 5 to 7 are zero. The
    // colour pairs are little-endian 64-bit values at 8 and 24, and extFont is at 16. Bold plus
    // outline gives flags 0x41.
    const std::vector<uint8_t> expected = {
        'A', 7, 0x31, 9, 0x41, 0, 0, 0,                   // code, colour, font, operand, flags
        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,   // character colours
        4, 0, 0, 0, 0, 0, 0, 0,                           // external font
        0, 0, 0, 0, 0, 0xFF, 0, 0};                       // shadow colours
    uint8_t bytes[32];
    cell.ToBytes(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), expected);
    EXPECT_EQ(ETextCell::FromBytes(bytes), cell);
    // Font byte 0x31 splits into font number 1 (low nibble) and token number 3 (high nibble).
    EXPECT_EQ(cell.FontNumber(), 1);
    EXPECT_EQ(cell.TokenNumber(), 3);

    ETextCell::EndOfLine().ToBytes(bytes);
    std::vector<uint8_t> eol(32, 0);
    eol[0] = 255;
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), eol);
}

TEST_F(TextGridTest, WriteLinesListsTopLineFirstAndReadLinesRebuilds) {
    EWorkBuffer g;
    SetLine(g, 3, "AB");
    SetLine(g, 1, "C");
    TMemoryStream s;
    g.WriteLines(s);
    // Every line is followed by an end-of-line record, the empty lines included, so two cells plus
    // one cell plus four line ends make seven records.
    EXPECT_EQ(s.Size(), 7 * 32);
    EXPECT_EQ(Codes(s), "AB||C||");

    EWorkBuffer h;
    h.ReadLines(s);
    EXPECT_EQ(Lines(h), (std::vector<std::string>{"AB", "", "C", ""}));
    EXPECT_EQ(h.cells[3][1], g.cells[3][1]);
}

TEST_F(TextGridTest, ReadLinesDropsWhatDoesNotFitAndReleasesItsLogos) {
    // Six lines into a four-line grid, a logo on each of the two extra lines,
    // and a trailing partial cell.
    EWorkBuffer g;
    std::vector<std::pair<int, int>> released;
    g.onLogoReleased = [&](int logo, int picture) { released.emplace_back(logo, picture); };
    // A caret at cell 5 on a line that ends up holding one character must be clamped to 1 after
    // reading.
    g.cursor[0] = 5;

    TMemoryStream s;
    uint8_t b[32];
    auto put = [&](const ETextCell& c) {
        c.ToBytes(b);
        s.WriteBuffer(b, 32);
    };
    for (const char* line : {"A", "B", "C", "D"}) {
        put(Char(line[0]));
        put(ETextCell::EndOfLine());
    }
    put(Logo(2, 3));
    put(ETextCell::EndOfLine());
    put(Char('F'));
    put(Logo(4, 5));
    // A single stray byte after the last whole record is ignored.
    s.WriteU8('X');

    g.ReadLines(s);
    EXPECT_EQ(Lines(g), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Logos on lines that do not fit are reported through onLogoReleased as (logo, picture), in
    // stream order.
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{2, 3}, {4, 5}}));
    EXPECT_EQ(g.cursor[0], 1);  // the caret stays within its line

    // A short stream leaves the lines it does not reach empty; a line longer
    // than the grid is cut at 512 cells.
    TMemoryStream longLine;
    for (int i = 0; i < EWorkBuffer::kMaxCells; ++i) {
        Char('x').ToBytes(b);
        longLine.WriteBuffer(b, 32);
    }
    Logo(9, 1).ToBytes(b);
    longLine.WriteBuffer(b, 32);
    released.clear();
    g.ReadLines(longLine);
    // With no end-of-line record, all 513 cells belong to the top line. The first 512 are kept and
    // the logo in the 513th is released.
    EXPECT_EQ(g.count[3], EWorkBuffer::kMaxCells);
    EXPECT_EQ(g.count[2] + g.count[1] + g.count[0], 0);
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{9, 1}}));
}

TEST_F(TextGridTest, SelectionIsTheSameWhicheverWayItWasMade) {
    EWorkBuffer g;
    SetLine(g, 3, "abcd");
    SetLine(g, 2, "efgh");
    SetLine(g, 1, "ijkl");
    EXPECT_FALSE(g.IsSelected(3, 0));  // no selection yet

    // From line 3 cell 2 to line 2 cell 1, made four ways: top-down, bottom-up;
    // then one line left-to-right and right-to-left.
    const std::pair<EWorkBuffer::TSelection, std::string> cases[] = {
        {{3, 2, 2, 1}, "cdef"},
        {{2, 1, 3, 2}, "cdef"},
        {{1, 1, 1, 2}, "jk"},
        {{1, 2, 1, 1}, "jk"},
    };
    for (const auto& [sel, expected] : cases) {
        g.selection = sel;
        std::string selected;
        for (int l = 3; l >= 0; --l)
            for (int c = 0; c < g.count[l]; ++c)
                if (g.IsSelected(l, c)) selected += static_cast<char>(g.cells[l][c].code);
        EXPECT_EQ(selected, expected) << sel.startLine << "," << sel.startCell;
    }
}

TEST_F(TextGridTest, SelectedCharsSkipLogosAndSpacesAndRunFromLineZeroUp) {
    EWorkBuffer g;
    SetLine(g, 2, "ab");
    g.cells[2][2] = Logo(1, 1);
    g.count[2] = 3;
    SetLine(g, 1, "c d");
    g.cells[1][1].code = kCellSpace;
    EXPECT_EQ(g.SelectedCharCount(), 0);
    EXPECT_EQ(g.SelectedCharAt(0), nullptr);

    Select(g, 2, 1, 1, 2);  // b, logo, c, space, d
    ASSERT_EQ(g.SelectedCharCount(), 3);
    EXPECT_EQ(g.SelectedCharAt(0)->code, 'c');
    EXPECT_EQ(g.SelectedCharAt(1)->code, 'd');
    EXPECT_EQ(g.SelectedCharAt(2)->code, 'b');
    EXPECT_EQ(g.SelectedCharAt(3), nullptr);
    // SelectedCharAt points into the grid itself, so writes through it change the stored cell.
    g.SelectedCharAt(2)->color = 3;  // the shell restyles through the pointer
    EXPECT_EQ(g.cells[2][1].color, 3);
}

TEST_F(TextGridTest, CopySelectionBreaksLinesOnlyWhereTheSelectionGoesOn) {
    EWorkBuffer g;
    SetLine(g, 3, "abc");
    SetLine(g, 2, "def");
    SetLine(g, 1, "ghi");
    TMemoryStream none;
    // With no selection, nothing is written.
    g.CopySelection(none);
    EXPECT_EQ(none.Size(), 0);

    // The end cell is included. A line end is written only when the selection carries on to
    // another line, so ending at position 3 (the end of "abc") adds no '|'.
    const std::pair<EWorkBuffer::TSelection, std::string> cases[] = {
        {{3, 1, 1, 0}, "bc|def|g"},
        {{1, 0, 3, 1}, "bc|def|g"},
        {{3, 1, 3, 2}, "bc"},     // ends on the last cell of its line
        {{3, 2, 3, 3}, "c"},      // ends on the line end position, does not go on
    };
    for (const auto& [sel, expected] : cases) {
        g.selection = sel;
        TMemoryStream s;
        g.CopySelection(s);
        EXPECT_EQ(Codes(s), expected);
    }
}

TEST_F(TextGridTest, PasteWithTwoLineEndsSplitsTheLineAndPushesLinesDown) {
    EWorkBuffer g;
    SetLine(g, 3, "top");
    SetLine(g, 2, "abcd");
    g.cells[0][0] = Logo(6, 2);
    g.count[0] = 1;
    SetLine(g, 1, "low");
    g.currentLine = 2;
    g.cursor[2] = 2;
    std::vector<std::pair<int, int>> released;
    g.onLogoReleased = [&](int logo, int picture) { released.emplace_back(logo, picture); };

    TMemoryStream src;
    EWorkBuffer clip;
    SetLine(clip, 3, "X");
    SetLine(clip, 2, "");
    SetLine(clip, 1, "YZ");
    clip.selection = {3, 0, 1, 1};
    clip.CopySelection(src);
    ASSERT_EQ(Codes(src), "X||YZ");

    // Pasting splits "abcd" at the caret: "ab" takes X, the empty line follows, and "YZ" precedes
    // "cd". The two added lines push "low" and the logo line off the bottom, and that logo is
    // released.
    ASSERT_TRUE(g.PasteFromStream(src));
    // "ab" + X | (empty) | YZ + "cd"; "low" and the logo line fall off.
    EXPECT_EQ(Lines(g), (std::vector<std::string>{"top", "abX", "", "YZcd"}));
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{6, 2}}));
    EXPECT_EQ(g.currentLine, 2);
    EXPECT_EQ(g.cursor[2], 2);
}

TEST_F(TextGridTest, PasteAtTheLineEndAndRefusedWhenALineWouldGrowPast255) {
    EWorkBuffer g;
    SetLine(g, 3, "ab");
    g.currentLine = 3;
    g.cursor[3] = 2;
    TMemoryStream src;
    uint8_t b[32];
    Char('c').ToBytes(b);
    src.WriteBuffer(b, 32);
    // A trailing byte that does not make up a whole 32-byte cell is not pasted.
    src.WriteU8(0);  // a partial cell is not pasted
    ASSERT_TRUE(g.PasteFromStream(src));
    EXPECT_EQ(Line(g, 3), "abc");

    TMemoryStream big;
    for (int i = 0; i < 253; ++i) big.WriteBuffer(b, 32);
    // Three cells plus 253 would make 256 on one line, so the paste is refused and the line is
    // unchanged. Cutting the stream to 252 records makes exactly 255, which is accepted.
    EXPECT_FALSE(g.PasteFromStream(big));
    EXPECT_EQ(Line(g, 3), "abc");
    big.SetSize(252 * 32);
    EXPECT_TRUE(g.PasteFromStream(big));
    EXPECT_EQ(g.count[3], 255);
}

TEST_F(TextGridTest, DeleteSelectionJoinsLinesReleasesLogosAndPlacesTheCaret) {
    EWorkBuffer g;
    SetLine(g, 3, "abcd");
    g.cells[3][2] = Logo(3, 7);
    SetLine(g, 2, "efgh");
    SetLine(g, 1, "ijkl");
    SetLine(g, 0, "mn");
    int undo = 0;
    std::vector<std::pair<int, int>> released;
    g.onSaveUndo = [&] { ++undo; };
    g.onLogoReleased = [&](int logo, int picture) { released.emplace_back(logo, picture); };

    // With nothing selected, deletion is a no-op and does not call onSaveUndo.
    g.DeleteSelection();  // nothing selected
    EXPECT_EQ(undo, 0);

    Select(g, 2, 1, 3, 2);  // logo, d, line end, e, f
    g.DeleteSelection();
    EXPECT_EQ(undo, 1);
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{3, 7}}));
    EXPECT_EQ(Lines(g), (std::vector<std::string>{"abgh", "ijkl", "mn", ""}));
    EXPECT_FALSE(g.HasSelection());
    EXPECT_EQ(g.currentLine, 3);
    EXPECT_EQ(g.cursor[3], 2);

    // Within one line, selected right to left.
    Select(g, 2, 2, 2, 1);
    g.DeleteSelection();
    EXPECT_EQ(Lines(g), (std::vector<std::string>{"abgh", "il", "mn", ""}));
    EXPECT_EQ(g.currentLine, 2);
    EXPECT_EQ(g.cursor[2], 1);
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(TextGridTest, ClearResetsTextAndFunctionsSwapExchangesLines) {
    EWorkBuffer g;
    SetLine(g, 3, "ab");
    SetLine(g, 0, "c");
    g.SetFunctionString(3, "w10");
    // Function strings are fixed 48-byte fields. A longer string is cut to 48 and stored without a
    // terminating NUL.
    g.SetFunctionString(0, std::string(60, 'A'));
    EXPECT_EQ(g.FunctionString(0), std::string(48, 'A'));  // all 48 bytes, no NUL
    g.cursor[3] = 1;

    // SwapLines exchanges cells, counts, function strings and carets between the two lines.
    g.SwapLines(3, 0);
    EXPECT_EQ(Line(g, 3), "c");
    EXPECT_EQ(Line(g, 0), "ab");
    EXPECT_EQ(g.FunctionString(0), "w10");
    EXPECT_EQ(g.cursor[0], 1);

    g.extra[2] = {1, 2, 3};
    g.currentLine = 2;
    // Clear empties every line's cells, count, function field and extra data, and puts the current
    // line back to 0.
    g.Clear();
    for (int l = 0; l < EWorkBuffer::kMaxLines; ++l) {
        EXPECT_EQ(g.count[l], 0);
        EXPECT_EQ(g.FunctionString(l), "");
        EXPECT_TRUE(g.extra[l].empty());
        for (char ch : g.functions[l]) EXPECT_EQ(ch, 0);
    }
    EXPECT_EQ(g.cells[0][0], ETextCell{});
    EXPECT_EQ(g.currentLine, 0);
}

TEST_F(TextGridTest, FrameTypeAndOffsetComeThroughTheFrameAccess) {
    EWorkBuffer g;
    // With no current frame, the buffer reports no fixed frame and an offset of 0.
    EXPECT_FALSE(g.IsFixedFrame());
    EXPECT_EQ(g.FixedOffset(), 0);

    // Any object stands in for a frame; the access functions only see its address.
    static uint8_t type = 227;
    g.currentFrame = reinterpret_cast<EFrame*>(&type);
    EFrameAccess saved = FrameAccess();
    // Replaces the global frame-access functions so the frame type is read from the pointed-to
    // byte, then restores them at the end. Type 227 counts as fixed and 226 does not.
    FrameAccess().frameType = [](const EFrame& f) { return *reinterpret_cast<const uint8_t*>(&f); };
    FrameAccess().fixedOffset = [](const EFrame&) -> int16_t { return 40; };
    EXPECT_TRUE(g.IsFixedFrame());
    EXPECT_EQ(g.FixedOffset(), 40);
    type = 226;
    EXPECT_FALSE(g.IsFixedFrame());
    FrameAccess() = saved;
}
