// The player's text class: a byte string with 1-based positions. Every copy
// owns its own buffer (no sharing); an empty string may or may not hold a
// buffer, and both forms compare equal.
#pragma once

#include <cstdint>
#include <string>

class AnsiString {
 public:
  AnsiString() = default;
  AnsiString(const char* text);  // NOLINT: converts like the PC string class
  AnsiString(const char* bytes, int32_t length);
  explicit AnsiString(char c);
  AnsiString(const AnsiString& other);
  AnsiString(AnsiString&& other) noexcept;
  ~AnsiString();

  AnsiString& operator=(const AnsiString& other);
  AnsiString& operator=(AnsiString&& other) noexcept;

  // The buffer itself: null for an empty string without a buffer.
  const char* c_str() const { return data_; }
  int32_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  // 1-based; no bounds check.
  char& operator[](int32_t i) { return data_[i - 1]; }
  char operator[](int32_t i) const { return data_[i - 1]; }
  void SetLength(int32_t n);

  bool operator==(const AnsiString& other) const;
  bool operator!=(const AnsiString& other) const { return !(*this == other); }
  // Byte order (bytes compared unsigned); a proper prefix orders first. The
  // key order of sorted maps of names.
  bool operator<(const AnsiString& other) const;

  AnsiString operator+(const AnsiString& other) const;
  AnsiString& operator+=(const AnsiString& other);
  AnsiString& operator+=(char c);

  AnsiString SubString(int32_t start, int32_t count) const;
  AnsiString LowerCase() const;
  AnsiString UpperCase() const;
  AnsiString TrimLeft() const;
  AnsiString TrimRight() const;
  AnsiString Trim() const;

  // printf-style formatting into a 1024-byte work area (longer texts are
  // cut at 1023 characters); returns the number of characters stored.
  int sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // 1-based position of `sub`, 0 when absent (also for an empty `sub`).
  int32_t Pos(const AnsiString& sub) const;
  // Decimal digits anywhere in the text form the value; any '-' negates it.
  int32_t ToInt() const;
  int32_t IntValue() const { return ToInt(); }

 private:
  void Assign(const char* bytes, int32_t length, bool keepEmptyBuffer);
  char* data_ = nullptr;
  int32_t length_ = 0;
};

AnsiString operator+(const char* left, const AnsiString& right);
// Decimal text of the value, as "%d" writes it.
AnsiString IntToStr(int32_t value);

// ASCII upper and lower case of a text; other bytes stay as they are. The
// one case rule of the player's names, extensions and keys.
char UpperCaseChar(char c);
char LowerCaseChar(char c);
std::string UpperCaseText(std::string text);
std::string LowerCaseText(std::string text);
