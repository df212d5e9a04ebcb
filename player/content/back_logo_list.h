// Background logos and the data of background frames.
//
// TBackLogoList is the message's back-logo table: per entry a name, a
// picture type taken from the name's extension and the pictures as zlib-
// compressed pixel arrays, or, for a video (type 240), only the name that
// the video reader opens. Table (little-endian): u16 entry count; per entry
// u16 length + name, u8 type (read over), u16 picture count, then per
// picture u16 width, u16 height, u32 compressed size and the bytes.
// Uncompressed, a picture is width x height bytes (indexes into the colour
// table of the type) or, for type 100, width x height 32-bit pixels.
//
// BFrameData is what a background frame (type 241) carries: the composer's
// settings of its text (kept, not drawn) and a ready picture of the whole
// sign in 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "player/foundation/ansi_string.h"

class TStream;
class TMessageImage;
class JBitmap;

// What the back logos need of the video reader.
class EBackLogoVideo {
 public:
  virtual ~EBackLogoVideo() = default;
  // Opens the video of an entry's name; 0, or -1 when it cannot be opened.
  [[nodiscard]] virtual int32_t Open(const AnsiString& name) = 0;
  virtual AnsiString GetFileName() const = 0;
  virtual int32_t GetFrameCount() const = 0;
  // Frame n of the open video (owned by the reader); null when none.
  virtual JBitmap* RenderFrame(int32_t n) = 0;
};

// Makes the video reader of a new back-logo list; until one is set, a
// reader that reports every video as one that cannot be opened.
void SetBackLogoVideoFactory(std::function<std::unique_ptr<EBackLogoVideo>()> factory);
std::unique_ptr<EBackLogoVideo> MakeBackLogoVideo();

// One compressed picture: its size and its Size bytes, which lie in a
// block the list keeps.
struct BackLogoPicture {
  uint16_t Width;
  uint16_t Height;
  uint32_t Size;
  const uint8_t* Bytes;
  const uint8_t* Data() const { return Bytes; }
};

class TBackLogoList {
 public:
  static constexpr uint16_t kNoBackLogo = 0xFFFF;
  static constexpr uint8_t kVideoType = 240;
  static constexpr uint8_t kPixelType = 100;

  TBackLogoList();
  TBackLogoList(const TBackLogoList&) = delete;
  TBackLogoList& operator=(const TBackLogoList&) = delete;
  ~TBackLogoList();

  // Parks every block of pictures with DeferFree and empties the lists;
  // the video reader stays.
  void Clear();
  // Clear, then the table. Reads never throw: a short stream ends the
  // table. A picture whose compressed size exceeds the bytes left ends it
  // too (it is not allocated). From a message image held whole in memory
  // (TMessageImage) no picture is copied one by one: when the pictures make
  // up at least half the image, the list takes the image's block and the
  // pictures stay where they lie; else they are copied into one block.
  void LoadFromStream(TStream& stream);
  // Draws picture n (mod the entry's count) of an entry into the target at
  // the position (0 left, 1 centre, 2 right, 3 top, 4 bottom, 5 stretched,
  // else nothing). A picture that does not inflate is not drawn.
  void DrawPicture(JBitmap& target, int32_t entry, uint32_t picture, uint8_t position);
  // For a video entry the video reader's Open; 0 for other entries.
  [[nodiscard]] int32_t OpenVideo(int32_t entry);
  // Pictures of an entry: the video's frame count for a video (opening it
  // when another file is open), else the pictures stored.
  int32_t FrameCount(int32_t entry);

  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  const AnsiString& Name(int32_t entry) const { return names_[static_cast<size_t>(entry)]; }
  uint8_t Type(int32_t entry) const { return types_[static_cast<size_t>(entry)]; }
  int32_t PictureCount(int32_t entry) const {
    return static_cast<int32_t>(pictures_[static_cast<size_t>(entry)].size());
  }
  const BackLogoPicture* Picture(int32_t entry, int32_t n) const {
    return &pictures_[static_cast<size_t>(entry)][static_cast<size_t>(n)];
  }
  EBackLogoVideo& VideoPlayer() { return *video_; }
  // A new video reader from the factory in place of the one it had (which
  // closes its video).
  void RenewVideoReader() { video_ = MakeBackLogoVideo(); }
  // The decoded picture of an entry, sized to the picture; false when the
  // entry has no pictures or the picture does not inflate.
  [[nodiscard]] bool DecodePicture(int32_t entry, uint32_t n, JBitmap& out);

 private:
  // Reads the table; from an image (base: its bytes) the pictures point
  // into it. The bytes of the pictures that point into the image.
  uint64_t ReadTable(TStream& stream, const uint8_t* base);
  // Gives the pictures that point into the image a block of the list's own.
  void KeepImagePictures(TMessageImage& image, uint64_t bytes);

  std::vector<std::vector<BackLogoPicture>> pictures_;
  // The blocks the pictures lie in (allocated with new uint8_t[]).
  std::vector<uint8_t*> blocks_;
  std::vector<AnsiString> names_;
  std::vector<uint8_t> types_;
  std::unique_ptr<EBackLogoVideo> video_;
  std::vector<uint8_t> decodeBuffer_;
};

// Where a w x h picture lands on a W x H target for a position 0 to 4.
void BackLogoPlace(uint8_t position, int32_t targetWidth, int32_t targetHeight, int32_t width, int32_t height,
                   int32_t& x, int32_t& y);

class BFrameData {
 public:
  BFrameData() = default;
  BFrameData(const BFrameData&) = delete;
  BFrameData& operator=(const BFrameData&) = delete;
  // Parks the pixel block with DeferFree.
  ~BFrameData();

  // Font name, text, a byte, u16 count + int32 list, u32, four bytes, u32
  // size + pixel block (PC colour order, turned to the player's). Reads
  // never throw; a block size beyond the bytes left reads no block. When
  // the link has no thread of its own, it is served once.
  void LoadFromStream(TStream& stream);
  // Copies columns x lines x row height pixels into the bitmap's pixels
  // (the smaller of that and the pixels of the block and of the bitmap).
  void CopyPixels(JBitmap& bitmap) const;

  AnsiString FontName = "Arial";
  uint8_t Charset = 0;
  std::vector<int32_t> LineColours;
  uint32_t StyleColour = 0;
  uint8_t Styles[4] = {0, 0, 0, 0};
  AnsiString Text;
  // The pixel block (0x00RRGGBB) and its size in bytes.
  uint32_t* Pixels = nullptr;
  uint32_t PixelBytes = 0;
};
