/*
 * Stores and edits a frame's text grid. Cells convert to and from a fixed 32-byte little-endian
 * form. Lines are written top line first as a line stream, each followed by an end-of-line cell.
 * Edits that move cells across lines (paste, delete selection) build a whole stream and hand it to
 * BuildLines, which refills the lines from the top down. Linear turns a line and cell into one
 * number in reading order for selection tests, and dropped logo cells are reported through
 * onLogoReleased.
 */
#include "model/text_grid.h"

#include <algorithm>
#include <cstring>

#include "base/stream.h"
#include "model/program_data.h"

namespace {

// Least significant byte first, so the stored form does not depend on the host's byte order.
void PutU64(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetU64(const uint8_t* in) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
    return v;
}

// Reads a whole line stream from its start. A trailing partial cell is
// ignored: it cannot be a cell, and taking it would shift every cell after it.
std::vector<ETextCell> ReadCells(TStream& stream) {
    // Reading always starts at offset 0, whatever the stream's position. Integer division drops a
    // partial trailing cell: a 70-byte stream gives 2 cells and leaves 6 bytes unread.
    stream.SetPosition(0);
    const int64_t whole = stream.Size() / ETextCell::kSize;
    std::vector<uint8_t> bytes(static_cast<size_t>(whole * ETextCell::kSize));
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    std::vector<ETextCell> result;
    result.reserve(static_cast<size_t>(whole));
    for (int64_t i = 0; i < whole; ++i) result.push_back(ETextCell::FromBytes(&bytes[static_cast<size_t>(i * ETextCell::kSize)]));
    return result;
}

void WriteCell(TStream& stream, const ETextCell& cell) {
    uint8_t bytes[ETextCell::kSize];
    cell.ToBytes(bytes);
    stream.WriteBuffer(bytes, ETextCell::kSize);
}

}  // namespace

// Reserved bytes are copied through as well, so a cell's bytes come back unchanged after FromBytes
// then ToBytes.
void ETextCell::ToBytes(uint8_t* out) const {
    out[0] = code;
    out[1] = color;
    out[2] = font;
    out[3] = operand;
    out[4] = flags;
    std::memcpy(out + 5, reserved1, 3);
    PutU64(out + 8, charColors);
    out[16] = extFont;
    std::memcpy(out + 17, reserved2, 7);
    PutU64(out + 24, shadowColors);
}

ETextCell ETextCell::FromBytes(const uint8_t* in) {
    ETextCell cell;
    cell.code = in[0];
    cell.color = in[1];
    cell.font = in[2];
    cell.operand = in[3];
    cell.flags = in[4];
    std::memcpy(cell.reserved1, in + 5, 3);
    cell.charColors = GetU64(in + 8);
    cell.extFont = in[16];
    std::memcpy(cell.reserved2, in + 17, 7);
    cell.shadowColors = GetU64(in + 24);
    return cell;
}

ETextCell ETextCell::EndOfLine() {
    ETextCell cell;
    cell.code = kCellEndOfLine;
    return cell;
}

// Comparing the byte forms means the reserved bytes count too, not only the named attributes.
bool ETextCell::operator==(const ETextCell& other) const {
    uint8_t a[kSize], b[kSize];
    ToBytes(a);
    other.ToBytes(b);
    return std::memcmp(a, b, kSize) == 0;
}

// The first call creates the accessor pair empty; the frame class fills it in later through the
// returned reference.
EFrameAccess& FrameAccess() {
    static EFrameAccess access;
    return access;
}

// A line count of 0 gives 1 and one of 30 gives 24, so the used lines always lie within the grid.
int GridLineCount() { return std::clamp<int>(ProgramData().SignLines, 1, EWorkBuffer::kMaxLines); }

// All 24 lines of 512 default cells are allocated here; ResetLines then sets every count to 0.
EWorkBuffer::EWorkBuffer() : cells(kMaxLines) { ResetLines(); }

std::string EWorkBuffer::FunctionString(int line) const {
    if (line < 0 || line >= kMaxLines) return {};
    const auto& f = functions[static_cast<size_t>(line)];
    // With no NUL, all 48 bytes are the string.
    const char* end = static_cast<const char*>(std::memchr(f.data(), 0, f.size()));
    return std::string(f.data(), end ? static_cast<size_t>(end - f.data()) : f.size());
}

void EWorkBuffer::SetFunctionString(int line, const std::string& text) {
    if (line < 0 || line >= kMaxLines) return;
    auto& f = functions[static_cast<size_t>(line)];
    // Zero-filling first leaves the tail NUL-filled; text of 48 bytes or more is cut to 48 and
    // then has no NUL, which FunctionString allows for.
    f.fill(0);
    std::memcpy(f.data(), text.data(), std::min(text.size(), f.size()));
}

