/*
 * Keeps the 50 global variables in a table guarded by a mutex, and moves the table to and from its
 * file. Save turns the table into bytes with Bytes and hands them to WriteOwnFile, one save at a
 * time. Load reads the whole file with ReadOwnFile and then parses it from a memory stream while
 * holding the table lock. A parse stops at the first bad value and keeps the slots filled so far.
 * The process-wide table, its path in the program folder and a save wrapper that throws on failure
 * come at the end.
 */
#include "player/foundation/global_variables.h"

#include <memory>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"

GlobalVariable EGlobalVariables::Get(int32_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // An index outside 0..49 gives an empty slot: no text, and all colour bytes 0.
  if (index < 0 || index >= kGlobalVariableCount) return {};
  return slots_[static_cast<size_t>(index)];
}

void EGlobalVariables::Set(int32_t index, const AnsiString& text, const std::array<uint8_t, 8>& colours) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || index >= kGlobalVariableCount) return;
  slots_[static_cast<size_t>(index)].Text = text;
  slots_[static_cast<size_t>(index)].Colours = colours;
}

void EGlobalVariables::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (GlobalVariable& slot : slots_) slot = GlobalVariable{};
}

std::string EGlobalVariables::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string bytes;
  // Writes the low byte first, so the file is little-endian whatever the host's byte order.
  const auto put32 = [&bytes](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  put32(kGlobalVariableCount);
  for (const GlobalVariable& slot : slots_) {
    put32(slot.Text.Length());
    if (slot.Text.Length() > 0) bytes.append(slot.Text.c_str(), static_cast<size_t>(slot.Text.Length()));
  }
  for (const GlobalVariable& slot : slots_) bytes.append(reinterpret_cast<const char*>(slot.Colours.data()), 8);
  return bytes;
}

bool EGlobalVariables::Save(const AnsiString& path) const {
  // One save at a time in the process, whichever table it writes: every
  // save goes through the same temporary name.
  static std::mutex saving;
  std::lock_guard<std::mutex> lock(saving);
  const std::string bytes = Bytes();
  return WriteOwnFile(path, bytes.data(), bytes.size());
}

bool EGlobalVariables::Load(const AnsiString& path) {
  std::string bytes;
  // A failed read counts as success only when nothing stands at the path, so a first start with no
  // file is not an error.
  if (!ReadOwnFile(path, bytes, kMaxFileBytes)) return KindOfPath(path.c_str() ? path.c_str() : "") == PathKind::Missing;
  TMemoryStream file;
  if (!bytes.empty()) file.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  file.Seek(0, soFromBeginning);
  // The table lock is taken only after the file has been read, so Load holds it during no file
  // I/O.
  std::lock_guard<std::mutex> lock(mutex_);
  const auto damaged = [&path, &file] {
    LogPrintf("%s is damaged at byte %d: the slots read before are kept\n", path.c_str(), file.Position);
    return false;
  };
  try {
    int32_t stored = 0;
    file.ReadBuffer(&stored, 4);
    if (stored < 0) return damaged();
    // The writer always stores 50. Texts beyond the table's slots are read
    // past (they stand before the colours); only the first 50 are kept.
    int32_t count = stored > kGlobalVariableCount ? kGlobalVariableCount : stored;
    for (int32_t i = 0; i < stored; ++i) {
      int32_t length = 0;
      file.ReadBuffer(&length, 4);
      // Checking the length against the bytes left refuses one larger than the rest of the file
      // before any text is allocated.
      if (length < 0 || length > kMaxTextLength || length > file.Size - file.Position) return damaged();
      // With a stored count of 52, texts 50 and 51 are skipped by Seek and only 50 colour blocks
      // are read; the last two are left unread.
      if (i >= count) {
        file.Seek(length, soFromCurrent);
        continue;
      }
      AnsiString text;
      text.SetLength(length);
      if (length > 0) file.ReadBuffer(&text[1], length);
      slots_[static_cast<size_t>(i)].Text = text;
    }
    for (int32_t i = 0; i < count; ++i) {
      std::array<uint8_t, 8> colours;
      file.ReadBuffer(colours.data(), 8);
      slots_[static_cast<size_t>(i)].Colours = colours;
    }
  } catch (const Exception&) {
    return damaged();
  } catch (const EReadError&) {
    return damaged();
  }
  return true;
}

EGlobalVariables& GlobalVariables() {
  static EGlobalVariables table;
  return table;
}

AnsiString GlobalVariablesPath() {
  AnsiString path;
  path.sprintf("%sGlobalVariables2.DAT", PlayerFolders().ProgramFolder.c_str() ? PlayerFolders().ProgramFolder.c_str() : "");
  return path;
}

void SaveGlobalVariables() {
  if (!GlobalVariables().Save(GlobalVariablesPath())) throw EWriteError();
}

// A damaged table is logged by Load; the player goes on with what was read.
void LoadGlobalVariables() { (void)GlobalVariables().Load(GlobalVariablesPath()); }
