/*
 * Implements AnsiString, a heap-owned byte string with an explicit length. It is kept
 * zero-terminated whenever data_ is allocated, and memcpy and memcmp let it hold zero bytes. An
 * empty string may have either a null data_ or a one-byte "" buffer, depending on how it was made.
 * Every method that reads data_ checks the length first, so a null data_ is never dereferenced.
 * SubString and Pos use 1-based positions, and the case helpers change ASCII letters only.
 */
#include "player/foundation/ansi_string.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

AnsiString::AnsiString(const char* text) {
  // A null pointer gives an empty string with null data_; "" gives an allocated one-byte buffer.
  int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  Assign(text, n, text != nullptr);
}

// A negative length is treated as 0; the bytes are copied as given, zero bytes included.
AnsiString::AnsiString(const char* bytes, int32_t length) { Assign(bytes, length < 0 ? 0 : length, true); }

AnsiString::AnsiString(char c) { Assign(&c, 1, true); }

// An empty source gives a copy with null data_, because keepEmptyBuffer is false.
AnsiString::AnsiString(const AnsiString& other) { Assign(other.data_, other.length_, false); }

// The moved-from string is left empty with null data_, so its destructor frees nothing.
AnsiString::AnsiString(AnsiString&& other) noexcept : data_(other.data_), length_(other.length_) {
  other.data_ = nullptr;
  other.length_ = 0;
}

AnsiString::~AnsiString() { delete[] data_; }

AnsiString& AnsiString::operator=(const AnsiString& other) {
  // The guard is needed because data_ is freed before copying from other, which would read freed
  // memory if other were *this.
  if (this != &other) {
    delete[] data_;
    data_ = nullptr;
    length_ = 0;
    Assign(other.data_, other.length_, false);
  }
  return *this;
}

AnsiString& AnsiString::operator=(AnsiString&& other) noexcept {
  if (this != &other) {
    delete[] data_;
    data_ = other.data_;
    length_ = other.length_;
    other.data_ = nullptr;
    other.length_ = 0;
  }
  return *this;
}

// Overwrites data_ without freeing it; callers must free it first or call this only on a fresh
// object. keepEmptyBuffer decides whether length 0 gets a "" buffer or a null pointer.
void AnsiString::Assign(const char* bytes, int32_t length, bool keepEmptyBuffer) {
  if (length == 0 && !keepEmptyBuffer) {
    data_ = nullptr;
    length_ = 0;
    return;
  }
  data_ = new char[static_cast<size_t>(length) + 1];
  if (length > 0) std::memcpy(data_, bytes, static_cast<size_t>(length));
  data_[length] = '\0';
  length_ = length;
}

// Always reallocates: "ab" with n = 4 becomes "ab  ", and with n = 1 becomes "a".
void AnsiString::SetLength(int32_t n) {
  if (n < 0) n = 0;
  char* fresh = new char[static_cast<size_t>(n) + 1];
  int32_t keep = n < length_ ? n : length_;
  if (keep > 0) std::memcpy(fresh, data_, static_cast<size_t>(keep));
  if (n > keep) std::memset(fresh + keep, ' ', static_cast<size_t>(n - keep));
  fresh[n] = '\0';
  delete[] data_;
  data_ = fresh;
  length_ = n;
}

bool AnsiString::operator==(const AnsiString& other) const {
  // The length-0 check keeps memcmp from being handed null pointers.
  return length_ == other.length_ && (length_ == 0 || std::memcmp(data_, other.data_, static_cast<size_t>(length_)) == 0);
}

// Compares bytes as unsigned values; when one string is a prefix of the other, the shorter sorts
// first, so "ab" < "abc".
bool AnsiString::operator<(const AnsiString& other) const {
  int32_t n = length_ < other.length_ ? length_ : other.length_;
  if (n > 0) {
    int c = std::memcmp(data_, other.data_, static_cast<size_t>(n));  // unsigned byte order
    if (c != 0) return c < 0;
  }
  return length_ < other.length_;
}

AnsiString AnsiString::operator+(const AnsiString& other) const {
  AnsiString result;
  int32_t n = length_ + other.length_;
  result.data_ = new char[static_cast<size_t>(n) + 1];
  if (length_ > 0) std::memcpy(result.data_, data_, static_cast<size_t>(length_));
  if (other.length_ > 0) std::memcpy(result.data_ + length_, other.data_, static_cast<size_t>(other.length_));
  result.data_[n] = '\0';
  result.length_ = n;
  return result;
}