bool EWorkBuffer::IsFixedFrame() const {
    const EFrameAccess& access = FrameAccess();
    // False when no frame is held or the frame class has not installed frameType yet.
    return currentFrame && access.frameType && access.frameType(*currentFrame) == kFixedFrameType;
}

int EWorkBuffer::FixedOffset() const {
    const EFrameAccess& access = FrameAccess();
    return currentFrame && access.fixedOffset ? access.fixedOffset(*currentFrame) : 0;
}

void EWorkBuffer::ResetLines() {
    for (int l = 0; l < kMaxLines; ++l) {
        count[l] = 0;
        scroll[l] = 0;
        cursor[l] = 0;
        extra[l].clear();
        // Also requests that the extra codes' memory be released, not just that their size becomes
        // 0.
        extra[l].shrink_to_fit();
        // Clearing only the first byte is enough for FunctionString to return an empty string;
        // Clear zeroes the rest.
        functions[l][0] = 0;
    }
}

void EWorkBuffer::Clear() {
    for (auto& line : cells) line.fill(ETextCell{});
    for (auto& f : functions) f.fill(0);
    ResetLines();
    currentLine = 0;
}

void EWorkBuffer::SwapLines(int a, int b) {
    if (a < 0 || b < 0 || a >= kMaxLines || b >= kMaxLines || a == b) return;
    std::swap(cells[a], cells[b]);
    std::swap(count[a], count[b]);
    std::swap(scroll[a], scroll[b]);
    std::swap(cursor[a], cursor[b]);
    std::swap(functions[a], functions[b]);
}

int64_t EWorkBuffer::Linear(int line, int cell) const {
    return static_cast<int64_t>(LineCount() - line - 1) * kMaxCells + cell;
}

bool EWorkBuffer::IsSelected(int line, int cell) const {
    if (!HasSelection()) return false;
    // Putting the ends in reading order is the same as taking the smaller
    // and larger linear position.
    const int64_t a = Linear(selection.startLine, selection.startCell);
    const int64_t b = Linear(selection.endLine, selection.endCell);
    const int64_t p = Linear(line, cell);
    // Both ends are inclusive, and min/max order them whichever end was set first.
    return std::min(a, b) <= p && p <= std::max(a, b);
}

int EWorkBuffer::SelectedCharCount() const {
    if (!HasSelection()) return 0;
    int n = 0;
    for (int l = 0; l < LineCount(); ++l)
        for (int c = 0; c < count[l]; ++c) {
            // Logos and spaces are not counted; SelectedCharAt uses the same filter and order, so
            // its index n runs over exactly these cells.
            const uint8_t code = cells[l][c].code;
            if (code != kCellLogo && code != kCellSpace && IsSelected(l, c)) ++n;
        }
    return n;
}

ETextCell* EWorkBuffer::SelectedCharAt(int n) {
    if (!HasSelection() || n < 0) return nullptr;
    for (int l = 0; l < LineCount(); ++l)
        for (int c = 0; c < count[l]; ++c) {
            ETextCell& cell = cells[l][c];
            // The test comes before the decrement, so n = 0 returns the first matching cell and n
            // = 2 the third.
            if (cell.code != kCellLogo && cell.code != kCellSpace && IsSelected(l, c) && n-- == 0) return &cell;
        }
    return nullptr;
}

void EWorkBuffer::ReleaseLogo(const ETextCell& cell) const {
    if (cell.code == kCellLogo && onLogoReleased) onLogoReleased(cell.color, cell.font);
}

void EWorkBuffer::WriteLines(TStream& stream) const {
    // Top line first, each line closed by an end-of-line cell: the order BuildLines reads back.
    for (int l = LineCount() - 1; l >= 0; --l) {
        for (int c = 0; c < count[l]; ++c) WriteCell(stream, cells[l][c]);
        WriteCell(stream, ETextCell::EndOfLine());
    }
}

void EWorkBuffer::BuildLines(const std::vector<ETextCell>& stream) {
    // Filling starts at the top used line; each end-of-line cell moves one line down.
    int line = LineCount() - 1;
    int index = 0;
    for (const ETextCell& cell : stream) {
        if (line < 0) {
            // Past line 0: the cell no longer fits the sign.
            ReleaseLogo(cell);
        } else if (cell.IsEndOfLine()) {
            // Cells past the new count keep their old contents but lie outside the line.
            count[line] = index;
            --line;
            index = 0;
        } else if (index < kMaxCells) {
            cells[line][index++] = cell;
        } else {
            ReleaseLogo(cell);  // beyond the grid's line length
        }
    }
    if (line >= 0) count[line] = index;
    // Lines the stream did not reach are empty.
    for (int l = line - 1; l >= 0; --l) count[l] = 0;
    // Caret and scroll of all 24 lines are pulled into 0..count, so neither points past a
    // shortened line.
    for (int l = 0; l < kMaxLines; ++l) {
        cursor[l] = std::clamp(cursor[l], 0, count[l]);
        scroll[l] = std::clamp(scroll[l], 0, count[l]);
    }
}

