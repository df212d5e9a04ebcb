/*
 * Splits file names by plain text search from the end, on 1-based positions.
 */
#include "player/foundation/file_names.h"

#include <cstring>

namespace {

int32_t LastIndexOf(const AnsiString& s, char a, char b = '\0') {
  for (int32_t i = s.Length(); i >= 1; --i) {
    if (s[i] == a || (b != '\0' && s[i] == b)) return i;
  }
  return 0;
}

}  // namespace

AnsiString ExtractFileName(const AnsiString& path) {
  int32_t i = LastIndexOf(path, '/', '\\');
  if (i == 0) return path;
  // "dir\a.txt": i = 4, so SubString(5, 5) gives "a.txt".
  return path.SubString(i + 1, path.Length() - i);
}

AnsiString ExtractFilePath(const AnsiString& path) {
  int32_t i = LastIndexOf(path, '/');
  if (i == 0) return AnsiString();
  // The slash is kept, so a name can be appended directly.
  return path.SubString(1, i);
}

AnsiString ExtractFileExt(const AnsiString& path) {
  int32_t i = LastIndexOf(path, '.');
  if (i == 0) return AnsiString();
  // The dot is kept: "a.b.s8" gives i = 4 and ".s8".
  return path.SubString(i, path.Length() - i + 1);
}

AnsiString LowerFileName(const AnsiString& path) { return ExtractFileName(path).LowerCase(); }