AnsiString operator+(const char* left, const AnsiString& right) { return AnsiString(left) + right; }

AnsiString& AnsiString::operator+=(const AnsiString& other) {
  if (other.length_ == 0) return *this;
  *this = *this + other;
  return *this;
}

AnsiString& AnsiString::operator+=(char c) { return *this += AnsiString(c); }

// 1-based: "hello" with (2, 3) gives "ell", and (4, 10) is clipped to "lo". A start below 1 is
// treated as 1, and a start past the end gives "".
AnsiString AnsiString::SubString(int32_t start, int32_t count) const {
  if (start < 1) start = 1;
  if (count <= 0 || start > length_) return AnsiString("");
  int32_t n = length_ - (start - 1);
  if (count < n) n = count;
  return AnsiString(data_ + start - 1, n);
}

// Only ASCII letters change; other bytes pass through whatever the locale.
char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char LowerCaseChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperCaseText(std::string text) {
  for (char& c : text) c = UpperCaseChar(c);
  return text;
}

std::string LowerCaseText(std::string text) {
  for (char& c : text) c = LowerCaseChar(c);
  return text;
}

AnsiString AnsiString::LowerCase() const {
  AnsiString result(*this);
  for (int32_t i = 0; i < result.length_; ++i) result.data_[i] = LowerCaseChar(result.data_[i]);
  return result;
}

AnsiString AnsiString::UpperCase() const {
  AnsiString result(*this);
  for (int32_t i = 0; i < result.length_; ++i) result.data_[i] = UpperCaseChar(result.data_[i]);
  return result;
}

AnsiString AnsiString::TrimLeft() const {
  int32_t i = 0;
  while (i < length_ && data_[i] == ' ') ++i;
  // Only ' ' is trimmed, not tabs; with nothing to trim a copy of *this is returned.
  if (i == 0) return *this;
  return AnsiString(data_ + i, length_ - i);
}

AnsiString AnsiString::TrimRight() const {
  int32_t n = length_;
  while (n > 0 && data_[n - 1] == ' ') --n;
  // An all-space string becomes empty with null data_.
  if (n == 0) return AnsiString();
  if (n == length_) return *this;
  return AnsiString(data_, n);
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

// Output is capped at 1023 characters. vsnprintf returns the length it would have written, so n is
// clamped to what fits. The value returned is the stored length, and a formatting error leaves the
// string empty.
int AnsiString::sprintf(const char* format, ...) {
  char work[1024];
  va_list args;
  va_start(args, format);
  int produced = std::vsnprintf(work, sizeof work, format, args);
  va_end(args);
  if (produced < 0) produced = 0;
  int32_t n = produced < static_cast<int>(sizeof work) ? produced : static_cast<int32_t>(sizeof work) - 1;
  delete[] data_;
  data_ = nullptr;
  length_ = 0;
  Assign(work, n, true);
  return n;
}

// 1-based: "hello" with "ll" gives 3. An empty or too-long sub, or no match, gives 0.
int32_t AnsiString::Pos(const AnsiString& sub) const {
  if (sub.length_ == 0 || sub.length_ > length_) return 0;
  for (int32_t start = 0; start + sub.length_ <= length_; ++start) {
    if (std::memcmp(data_ + start, sub.data_, static_cast<size_t>(sub.length_)) == 0) return start + 1;
  }
  return 0;
}

// Digits anywhere are joined in order, other characters are skipped, and any '-' makes the result
// negative: "a1-2" gives -12. The negative side therefore bottoms out at -2147483647.
int32_t AnsiString::ToInt() const {
  // The value saturates at the int32 range instead of overflowing.
  const int64_t kLimit = 2147483647;
  int64_t v = 0;
  bool negative = false;
  for (int32_t i = 0; i < length_; ++i) {
    char c = data_[i];
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      if (v > kLimit) v = kLimit;
    } else if (c == '-') {
      negative = true;
    }
  }
  return static_cast<int32_t>(negative ? -v : v);
}

AnsiString IntToStr(int32_t value) {
  // 16 bytes hold the longest value, "-2147483648", and its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return AnsiString(text);
}
