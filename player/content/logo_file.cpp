/*
 * Indexes one picture file fetched from the message's embedded files and decodes single pictures
 * from it, and keeps the message's table of such files by slot. SetFileName drops any held stream
 * and calls IndexPictures, which fetches the stream by bare name, reads the format code to set
 * kind, multiplier and scrambling, and counts records with WalkRecords. AddPictureByName and
 * AddPictureByNumber walk the records again to find a header and hand it to EnterRecord, which
 * fills or reuses a table entry and counts one use. LoadPicture seeks to an entry's record, reads
 * and unscrambles its data and decodes it into the file's own bitmap, while
 * ELogoManager::LoadFromStream builds one ELogoFile per slot and enters its pictures by name.
 */
#include "player/content/logo_file.h"

#include <cstring>
#include <new>
#include <vector>

#include "player/foundation/file_container.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/streams.h"
#include "player/render/jbitmap.h"

namespace {

// Size of the path field of each slot in the logo table; the read buffer is one byte longer, so
// the path stays zero-terminated even when all 260 bytes are used.
constexpr int32_t kPathBytes = 260;

// The name the file is looked up by: its bare file name; nothing for a
// name that is no file name.
AnsiString LookupName(const AnsiString& path) {
  AnsiString bare = ExtractFileName(path);
  // An empty result makes IndexPictures skip the lookup and log the file as missing.
  if (bare == "." || bare == "..") return AnsiString();
  return bare;
}

// Little-endian regardless of the host: bytes 0x34, 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

JBitmap* ELogoFile::ErrorPicture() {
  // Built on the first call and kept for the whole process; every caller gets the same bitmap, so
  // no caller may resize or delete it.
  static JBitmap* error = [] {
    JBitmap* b = new JBitmap();
    b->SetSize(16, 16);
    b->Fill(255);
    return b;
  }();
  return error;
}

ELogoFile::ELogoFile(const char* path) : picture_(std::make_unique<JBitmap>()) {
  // Creates the shared error picture before any load can hand it out.
  ErrorPicture();
  SetFileName(path ? path : "");
}

ELogoFile::~ELogoFile() { ReleaseStream(); }

void ELogoFile::ReleaseStream() {
  // The stream came from the embedded file container, so it is handed back there rather than
  // deleted.
  if (stream_) EmbeddedFileContainer().ReleaseStream(stream_);
  stream_ = nullptr;
}

void ELogoFile::SetFileName(const AnsiString& path) {
  ReleaseStream();
  path_ = path;
  IndexPictures();
}

template <typename Visit>
void ELogoFile::WalkRecords(Visit visit) {
  // Kind 0 marks an unrecognised format, so nothing is walked.
  if (!stream_ || kind_ == 0) return;
  int64_t position = kLogoHeaderSize;
  uint8_t header[kLogoRecordHeaderSize];
  // Only a whole 14-byte record header is read: in a 150-byte file the first record at 128 is
  // read, and with plane size 8 and multiplier 2 the next position is 158, where the walk stops.
  while (position + kLogoRecordHeaderSize <= stream_->Size) {
    stream_->Seek(static_cast<int32_t>(position), soFromBeginning);
    if (stream_->Read(header, kLogoRecordHeaderSize) != kLogoRecordHeaderSize) return;
    // A visitor that returns true stops the walk at this record.
    if (visit(static_cast<int32_t>(position), header)) return;
    // The plane size is read as unsigned, as every writer stores it, so a
    // record never points back into the file.
    position += kLogoRecordHeaderSize + static_cast<int64_t>(U16(header + 12)) * multiplier_;
  }
}

void ELogoFile::IndexPictures() {
  // A stream already held is reused; otherwise the file is fetched by its bare name.
  if (!stream_) {
    if (path_.IsEmpty()) return;
    const AnsiString name = LookupName(path_);
    if (!name.IsEmpty()) stream_ = EmbeddedFileContainer().GetStream(name);
    if (!stream_) {
      LogPrintf("%s is not exist...\n", path_.c_str());
      return;
    }
  }
  uint16_t code = 0;
  stream_->Seek(0, soFromBeginning);
  bool scrambled = false;
  // An unknown code or a short read leaves kind 0, which turns WalkRecords and LoadPicture into
  // no-ops.
  if (stream_->Read(&code, 2) != 2 || !LogoKindFromCode(code, &kind_, &multiplier_, &scrambled)) {
    kind_ = 0;
    multiplier_ = 0;
    LogPrintf("Wrong LOGO file format !\n");
    return;
  }
  scrambled_ = scrambled ? 1 : 0;
  // The count is rebuilt by walking the records; this visitor never stops the walk.
  pictureCount_ = 0;
  WalkRecords([this](int32_t, const uint8_t*) {
    ++pictureCount_;
    return false;
  });
}

int32_t ELogoFile::IndexOfPicture(const char* name) const {
  if (!name) return -1;
  for (int32_t i = 0; i < entryCount_; ++i) {
    // At most 8 characters are compared and the name must be no longer than 8, so a longer name
    // never matches on its first 8 characters.
    if (std::strncmp(table_[i].Name, name, 8) == 0 && std::strlen(name) <= 8) return i;
  }
  return -1;
}

int32_t ELogoFile::NewPictureEntry() {
  // Fresh entries are handed out in order until 255 exist; after that the first entry with no uses
  // is reused, and -1 means every entry is in use.
  if (entryCount_ < kTableSize) return entryCount_++;
  for (int32_t i = 0; i < kTableSize; ++i) {
    if (table_[i].UseCount == 0) return i;
  }
  return -1;
}

int32_t ELogoFile::UsedPictureCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < entryCount_; ++i) n += table_[i].UseCount != 0;
  return n;
}

