/*
 * Reads the message's back-logo table into per-entry lists of compressed pictures and draws them.
 * LoadFromStream reads the table; from an in-memory message image the pictures first point into
 * the image's bytes, until KeepImagePictures gives them a block the list keeps. DecodePicture
 * inflates one picture with zlib into a reused buffer and maps it through its type's colour table,
 * and DrawPicture places the result or, for a video entry, a frame from the video reader. That
 * reader comes from a process-wide factory. BFrameData reads a background frame's settings and
 * pixel block.
 */
#include "player/content/back_logo_list.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "player/content/colour_tables.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/garbage_list.h"
#include "player/content/message_image.h"
#include "player/content/message_model.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/sign_geometry.h"
#include "player/foundation/stream_values.h"
#include "player/render/jbitmap.h"

namespace {

// zlib never inflates one byte to more than 1032.
constexpr uint64_t kMaxInflateRatio = 1032;

// The reader used until the process sets its own: no video opens.
class ClosedVideo : public EBackLogoVideo {
 public:
  // Fails for every name, so FrameCount gives 0 for every video entry while this reader is in use.
  int32_t Open(const AnsiString& name) override {
    LogPrintf("%s cannot be opened (no video reader)\n", name.c_str() ? name.c_str() : "");
    return -1;
  }
  AnsiString GetFileName() const override { return AnsiString(); }
  int32_t GetFrameCount() const override { return 0; }
  JBitmap* RenderFrame(int32_t) override { return nullptr; }
};

// A function-local static, so the factory exists at its first use whatever order files are
// initialised in; empty until SetBackLogoVideoFactory sets it.
std::function<std::unique_ptr<EBackLogoVideo>()>& VideoFactory() {
  static std::function<std::unique_ptr<EBackLogoVideo>()> factory;
  return factory;
}

void DrawPlaced(const JBitmap& picture, JBitmap& target, uint8_t position) {
  if (position > 5) return;
  if (position == 5) {
    TRect dst(0, 0, target.Width(), target.Height());
    TRect src(0, 0, picture.Width(), picture.Height());
    picture.CopyRectTo(target, dst, src);
    return;
  }
  int32_t x = 0, y = 0;
  BackLogoPlace(position, target.Width(), target.Height(), picture.Width(), picture.Height(), x, y);
  picture.DrawTo(target, x, y);
}

}  // namespace

void SetBackLogoVideoFactory(std::function<std::unique_ptr<EBackLogoVideo>()> factory) {
  VideoFactory() = std::move(factory);
}

std::unique_ptr<EBackLogoVideo> MakeBackLogoVideo() {
  std::unique_ptr<EBackLogoVideo> video;
  // An empty factory, or one returning null, still yields a reader, so video_ is never null.
  if (VideoFactory()) video = VideoFactory()();
  if (!video) video = std::make_unique<ClosedVideo>();
  return video;
}

void BackLogoPlace(uint8_t position, int32_t W, int32_t H, int32_t w, int32_t h, int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  // Example: a 64 x 16 picture on a 128 x 32 target gives x = 32, y = 8 for position 1 and x = 32,
  // y = 16 for position 4. Other positions leave (0, 0).
  switch (position) {
    case 0: y = (H - h) / 2; break;
    case 1: x = (W - w) / 2; y = (H - h) / 2; break;
    case 2: x = W - w; y = (H - h) / 2; break;
    case 3: x = (W - w) / 2; break;
    case 4: x = (W - w) / 2; y = H - h; break;
    default: break;
  }
}

TBackLogoList::TBackLogoList() : video_(MakeBackLogoVideo()) {}

TBackLogoList::~TBackLogoList() { Clear(); }

void TBackLogoList::Clear() {
  // The pictures' Bytes point into these blocks, so the picture lists are emptied together with
  // them.
  for (uint8_t* block : blocks_) DeferFree(block);
  blocks_.clear();
  pictures_.clear();
  names_.clear();
  types_.clear();
}

void TBackLogoList::LoadFromStream(TStream& stream) {
  Clear();
  auto* image = dynamic_cast<TMessageImage*>(&stream);
  const uint8_t* base = image && image->OwnsBlock() ? image->Data() : nullptr;
  const uint64_t inPlace = ReadTable(stream, base);
  // inPlace is above 0 only when base was set, so image is non-null here.
  if (inPlace > 0) KeepImagePictures(*image, inPlace);
}

