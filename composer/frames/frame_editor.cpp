#include "composer/frames/frame_editor.h"

#include <algorithm>

#include "base/report.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/line_renderer.h"
#include "composer/settings/reconst.h"
#include "composer/settings/undo_manager.h"
#include "model/frame.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "signlink/file_helpers.h"

namespace {
// Upper bound on a line's cell count that InsertCell checks; a line already holding 255 cells
// refuses any further insert.
constexpr int kMaxTypedCells = 255;
}

TFrameEditor::TFrameEditor(TEditorState& state, TLineRenderer& renderer, TUndoManager& undo)
    : state_(state), renderer_(renderer), undo_(undo) {
    // Logo cells carry the logo file number in their color field and the picture number in their
    // font field, and DeleteCellAt passes them here in that order.
    state_.grid.onLogoReleased = [](int logo, int picture) {
        // A use that was never counted (the count is already 0) is not taken
        // again: the count stays in step with the texts.
        ELogoFile* file = MessageDocument().logos.File(logo);
        // The file lookup and the picture range are checked before the entry table is indexed, so
        // an unknown logo or a picture outside 0 to kPictureTableSize-1 releases nothing.
        if (file != nullptr && picture >= 0 && picture < kPictureTableSize &&
            file->entries[static_cast<size_t>(picture)].useCount > 0)
            file->RemoveCode(picture);
    };
}

// Clearing the hook ends picture releases: logo cells the grid drops after the editor is gone
// leave the use counts as they are.
TFrameEditor::~TFrameEditor() { state_.grid.onLogoReleased = nullptr; }

EFrame* TFrameEditor::Frame() { return state_.CurrentFrame(); }

int TFrameEditor::Columns() { return ProgramData().SignWidth; }

// Columns left after the grid's fixed offset. For example, a sign 96 wide with an offset of 20
// leaves 76.
int TFrameEditor::Avail() { return Columns() - state_.grid.FixedOffset(); }

// With no current frame nothing is typed or deleted; background frames refuse keys as well as
// call, animation and graphic frames.
bool TFrameEditor::TakesText() {
    EFrame* frame = Frame();
    if (frame == nullptr) return false;
    switch (frame->type) {
    case kFrameCall:
    case kFrameAnimation:
    case kFrameGraphic:
    case kFrameBackground:
        return false;
    default:
        return true;
    }
}

bool TFrameEditor::IsGroupBottom(int line) {
    EFrame* frame = Frame();
    return line == 0 || (frame != nullptr && frame->IsSplit(line - 1));
}

int TFrameEditor::GroupTop(int line) {
    const int lines = state_.grid.LineCount();
    int top = line;
    while (top + 1 < lines && !IsGroupBottom(top + 1)) ++top;
    return top;
}

int TFrameEditor::GroupHeight(int line) { return (GroupTop(line) - line + 1) * ProgramData().RowHeight; }

// Walks down to the nearest group bottom. In the example above, GroupBottomAt(3) and
// GroupBottomAt(2) give 2, and GroupBottomAt(1) gives 0.
int TFrameEditor::GroupBottomAt(int line) {
    while (line > 0 && !IsGroupBottom(line)) --line;
    return line;
}

int TFrameEditor::LineWidth(int line) { return renderer_.LineWidth(state_.grid, line, GroupHeight(line)); }

// Only group bottoms are measured, since the group's text is held in its bottom line.
int TFrameEditor::WidestLineWidth() {
    int widest = 0;
    for (int line = 0; line < state_.grid.LineCount(); ++line)
        if (IsGroupBottom(line)) widest = std::max(widest, LineWidth(line));
    return widest;
}

// Unlike WidestLineWidth, this checks every grid line, and a line exactly as wide as the sign
// already fails.
bool TFrameEditor::LinesFitWidth() {
    for (int line = 0; line < state_.grid.LineCount(); ++line)
        if (LineWidth(line) >= Columns()) return false;
    return true;
}

// A scrolled line, or one too wide for the columns after the offset, starts right at the offset. A
// fixed frame starts at column 0. Any other line is centred in the space after the offset.
// Example: 96 columns, offset 20 and width 30 give (96-20-30)/2+20 = 43.
int TFrameEditor::LineStart(int line) {
    const EWorkBuffer& grid = state_.grid;
    const int offset = grid.FixedOffset();
    const int w = LineWidth(line);
    if (grid.scroll[static_cast<size_t>(line)] > 0 || w >= Columns() - offset) return offset;
    if (grid.IsFixedFrame()) return 0;
    return (Columns() - offset - w) / 2 + offset;
}

