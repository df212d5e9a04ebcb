#pragma once
// Small text helpers shared by the PC programs. Texts are byte strings in the
// Windows ANSI code page, as the sign and the files expect them.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// Case-insensitive comparison of ASCII letters.
bool SameText(const std::string& a, const std::string& b);
int CompareText(const std::string& a, const std::string& b);
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

std::string IntToStr(int64_t v);
// The text as a whole integer the way the Windows class library reads it:
// optional blanks and sign, decimal digits, or "$"/"0x" and hex digits.
// Anything else, or a value outside 32 bits, gives the default.
int32_t StrToIntDef(const std::string& s, int32_t def);
// Throws EConvertError for a text that is not an integer.
int32_t StrToInt(const std::string& s);
[[nodiscard]] bool TryStrToInt(const std::string& s, int32_t& out);
// A floating-point text with '.' as the decimal separator, whatever the
// locale; the default for anything else.
double StrToFloatDef(const std::string& s, double def);
std::string FloatToStr(double v);

// printf-style formatting into a text. Numbers are written the "C" way,
// with '.' as the decimal separator, whatever the locale.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// Bytes as upper-case hexadecimal text, two digits a byte, no separators,
// and back. HexToBytes returns false for an odd length or a bad digit.
std::string BytesToHex(const uint8_t* bytes, size_t count);
std::string BytesToHex(const std::vector<uint8_t>& bytes);
[[nodiscard]] bool HexToBytes(const std::string& hex, std::vector<uint8_t>& out);

// Splits at every separator; empty fields are kept.
std::vector<std::string> SplitString(const std::string& s, char separator);
bool StartsText(const std::string& prefix, const std::string& s);
