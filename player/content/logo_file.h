// The message's picture files: ELogoFile indexes one picture file and
// decodes single pictures into its own JBitmap; ELogoManager is the
// message's logo table, the files the message uses and the pictures of
// each, numbered as the coded text's picture cells refer to them.
// Layout of the files: logo_picture.h.
#pragma once

#include <cstdint>
#include <memory>

#include "player/foundation/ansi_string.h"
#include "player/content/logo_picture.h"

class JBitmap;
class TStream;
class TMemoryStream;

struct LogoPictureEntry {
  char Name[9] = {};     // up to 8 characters
  int32_t Offset = 0;    // of the picture record; -1 for a placeholder
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint16_t PlaneSize = 0;
  int16_t UseCount = 0;
};

class ELogoFile {
 public:
  static constexpr int32_t kTableSize = 255;

  explicit ELogoFile(const char* path);
  ELogoFile(const ELogoFile&) = delete;
  ELogoFile& operator=(const ELogoFile&) = delete;
  ~ELogoFile();

  // Hands back the stream, keeps the path and indexes the file. The file
  // is looked up by its bare name only (in the message's embedded files,
  // then in the current folder), so a path never leads outside the
  // player's folders.
  void SetFileName(const AnsiString& path);
  void IndexPictures();

  // The picture of a table entry, decoded into this file's bitmap (valid
  // until the next call); the shared 16 x 16 error picture for an entry
  // outside the table, a placeholder, a file without stream or a picture
  // that cannot be decoded (see DecodeLogoPixels).
  JBitmap* LoadPicture(int32_t entry);
  LogoColours GetPalette() const { return LogoColoursForPath(path_); }
  int32_t IndexOfPicture(const char* name) const;
  // Enters one use of the picture with this name (the n-th picture of the
  // file) and returns its entry, -1 when the table is full. A picture the
  // file does not hold gets a 16 x 16 placeholder. A null name reserves an
  // entry and fills in nothing.
  int32_t AddPictureByName(const char* name);
  int32_t AddPictureByNumber(int32_t n);
  int32_t NewPictureEntry();
  int32_t UsedPictureCount() const;
  void SetUseCount(int32_t entry, int16_t count);
  // Undoes the scrambling of a scrambled file's picture data.
  void Unscramble(uint8_t* data, int32_t planeSize) const;

  const AnsiString& Path() const { return path_; }
  int32_t EntryCount() const { return entryCount_; }
  int32_t PictureCount() const { return pictureCount_; }
  int16_t Kind() const { return kind_; }
  bool Scrambled() const { return scrambled_ != 0; }
  bool HasStream() const { return stream_ != nullptr; }
  const LogoPictureEntry& Entry(int32_t i) const { return table_[i]; }

  // The error picture: 16 x 16 pixels of the value 255.
  static JBitmap* ErrorPicture();

 private:
  void ReleaseStream();
  // Walks the records from offset 128; calls visit(offset, header) for each
  // whole record header until it returns true; stops at a record header
  // that is cut off.
  template <typename Visit>
  void WalkRecords(Visit visit);
  int32_t EnterRecord(bool found, int32_t offset, const uint8_t* header, const char* placeholderName);

  AnsiString path_;
  std::unique_ptr<JBitmap> picture_;
  TMemoryStream* stream_ = nullptr;
  int32_t entryCount_ = 0;
  int32_t pictureCount_ = 0;
  int16_t kind_ = 0;
  int32_t multiplier_ = 0;
  uint8_t scrambled_ = 0;
  LogoPictureEntry table_[kTableSize];
};

class ELogoManager {
 public:
  static constexpr int32_t kSlots = 255;

  ELogoManager() = default;
  ELogoManager(const ELogoManager&) = delete;
  ELogoManager& operator=(const ELogoManager&) = delete;
  ~ELogoManager() { Clear(); }

  void Clear();
  // Reads the message's logo table: int16 slot count; per slot an int16
  // slot index (below 0: empty, nothing follows), the 260-byte path, two
  // u16 (the second the entry count), then per entry an int16 marker (below
  // 0: a reserved entry), the 8-byte name, the int16 use count and an int16
  // that is not used. A slot index above 254 is read over and not kept. A
  // short table raises EReadError.
  void LoadFromStream(TStream& stream);
  // Null for an empty slot; the error picture for a slot outside 0..254;
  // else the slot file's LoadPicture(entry).
  JBitmap* GetPicture(int32_t slot, int32_t entry);
  ELogoFile* Slot(int32_t slot) const { return slot >= 0 && slot < kSlots ? slots_[slot] : nullptr; }

 private:
  ELogoFile* slots_[kSlots] = {};
};

// The process-wide logo table of the message being played.
ELogoManager& LogoManager();
