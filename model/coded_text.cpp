/*
 * Converts between a grid of styled text cells and the frame's two byte texts, and stores those
 * texts in frame records. FromWorkBuffer walks the grid from its highest line index down to 0. On
 * each line it writes an attribute code only when a cell differs from the state already written on
 * that line. ToWorkBuffer replays the codes with a matching running state to rebuild the cells.
 * CodeOperandWidth is the one table that both walks and StoredSignCode use to step over operands.
 * SaveToStream and LoadFromStream move the two texts as length-prefixed blocks, function text
 * first.
 */
#include "model/coded_text.h"

#include <algorithm>
#include <new>

#include "base/report.h"
#include "base/stream.h"
#include "model/text_grid.h"

namespace {

// Writes the value as eight bytes, least significant first, the order GetU64 reads back; 0x0102
// becomes 02 01 00 00 00 00 00 00.
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Needs eight readable bytes at in; ToWorkBuffer checks the operand width against the remaining
// text before calling.
uint64_t GetU64(const uint8_t* in) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
    return v;
}

// Start value of the colour masks in both walks: a cell whose mask is all ones writes no mask
// code, and reading starts from the same value.
constexpr uint64_t kAllBits = ~uint64_t{0};

// The sign code text in its stored form: walked code by code up to the 13 in
// code position, operand bytes copied unchanged, logo third operands 255.
std::vector<uint8_t> StoredSignCode(const std::vector<uint8_t>& text) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t code = text[i++];
        out.push_back(code);
        if (code == kCodeEndOfText) break;
        const size_t width = static_cast<size_t>(CodeOperandWidth(code));
        // A code whose operands run past the end is copied with the bytes that remain, and a text
        // without 13 is copied whole.
        for (size_t k = 0; k < width && i < text.size(); ++k, ++i)
            out.push_back(code == kCodeLogo && k == 2 ? 255 : text[i]);
    }
    return out;
}

// Only the low 16 bits of the length are written; SaveToStream checks that both texts fit before
// calling.
void WriteText(TStream& stream, const std::vector<uint8_t>& text) {
    stream.WriteU16(static_cast<uint16_t>(text.size()));
    stream.WriteBytes(text);
}

// An empty block reads no bytes, and a zero-length vector comes back.
std::vector<uint8_t> ReadText(TStream& stream) {
    const uint16_t length = stream.ReadU16();
    std::vector<uint8_t> text(length);
    if (length) stream.ReadBuffer(text.data(), length);
    return text;
}

}  // namespace

// Any code not listed, which includes characters and both terminators, has no operands; a logo
// takes colour, font and operand bytes, and the two mask codes take a little-endian 64-bit value.
int CodeOperandWidth(uint8_t code) {
    switch (code) {
        case kCodeFont:
        case kCodeColor:
        case kCodeSpace:
        case kCodeFlags:
        case kCodeToken:
        case kCodeVariable:
        case kCodeExtFont:
            return 1;
        case kCodeCall:
        case kCodeAnimation:
            return 2;
        case kCodeLogo:
            return 3;
        case kCodeCharColors:
        case kCodeShadowColors:
            return 8;
        default:
            return 0;
    }
}

void EMessage::SetTexts(std::vector<uint8_t> signCode, std::vector<uint8_t> functionText) {
    signCode_ = std::move(signCode);
    functionText_ = std::move(functionText);
}

