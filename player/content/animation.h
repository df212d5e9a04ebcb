// Animations: an ANIMA is a set of steps; each step moves the pictures of
// one picture file, one after the other, in a straight line from a start
// point to an end point. EAnimList holds the message's 255 animation
// slots; TAnimPreview binds one animation, decodes its pictures and plays
// it over the screen bitmap.
//
// Animation list: 255 int16 markers, 0 to 255 followed by an animation
// record, anything else an empty slot. Animation record: u32 tag;
// 0xF6F6F6F6 is followed by an int32-prefixed file name ("zani" file in
// the Animations folder) and nothing else; 0xF5F5F5F5 by the header; any
// other value is the first four bytes of the header. Header: step count,
// speed, spare value, hold time, x1, y1, x2, y2, repeat count (int16 each),
// two u16 not used; then the step records: 370 bytes (106 bytes, 4 skipped,
// the 260-byte path) or, in version-1992 messages, 112 bytes without path.
//
// "zani" file: "zani", u32 length, u32 CRC-32 of the bytes from 12 on, then
// zlib data holding "FILE", an embedded-file container and one animation
// record. The plain form is "FILE", the container and the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "player/foundation/ansi_string.h"
#include "player/render/jbitmap.h"

class TStream;
class TFileContainer;

// One step record as stored (370 bytes), with its fields by offset.
class CAN {
 public:
  static constexpr int32_t kSize = 370;
  static constexpr int32_t kOldSize = 112;

  uint8_t Bytes[kSize] = {};

  uint16_t Key() const { return U16(84); }
  int16_t FirstPicture() const { return I16(90); }
  int16_t LastPicture() const { return I16(92); }
  int16_t StartX() const { return I16(94); }
  int16_t StartY() const { return I16(96); }
  int16_t EndX() const { return I16(98); }
  int16_t EndY() const { return I16(100); }
  int16_t StepX() const { return I16(102); }
  int16_t StepY() const { return I16(104); }
  // The zero-terminated path at offset 110.
  AnsiString Path() const;

 private:
  uint16_t U16(int32_t at) const { return static_cast<uint16_t>(Bytes[at] | (Bytes[at + 1] << 8)); }
  int16_t I16(int32_t at) const { return static_cast<int16_t>(U16(at)); }
};

class ANIMA {
 public:
  static constexpr uint32_t kOwnTag = 0xF5F5F5F5;
  static constexpr uint32_t kExternalTag = 0xF6F6F6F6;

  ANIMA();
  ANIMA(const ANIMA&) = delete;
  ANIMA& operator=(const ANIMA&) = delete;
  ~ANIMA() { ClearSteps(); }

  void ClearSteps();
  // Reads one animation record (ReadBuffer: EReadError when it is cut; a
  // step count beyond the bytes left is a read error too).
  void LoadFromStream(TStream& stream);

  int16_t StepCount = 0;
  int16_t Speed = 0;
  int16_t Spare = 6;
  int16_t HoldTime = 0;
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int16_t RepeatCount = 1;
  uint32_t Tag = kOwnTag;
  AnsiString FileName;
  std::vector<CAN*> Steps;
};

class EAnimList {
 public:
  static constexpr int32_t kSlots = 255;

  EAnimList() = default;
  EAnimList(const EAnimList&) = delete;
  EAnimList& operator=(const EAnimList&) = delete;
  ~EAnimList() { Clear(); }

  void Clear();
  // Clear, then the 255 slot records; the animations read before a read
  // error stay.
  void LoadFromStream(TStream& stream);
  // The animation of a slot; null for an empty slot or one outside the list.
  ANIMA* Items(int32_t n) const;
  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }

 private:
  std::vector<ANIMA*> slots_;
};

// One step being played: its pictures and where it stands.
struct EAnimStep {
  EAnimStep() = default;
  EAnimStep(const EAnimStep&) = delete;
  EAnimStep& operator=(const EAnimStep&) = delete;
  ~EAnimStep();
  std::vector<JBitmap*> Pictures;
  uint16_t Key = 0xFFFF;
  // Screen pixels, y from the top.
  int32_t X = 0, Y = 0, EndX = 0, EndY = 0, StepX = 0, StepY = 0;
  int32_t PictureIndex = 0;
  uint8_t Wrapped = 0;
};

class TAnimPreview {
 public:
  TAnimPreview();
  TAnimPreview(const TAnimPreview&) = delete;
  TAnimPreview& operator=(const TAnimPreview&) = delete;
  ~TAnimPreview();

  // Binds an animation (an external one through its file) and builds its
  // steps: 0, or -1 when nothing could be bound (also for no animation).
  int32_t SetAnimation(ANIMA* animation);
  // Reads an animation file of the Animations folder, named by the bare
  // file name of `name`, into the own container and animation; the own
  // animation, or null.
  ANIMA* LoadAnimationFile(const AnsiString& name);
  // Builds the steps of the bound animation; false (no steps, logged) when
  // a picture file of it cannot be read.
  [[nodiscard]] bool BuildSteps();
  void ClearSteps();
  // Plays the bound animation once over the screen: 1 when it ran to its
  // end, 0 when stopRequested() answered true; the request is only read, so
  // a stop asked for before the play still ends it.
  int32_t Play(JBitmap& screen, const std::function<bool()>& stopRequested, bool restore);
  bool StepDue(int32_t speed);
  // Draws a picture onto the target at (x, y), clipped to the target; key
  // 0xFFFF copies every pixel, another key skips pixels equal to its low
  // byte.
  static void DrawStep(JBitmap& target, int32_t x, int32_t y, const JBitmap& picture, uint16_t key);
  TRect GetArea() const;

  const std::vector<EAnimStep*>& Steps() const { return steps_; }
  ANIMA* Bound() const { return bound_; }

 private:
  void DrawNextPicture(EAnimStep& step, JBitmap& target);
  // BuildSteps' work, which may throw on a file that cannot be read.
  void BuildEachStep();

  std::vector<EAnimStep*> steps_;
  ANIMA* bound_ = nullptr;
  ANIMA* own_ = nullptr;
  TFileContainer* ownContainer_ = nullptr;
  uint32_t tag_ = ANIMA::kOwnTag;
  int32_t nextDue_ = -1;
  int32_t elapsed_ = 0;
  int32_t start_ = 0;
};