void ELogoFile::SetUseCount(int32_t entry, int16_t count) {
  // Out-of-range entries, including the -1 of a full table, are ignored.
  if (entry >= 0 && entry < kTableSize) table_[entry].UseCount = count;
}

void ELogoFile::Unscramble(uint8_t* data, int32_t planeSize) const {
  if (scrambled_) UnscrambleLogoData(data, planeSize, kind_);
}

int32_t ELogoFile::EnterRecord(bool found, int32_t offset, const uint8_t* header, const char* placeholderName) {
  int32_t entry;
  if (found) {
    // The name is copied into a terminated buffer so that a full 8-character name compares as a
    // string.
    char name[9] = {};
    std::memcpy(name, header, 8);
    // A picture already in the table gets another use rather than a second entry, and its stored
    // fields stay as they were.
    entry = IndexOfPicture(name);
    if (entry < 0) {
      entry = NewPictureEntry();
      if (entry < 0) return -1;
      LogoPictureEntry& e = table_[entry];
      e.Offset = offset;
      // Width, height and plane size come from bytes 8, 10 and 12 of the record header.
      e.Width = U16(header + 8);
      e.Height = U16(header + 10);
      e.PlaneSize = U16(header + 12);
      std::memcpy(e.Name, name, sizeof e.Name);
    }
  } else {
    entry = NewPictureEntry();
    if (entry < 0) return -1;
    LogoPictureEntry& e = table_[entry];
    // Offset -1 makes LoadPicture answer with the error picture; plane size 32 is (16 + 7) / 8 x
    // 16, what a 16 x 16 plane picture needs.
    e.Offset = -1;
    e.Width = 16;
    e.Height = 16;
    e.PlaneSize = 32;
    std::memset(e.Name, 0, sizeof e.Name);
    std::strncpy(e.Name, placeholderName, 8);
  }
  // Both a found record and a placeholder count one use here.
  ++table_[entry].UseCount;
  return entry;
}

int32_t ELogoFile::AddPictureByName(const char* name) {
  if (!name) return NewPictureEntry();
  bool found = false;
  int32_t offset = 0;
  uint8_t header[kLogoRecordHeaderSize] = {};
  WalkRecords([&](int32_t at, const uint8_t* h) {
    char recordName[9] = {};
    std::memcpy(recordName, h, 8);
    if (std::strncmp(recordName, name, 8) != 0) return false;
    found = true;
    offset = at;
    std::memcpy(header, h, sizeof header);
    return true;
  });
  // When no record matches, the searched name becomes the placeholder's name.
  return EnterRecord(found, offset, header, name);
}

int32_t ELogoFile::AddPictureByNumber(int32_t n) {
  bool found = false;
  int32_t offset = 0;
  uint8_t header[kLogoRecordHeaderSize] = {};
  int32_t i = 0;
  // A negative n walks nothing and so gets a placeholder with an empty name.
  if (n >= 0) {
    WalkRecords([&](int32_t at, const uint8_t* h) {
      // i counts visited headers, so n = 0 picks the record at offset 128.
      if (i++ != n) return false;
      found = true;
      offset = at;
      std::memcpy(header, h, sizeof header);
      return true;
    });
  }
  return EnterRecord(found, offset, header, "");
}

