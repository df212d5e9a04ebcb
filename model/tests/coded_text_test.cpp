#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stream.h"
#include "model/coded_text.h"
#include "model/program_data.h"
#include "model/text_grid.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CodedTextTest : public ::testing::Test {
protected:
    // SignLines is global program state, so each test's SetLines is undone after it.
    void SetUp() override { savedLines_ = ProgramData().SignLines; }
    void TearDown() override { ProgramData().SignLines = savedLines_; }
    static void SetLines(int n) { ProgramData().SignLines = n; }

    // A character in the editor's default style: colour 200, font 1, blue on
    // transparent, no shadow.
    static ETextCell Char(char c) {
        ETextCell cell;
        cell.code = static_cast<uint8_t>(c);
        cell.color = 200;
        cell.font = 1;
        cell.charColors = MakeColorPair(0x0000FF, kKeyColor);
        return cell;
    }
    static void Put(EWorkBuffer& g, int line, const std::vector<ETextCell>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) g.cells[line][i] = cells[i];
        g.count[line] = static_cast<int32_t>(cells.size());
    }
    static void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

    // The attribute run of the default style after a line start.
    static const Bytes kDefaultStyle;

    int savedLines_ = 0;
};

const Bytes CodedTextTest::kDefaultStyle = {
    3, 1,                                        // font 1
    4, 200,                                      // colour 200
    16, 0x01, 0x0B, 0x6F, 0x00, 0xFF, 0, 0, 0,   // background key colour, foreground 0x0000FF
    18, 0, 0, 0, 0, 0, 0, 0, 0};                 // shadow colours 0

}  // namespace

TEST_F(CodedTextTest, EmptyGridCompilesToLineEndsAndAnEnd) {
    for (int n : {1, 2, 24}) {
        SetLines(n);
        EWorkBuffer g;
        EMessage m;
        m.FromWorkBuffer(g);
        // One line end per sign line, then the 13 that ends the text; the function text has the
        // same shape.
        Bytes expected(static_cast<size_t>(n), 10);
        expected.push_back(13);
        EXPECT_EQ(m.SignCode(), expected) << n;
        EXPECT_EQ(m.FunctionText(), expected) << n;
    }
}

TEST_F(CodedTextTest, AttributesAreEmittedOnChangeAndRepeatedOnEachLine) {
    SetLines(2);
    EWorkBuffer g;
    Put(g, 1, {Char('A'), Char('B')});
    Put(g, 0, {Char('C'), Char('D')});
    g.SetFunctionString(1, "w10");
    EMessage m;
    m.FromWorkBuffer(g);

    Bytes expected = kDefaultStyle;
    Append(expected, {'A', 'B', 10});
    Append(expected, kDefaultStyle);
    Append(expected, {'C', 'D', 10, 13});
    EXPECT_EQ(m.SignCode(), expected);
    EXPECT_EQ(m.FunctionText(), (Bytes{'w', '1', '0', 10, 10, 13}));
    EXPECT_EQ(m.GetLineFunction(1), "w10");
    EXPECT_EQ(m.GetLineFunction(0), "");
    EXPECT_EQ(m.GetLineFunction(2), "");
    EXPECT_EQ(EMessage().GetLineFunction(1), "");
}

TEST_F(CodedTextTest, ObjectCellsCompileToTheirCodesAndExpandBack) {
    SetLines(1);
    ETextCell logo;
    logo.code = kCellLogo;
    logo.color = 2;   // logo table index
    logo.font = 3;    // picture
    logo.operand = 9;
    ETextCell space = Char(' ');
    space.code = kCellSpace;
    space.operand = 4;
    ETextCell token = Char(0);
    token.code = kCellToken;
    token.font = 0x51;  // token 5, font 1
    ETextCell variable = Char(0);
    variable.code = kCellVariable;
    variable.operand = 7;
    variable.color = 30;
    ETextCell bold = Char('Z');
    bold.flags = kFlagBold;

    EWorkBuffer g;
    Put(g, 0, {logo, space, token, variable, bold});
    EMessage m;
    m.FromWorkBuffer(g);

    // The logo is code 5 with colour, font and operand as its three operands, and no style run
    // precedes it.
    Bytes expected = {5, 2, 3, 9};
    Append(expected, kDefaultStyle);
    Append(expected, {6, 4,                 // space
                      12, 5,                // token
                      4, 30, 15, 7, 4, 30, 9, 0,  // variable with its colour and flags
                      9, 1, 4, 200, 'Z', 10, 13});
    // The Z keeps font 1 and the default colours, so only flags 9,1 and colour 200 are written
    // before it, undoing the variable's colour 30 and flags 0.
    EXPECT_EQ(m.SignCode(), expected);

    EWorkBuffer h;
    m.ToWorkBuffer(h);
    ASSERT_EQ(h.count[0], 5);
    EXPECT_EQ(h.cells[0][0].code, kCellLogo);
    EXPECT_EQ(h.cells[0][0].color, 2);
    EXPECT_EQ(h.cells[0][0].font, 3);
    EXPECT_EQ(h.cells[0][0].operand, 9);
    EXPECT_EQ(h.cells[0][2].TokenNumber(), 5);
    EXPECT_EQ(h.cells[0][3].operand, 7);
    EXPECT_EQ(h.cells[0][3].color, 30);
    EXPECT_EQ(h.cells[0][4].flags, kFlagBold);
    EXPECT_EQ(h.cells[0][4].charColors, MakeColorPair(0x0000FF, kKeyColor));

    EMessage again;
    again.FromWorkBuffer(h);
    // Compiling the expanded grid gives the same bytes, so expansion keeps every field the
    // compiler reads.
    EXPECT_EQ(again.SignCode(), m.SignCode());
}