// Adds the width of the visible cells before the caret, from the scroll position to cursor-1, to
// the line's first column.
int TFrameEditor::CaretX() {
    EWorkBuffer& grid = state_.grid;
    const int line = grid.currentLine;
    const size_t l = static_cast<size_t>(line);
    return renderer_.CellsWidth(grid, line, grid.scroll[l], grid.cursor[l] - 1, GroupHeight(line)) +
           LineStart(line);
}

int TFrameEditor::CaretBottom() {
    return ProgramData().RowHeight * (state_.grid.LineCount() - state_.grid.currentLine);
}

// Scrolls one cell at a time until the visible cells before the caret plus spare columns fit in
// Avail. Right passes 8 at the line end and InsertCell passes 2, leaving room after the caret.
void TFrameEditor::ScrollToCaret(int spare) {
    EWorkBuffer& grid = state_.grid;
    const int line = grid.currentLine;
    const size_t l = static_cast<size_t>(line);
    const int height = GroupHeight(line);
    // The cell before the caret stays in view, also one as wide as the sign
    // (a picture), which shows from the left edge with the caret after it.
    while (grid.scroll[l] < grid.cursor[l] - 1 &&
           renderer_.CellsWidth(grid, line, grid.scroll[l], grid.cursor[l] - 1, height) + spare > Avail())
        ++grid.scroll[l];
}

bool TFrameEditor::Left() {
    EWorkBuffer& grid = state_.grid;
    const size_t l = static_cast<size_t>(grid.currentLine);
    if (grid.cursor[l] > 0) {
        --grid.cursor[l];
        if (grid.cursor[l] < grid.scroll[l]) grid.scroll[l] = grid.cursor[l];
    }
    // When the whole line fits after the offset, any scroll is dropped so the line shows whole
    // again. Left reports a change even at the start of the line.
    if (LineWidth(grid.currentLine) < Avail()) grid.scroll[l] = 0;
    return true;
}

bool TFrameEditor::Right() {
    EWorkBuffer& grid = state_.grid;
    const size_t l = static_cast<size_t>(grid.currentLine);
    // Refusing at the line end is what stops End's loop.
    if (grid.cursor[l] >= grid.count[l]) return false;
    ++grid.cursor[l];
    ScrollToCaret(grid.cursor[l] == grid.count[l] ? 8 : 0);
    return true;
}

bool TFrameEditor::Home() {
    EWorkBuffer& grid = state_.grid;
    while (grid.cursor[static_cast<size_t>(grid.currentLine)] > 0) Left();
    // This last call runs Left's fit check once more, so a line whose caret already sat at 0 is
    // unscrolled too.
    Left();
    return true;
}

bool TFrameEditor::End(bool select) {
    EWorkBuffer& grid = state_.grid;
    const size_t l = static_cast<size_t>(grid.currentLine);
    // The selection covers the caret's cell through the line's last cell. Nothing is selected when
    // the caret is already at the end.
    if (select && grid.cursor[l] < grid.count[l]) {
        grid.selection.startLine = grid.currentLine;
        grid.selection.startCell = grid.cursor[l];
        grid.selection.endLine = grid.currentLine;
        grid.selection.endCell = grid.count[l] - 1;
    }
    while (Right()) {
    }
    return true;
}

bool TFrameEditor::Down() {
    EWorkBuffer& grid = state_.grid;
    if (grid.currentLine == 0) return false;
    grid.currentLine = GroupBottomAt(grid.currentLine - 1);
    return true;
}

bool TFrameEditor::Up() {
    EWorkBuffer& grid = state_.grid;
    // Moves to the next group bottom above the current line; false from the top group.
    for (int line = grid.currentLine + 1; line < grid.LineCount(); ++line) {
        if (IsGroupBottom(line)) {
            grid.currentLine = line;
            return true;
        }
    }
    return false;
}

void TFrameEditor::MarkChanged() {
    // Every edit ends here: the undo manager gets its mark and the message is flagged modified.
    undo_.NoteMark();
    ProgramData().MessageModified = 1;
}

void TFrameEditor::DeleteCellAt(int line, int position) {
    EWorkBuffer& grid = state_.grid;
    const size_t l = static_cast<size_t>(line);
    auto& cells = grid.cells[l];
    // Positions outside the line's cells are ignored.
    if (position < 0 || position >= grid.count[l]) return;
    // A logo cell hands its logo and picture numbers to the release hook before the shift
    // overwrites it.
    if (cells[static_cast<size_t>(position)].code == kCellLogo && grid.onLogoReleased)
        grid.onLogoReleased(cells[static_cast<size_t>(position)].color, cells[static_cast<size_t>(position)].font);
    // Moves the tail down over the removed cell, then clears the slot that held the last cell so
    // no stale copy stays past the count.
    std::copy(cells.begin() + position + 1, cells.begin() + grid.count[l], cells.begin() + position);
    --grid.count[l];
    cells[static_cast<size_t>(grid.count[l])] = ETextCell();
}

