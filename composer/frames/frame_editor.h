#pragma once
// The editing rules of a frame: line groups, caret movement, typing and
// deleting cells with their limits, the fixed-run width and hit testing.
// The frame control on screen turns keys and clicks into these calls and
// draws the result; everything here works without a display.
#include <cstdint>

#include "model/text_grid.h"

class EFrame;
class TEditorState;
class TLineRenderer;
class TUndoManager;

class TFrameEditor {
public:
    // The grid's deleted and discarded logo cells release their picture uses
    // while the editor lives.
    TFrameEditor(TEditorState& state, TLineRenderer& renderer, TUndoManager& undo);
    ~TFrameEditor();
    TFrameEditor(const TFrameEditor&) = delete;
    TFrameEditor& operator=(const TFrameEditor&) = delete;

    // The frame whose text is in the grid (the current frame).
    EFrame* Frame();

    // Line groups: consecutive lines without a split between them; the
    // group's text is in its bottom line.
    bool IsGroupBottom(int line);
    // The pixel height of the group whose bottom the line is.
    int GroupHeight(int line);
    // The top grid line of the group whose bottom the line is.
    int GroupTop(int line);
    // The group bottom at or below the line.
    int GroupBottomAt(int line);

    // Widths in LED columns.
    int LineWidth(int line);
    int WidestLineWidth();
    // Every line narrower than the sign.
    bool LinesFitWidth();
    // First column of a line (centred, fixed offset or 0 for fixed frames).
    int LineStart(int line);
    // Caret position in LED pixels: x from the left, y the bottom of the
    // current line from the top.
    int CaretX();
    int CaretBottom();

    // Keys. Each returns true when something changed on screen.
    bool Left();
    bool Right();
    bool Home();
    bool End(bool select = false);
    bool Up();
    bool Down();
    bool Delete();
    bool Backspace();
    // Deletes the selection as one undo step (the Delete key, Cut); false
    // without a selection.
    bool DeleteSelection();
    // Records the undo step of an edit. An edit that may take logo cells
    // out of the text releases their picture uses, so its step keeps the
    // whole message with the logo table, and Undo gives the uses back.
    void RecordUndo(bool releasesLogos);
    bool SelectionHoldsLogo();
    // A typed character (28 to 127) with the current text attributes.
    [[nodiscard]] bool TypeChar(uint8_t character);
    // Inserts a cell at the caret; false (with the message shown) when the
    // line holds 255 cells or a fixed frame's line would reach the sign
    // width. The caller has recorded an undo step, which a refusal drops.
    [[nodiscard]] bool InsertCell(const ETextCell& cell);

    // Grid line and cell under a point given in LED pixels.
    void HitTest(int x, int y, int& line, int& cell);
    // Places the caret (and the current line) at a point in LED pixels.
    void PlaceCaret(int x, int y);

    // The current frame is a fixed frame: its widest line becomes the fixed
    // offset of the text frames that follow it.
    void PropagateLineWidth();
    // Whether the frame takes keys at all.
    bool TakesText();

    // The cell the current attributes make for a character.
    static ETextCell MakeCell(uint8_t character);

private:
    int Columns();
    int Avail();
    void ScrollToCaret(int spare);
    void MarkChanged();
    void DeleteCellAt(int line, int position);

    TEditorState& state_;
    TLineRenderer& renderer_;
    TUndoManager& undo_;
};