TEST_F(CodedTextTest, CallFrameStartsWithItsCodeAndExpandsIntoTheFirstTopCell) {
    SetLines(3);
    EWorkBuffer g;
    ETextCell call;
    call.code = kCellCall;
    call.color = 3;  // sub-file index
    call.font = 2;   // loop count
    Put(g, 2, {call});
    EMessage m;
    m.FromWorkBuffer(g);
    // Code 14 with its two operands, then a line end for each of the three lines and the final 13.
    EXPECT_EQ(m.SignCode(), (Bytes{14, 3, 2, 10, 10, 10, 13}));

    EWorkBuffer h;
    h.currentLine = 2;
    m.ToWorkBuffer(h);
    EXPECT_EQ(h.count[2], 1);
    EXPECT_EQ(h.cells[2][0], call);
    EXPECT_EQ(h.currentLine, 0);

    // An animation code on a lower line still lands in the top line's first cell.
    m.SetTexts({10, 231, 8, 40, 10, 10, 13}, {});
    m.ToWorkBuffer(h);
    // The animation's two operands land in colour and font, as the call's do.
    EXPECT_EQ(h.cells[2][0].code, kCellAnimation);
    EXPECT_EQ(h.cells[2][0].color, 8);
    EXPECT_EQ(h.cells[2][0].font, 40);
    EXPECT_EQ(h.count[1], 1);
}

TEST_F(CodedTextTest, FullStyledGridCompilesWithoutOverflowAndRoundTrips) {
    // Every cell changes every attribute, so each costs 27 bytes: far more
    // than a fixed working buffer of a few thousand bytes would hold.
    SetLines(24);
    EWorkBuffer g;
    for (int l = 0; l < 24; ++l) {
        for (int c = 0; c < 255; ++c) {
            ETextCell& cell = g.cells[l][c];
            const bool odd = c % 2;
            cell.code = static_cast<uint8_t>('A' + c % 26);
            cell.flags = odd ? 2 : 1;
            cell.font = odd ? 2 : 0;
            cell.extFont = odd ? 0 : 1;  // the external font goes with font 0
            cell.color = odd ? 2 : 1;
            cell.charColors = odd ? 0x00FF000000000001ull : 0x000000FF00000002ull;
            cell.shadowColors = odd ? 0x0000000300000000ull : 0x0000000400000000ull;
        }
        g.count[l] = 255;
        g.SetFunctionString(l, std::string(48, 'w'));
    }
    EMessage m;
    m.FromWorkBuffer(g);
    // Each cell is the character, four one-operand codes of 2 bytes and two eight-operand codes of
    // 9: 1 + 8 + 18 = 27; with 24 line ends and the 13 that is 165,265 bytes.
    EXPECT_EQ(m.SignCode().size(), 24u * 255u * 27u + 24u + 1u);
    // Each line's 48-character function string plus its line end is 49 bytes, then the final 13.
    EXPECT_EQ(m.FunctionText().size(), 24u * 49u + 1u);
    EXPECT_EQ(m.SignCode().back(), 13);

    EWorkBuffer h;
    m.ToWorkBuffer(h);
    EMessage again;
    again.FromWorkBuffer(h);
    EXPECT_EQ(again.SignCode(), m.SignCode());
    EXPECT_EQ(again.FunctionText(), m.FunctionText());

    // The frame record's 16-bit length cannot hold it: saving refuses rather
    // than writing a record that reads back wrong.
    TMemoryStream s;
    EXPECT_THROW(m.SaveToStream(s), EWriteError);
    EXPECT_EQ(s.Size(), 0);
}

