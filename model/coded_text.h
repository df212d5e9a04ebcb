#pragma once
// The compiled text of one frame in the two byte forms the sign reads: the
// sign code text (characters and attribute codes of all lines, top line
// first, each line ending with 10, the whole with 13) and the function text
// (each line's function-code string followed by 10, the whole ending with
// 13).
#include <cstdint>
#include <string>
#include <vector>

#include "base/exceptions.h"

class TStream;
class EWorkBuffer;

// Codes of the sign code text.
enum : uint8_t {
    kCodeFont = 3,
    kCodeColor = 4,
    kCodeLogo = 5,
    kCodeSpace = 6,
    kCodeFlags = 9,
    kCodeEndOfLine = 10,
    kCodeToken = 12,
    kCodeEndOfText = 13,
    kCodeCall = 14,
    kCodeVariable = 15,
    kCodeCharColors = 16,
    kCodeExtFont = 17,
    kCodeShadowColors = 18,
    kCodeAnimation = 231,
};

// Number of operand bytes that follow a code of the sign code text (0 for
// characters and the two terminators).
int CodeOperandWidth(uint8_t code);

class EMessage {
public:
    // Compiles the grid's lines into both texts, replacing the old ones.
    // When the texts cannot be allocated the operator is told "Insufficient
    // memory to save message!" and both texts are left empty.
    void FromWorkBuffer(const EWorkBuffer& grid);
    // Clears the grid and expands both texts into it; the grid's current
    // line is 0 afterwards. Codes cut short by the end of the text and cells
    // that do not fit the grid are dropped.
    void ToWorkBuffer(EWorkBuffer& grid) const;
    // The function-code string of a grid line; empty when there is none.
    std::string GetLineFunction(int line) const;

    // Frame-record form: uint16 function length, function text up to and
    // including its first 13, uint16 sign code length, sign code text up to
    // and including its closing 13, the third operand of every logo code
    // written as 255. Raises EWriteError when a text is too long for its
    // 16-bit length.
    void SaveToStream(TStream& stream) const;
    // Reads that form back, replacing both texts; EReadError when the
    // stream ends early (the texts are then unchanged).
    void LoadFromStream(TStream& stream);

    const std::vector<uint8_t>& SignCode() const { return signCode_; }
    const std::vector<uint8_t>& FunctionText() const { return functionText_; }
    void SetTexts(std::vector<uint8_t> signCode, std::vector<uint8_t> functionText);
    bool HasSignCode() const { return !signCode_.empty(); }

private:
    std::vector<uint8_t> signCode_;
    std::vector<uint8_t> functionText_;
};
