// The sign's 50 global variables: texts that the PC sets at any time and
// that messages show wherever they refer to variable n. The table is kept
// in "GlobalVariables2.DAT" in the program folder so that it survives a
// restart. File layout (little-endian): int32 count (50); count times int32
// length + text bytes; count times the slot's 8 colour bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <mutex>
#include <string>

#include "player/foundation/ansi_string.h"

constexpr int32_t kGlobalVariableCount = 50;

struct GlobalVariable {
  AnsiString Text;
  // Two 32-bit colours as the PC sends them.
  std::array<uint8_t, 8> Colours{};
};

class EGlobalVariables {
 public:
  // Longest text accepted from the file; a longer length marks the file as
  // damaged and ends the read.
  static constexpr int32_t kMaxTextLength = 1 << 20;
  // Largest file read back: the count and 50 texts of the longest length
  // with their lengths and colours.
  static constexpr size_t kMaxFileBytes = 4 + 50 * (4 + (size_t{1} << 20) + 8);

  GlobalVariable Get(int32_t index) const;
  // Ignored for an index outside 0..49.
  void Set(int32_t index, const AnsiString& text, const std::array<uint8_t, 8>& colours);
  void Clear();

  // Writes the whole table as the file, replacing it whole (see
  // WriteOwnFile); false, logged, when it cannot be written: the old file
  // stays as it was.
  [[nodiscard]] bool Save(const AnsiString& path) const;
  // Reads the table back when the file exists. A damaged or short file
  // loads the slots read so far and leaves the rest as they were; a count
  // above 50 keeps the first 50 slots, a negative count or a text length outside
  // 0..kMaxTextLength stops the read. Only a regular file is read; anything
  // else in its place is logged (see ReadOwnFile) and leaves the table.
  // True when the file was read whole or is missing; false (logged) when
  // it was damaged or could not be read.
  [[nodiscard]] bool Load(const AnsiString& path);

 private:
  // The table in its file's layout.
  std::string Bytes() const;

  mutable std::mutex mutex_;
  std::array<GlobalVariable, kGlobalVariableCount> slots_;
};

// The process-wide table.
EGlobalVariables& GlobalVariables();
// "%sGlobalVariables2.DAT" with the program folder.
AnsiString GlobalVariablesPath();
// The table to and from the program folder's file. A failed save raises
// EWriteError (after its log line).
void SaveGlobalVariables();
void LoadGlobalVariables();
