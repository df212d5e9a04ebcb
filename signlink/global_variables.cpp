/*
 * Moves the twenty global variables between the ini file, the table in memory and the command file
 * sent to the sign. Reading falls back to the default colour for each entry whose stored colour is
 * not a plain decimal number. Writing sets all four sections for each entry and saves once. Before
 * sending, each value is turned from UTF-8 into the byte codes of the sign's fonts.
 * UnshowableVariable finds the first value that would need a '?' so a dialog can refuse it, while
 * AddGlobalVariableCommands sends with the '?' in place.
 */
#include "signlink/global_variables.h"

#include "base/ini_file.h"
#include "base/text.h"
#include "signlink/command_file.h"

int64_t VariableColors(uint32_t fore, uint32_t back) {
    // Foreground goes in the high half and background in the low half: fore 0xFFFFFF with back 0
    // gives 0x00FFFFFF00000000.
    return static_cast<int64_t>((static_cast<uint64_t>(fore) << 32) | back);
}

bool ParseVariableColor(const std::string& text, uint32_t& color) {
    const std::string t = Trim(text);
    // Ten digits at most keep v below 10^10, so the uint64 sum cannot overflow before the range
    // test.
    if (t.empty() || t.size() > 10) return false;
    uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // "4294967296" has ten digits but is one past 0xFFFFFFFF, so it fails here.
    if (v > 0xFFFFFFFFull) return false;
    color = static_cast<uint32_t>(v);
    return true;
}

TGlobalVariableTable ReadGlobalVariables(const TIniFile& ini) {
    TGlobalVariableTable table;
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        // Keys run from S00 to S19, matching the table index.
        const std::string key = Format("S%02d", i);
        TGlobalVariable& v = table[i];
        v.value = ini.ReadString("GVAR", key, "");
        v.hint = ini.ReadString("GVARHINT", key, "");
        uint32_t fore = kDefaultVariableFore, back = kDefaultVariableBack;
        // A missing, empty or malformed colour gives the default for that colour only; the other
        // colour keeps its own reading.
        if (!ParseVariableColor(ini.ReadString("GVARCOLOR_FORE", key, ""), fore)) fore = kDefaultVariableFore;
        if (!ParseVariableColor(ini.ReadString("GVARCOLOR_BACK", key, ""), back)) back = kDefaultVariableBack;
        v.colors = VariableColors(fore, back);
    }
    return table;
}

void WriteGlobalVariables(TIniFile& ini, const TGlobalVariableTable& table) {
    // With auto-save off, the eighty writes are saved together by the single UpdateFile call, and
    // then auto-save is restored.
    ini.SetAutoSave(false);
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        const std::string key = Format("S%02d", i);
        const TGlobalVariable& v = table[i];
        ini.WriteString("GVAR", key, v.value);
        ini.WriteString("GVARHINT", key, v.hint);
        ini.WriteString("GVARCOLOR_FORE", key, IntToStr(v.Fore()));
        ini.WriteString("GVARCOLOR_BACK", key, IntToStr(v.Back()));
    }
    ini.UpdateFile();
    ini.SetAutoSave(true);
}

namespace {

// Code page 437 from 0x80 to 0xAF.
constexpr char32_t kCodePage437High[48] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB};
// Where the sign's fonts keep the sharp s.
constexpr uint8_t kSharpSCode = 176;

// The sign's code of a character, or 0 when its fonts have none.
uint8_t SignCode(char32_t c) {
    // ASCII, NUL included, maps to itself.
    if (c < 0x80) return static_cast<uint8_t>(c);
    for (int i = 0; i < 48; ++i)
        if (kCodePage437High[i] == c) return static_cast<uint8_t>(0x80 + i);
    // Anything outside ASCII, the table and the sharp s gives 0, which the caller reads as "no
    // glyph".
    return c == 0x00DF ? kSharpSCode : 0;
}

// Reads one UTF-8 character at `at`, moving past it: false (moving one
// byte) for bytes that are not UTF-8.
bool NextCharacter(const std::string& s, size_t& at, char32_t& c) {
    const auto b = [&s](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t first = b(at);
    // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one, 1110xxxx
    // two, 11110xxx three; any other lead byte is refused.
    const int extra = first < 0x80 ? 0 : (first & 0xE0) == 0xC0 ? 1 : (first & 0xF0) == 0xE0 ? 2 : (first & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence that runs past the end is refused: a lone 0xC3 as the last byte would need at + 1
    // < size.
    if (extra < 0 || at + static_cast<size_t>(extra) >= s.size()) {
        ++at;
        return false;
    }
    // Masks the length bits off the lead byte. "é" is C3 A9: 0xC3 & 0x1F gives 0x03, then (0x03 <<
    // 6) | 0x29 gives 0xE9, which SignCode maps to 0x82.
    c = extra == 0 ? first : first & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(at + k) & 0xC0) != 0x80) {
            // On a bad continuation byte only the lead byte is consumed, so the next pass starts
            // again at the following byte.
            ++at;
            return false;
        }
        c = (c << 6) | (b(at + k) & 0x3F);
    }
    at += static_cast<size_t>(extra) + 1;
    return true;
}

}  // namespace

bool ToSignCharacters(const std::string& utf8, std::string& out, std::string* refused) {
    std::string result;
    bool whole = true;
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        char32_t c = 0;
        const bool decoded = NextCharacter(utf8, at, c);
        const uint8_t code = decoded ? SignCode(c) : 0;
        // Code 0 from a real NUL is kept as a character; code 0 from anything else means the fonts
        // lack it.
        if (!decoded || (code == 0 && c != 0)) {
            // Only the first refused character is reported; later ones just become '?'.
            if (whole && refused) *refused = utf8.substr(start, at - start);
            whole = false;
            result += '?';
            continue;
        }
        result += static_cast<char>(code);
    }
    out = result;
    return whole;
}

int UnshowableVariable(const TGlobalVariableTable& table, std::string& character) {
    std::string shown;
    for (int i = 0; i < kGlobalVariableCount; ++i)
        if (!ToSignCharacters(table[i].value, shown, &character)) return i;
    return -1;
}

void AddGlobalVariableCommands(TCommandFile& file, const TGlobalVariableTable& table) {
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        std::string value;
        // The dialog refuses a value the sign cannot show (UnshowableVariable) before this; here a '?' stands in.
        static_cast<void>(ToSignCharacters(table[i].value, value));
        // Sign entries are numbered from 1, so table index 0 goes out as entry 1.
        file.SetGlobalVariable(static_cast<uint16_t>(i + 1), value, table[i].colors);
    }
}
