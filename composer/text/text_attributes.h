#pragma once
// The current text attributes and how the text tools apply them: the
// built-in font items of the font list, the font choice, writing an
// attribute into the selected characters of the current frame (one undo
// step), the cell the European picker inserts and the zoom steps. Nothing
// here needs a window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/text_grid.h"

class ExtFontManager;
class TEditorState;
class TUndoManager;

struct TFontListItem {
    std::string name;
    // Font code the item selects (kept for the AUTO items, which change
    // only the size mode).
    int code = 1;
    // 1 "Draft AUTO", 2 "Letter AUTO", 0 a fixed font.
    int autoSize = 0;
};

// The built-in items of the font list, in their order.
std::vector<TFontListItem> BuiltInFontItems(bool sevenRowSign);

// Makes item index of the font list the current font. Items past the
// built-in ones are the external fonts named in extNames, looked up (and
// loaded when missing) in the shared external-font list.
void ChooseFontItem(int index, bool sevenRowSign, const std::vector<std::string>& extNames,
                    ExtFontManager* sharedFonts);

// Writes the current font (font nibble, external font, size mode flags)
// into a cell; a cell left in font 9 whose character font 9 lacks takes
// font 1.
void ApplyCurrentFont(ETextCell& cell);

// Applies a change to every selected character of the editor's grid
// (logos and spaces excepted), after one undo step for the current frame.
// False, doing nothing, when there is no selection.
[[nodiscard]] bool ApplyToSelection(TEditorState& state, TUndoManager& undo, const std::function<void(ETextCell&)>& change);

// The European characters: grid cell (row, column) of the 6 x 8 picker.
constexpr int kEuropeanColumns = 6;
constexpr int kEuropeanRows = 8;
constexpr int EuropeanCharAt(int row, int column) { return 128 + row * kEuropeanColumns + column; }
// The cell the picker inserts: the current colour, font and size mode,
// bold and flash; no shadow, outline or random colour.
ETextCell MakeEuropeanCell(uint8_t code);

// The counter record of the hidden Counter command: 0, the current font,
// the colour index div 16 and mod 16, the line, 205, 1, the field width
// 20, a space, then three 20-digit number fields.
std::vector<uint8_t> CounterRecord(int line);

// A colour coming from a picker: -1 is black.
uint32_t PickedColour(int64_t value);

// The zoom steps: the scale after Zoom In / Zoom Out from the scale read
// off the label; any scale outside the even steps stays.
int ZoomedIn(int scale);
int ZoomedOut(int scale);
// The scale a zoom label shows ("8x" gives 8); 0 for a text without one.
int ScaleOfLabel(const std::string& label);
