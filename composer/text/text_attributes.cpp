/*
 * Keeps the current text attributes in the global ProgramData and turns them into cell contents.
 * It maps a font-list index to font number, external-font index and size mode, and
 * ApplyCurrentFont then stamps those three into a cell. ApplyToSelection runs any cell change over
 * the selection after a single undo save. It also builds the European picker's cell and the
 * counter record. The small helpers at the end convert picker colours and step the zoom scale.
 */
#include "composer/text/text_attributes.h"

#include <algorithm>
#include <cstdlib>

#include "composer/settings/editor_state.h"
#include "composer/frames/frame_editor.h"
#include "composer/settings/undo_manager.h"
#include "model/ext_fonts.h"
#include "model/program_data.h"
#include "signlink/file_helpers.h"

std::vector<TFontListItem> BuiltInFontItems(bool sevenRowSign) {
    // A seven-row sign has three fixed fonts and no AUTO items, so the same index means a
    // different font on the two kinds of sign.
    if (sevenRowSign) return {{"Draft 7", 1, 0}, {"Draft 4X7", 9, 0}, {"Letter 7", 2, 0}};
    return {{"Draft AUTO", 1, 1}, {"Draft 8", 1, 0},   {"Draft 16", 3, 0},  {"Draft 32", 6, 0},
            {"Letter AUTO", 2, 2}, {"Letter 8", 2, 0},  {"Letter 16", 4, 0}, {"Letter 24", 5, 0},
            {"Letter 32", 7, 0},  {"Letter 48", 8, 0}, {"Letter 64", 10, 0}, {"Draft 4X7", 9, 0}};
}

void ChooseFontItem(int index, bool sevenRowSign, const std::vector<std::string>& extNames,
                    ExtFontManager* sharedFonts) {
    TProgramData& data = ProgramData();
    const std::vector<TFontListItem> items = BuiltInFontItems(sevenRowSign);
    // A negative index, the combo's "no item", changes nothing.
    if (index < 0) return;
    if (sevenRowSign) {
        // Seven-row signs list no external fonts, so an index past the three items is ignored.
        if (index >= static_cast<int>(items.size())) return;
        data.CurrentFontNumber = items[static_cast<size_t>(index)].code;
        data.CurrentSpecialFontMode = 0;
        return;
    }
    if (index < static_cast<int>(items.size())) {
        const TFontListItem& item = items[static_cast<size_t>(index)];
        // An AUTO item changes only the size mode; the font number and the external font keep
        // their values.
        if (item.autoSize != 0) {
            data.CurrentSpecialFontMode = item.autoSize;
            return;
        }
        data.CurrentSpecialFontMode = 0;
        data.CurrentFontNumber = item.code;
        data.CurrentExtFontIndex = 0;
        return;
    }
    // Indexes past the built-in items count into extNames: on a normal sign, index 14 is
    // extNames[14 - 12] = extNames[2].
    const size_t ext = static_cast<size_t>(index) - items.size();
    if (ext >= extNames.size()) return;
    data.CurrentSpecialFontMode = 0;
    data.CurrentFontNumber = 0;
    // Without a shared list, the cells fall back to external index 0.
    int32_t found = sharedFonts ? sharedFonts->IndexOfOrAdd(extNames[ext]) : 0;
    // A list that cannot hold another font leaves the cells in the built-in font.
    if (found < 0 || found > 255) found = 0;
    data.CurrentExtFontIndex = static_cast<uint8_t>(found);
}

void ApplyCurrentFont(ETextCell& cell) {
    const TProgramData& data = ProgramData();
    // Only the low nibble carries the font number and the high nibble is kept: font 3 written into
    // 0x21 gives 0x23.
    cell.font = static_cast<uint8_t>((cell.font & 0xF0) | (data.CurrentFontNumber & 0x0F));
    cell.extFont = data.CurrentExtFontIndex;
    // Both size flags are cleared first, so a switch from Draft AUTO to Letter AUTO never leaves
    // both set.
    cell.flags = static_cast<uint8_t>(cell.flags & ~(kFlagSpecialFont1 | kFlagSpecialFont5));
    if (data.CurrentSpecialFontMode == 1) cell.flags |= kFlagSpecialFont1;
    if (data.CurrentSpecialFontMode == 2) cell.flags |= kFlagSpecialFont5;
    if (cell.font == 9 && !Font9HasGlyph(cell.code)) cell.font = 1;
}

bool ApplyToSelection(TEditorState& state, TUndoManager& undo, const std::function<void(ETextCell&)>& change) {
    EWorkBuffer& grid = state.grid;
    // startLine -1 marks no selection at all, and HasSelection rejects an empty one; in both cases
    // no undo step is saved.
    if (grid.selection.startLine == -1 || !grid.HasSelection()) return false;
    // Saved before the first change, so one undo restores every changed cell.
    undo.SaveFrame(state);
    const int n = grid.SelectedCharCount();
    for (int i = 0; i < n; ++i)
        if (ETextCell* cell = grid.SelectedCharAt(i)) change(*cell);
    return true;
}

ETextCell MakeEuropeanCell(uint8_t code) {
    const TProgramData& data = ProgramData();
    // A typed cell without its styles: the font as chosen, the chosen
    // colours, no shadow, outline, rainbow or shadow colour.
    ETextCell cell = TFrameEditor::MakeCell(code);
    // Only the font nibble is written; the external-font index and the size flags stay as MakeCell
    // left them.
    cell.font = static_cast<uint8_t>(data.CurrentFontNumber & 0x0F);
    cell.charColors = data.CurrentCharColors;
    cell.shadowColors = 0;
    cell.flags = static_cast<uint8_t>(cell.flags & ~(kFlagShadow | kFlagOutline | kFlagRainbow));
    return cell;
}

std::vector<uint8_t> CounterRecord(int line) {
    const TProgramData& data = ProgramData();
    // Colour index 90 is split as 90 / 16 = 5 and 90 % 16 = 10; the line number must fit in one
    // byte.
    const uint8_t head[] = {0,
                            static_cast<uint8_t>(data.CurrentFontNumber),
                            static_cast<uint8_t>(data.CurrentColorIndex / 16),
                            static_cast<uint8_t>(data.CurrentColorIndex % 16),
                            static_cast<uint8_t>(line),
                            205,
                            1,
                            20,
                            ' '};
    // Nine head bytes followed by 60 ASCII '0' digits, 69 bytes in all; the head is copied over
    // the first nine.
    std::vector<uint8_t> record(sizeof head + 60, '0');
    std::copy(head, head + sizeof head, record.begin());
    return record;
}

// -1 becomes 0; any other value keeps only its low 32 bits.
uint32_t PickedColour(int64_t value) { return value == -1 ? 0u : static_cast<uint32_t>(value); }

// Even scales step up by 2 as far as 16: 8 gives 10 and 14 gives 16, while 16 and an odd 5 stay as
// they are.
int ZoomedIn(int scale) { return (scale >= 2 && scale <= 14 && scale % 2 == 0) ? scale + 2 : scale; }

// The mirror of ZoomedIn, down to 2: 4 gives 2, and 2 stays.
int ZoomedOut(int scale) { return (scale >= 4 && scale <= 16 && scale % 2 == 0) ? scale - 2 : scale; }

int ScaleOfLabel(const std::string& label) {
    if (label.size() < 2) return 0;
    // Drops the last character and parses the rest: "12x" gives 12, and a text like "ax" gives
    // atoi's 0.
    return std::atoi(label.substr(0, label.size() - 1).c_str());
}
