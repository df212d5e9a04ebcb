// The text tool typed at with key calls, and its option panel.
#include <gtest/gtest.h>

#include <QFontComboBox>
#include <QSpinBox>
#include <QTest>

#include "graphicmaker/tools/text_option_frame.h"
#include "graphicmaker/tools/text_tool.h"
#include "tool_fixture.h"

using namespace gm;

// Replaces the base SetUp: an 80x40 four-colour document, a green foreground and the tool attached
// to frame 0 with a 10-point font.
class TextToolTest : public ToolTest {
protected:
    void SetUp() override {
        UseDocument(kModeFour, 80, 40);
        // Given without alpha; the tests count the drawn pixels as 0xFF00B800.
        ForeColor = 0x00B800;  // green
        Attach(tool);
        tool.SetFontSize(10);
    }
    // Sends each character through KeyPress as a typed key.
    void Type(const std::string& text) {
        for (char c : text) tool.KeyPress(c);
    }
    // Passes a copy to KeyDown and returns it as the tool left it, so a test sees whether the key
    // was taken (set to 0) or passed on.
    uint16_t Key(uint16_t key) {
        tool.KeyDown(key, 0);
        return key;
    }
    // Pixels of a colour inside the frame's area of the view.
    int Count(const TBitmap32& b, uint32_t colour, int w = 80, int h = 40) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += b.Pixel(x, y) == colour;
        return n;
    }
    TextTool tool;
};

// Traced: a click at (2,3) starts an empty line, and "AB" leaves the caret at 2. Left moves it to
// 1, and "x" is inserted there, giving "AxB" with the caret at 2. Backspace removes the 'x' at 1
// and zeroes the key. Two Rights stop at the length 2, and Delete there is taken but changes
// nothing. Three Lefts stop at 0, and Delete then removes 'A'.
TEST_F(TextToolTest, CaretEditingInsertsAndRemovesAtTheCaret) {
    tool.MouseUp(2, 3);
    EXPECT_EQ(tool.TextX, 2);
    EXPECT_EQ(tool.TextY, 3);
    Type("AB");
    EXPECT_EQ(Key(vkLeft), vkLeft);  // arrows are passed on
    Type("x");
    EXPECT_EQ(tool.Text, "AxB");
    EXPECT_EQ(tool.Caret, 2);
    char back = 8;
    tool.KeyPress(back);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(tool.Text, "AB");
    EXPECT_EQ(tool.Caret, 1);
    Key(vkRight);
    Key(vkRight);  // not beyond the end
    EXPECT_EQ(tool.Caret, 2);
    EXPECT_EQ(Key(vkDelete), 0);  // taken, but nothing after the caret
    EXPECT_EQ(tool.Text, "AB");
    Key(vkLeft);
    Key(vkLeft);
    Key(vkLeft);
    EXPECT_EQ(tool.Caret, 0);
    Key(vkDelete);
    EXPECT_EQ(tool.Text, "B");
    char esc = 27;
    // Escape is a control character: KeyPress leaves the key and the text as they were.
    tool.KeyPress(esc);
    EXPECT_EQ(tool.Text, "B");
    // The line is on the view only, in the drawing colour, with the caret.
    EXPECT_GT(Count(view, 0xFF00B800u), 0);
    EXPECT_GT(Count(view, 0xFFFFFFFFu), 0);
    EXPECT_TRUE(FrameLit().empty());
    EXPECT_EQ(UndoCount(), 0);
}

// The caret is a white bar two pixels wide and one text height tall, starting at TextX plus the
// width of the text before it. The checks probe both of its corners and one pixel past its right
// and bottom edges.
TEST_F(TextToolTest, CaretStandsAfterTheTextBeforeIt) {
    tool.MouseUp(5, 6);
    Type("AB");
    const int h = tool.Canvas().TextHeight("A");
    const int left = 5 + tool.Canvas().TextWidth("AB");
    EXPECT_EQ(view.Pixel(left, 6), 0xFFFFFFFFu);
    EXPECT_EQ(view.Pixel(left + 1, 6 + h - 1), 0xFFFFFFFFu);
    EXPECT_NE(view.Pixel(left + 2, 6), 0xFFFFFFFFu);
    EXPECT_NE(view.Pixel(left, 6 + h), 0xFFFFFFFFu);
}

