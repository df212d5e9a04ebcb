// The text page: a frame's coded text expanded into a grid of cells, one
// cell per character, picture, space, token or variable, each with all of
// its attributes, plus each line's function-code string (its effect
// letters). EMessage holds the two compiled texts of one frame and expands
// them into the page.
#pragma once

#include <cstdint>

class TStream;

// Cell codes with a meaning of their own; every other code is a character.
enum : uint8_t {
  kCellPicture = 5,
  kCellSpace = 6,
  kCellToken = 12,
  kCellCall = 14,
  kCellVariable = 15,
  kCellAnimation = 231,
};

// Style bits of a cell.
enum : uint8_t {
  kStyleDoubleWidth = 0x01,
  kStyleFlash = 0x02,
  kStyleLineFont1 = 0x04,
  kStyleLineFont2 = 0x08,
  kStyleShadow = 0x10,
  kStyleRainbow = 0x20,
  kStyleOutline = 0x40,
};

struct ETextCell {
  uint8_t Code = 0;
  // The colour byte of code 4; the logo slot of a picture; the first
  // operand of a call or animation marker.
  uint8_t ColourCode = 0;
  // Low 4 bits the font number (0 = external font), high 4 bits the token
  // number; the picture number of a picture cell.
  uint8_t FontAndToken = 0;
  // Space width, variable number, or a picture's third operand.
  uint8_t Argument = 0;
  uint8_t Style = 0;
  uint32_t BackColour = 0;  // 0x00RRGGBB
  uint32_t ForeColour = 0;  // 0x00RRGGBB
  uint8_t ExternalFont = 0;
  uint32_t ShadowColour1 = 0;
  uint32_t ShadowColour2 = 0;  // colour of shadow and outline pixels

  uint8_t FontNumber() const { return FontAndToken & 0x0F; }
  uint8_t TokenNumber() const { return FontAndToken >> 4; }
};

class EWorkBuffer {
 public:
  static constexpr int32_t kLines = 24;
  static constexpr int32_t kCellsPerLine = 255;
  static constexpr int32_t kFunctionCodeSize = 48;

  EWorkBuffer() { Clear(); }

  // Every cell cleared, every function-code string zero-filled, counts 0.
  void Clear();

  // Line 0 is the bottom line of the sign.
  ETextCell Cells[kLines][kCellsPerLine];
  // NUL-terminated; at most 47 characters.
  char FunctionCodes[kLines][kFunctionCodeSize];
  int32_t Counts[kLines];
};

class EMessage {
 public:
  // Longest text a frame record can hold (a signed 16-bit length).
  static constexpr int32_t kMaxTextLength = 32767;

  EMessage() = default;
  EMessage(const EMessage&) = delete;
  EMessage& operator=(const EMessage&) = delete;
  ~EMessage();

  // Reads the function-code text and then the sign-code text, each an
  // int16 length and that many bytes. A short stream or a negative length
  // raises EReadError; the texts read before the error stay.
  void LoadFromStream(TStream& stream);
  // Takes copies of two texts (used where frames are built in memory).
  void SetTexts(const uint8_t* signCode, int32_t signLength, const uint8_t* functionCode, int32_t functionLength);

  // Clears the page and expands the texts into it for a sign of `rows`
  // text lines (1 to 24). Text that would not fit the page (more lines
  // than rows, more than 255 cells in a line, a function-code line of 48
  // characters or more, an operand or the end code missing before the end
  // of the text) is a read error: the page is left cleared and the result
  // is false. Without a sign-code text the page stays cleared (true).
  bool ToWorkBuffer(EWorkBuffer& page, int32_t rows) const;

  const uint8_t* SignCode() const { return signCode_; }
  int32_t SignCodeLength() const { return signLength_; }
  const uint8_t* FunctionCode() const { return functionCode_; }
  int32_t FunctionCodeLength() const { return functionLength_; }

 private:
  bool ExpandSignCode(EWorkBuffer& page, int32_t rows) const;
  bool ExpandFunctionCode(EWorkBuffer& page, int32_t rows) const;

  // Empties both texts.
  void Clear();
  // One block for both texts (none when both are empty); false when the
  // memory is not there.
  [[nodiscard]] bool Allocate(int32_t functionLength, int32_t signLength);

  // The function-code text and then the sign-code text.
  uint8_t* block_ = nullptr;
  uint8_t* signCode_ = nullptr;
  int32_t signLength_ = 0;
  uint8_t* functionCode_ = nullptr;
  int32_t functionLength_ = 0;
};
