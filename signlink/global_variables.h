#pragma once
// The sign's twenty global variables as the composer keeps them: value,
// hint (never sent) and colours (foreground in the high 32 bits,
// background in the low 32 bits), stored in signcomposer.ini [GVAR],
// [GVARHINT], [GVARCOLOR_FORE] and [GVARCOLOR_BACK] under S00..S19, and
// sent as twenty commands 253.
#include <array>
#include <cstdint>
#include <string>

class TIniFile;
class TCommandFile;

constexpr int kGlobalVariableCount = 20;
constexpr uint32_t kDefaultVariableFore = 16777215;
constexpr uint32_t kDefaultVariableBack = 0;

struct TGlobalVariable {
    std::string value;
    std::string hint;
    int64_t colors = static_cast<int64_t>(static_cast<uint64_t>(kDefaultVariableFore) << 32) | kDefaultVariableBack;

    uint32_t Fore() const { return static_cast<uint32_t>(static_cast<uint64_t>(colors) >> 32); }
    uint32_t Back() const { return static_cast<uint32_t>(static_cast<uint64_t>(colors)); }
};
using TGlobalVariableTable = std::array<TGlobalVariable, kGlobalVariableCount>;

int64_t VariableColors(uint32_t fore, uint32_t back);
// A colour cell of the table dialog: a decimal number 0..4294967295; false
// for anything else.
[[nodiscard]] bool ParseVariableColor(const std::string& text, uint32_t& color);

TGlobalVariableTable ReadGlobalVariables(const TIniFile& ini);
void WriteGlobalVariables(TIniFile& ini, const TGlobalVariableTable& table);
// A text (UTF-8, as the table keeps it) in the characters of the sign's
// fonts: ASCII as it is, the letters and signs of code page 437 from 0x80
// to 0xAF at their codes, and the sharp s at 176. False when the text
// holds a character the fonts do not have (or bytes that are not UTF-8);
// `refused` then gets the first such character.
[[nodiscard]] bool ToSignCharacters(const std::string& utf8, std::string& out, std::string* refused = nullptr);
// The first variable whose value the sign cannot show (0 to 19, with the
// character), or -1.
int UnshowableVariable(const TGlobalVariableTable& table, std::string& character);
// The twenty commands 253, entry 1 to 20 in order, each value in the
// sign's characters (a character it cannot show becomes '?').
void AddGlobalVariableCommands(TCommandFile& file, const TGlobalVariableTable& table);