JBitmap* ELogoFile::LoadPicture(int32_t entry) {
  const LogoColours colours = GetPalette();
  if (entry < 0 || entry >= entryCount_ || !stream_ || kind_ == 0) return ErrorPicture();
  const LogoPictureEntry& e = table_[entry];
  if (e.Offset < 0) return ErrorPicture();
  // A four-plane record with plane size 32 holds 128 data bytes after its header.
  const int32_t dataSize = e.PlaneSize * multiplier_;
  // Checked before allocating, so a bad header never causes a large allocation or a decode past
  // the data.
  if (!LogoPictureFits(colours, kind_, dataSize, e.Width, e.Height, e.PlaneSize)) return ErrorPicture();
  std::vector<uint8_t> data;
  try {
    data.resize(static_cast<size_t>(dataSize));
  } catch (const std::bad_alloc&) {
    // Running out of memory gives null, not the error picture, so callers must handle both.
    return nullptr;
  }
  stream_->Seek(e.Offset + kLogoRecordHeaderSize, soFromBeginning);
  if (stream_->Read(data.data(), dataSize) != dataSize) return ErrorPicture();
  Unscramble(data.data(), e.PlaneSize);
  picture_->SetSize(e.Width, e.Height);
  // A bitmap that did not take the requested size also gives null.
  if (picture_->Width() != e.Width || picture_->Height() != e.Height) return nullptr;
  if (!DecodeLogoPixels(colours, kind_, data.data(), dataSize, e.Width, e.Height, e.PlaneSize, picture_->Bits(),
                        picture_->Width()))
    return ErrorPicture();
  // Each call decodes into this same bitmap, overwriting the previous picture.
  return picture_.get();
}

void ELogoManager::Clear() {
  for (ELogoFile*& file : slots_) {
    delete file;
    file = nullptr;
  }
}

void ELogoManager::LoadFromStream(TStream& stream) {
  // The files from a previous table are deleted before reading.
  Clear();
  int16_t slotCount = 0;
  stream.ReadBuffer(&slotCount, 2);
  for (int32_t n = 0; n < slotCount; ++n) {
    int16_t index = 0;
    stream.ReadBuffer(&index, 2);
    if (index < 0) continue;
    // The extra zero byte keeps the path terminated even when all 260 bytes are used.
    char path[kPathBytes + 1] = {};
    stream.ReadBuffer(path, kPathBytes);
    ELogoFile* file = new ELogoFile(path);
    // A slot index the table has no room for is read over; its file is
    // dropped once its entries have been read.
    ELogoFile* outside = nullptr;
    if (index < kSlots) {
      // A repeated slot index deletes the earlier file and keeps the later one.
      delete slots_[index];
      slots_[index] = file;
    } else {
      outside = file;
    }
    try {
      uint16_t words[2] = {};
      stream.ReadBuffer(words, 4);
      // Only the second word, the entry count, is used; the first is read over.
      for (int32_t k = 0; k < words[1]; ++k) {
        int16_t marker = 0;
        stream.ReadBuffer(&marker, 2);
        if (marker < 0) {
          file->AddPictureByName(nullptr);
          continue;
        }
        char name[9] = {};
        stream.ReadBuffer(name, 8);
        int16_t useCount = 0;
        stream.ReadBuffer(&useCount, 2);
        const int32_t entry = file->AddPictureByName(name);
        // The stored use count replaces the one counted by AddPictureByName: after one add it is
        // 1, and a stored 3 sets it to 3.
        if (entry >= 0) file->SetUseCount(entry, useCount);
        int16_t unused = 0;
        stream.ReadBuffer(&unused, 2);
      }
    } catch (...) {
      // On a failed read, a file that has no slot is freed before rethrowing; a file in a slot
      // stays owned by the slot.
      delete outside;
      throw;
    }
    delete outside;
  }
}

JBitmap* ELogoManager::GetPicture(int32_t slot, int32_t entry) {
  // An out-of-range slot gives the error picture, while an empty slot in range gives null.
  if (slot < 0 || slot >= kSlots) return ELogoFile::ErrorPicture();
  if (!slots_[slot]) return nullptr;
  return slots_[slot]->LoadPicture(entry);
}

ELogoManager& LogoManager() {
  static ELogoManager manager;
  return manager;
}