uint64_t TBackLogoList::ReadTable(TStream& stream, const uint8_t* base) {
  uint64_t inPlace = 0;
  const uint16_t count = ReadValueQuiet<uint16_t>(stream);
  // Name, type and picture list are pushed before an entry's pictures, so the three lists keep one
  // length even when a picture ends the read.
  for (uint16_t i = 0; i < count && StreamRemaining(stream) > 0; ++i) {
    AnsiString name = ReadString16Quiet(stream);
    names_.push_back(name);
    ReadValueQuiet<uint8_t>(stream);
    types_.push_back(static_cast<uint8_t>(PictureTypeFromExt(name.c_str() ? name.c_str() : "")));
    pictures_.emplace_back();
    const uint16_t pictures = ReadValueQuiet<uint16_t>(stream);
    for (uint16_t k = 0; k < pictures; ++k) {
      if (StreamRemaining(stream) < 8) return inPlace;
      BackLogoPicture head{};
      stream.Read(&head.Width, 2);
      stream.Read(&head.Height, 2);
      stream.Read(&head.Size, 4);
      // Checked before any allocation, so a corrupt size cannot ask for more memory than the
      // stream still holds.
      if (head.Size > static_cast<uint32_t>(StreamRemaining(stream))) return inPlace;
      if (base) {
        // Position still stands at the picture's first byte; the seek then passes over the
        // picture.
        head.Bytes = base + stream.Position;
        stream.Seek(static_cast<int32_t>(head.Size), soFromCurrent);
        inPlace += head.Size;
      } else {
        uint8_t* block = new (std::nothrow) uint8_t[head.Size];
        if (!block) return inPlace;
        blocks_.push_back(block);
        stream.Read(block, static_cast<int32_t>(head.Size));
        head.Bytes = block;
      }
      pictures_.back().push_back(head);
    }
  }
  return inPlace;
}

void TBackLogoList::KeepImagePictures(TMessageImage& image, uint64_t bytes) {
  // A table that is most of the image keeps the image; a few pictures in a
  // large image are copied out of it, so that the rest can go.
  uint8_t* block = bytes * 2 >= static_cast<uint64_t>(image.Size) ? nullptr : new (std::nothrow) uint8_t[bytes];
  if (!block) {
    blocks_.push_back(image.TakeBlock());
    return;
  }
  blocks_.push_back(block);
  // Copied in table order; the sizes add up to bytes, the sum ReadTable returned.
  for (auto& entry : pictures_)
    for (BackLogoPicture& p : entry) {
      std::memcpy(block, p.Bytes, p.Size);
      p.Bytes = block;
      block += p.Size;
    }
}

bool TBackLogoList::DecodePicture(int32_t entry, uint32_t n, JBitmap& out) {
  if (entry < 0 || entry >= Count()) return false;
  const auto& list = pictures_[static_cast<size_t>(entry)];
  if (list.empty()) return false;
  // The index wraps: with 5 pictures, n = 7 gives picture 2.
  const BackLogoPicture* p = &list[n % list.size()];
  const uint8_t type = types_[static_cast<size_t>(entry)];
  const uint64_t pixels = static_cast<uint64_t>(p->Width) * p->Height;
  const uint64_t size = pixels * (type == kPixelType ? 4 : 1);
  // Refused before the buffer grows: a Size of 100 allows at most 103,264 output bytes.
  if (pixels == 0 || size > static_cast<uint64_t>(p->Size) * kMaxInflateRatio + 64) return false;
  const uint32_t* palette = type == kPixelType ? nullptr : GetPictureTypePalette(type);
  // A message for a sign of 256 yellow levels: the PC packed the levels of
  // its 256-level pictures as yellow, and the face shows them so.
  if (type == 252 && MessageState().ColourMode == 249) palette = DoubleByteLevelTable();
  const int paletteSize = PictureTypePaletteSize(type);
  if (type != kPixelType && !palette) return false;
  // The buffer only grows; it is released first, so the old contents are not copied into the
  // larger one.
  if (decodeBuffer_.size() < size) {
    decodeBuffer_.clear();
    decodeBuffer_.shrink_to_fit();
    decodeBuffer_.resize(size);
  }
  uLongf length = static_cast<uLongf>(size);
  if (uncompress(decodeBuffer_.data(), &length, p->Data(), p->Size) != Z_OK) return false;
  // Output that inflates short leaves the remaining pixels 0, not bytes of an earlier picture.
  if (length < size) std::memset(decodeBuffer_.data() + length, 0, size - length);
  out.SetSize(p->Width, p->Height);
  uint32_t* bits = out.Bits();
  if (!bits) return false;
  const uint8_t* d = decodeBuffer_.data();
  for (uint64_t i = 0; i < pixels; ++i) {
    if (type == kPixelType) {
      std::memcpy(&bits[i], d + 4 * i, 4);
    } else {
      // An index beyond the colour table becomes 0.
      bits[i] = d[i] < paletteSize ? palette[d[i]] : 0;
    }
  }
  return true;
}