// An Enter on an empty line stores nothing but still moves down by h. The Enter after "Hi" makes
// one undo step, marks the image modified, moves to 1+2h and empties Text.
TEST_F(TextToolTest, EnterStoresALineAndMovesDownOneTextHeight) {
    tool.MouseUp(1, 1);
    const int h = tool.Canvas().TextHeight("A");
    char enter = 13;
    tool.KeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(tool.TextY, 1 + h);
    EXPECT_EQ(UndoCount(), 0);
    Type("Hi");
    enter = 13;
    tool.KeyPress(enter);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(tool.TextY, 1 + 2 * h);
    EXPECT_TRUE(tool.Text.empty());
    // Only the text reached the frame, not the caret.
    EXPECT_GT(Count(Frame().Bitmap(), 0xFF00B800u), 0);
    EXPECT_EQ(Count(Frame().Bitmap(), 0xFFFFFFFFu), 0);
    // Every stored pixel lies in the rows of the line typed at y = 1+h.
    for (const auto& p : FrameLit()) {
        EXPECT_GE(p.second, 1 + h);
        EXPECT_LT(p.second, 1 + 2 * h);
    }
}

// The click at (40,20) first stores the pending "A" at its old place, so every stored pixel is
// left of x=40. Commit then stores "B" but keeps it in Text; only Attach empties it, and the
// position is kept.
TEST_F(TextToolTest, AClickStoresThePendingLineFirst) {
    tool.MouseUp(1, 1);
    Type("A");
    tool.MouseUp(40, 20);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_FALSE(FrameLit().empty());
    EXPECT_TRUE(tool.Text.empty());
    EXPECT_EQ(tool.TextX, 40);
    for (const auto& p : FrameLit()) EXPECT_LT(p.first, 40);
    // Commit stores a pending line and keeps it until the next Attach.
    Type("B");
    tool.Commit();
    EXPECT_EQ(UndoCount(), 2);
    EXPECT_EQ(tool.Text, "B");
    tool.Attach(&view, &Frame());
    EXPECT_TRUE(tool.Text.empty());
    EXPECT_EQ(tool.TextX, 40);
    tool.Commit();  // nothing pending: no snapshot
    EXPECT_EQ(UndoCount(), 2);
}

// ShowToolSettings fills the controls with their signals blocked, so the counter connected
// afterwards sees only the size, X and Y changes.
TEST_F(TextToolTest, OptionPanelShowsAndSetsTheToolsFontAndPlace) {
    TTextOptionFrame frame;
    frame.show();
    tool.TextX = 7;
    tool.TextY = 9;
    frame.ShowToolSettings();
    EXPECT_EQ(frame.SizeEdit()->value(), 10);
    EXPECT_EQ(frame.XEdit()->value(), 7);
    EXPECT_EQ(frame.YEdit()->value(), 9);
    int changes = 0;
    QObject::connect(&frame, &TTextOptionFrame::Changed, [&] { ++changes; });
    Type("W");
    const int before = Count(view, 0xFF00B800u);
    frame.SizeEdit()->setValue(20);
    EXPECT_EQ(tool.FontSize(), 20);
    EXPECT_GT(Count(view, 0xFF00B800u), before);  // redrawn larger
    frame.XEdit()->setValue(3);
    frame.YEdit()->setValue(4);
    EXPECT_EQ(tool.TextX, 3);
    EXPECT_EQ(tool.TextY, 4);
    EXPECT_EQ(changes, 3);
    const QString family = frame.FontsCombo()->itemText(frame.FontsCombo()->count() - 1);
    frame.FontsCombo()->setCurrentFont(QFont(family));
    // The tool's font name and the combo's tooltip follow the chosen family.
    EXPECT_EQ(QString::fromStdString(tool.FontName()), frame.FontsCombo()->currentFont().family());
    EXPECT_EQ(frame.FontsCombo()->toolTip(), frame.FontsCombo()->currentFont().family());
    // Keys never reach the controls.
    QTest::keyClick(frame.SizeEdit(), Qt::Key_Up);
    EXPECT_EQ(frame.SizeEdit()->value(), 20);
    EXPECT_EQ(frame.SizeEdit()->focusPolicy(), Qt::NoFocus);
    // Without the text tool the panel changes nothing.
    CurrentTool = nullptr;
    frame.SizeEdit()->setValue(30);
    EXPECT_EQ(tool.FontSize(), 20);
}