TEST_F(CodedTextTest, StreamFormCopiesOperandsAndMarksLogoOperands) {
    SetLines(1);
    ETextCell c = Char('A');
    c.charColors = 0x0D0A0500050A0D05ull;  // operand bytes that look like codes
    ETextCell logo;
    logo.code = kCellLogo;
    logo.color = 1;
    logo.font = 13;
    logo.operand = 0;
    EWorkBuffer g;
    Put(g, 0, {logo, c});
    g.SetFunctionString(0, "A");
    EMessage m;
    m.FromWorkBuffer(g);

    TMemoryStream s;
    m.SaveToStream(s);
    // The function text comes first, then the sign code, each after a 16-bit length; 29 = 4 logo
    // bytes + 4 font and colour bytes + 9 + 9 + 'A', 10, 13.
    const Bytes expected = {
        3, 0, 'A', 10, 13,                                      // function text
        29, 0,                                                  // sign code length
        5, 1, 13, 255,                                          // logo, third operand 255
        3, 1, 4, 200,
        16, 0x05, 0x0D, 0x0A, 0x05, 0x00, 0x05, 0x0A, 0x0D,
        18, 0, 0, 0, 0, 0, 0, 0, 0,
        'A', 10, 13};
    // The 10 and 13 inside the colour operands were not taken as line or text ends.
    EXPECT_EQ(s.Bytes(), expected);
    EXPECT_EQ(m.SignCode().size(), 29u);

    EMessage loaded;
    s.SetPosition(0);
    loaded.LoadFromStream(s);
    EXPECT_EQ(loaded.FunctionText(), m.FunctionText());
    Bytes stored = m.SignCode();
    // Only the saved copy carries 255 as the logo's third operand; the message in memory keeps 0.
    stored[3] = 255;
    EXPECT_EQ(loaded.SignCode(), stored);

    // Only the text up to the 13 in code position is written.
    EMessage trailing;
    trailing.SetTexts({'x', 13, 'y'}, {10, 13, 10});
    TMemoryStream t;
    trailing.SaveToStream(t);
    // The function text {10, 13, 10} is cut after its 13 as well, giving two bytes.
    EXPECT_EQ(t.Bytes(), (Bytes{2, 0, 10, 13, 2, 0, 'x', 13}));
}

TEST_F(CodedTextTest, ShortStreamRaisesReadErrorAndKeepsTheTexts) {
    SetLines(1);
    EMessage m;
    m.SetTexts({'a', 10, 13}, {10, 13});
    // The function text of length 2 reads, but the sign code claims 9 bytes with one left, and the
    // load throws before either text is replaced.
    TMemoryStream s(Bytes{2, 0, 10, 13, 9, 0, 'b'});
    EXPECT_THROW(m.LoadFromStream(s), EReadError);
    EXPECT_EQ(m.SignCode(), (Bytes{'a', 10, 13}));
    EXPECT_EQ(m.FunctionText(), (Bytes{10, 13}));
}

TEST_F(CodedTextTest, ExpansionStaysInsideTheGridOnMalformedTexts) {
    SetLines(2);
    EWorkBuffer g;
    EMessage m;

    // More lines than the grid, a line longer than 512 cells, a code cut short.
    Bytes text(600, 'x');
    Append(text, {10, 'y', 10, 'z', 10, 'q', 10, 16, 1, 2});
    Bytes func(60, 'A');
    Append(func, {10, 'B', 10, 'C', 10});
    m.SetTexts(text, func);
    m.ToWorkBuffer(g);
    EXPECT_EQ(g.count[1], EWorkBuffer::kMaxCells);
    EXPECT_EQ(g.count[0], 1);
    EXPECT_EQ(g.cells[0][0].code, 'y');
    // Function strings are cut at 48 characters, and 'C' has no line left.
    EXPECT_EQ(g.FunctionString(1), std::string(48, 'A'));
    EXPECT_EQ(g.FunctionString(0), "B");

    // Code 14 needs two operands but has one, so only the 'a' before it is kept.
    m.SetTexts({'a', 14, 1}, {});
    m.ToWorkBuffer(g);
    EXPECT_EQ(g.count[1], 1);
    EXPECT_EQ(g.cells[1][0].code, 'a');

    // No sign code: the grid is only cleared.
    EMessage().ToWorkBuffer(g);
    // The grid is cleared before expansion, so nothing from the previous one survives.
    EXPECT_EQ(g.count[1], 0);
}

TEST(CodedText, OperandWidthsFollowTheCodeTable) {
    // Line ends, plain characters and 255 take no operands; 5 takes three, 14 and 231 two, 16 and
    // 18 eight.
    const std::pair<uint8_t, int> widths[] = {{3, 1}, {4, 1}, {5, 3}, {6, 1}, {9, 1}, {10, 0}, {12, 1},
                                              {13, 0}, {14, 2}, {15, 1}, {16, 8}, {17, 1}, {18, 8},
                                              {231, 2}, {'A', 0}, {255, 0}};
    for (const auto& [code, width] : widths) EXPECT_EQ(CodeOperandWidth(code), width) << int(code);
}