// Both texts are emptied first, so a failed compile leaves them empty.
void EMessage::FromWorkBuffer(const EWorkBuffer& grid) {
    signCode_.clear();
    functionText_.clear();
    try {
        // Working buffers grow as needed: a full grid of styled cells is far
        // larger than any fixed guess.
        std::vector<uint8_t> code;
        std::vector<uint8_t> func;
        // Lines go from the highest index down, so the grid's top line comes first in the text;
        // ToWorkBuffer and GetLineFunction count lines the same way.
        for (int line = grid.LineCount() - 1; line >= 0; --line) {
            // Font and colour start at 255, so the first ordinary cell of each line writes its
            // font and colour codes unless they are 255; flags start at 0, as in the reader, so
            // unflagged lines write no flags code.
            uint8_t flags = 0, font = 255, extFont = 0, color = 255;
            uint64_t charColors = kAllBits, shadowColors = kAllBits;
            // The stored count may exceed the cell array; only kMaxCells cells are read.
            const int cellCount = std::min(grid.count[line], EWorkBuffer::kMaxCells);
            for (int c = 0; c < cellCount; ++c) {
                const ETextCell& cell = grid.cells[line][c];
                // Flags are compared before the cell kind is checked, so logo, call and animation
                // cells also carry a flags change.
                if (cell.flags != flags) {
                    code.insert(code.end(), {kCodeFlags, cell.flags});
                    flags = cell.flags;
                }
                // A logo writes its own colour, font and operand and leaves the running font and
                // colour untouched, so the next character still compares against the last
                // character's attributes.
                if (cell.code == kCellLogo) {
                    code.insert(code.end(), {kCodeLogo, cell.color, cell.font, cell.operand});
                    continue;
                }
                // The cell's own code is followed by colour and font, the two operands that
                // CodeOperandWidth gives kCodeCall and kCodeAnimation.
                if (cell.code == kCellCall || cell.code == kCellAnimation) {
                    code.insert(code.end(), {cell.code, cell.color, cell.font});
                    continue;
                }
                if (cell.FontNumber() != font) {
                    font = cell.FontNumber();
                    code.insert(code.end(), {kCodeFont, font});
                }
                if (cell.extFont != extFont) {
                    extFont = cell.extFont;
                    code.insert(code.end(), {kCodeExtFont, extFont});
                }
                if (cell.color != color) {
                    color = cell.color;
                    code.insert(code.end(), {kCodeColor, color});
                }
                if (cell.charColors != charColors) {
                    charColors = cell.charColors;
                    code.push_back(kCodeCharColors);
                    PutU64(code, charColors);
                }
                if (cell.shadowColors != shadowColors) {
                    shadowColors = cell.shadowColors;
                    code.push_back(kCodeShadowColors);
                    PutU64(code, shadowColors);
                }
                switch (cell.code) {
                    case kCellSpace:
                        code.insert(code.end(), {kCodeSpace, cell.operand});
                        break;
                    case kCellToken:
                        code.insert(code.end(), {kCodeToken, cell.TokenNumber()});
                        break;
                    case kCellVariable:
                        // The variable carries its own colour and flags.
                        code.insert(code.end(),
                                    {kCodeVariable, cell.operand, kCodeColor, cell.color, kCodeFlags, cell.flags});
                        break;
                    default:
                        // Any other cell code is written as the byte itself, with no operands.
                        code.push_back(cell.code);
                }
            }
            // Function strings follow the same line order, so segment n of the function text
            // belongs to the same line as line n of the sign code text.
            const std::string functions = grid.FunctionString(line);
            func.insert(func.end(), functions.begin(), functions.end());
            code.push_back(kCodeEndOfLine);
            func.push_back(kCodeEndOfLine);
        }
        code.push_back(kCodeEndOfText);
        func.push_back(kCodeEndOfText);
        // The texts are built in locals and moved in only at the end, so an allocation failure
        // part way leaves nothing half written in the members.
        code.shrink_to_fit();
        func.shrink_to_fit();
        signCode_ = std::move(code);
        functionText_ = std::move(func);
    } catch (const std::bad_alloc&) {
        signCode_.clear();
        functionText_.clear();
        ReportMessage("Insufficient memory to save message!", "Error", TReportIcon::Error);
    }
}