void TBackLogoList::DrawPicture(JBitmap& target, int32_t entry, uint32_t picture, uint8_t position) {
  if (entry == kNoBackLogo || entry < 0 || entry >= Count()) return;
  if (types_[static_cast<size_t>(entry)] == kVideoType) {
    JBitmap* frame = video_->RenderFrame(static_cast<int32_t>(picture));
    if (frame && frame->Bits()) DrawPlaced(*frame, target, position);
    return;
  }
  JBitmap bitmap;
  if (DecodePicture(entry, picture, bitmap)) DrawPlaced(bitmap, target, position);
}

int32_t TBackLogoList::OpenVideo(int32_t entry) {
  // Non-video entries answer 0, the same value as a successful open.
  if (entry < 0 || entry >= Count() || types_[static_cast<size_t>(entry)] != kVideoType) return 0;
  return video_->Open(names_[static_cast<size_t>(entry)]);
}

int32_t TBackLogoList::FrameCount(int32_t entry) {
  if (entry < 0 || entry >= Count()) return 0;
  if (types_[static_cast<size_t>(entry)] == kVideoType) {
    const AnsiString& name = names_[static_cast<size_t>(entry)];
    // A video that cannot be opened has no pictures (not another one's).
    if (ExtractFileName(name) != ExtractFileName(video_->GetFileName()) && video_->Open(name) != 0) return 0;
    return video_->GetFrameCount();
  }
  return PictureCount(entry);
}

BFrameData::~BFrameData() { DeferFree(reinterpret_cast<uint8_t*>(Pixels)); }

void BFrameData::LoadFromStream(TStream& stream) {
  FontName = ReadString16Quiet(stream);
  Text = ReadString16Quiet(stream);
  Charset = ReadValueQuiet<uint8_t>(stream);
  const uint16_t count = ReadValueQuiet<uint16_t>(stream);
  LineColours.clear();
  for (uint16_t i = 0; i < count && StreamRemaining(stream) > 0; ++i)
    LineColours.push_back(ReadValueQuiet<int32_t>(stream));
  StyleColour = ReadValueQuiet<uint32_t>(stream);
  for (uint8_t& b : Styles) b = ReadValueQuiet<uint8_t>(stream);
  delete[] reinterpret_cast<uint8_t*>(Pixels);
  Pixels = nullptr;
  PixelBytes = 0;
  const uint32_t size = ReadValueQuiet<uint32_t>(stream);
  // A size of 0 or beyond the bytes left leaves Pixels null, and CopyPixels then copies nothing.
  if (size > 0 && size <= static_cast<uint32_t>(StreamRemaining(stream))) {
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (block) {
      std::memset(block, 0, size);
      stream.Read(block, static_cast<int32_t>(size));
      Pixels = reinterpret_cast<uint32_t*>(block);
      PixelBytes = size;
      SwapRedBlue(Pixels, static_cast<int32_t>(size / 4));
    }
  }
  ServeLink();
}

void BFrameData::CopyPixels(JBitmap& bitmap) const {
  uint32_t* bits = bitmap.Bits();
  if (!bits || !Pixels) return;
  const PlayerGeometrySet& g = PlayerGeometry();
  // Example: 128 columns and a height of 32 give 4,096 pixels; a 16,000-byte block holds 4,000, so
  // 4,000 are copied into a 128 x 32 bitmap.
  int64_t n = static_cast<int64_t>(g.Columns) * g.Height();
  n = std::min<int64_t>(n, PixelBytes / 4);
  n = std::min<int64_t>(n, static_cast<int64_t>(bitmap.Width()) * bitmap.Height());
  if (n > 0) std::memcpy(bits, Pixels, static_cast<size_t>(n) * 4);
}