void TFrameEditor::RecordUndo(bool releasesLogos) {
    if (releasesLogos)
        undo_.SaveMessage(state_);
    else
        undo_.SaveFrame(state_);
}

bool TFrameEditor::SelectionHoldsLogo() {
    const EWorkBuffer& grid = state_.grid;
    for (int l = 0; l < grid.LineCount(); ++l)
        for (int c = 0; c < grid.count[static_cast<size_t>(l)]; ++c)
            if (grid.cells[static_cast<size_t>(l)][static_cast<size_t>(c)].code == kCellLogo && grid.IsSelected(l, c))
                return true;
    return false;
}

bool TFrameEditor::DeleteSelection() {
    EWorkBuffer& grid = state_.grid;
    if (!TakesText() || !grid.HasSelection()) return false;
    // The grid calls this hook when it records its undo step, so the step type is chosen from the
    // selection as it is at that moment. The hook is cleared afterwards so later grid deletions
    // record nothing through the editor.
    grid.onSaveUndo = [this] { RecordUndo(SelectionHoldsLogo()); };
    grid.DeleteSelection();
    grid.onSaveUndo = nullptr;
    MarkChanged();
    return true;
}

bool TFrameEditor::Delete() {
    if (!TakesText()) return false;
    EWorkBuffer& grid = state_.grid;
    // A selection takes precedence over the single cell at the caret.
    if (grid.HasSelection()) return DeleteSelection();
    const size_t l = static_cast<size_t>(grid.currentLine);
    if (grid.cursor[l] >= grid.count[l]) return false;
    // The step is recorded while the cell is still in the line. A logo cell needs the
    // whole-message step because deleting it releases its picture use.
    RecordUndo(grid.cells[l][static_cast<size_t>(grid.cursor[l])].code == kCellLogo);
    DeleteCellAt(grid.currentLine, grid.cursor[l]);
    MarkChanged();
    PropagateLineWidth();
    return true;
}

bool TFrameEditor::Backspace() {
    if (!TakesText()) return false;
    EWorkBuffer& grid = state_.grid;
    const size_t l = static_cast<size_t>(grid.currentLine);
    // At cell 0 there is nothing before the caret to remove.
    if (grid.cursor[l] <= 0) return false;
    RecordUndo(grid.cells[l][static_cast<size_t>(grid.cursor[l] - 1)].code == kCellLogo);
    MarkChanged();
    DeleteCellAt(grid.currentLine, grid.cursor[l] - 1);
    // The removed cell was before the caret, so the caret moves back one and stays after the same
    // preceding cell. Left also unscrolls a line that now fits.
    Left();
    PropagateLineWidth();
    return true;
}

ETextCell TFrameEditor::MakeCell(uint8_t character) {
    const TProgramData& data = ProgramData();
    ETextCell cell;
    cell.code = character;
    cell.color = data.CurrentColorIndex;
    int font = data.CurrentFontNumber;
    // A character font 9 cannot draw falls back to font 1, and only the low four bits of the font
    // are stored.
    if (font == 9 && !Font9HasGlyph(character)) font = 1;
    cell.font = static_cast<uint8_t>(font & 0x0F);
    cell.extFont = data.CurrentExtFontIndex;
    cell.charColors = data.CurrentCharColors;
    cell.shadowColors = data.CurrentShadowColors;
    uint8_t flags = 0;
    if (data.CurrentSpecialFontMode == 1) flags |= kFlagSpecialFont1;
    if (data.CurrentSpecialFontMode == 2) flags |= kFlagSpecialFont5;
    if (data.CurrentBold) flags |= kFlagBold;
    if (data.CurrentFlash) flags |= kFlagFlash;
    if (data.CurrentShadow) flags |= kFlagShadow;
    if (data.CurrentRainbow) flags |= kFlagRainbow;
    if (data.CurrentOutline) flags |= kFlagOutline;
    cell.flags = flags;
    // Random colour replaces the upper 32 bits of charColors and keeps the lower 32 from the
    // current colours.
    if (data.CurrentRandomColor)
        cell.charColors = (static_cast<uint64_t>(RandomLightColor()) << 32) | (cell.charColors & 0xFFFFFFFFu);
    return cell;
}