void EWorkBuffer::ReadLines(TStream& stream) { BuildLines(ReadCells(stream)); }

void EWorkBuffer::CopySelection(TStream& stream) const {
    if (!HasSelection()) return;
    int written = 0;
    for (int l = LineCount() - 1; l >= 0; --l) {
        for (int c = 0; c < count[l]; ++c) {
            if (IsSelected(l, c)) {
                WriteCell(stream, cells[l][c]);
                ++written;
            }
        }
        // A line end is copied only when something was already written and the selection goes on
        // to the start of the next lower line. A selection within one line therefore copies no
        // end-of-line cell.
        if (written > 0 && l > 0 && IsSelected(l - 1, 0)) WriteCell(stream, ETextCell::EndOfLine());
    }
}

bool EWorkBuffer::PasteFromStream(TStream& source) {
    const std::vector<ETextCell> pasted = ReadCells(source);
    const int n = LineCount();
    // Clamped so an out-of-range currentLine or caret still gives an insertion point inside the
    // grid.
    const int line = std::clamp(currentLine, 0, n - 1);
    const int at = std::clamp(cursor[line], 0, count[line]);

    // The grid as a line stream with the pasted cells inserted, and which
    // cells came from the paste.
    std::vector<ETextCell> merged;
    std::vector<bool> fromPaste;
    for (int l = n - 1; l >= 0; --l) {
        // c runs up to count[l] inclusive, so a caret at a line's end still receives the paste.
        for (int c = 0; c <= count[l]; ++c) {
            if (l == line && c == at) {
                // Pasted end-of-line cells split the caret line into several lines of the merged
                // stream.
                merged.insert(merged.end(), pasted.begin(), pasted.end());
                fromPaste.insert(fromPaste.end(), pasted.size(), true);
            }
            if (c < count[l]) {
                merged.push_back(cells[l][c]);
                fromPaste.push_back(false);
            }
        }
        merged.push_back(ETextCell::EndOfLine());
        fromPaste.push_back(false);
    }

    // Refuse a paste that makes one of the kept lines longer than the sign keeps.
    int l = n - 1, length = 0;
    bool grown = false;
    // Only lines that BuildLines will keep are checked. A 250-cell line given 10 pasted cells
    // reaches 260 > 255 and is refused. A line already over 255 that receives nothing passes.
    for (size_t i = 0; i < merged.size() && l >= 0; ++i) {
        if (merged[i].IsEndOfLine()) {
            if (grown && length > kMaxPasteLineCells) return false;
            --l;
            length = 0;
            grown = false;
            continue;
        }
        ++length;
        grown = grown || fromPaste[i];
    }
    if (l >= 0 && grown && length > kMaxPasteLineCells) return false;

    // The grid is untouched until here, so a refused paste leaves it as it was.
    BuildLines(merged);
    return true;
}

void EWorkBuffer::DeleteSelection() {
    if (!HasSelection()) return;
    // Called before any cell changes, so the undo record still holds the selected text.
    if (onSaveUndo) onSaveUndo();

    // The first selected position in reading order gets the caret.
    int firstLine = selection.startLine, firstCell = selection.startCell;
    // The smaller Linear value is the earlier position in reading order.
    if (Linear(selection.endLine, selection.endCell) < Linear(firstLine, firstCell)) {
        firstLine = selection.endLine;
        firstCell = selection.endCell;
    }

    std::vector<ETextCell> kept;
    for (int l = LineCount() - 1; l >= 0; --l) {
        for (int c = 0; c < count[l]; ++c) {
            // Deleted logos are released; other deleted cells are simply dropped.
            if (IsSelected(l, c))
                ReleaseLogo(cells[l][c]);
            else
                kept.push_back(cells[l][c]);
        }
        // A selected line end joins this line with the next lower one.
        if (!IsSelected(l, count[l])) kept.push_back(ETextCell::EndOfLine());
    }
    BuildLines(kept);

    // The caret goes to the first deleted position, clamped to the rebuilt line's length.
    if (firstLine >= 0 && firstLine < LineCount()) {
        currentLine = firstLine;
        cursor[firstLine] = std::clamp(firstCell, 0, count[firstLine]);
    }
    // Only endLine is reset, which is the field HasSelection tests.
    selection.endLine = -1;
}
