#pragma once
// The text grid the composer edits: one frame's text as 24 lines of 512
// cells, each cell a character or an embedded object with all of its display
// attributes. Line 0 is the bottom line of the sign; only the first
// (sign line count) lines are used. Edits that move cells between lines go
// through the linear line-stream form, in which a cell with code 255 ends a
// line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TStream;
class EFrame;

// Cell codes of embedded objects; every other code is a character.
enum : uint8_t {
    kCellLogo = 5,
    kCellSpace = 6,
    kCellToken = 12,
    kCellCall = 14,
    kCellVariable = 15,
    kCellAnimation = 231,
    kCellEndOfLine = 255,  // only in line streams
};

// Attribute flags (cell byte 4).
enum : uint8_t {
    kFlagBold = 0x01,
    kFlagFlash = 0x02,
    kFlagSpecialFont1 = 0x04,
    kFlagSpecialFont5 = 0x08,
    kFlagShadow = 0x10,
    kFlagRainbow = 0x20,
    kFlagOutline = 0x40,
};

// One grid position, 32 bytes. The same byte layout is the cell form of
// line streams, the clipboard and undo data (see ToBytes/FromBytes, which
// fix the byte order whatever the host's).
struct ETextCell {
    uint8_t code = 0;       // 0: character code or object code
    uint8_t color = 0;      // 1: colour index; logo index; sub-file index; animation index
    uint8_t font = 0;       // 2: low nibble font number, high nibble token number;
                            //    logo picture index; call loop count; animation total
    uint8_t operand = 0;    // 3: space value, variable number, logo third operand
    uint8_t flags = 0;      // 4: attribute flags
    uint8_t reserved1[3] = {0, 0, 0};      // 5-7
    uint64_t charColors = 0;               // 8-15: low 32 bits background, high 32 foreground
    uint8_t extFont = 0;                   // 16: external-font index when the font number is 0
    uint8_t reserved2[7] = {0, 0, 0, 0, 0, 0, 0};  // 17-23
    uint64_t shadowColors = 0;             // 24-31: high 32 bits the shadow colour

    static constexpr int kSize = 32;

    uint8_t FontNumber() const { return font & 0x0F; }
    uint8_t TokenNumber() const { return font >> 4; }

    void ToBytes(uint8_t* out) const;
    static ETextCell FromBytes(const uint8_t* in);
    // The end-of-line cell of line streams: code 255, every other byte 0.
    static ETextCell EndOfLine();
    bool IsEndOfLine() const { return code == kCellEndOfLine; }

    bool operator==(const ETextCell& other) const;
    bool operator!=(const ETextCell& other) const { return !(*this == other); }
};
static_assert(sizeof(ETextCell) == 32, "ETextCell must be 32 bytes");
static_assert(offsetof(ETextCell, flags) == 4 && offsetof(ETextCell, charColors) == 8 &&
                  offsetof(ETextCell, extFont) == 16 && offsetof(ETextCell, shadowColors) == 24,
              "ETextCell byte layout");

// How the grid learns the type and fixed offset of the frame it holds. The
// frame class installs these once; until then every frame counts as a plain
// text frame with offset 0.
struct EFrameAccess {
    std::function<uint8_t(const EFrame&)> frameType;
    std::function<int16_t(const EFrame&)> fixedOffset;
};
EFrameAccess& FrameAccess();

// Frame type of a fixed frame.
constexpr uint8_t kFixedFrameType = 227;

// The number of grid lines in use: the sign's line count, 1 to 24.
int GridLineCount();

class EWorkBuffer {
public:
    static constexpr int kMaxLines = 24;
    static constexpr int kMaxCells = 512;
    static constexpr int kFunctionSize = 48;
    // Most cells a paste may leave in a line it adds to (the sign keeps 255).
    static constexpr int kMaxPasteLineCells = 255;

    struct TSelection {
        int32_t startLine = -1;
        int32_t startCell = -1;
        int32_t endLine = -1;  // -1: no selection
        int32_t endCell = -1;
    };
    struct TPoint {
        int32_t x = 0;
        int32_t y = 0;
    };

    EWorkBuffer();

    std::vector<std::array<ETextCell, kMaxCells>> cells;  // kMaxLines lines
    // Per line a function-code string, NUL-terminated unless all 48 bytes are used.
    std::array<std::array<char, kFunctionSize>, kMaxLines> functions{};
    std::array<int32_t, kMaxLines> count{};
    std::array<int32_t, kMaxLines> scroll{};
    std::array<int32_t, kMaxLines> cursor{};
    // Extra codes of the counter command; not part of the coded text, never saved.
    std::array<std::vector<uint8_t>, kMaxLines> extra;
    int32_t currentLine = 0;
    EFrame* currentFrame = nullptr;
    TSelection selection;
    TPoint mousePoint;
    TSelection savedSelection;

    // Called with (logo index, picture index) for every logo cell the grid
    // discards or deletes, so that the logo table can release that use.
    std::function<void(int, int)> onLogoReleased;
    // Called once before DeleteSelection changes the grid, to record undo.
    std::function<void()> onSaveUndo;

    int LineCount() const { return GridLineCount(); }
    bool HasSelection() const { return selection.endLine != -1; }
    // The function string of a line, up to its NUL (at most 48 bytes).
    std::string FunctionString(int line) const;
    void SetFunctionString(int line, const std::string& text);

    bool IsFixedFrame() const;
    int FixedOffset() const;

    // Empties every line (counts, scroll, caret, extra codes, function
    // strings); cells are not touched.
    void ResetLines();
    // Clears every cell and function byte of all 24 lines as well; caret on line 0.
    void Clear();
    void SwapLines(int a, int b);

    bool IsSelected(int line, int cell) const;
    // Selected cells other than logos and spaces, lines from 0 upwards.
    int SelectedCharCount() const;
    ETextCell* SelectedCharAt(int n);

    void WriteLines(TStream& stream) const;
    void ReadLines(TStream& stream);
    void CopySelection(TStream& stream) const;
    // Inserts a line stream at the caret of the current line. Refuses (and
    // returns false, changing nothing) when a line that receives pasted cells
    // would hold more than kMaxPasteLineCells cells.
    [[nodiscard]] bool PasteFromStream(TStream& source);
    void DeleteSelection();

private:
    int64_t Linear(int line, int cell) const;
    void ReleaseLogo(const ETextCell& cell) const;
    // Rebuilds the lines from a list of cells with end-of-line cells.
    void BuildLines(const std::vector<ETextCell>& stream);
};
