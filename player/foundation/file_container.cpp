/*
 * Keeps whole files as owned memory streams in a list, found by upper-case name or else by bare
 * file name. GetStream looks an item up or loads it from disk through LoadFile, then rewinds it;
 * LoadFromStream replaces the list; Clear frees every item and its stream.
 */
#include "player/foundation/file_container.h"

#include "player/foundation/file_utils.h"

TFileContainer::~TFileContainer() { Clear(); }

TFileContainer& EmbeddedFileContainer() {
  static TFileContainer container;
  return container;
}

void TFileContainer::Clear() {
  for (TFileContainerItem* item : items_) {
    delete item->Data;
    delete item;
  }
  items_.clear();
}

// Stored names are compared byte for byte; LoadFile stores its names upper-cased, so those match
// any case spelling of the name given.
int32_t TFileContainer::IndexOf(const AnsiString& name) const {
  AnsiString upper = name.UpperCase();
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->Name == upper) return static_cast<int32_t>(i);
  }
  // A name with a folder still finds an item stored without one or under another folder:
  // "MSG/A.S8" matches an item named "A.S8".
  AnsiString bare = ExtractFileName(upper);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (ExtractFileName(items_[i]->Name) == bare) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TFileContainer::LoadFile(const AnsiString& name) {
  AnsiString upper = name.UpperCase();
  if (!FileExists(upper)) return -1;
  TFileStream file(upper, fmOpenRead);
  // An item already cached under the name is emptied and refilled, keeping the same stream object.
  int32_t i = IndexOf(upper);
  TMemoryStream* data;
  if (i < 0) {
    data = new TMemoryStream();
    items_.push_back(new TFileContainerItem{upper, data});
  } else {
    data = items_[static_cast<size_t>(i)]->Data;
    data->Clear();
  }
  // A file that gives fewer bytes than its size is not taken as whole.
  if (data->CopyFrom(file, file.Size) != file.Size) return -1;
  return 0;
}

TMemoryStream* TFileContainer::GetStream(const AnsiString& name) {
  int32_t i = IndexOf(name);
  if (i < 0) {
    if (LoadFile(name) != 0) return nullptr;
    i = IndexOf(name);
    if (i < 0) return nullptr;
  }
  TMemoryStream* data = items_[static_cast<size_t>(i)]->Data;
  // Every caller gets the same stream object, so each GetStream rewinds a position another reader
  // may still be using.
  data->Seek(0, soFromBeginning);
  return data;
}

void TFileContainer::ReleaseStream(TMemoryStream*) {}

void TFileContainer::LoadFromStream(TStream& source) {
  Clear();
  auto left = [&source]() { return static_cast<int64_t>(source.Size) - source.Position; };
  auto fail = []() { throw Exception("File container damaged"); };
  try {
    int32_t count = 0;
    if (source.Read(&count, 4) != 4) fail();
    // Each item needs at least its two int32 fields.
    if (count < 0 || static_cast<int64_t>(count) * 8 > left()) fail();
    for (int32_t n = 0; n < count; ++n) {
      int32_t length = 0;
      if (source.Read(&length, 4) != 4 || length < 0 || length > left()) fail();
      AnsiString name;
      if (length > 0) {
        std::vector<char> bytes(static_cast<size_t>(length));
        if (source.Read(bytes.data(), length) != length) fail();
        name = AnsiString(bytes.data(), length);
      }
      int32_t size = 0;
      if (source.Read(&size, 4) != 4 || size < 0 || size > left()) fail();
      if (size == 0) continue;
      TMemoryStream* data = new TMemoryStream();
      // Pushed before the copy so that Clear in the handler frees it when the copy falls short.
      items_.push_back(new TFileContainerItem{name, data});
      if (data->CopyFrom(source, size) != size) fail();
    }
  } catch (...) {
    Clear();
    throw;
  }
}