bool TFrameEditor::TypeChar(uint8_t character) {
    // Codes below 28 or above 127 are refused before any state changes. Otherwise the selection is
    // cleared and a frame undo step is recorded, which InsertCell drops again if it refuses.
    if (!TakesText() || character < 28 || character > 127) return false;
    state_.grid.selection = EWorkBuffer::TSelection();
    undo_.SaveFrame(state_);
    return InsertCell(MakeCell(character));
}

bool TFrameEditor::InsertCell(const ETextCell& cell) {
    EWorkBuffer& grid = state_.grid;
    const int line = grid.currentLine;
    const size_t l = static_cast<size_t>(line);
    // A full line refuses the cell and removes the undo step its caller recorded.
    if (grid.count[l] >= kMaxTypedCells) {
        undo_.DropLast();
        ReportMessage(LoadResStd(sNotMoreThen255), LoadResStd(sError), TReportIcon::Error);
        return false;
    }
    auto& cells = grid.cells[l];
    // The insert point is clamped into 0..count, then the cells from there move up one slot.
    // Example: count 3 and cursor 1 move cells 1 and 2 to slots 2 and 3, and the new cell goes in
    // at 1.
    const int at = std::clamp(grid.cursor[l], 0, grid.count[l]);
    std::copy_backward(cells.begin() + at, cells.begin() + grid.count[l], cells.begin() + grid.count[l] + 1);
    cells[static_cast<size_t>(at)] = cell;
    ++grid.count[l];
    EFrame* frame = Frame();
    // On a fixed frame the insert is made first and then measured. If the line reaches the sign
    // width, the shift is reversed, the freed slot cleared and the undo step dropped, leaving the
    // line as before.
    if (frame != nullptr && frame->type == kFrameFixed && LineWidth(line) >= Columns()) {
        undo_.DropLast();
        std::copy(cells.begin() + at + 1, cells.begin() + grid.count[l], cells.begin() + at);
        --grid.count[l];
        cells[static_cast<size_t>(grid.count[l])] = ETextCell();
        ReportMessage(LoadResStd(sLineTooWideForFixFrame), LoadResStd(sError), TReportIcon::Information);
        return false;
    }
    // The caret goes after the new cell, and the line scrolls to keep 2 spare columns after it.
    grid.cursor[l] = at + 1;
    ScrollToCaret(2);
    MarkChanged();
    PropagateLineWidth();
    return true;
}

void TFrameEditor::HitTest(int x, int y, int& line, int& cell) {
    EWorkBuffer& grid = state_.grid;
    const int lines = grid.LineCount();
    const int rowHeight = ProgramData().RowHeight;
    y = std::clamp(y, 0, lines * rowHeight - 1);
    line = GroupBottomAt(lines - 1 - y / rowHeight);
    const size_t l = static_cast<size_t>(line);
    const int a = x - LineStart(line);
    const int height = GroupHeight(line);
    // x is taken relative to the line start. A point at or past the visible width, the line width
    // minus the scrolled-off cells, puts the caret at the end.
    if (a >= LineWidth(line) - renderer_.CellsWidth(grid, line, 0, grid.scroll[l] - 1, height)) {
        cell = grid.count[l];
    } else if (a > 0) {
        int sum = 0;
        cell = grid.scroll[l];
        while (cell < grid.count[l]) {
            sum += renderer_.CellWidth(grid, line, cell, height);
            if (sum >= a) break;
            ++cell;
        }
    } else {
        // A point at or left of the line start lands on the first visible cell.
        cell = grid.scroll[l];
    }
}

void TFrameEditor::PlaceCaret(int x, int y) {
    int line = 0, cell = 0;
    HitTest(x, y, line, cell);
    state_.grid.currentLine = line;
    state_.grid.cursor[static_cast<size_t>(line)] = cell;
}

void TFrameEditor::PropagateLineWidth() {
    EFrame* frame = Frame();
    // Only a fixed frame passes its width on.
    if (frame == nullptr || frame->type != kFrameFixed) return;
    const int widest = WidestLineWidth();
    // Each following frame takes the widest group-bottom width as its fixed offset, stopping at
    // the first frame that is not a text frame. The width is narrowed to 16 bits.
    for (int i = state_.CurrentIndex() + 1; i < state_.FrameCount(); ++i) {
        EFrame* next = state_.FrameAt(i);
        if (next->type != kFrameText) break;
        next->fixedOffset = static_cast<int16_t>(widest);
    }
}