void EMessage::ToWorkBuffer(EWorkBuffer& grid) const {
    // The grid is cleared even when there is no sign code; the function text is then not expanded
    // either.
    grid.Clear();
    if (signCode_.empty()) return;

    // The highest line index, the line that the first line of the text goes into.
    const int top = grid.LineCount() - 1;
    // The reader's line-start state: font 1, colour 200, no flags, token and operand 0.
    uint8_t font = 1, color = 200, flags = 0, token = 0, operand = 0, extFont = 0;
    uint64_t charColors = kAllBits, shadowColors = kAllBits;
    int line = top;
    int index = 0;

    // Places a cell at the reading position; cells past the grid are dropped.
    auto makeCell = [&](uint8_t code, uint8_t byte1, uint8_t byte2, uint8_t byte3) {
        // Past kMaxCells the cell is dropped, but reading goes on, so later codes still update the
        // state.
        if (index < EWorkBuffer::kMaxCells) {
            ETextCell& cell = grid.cells[line][index];
            cell = ETextCell{};
            cell.code = code;
            cell.color = byte1;
            cell.font = byte2;
            cell.operand = byte3;
            cell.flags = flags;
            cell.charColors = charColors;
            // The external font number is kept only while the running font is 0; with any other
            // font the cell gets 0, matching the writer, which writes kCodeExtFont only on a
            // change.
            cell.extFont = font == 0 ? extFont : 0;
            cell.shadowColors = shadowColors;
            ++index;
        }
    };

    const std::vector<uint8_t>& text = signCode_;
    size_t i = 0;
    while (i < text.size() && line >= 0) {
        const uint8_t code = text[i++];
        if (code == kCodeEndOfText) break;
        const size_t width = static_cast<size_t>(CodeOperandWidth(code));
        if (text.size() - i < width) break;  // a code cut short ends the text
        const uint8_t* op = text.data() + i;
        i += width;
        switch (code) {
            case kCodeFont: font = op[0]; break;
            case kCodeColor: color = op[0]; break;
            case kCodeFlags: flags = op[0]; break;
            case kCodeExtFont: extFont = op[0]; break;
            case kCodeCharColors: charColors = GetU64(op); break;
            case kCodeShadowColors: shadowColors = GetU64(op); break;
            case kCodeEndOfLine:
                // The count is stored before moving down, and font, colour, flags, token and
                // operand return to their line-start values; once line reaches -1 the loop ends
                // and further codes are ignored.
                grid.count[line] = index;
                --line;
                index = 0;
                font = 1;
                color = 200;
                flags = token = operand = 0;
                break;
            case kCodeLogo: makeCell(kCellLogo, op[0], op[1], op[2]); break;
            case kCodeSpace:
            case kCodeVariable:
                operand = op[0];
                // The font byte packs the token into the upper four bits and the font into the
                // lower ones: token 2 and font 3 give 2*16+3 = 35, kept in eight bits.
                makeCell(code, color, static_cast<uint8_t>(token * 16 + font), operand);
                break;
            case kCodeToken:
                token = op[0];
                // A token becomes the running token for the characters that follow and reuses the
                // operand of the last space or variable.
                makeCell(kCellToken, color, static_cast<uint8_t>(token * 16 + font), operand);
                break;
            case kCodeCall:
            case kCodeAnimation: {
                // The object always sits in the first cell of the top line.
                ETextCell& first = grid.cells[top][0];
                first.code = code;
                first.color = op[0];
                first.font = op[1];
                // The reading position still advances one cell whenever room remains, though
                // nothing is written at it.
                if (index < EWorkBuffer::kMaxCells) ++index;
                break;
            }
            // Characters and operand-less codes become cells with the running colour, packed font
            // byte and operand.
            default: makeCell(code, color, static_cast<uint8_t>(token * 16 + font), operand);
        }
    }
    // A text that stops without a final 10 still records the cell count of the line it stopped in.
    if (line >= 0) grid.count[line] = index;

    // The function text is split at each 10 into lines from the top down; reading stops at 13 or
    // once every grid line is used.
    line = top;
    std::string current;
    for (uint8_t b : functionText_) {
        if (line < 0 || b == kCodeEndOfText) break;
        if (b == kCodeEndOfLine) {
            grid.SetFunctionString(line, current);
            current.clear();
            --line;
        } else {
            current.push_back(static_cast<char>(b));
        }
    }
    // A last segment without its 10 is still set when it has any bytes.
    if (line >= 0 && !current.empty()) grid.SetFunctionString(line, current);
}

std::string EMessage::GetLineFunction(int line) const {
    const int wanted = GridLineCount() - 1 - line;
    if (line < 0 || wanted < 0) return {};
    int segment = 0;
    std::string current;
    for (uint8_t b : functionText_) {
        if (b == kCodeEndOfText) break;
        if (b == kCodeEndOfLine) {
            if (segment == wanted) return current;
            ++segment;
            current.clear();
        } else {
            current.push_back(static_cast<char>(b));
        }
    }
    // Covers a wanted segment that ends at 13 or at the end of the bytes without its 10: bytes 65
    // 66 13 give "AB" for segment 0.
    return segment == wanted ? current : std::string();
}

void EMessage::SaveToStream(TStream& stream) const {
    // Only the stored copy is cut after its first 13, and the member keeps any bytes after it: 65
    // 10 13 7 is saved as 65 10 13.
    std::vector<uint8_t> func = functionText_;
    for (size_t i = 0; i < func.size(); ++i)
        if (func[i] == kCodeEndOfText) {
            func.resize(i + 1);
            break;
        }
    const std::vector<uint8_t> code = StoredSignCode(signCode_);
    // A length that does not fit its 16 bits would make the record unreadable.
    if (func.size() > 0xFFFF || code.size() > 0xFFFF)
        throw EWriteError("The frame's text is too long to be saved");
    // Both length checks run before anything is written, so a text that is too long leaves the
    // stream untouched.
    WriteText(stream, func);
    WriteText(stream, code);
}

void EMessage::LoadFromStream(TStream& stream) {
    // Both texts are read into locals first, so a stream that ends inside the second block leaves
    // both members as they were.
    std::vector<uint8_t> func = ReadText(stream);
    std::vector<uint8_t> code = ReadText(stream);
    functionText_ = std::move(func);
    signCode_ = std::move(code);
}
