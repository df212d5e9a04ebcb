#include "player/foundation/global_variables.h"

#include <memory>

#include "player/foundation/file_utils.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/streams.h"

GlobalVariable EGlobalVariables::Get(int32_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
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

void EGlobalVariables::Save(const AnsiString& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  TFileStream file(path, fmCreate);
  int32_t count = kGlobalVariableCount;
  file.WriteBuffer(&count, 4);
  for (const GlobalVariable& slot : slots_) {
    int32_t length = slot.Text.Length();
    file.WriteBuffer(&length, 4);
    if (length > 0) file.WriteBuffer(slot.Text.c_str(), length);
  }
  for (const GlobalVariable& slot : slots_) file.WriteBuffer(slot.Colours.data(), 8);
  file.Flush();
}

void EGlobalVariables::Load(const AnsiString& path) {
  if (!FileExists(path)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    TFileStream file(path, fmOpenRead);
    int32_t stored = 0;
    file.ReadBuffer(&stored, 4);
    if (stored < 0) return;
    // The writer always stores 50. Texts beyond the table's slots are read
    // past (they stand before the colours); only the first 50 are kept.
    int32_t count = stored > kGlobalVariableCount ? kGlobalVariableCount : stored;
    for (int32_t i = 0; i < stored; ++i) {
      int32_t length = 0;
      file.ReadBuffer(&length, 4);
      if (length < 0 || length > kMaxTextLength || length > file.Size - file.Position) return;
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
  } catch (const EReadError&) {
  }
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

void SaveGlobalVariables() { GlobalVariables().Save(GlobalVariablesPath()); }

void LoadGlobalVariables() { GlobalVariables().Load(GlobalVariablesPath()); }
