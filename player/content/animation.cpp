/*
 * Loads animations and plays them over a screen picture. An ANIMA is read either as a reference to
 * an external file or as its own header plus step records; EAnimList reads a fixed number of
 * slots, any of which may be empty. TAnimPreview binds one animation, loading an external one into
 * its own ANIMA and file container. It turns each record into an EAnimStep with copied pictures
 * and top-down coordinates. Play then moves the steps at a speed-derived interval until every step
 * reaches its end and has shown all its pictures, or the caller asks to stop.
 */
#include "player/content/animation.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "player/foundation/clocks.h"
#include "player/foundation/crc32.h"
#include "player/foundation/file_container.h"
#include "player/foundation/file_utils.h"
#include "player/foundation/inflate_stream.h"
#include "player/content/logo_file.h"
#include "player/content/message_model.h"
#include "player/foundation/player_folders.h"
#include "player/foundation/player_utils.h"
#include "player/foundation/stream_values.h"

AnsiString CAN::Path() const {
  // The path starts at byte 110 and may fill all 260 bytes with no NUL; strnlen keeps the length
  // within those bytes.
  const char* p = reinterpret_cast<const char*>(Bytes + 110);
  return AnsiString(p, static_cast<int32_t>(strnlen(p, 260)));
}

// Spare is 16 in colour mode 9 and 6 otherwise; LoadFromStream overwrites it for an own animation.
ANIMA::ANIMA() : Spare(MessageState().ColourMode == 9 ? 16 : 6) {}

void ANIMA::ClearSteps() {
  for (CAN* step : Steps) delete step;
  Steps.clear();
}

void ANIMA::LoadFromStream(TStream& stream) {
  ClearSteps();
  const uint32_t tag = ReadValue<uint32_t>(stream);
  // An external animation carries only a file name; TAnimPreview loads its steps from that file
  // later.
  if (tag == kExternalTag) {
    Tag = tag;
    FileName = ReadStreamString(stream);
    return;
  }
  // A stream without the own tag starts straight with the header, so the four bytes read as a tag
  // are given back.
  if (tag != kOwnTag) stream.Seek(-4, soFromCurrent);
  Tag = kOwnTag;
  StepCount = ReadValue<int16_t>(stream);
  Speed = ReadValue<int16_t>(stream);
  Spare = ReadValue<int16_t>(stream);
  HoldTime = ReadValue<int16_t>(stream);
  X1 = ReadValue<int16_t>(stream);
  Y1 = ReadValue<int16_t>(stream);
  X2 = ReadValue<int16_t>(stream);
  Y2 = ReadValue<int16_t>(stream);
  RepeatCount = ReadValue<int16_t>(stream);
  // Two header words are read and discarded, so the stream lines up with the step records.
  ReadValue<uint16_t>(stream);
  ReadValue<uint16_t>(stream);
  const bool longForm = MessageState().NewFormat != 0;
  const int32_t recordSize = longForm ? CAN::kSize : CAN::kOldSize;
  // The total record size is checked against the bytes left before anything is allocated, so an
  // oversized StepCount throws EReadError. A zero or negative count reads no records.
  if (StepCount > 0 && static_cast<int64_t>(StepCount) * recordSize > StreamRemaining(stream)) throw EReadError();
  for (int32_t i = 0; i < StepCount; ++i) {
    CAN* step = new CAN();
    // The step goes into Steps before it is read, so if a read throws midway, ClearSteps still
    // deletes it.
    Steps.push_back(step);
    if (longForm) {
      uint8_t skipped[4];
      // The long form has 4 bytes between byte 106 and the path that are read and dropped. The
      // record's last byte is zeroed.
      stream.ReadBuffer(step->Bytes, 106);
      stream.ReadBuffer(skipped, 4);
      stream.ReadBuffer(step->Bytes + 110, 260);
      step->Bytes[CAN::kSize - 1] = 0;
    } else {
      stream.ReadBuffer(step->Bytes, CAN::kOldSize);
      // The old form stores a folder of up to 71 bytes and a name of up to 13 bytes. These are
      // joined into the long form's path field: folder C:\ANIM and name BIRD give
      // C:\ANIM\BIRD.CX4.
      const char* folder = reinterpret_cast<const char*>(step->Bytes);
      const char* name = reinterpret_cast<const char*>(step->Bytes + 71);
      AnsiString path(folder, static_cast<int32_t>(strnlen(folder, 71)));
      // AnsiString indexes from 1, so path[path.Length()] is the last character; a backslash is
      // added when the folder is empty or does not already end in one.
      if (path.IsEmpty() || path[path.Length()] != '\\') path += '\\';
      path += AnsiString(name, static_cast<int32_t>(strnlen(name, 13)));
      path += ".CX4";
      std::memset(step->Bytes + 110, 0, 260);
      // At most 259 characters are copied, so the zeroed field keeps a terminating NUL.
      std::memcpy(step->Bytes + 110, path.c_str(), static_cast<size_t>(std::min<int32_t>(path.Length(), 259)));
    }
  }
}

void EAnimList::Clear() {
  for (ANIMA* a : slots_) delete a;
  slots_.clear();
}

void EAnimList::LoadFromStream(TStream& stream) {
  Clear();
  for (int32_t i = 0; i < kSlots; ++i) {
    // A marker outside 0..255 means an empty slot with no data after it; the null entry keeps
    // later slot numbers in place.
    const int16_t marker = ReadValue<int16_t>(stream);
    if (marker < 0 || marker > 255) {
      slots_.push_back(nullptr);
      continue;
    }
    ANIMA* a = new ANIMA();
    slots_.push_back(a);
    a->LoadFromStream(stream);
  }
}

ANIMA* EAnimList::Items(int32_t n) const {
  return n >= 0 && n < Count() ? slots_[static_cast<size_t>(n)] : nullptr;
}

EAnimStep::~EAnimStep() {
  for (JBitmap* b : Pictures) delete b;
}

TAnimPreview::TAnimPreview() : own_(new ANIMA()), ownContainer_(new TFileContainer()) {}

TAnimPreview::~TAnimPreview() {
  ClearSteps();
  delete own_;
  delete ownContainer_;
}

int32_t TAnimPreview::SetAnimation(ANIMA* animation) {
  // Cleared first, so any failure below leaves nothing bound.
  bound_ = nullptr;
  if (!animation) return -1;
  tag_ = animation->Tag;
  // Each external load reuses own_, so binding another external animation replaces the previous
  // one.
  bound_ = tag_ == ANIMA::kExternalTag ? LoadAnimationFile(animation->FileName) : animation;
  if (!bound_) return -1;
  // A picture file that cannot be read (a FIFO, a file without read
  // permission, one cut short) leaves the animation out, as a message
  // that cannot be read is left out; the player goes on.
  if (!BuildSteps()) {
    bound_ = nullptr;
    return -1;
  }
  return 0;
}

ANIMA* TAnimPreview::LoadAnimationFile(const AnsiString& name) {
  // Only the bare file name counts: a name never leads out of the folder.
  AnsiString bare = ExtractFileName(name);
  AnsiString path = PlayerFolders().AnimationFolder + bare;
  if (bare.IsEmpty() || bare == "." || bare == ".." || !FileExists(path)) {
    LogPrintf("%s is not exists!", path.c_str() ? path.c_str() : "");
    return nullptr;
  }
  LogPrintf("Load %s\n", path.c_str());
  try {
    TFileStream file(path, fmOpenRead);
    char tag[4];
    file.ReadBuffer(tag, 4);
    // A zani file has a 12-byte header: the tag, four bytes not used here and a CRC-32. The CRC
    // covers Size - 12 bytes from offset 12, and the stream is then rewound to 12 for inflating.
    if (std::memcmp(tag, "zani", 4) == 0) {
      ReadValue<uint32_t>(file);
      const uint32_t stored = ReadValue<uint32_t>(file);
      if (ComputeStreamCrc32(file, file.Size - 12) != stored) {
        LogPrintf("  CRC check error!! ");
        return nullptr;
      }
      file.Seek(12, soFromBeginning);
      TMemoryStream data;
      if (InflateStream(file, data) != 0) {
        LogPrintf("  inflate error!! ");
        return nullptr;
      }
      // The first four inflated bytes are skipped; the file container comes next, then the
      // animation.
      data.Seek(4, soFromBeginning);
      ownContainer_->LoadFromStream(data);
      own_->LoadFromStream(data);
      return own_;
    }
    if (std::memcmp(tag, "FILE", 4) == 0) {
      // A FILE file holds the same container and animation uncompressed, right after the tag.
      ownContainer_->LoadFromStream(file);
      own_->LoadFromStream(file);
      return own_;
    }
  } catch (const Exception&) {
  } catch (const EReadError&) {
  }
  return nullptr;
}

void TAnimPreview::ClearSteps() {
  for (EAnimStep* s : steps_) delete s;
  steps_.clear();
}

bool TAnimPreview::BuildSteps() {
  ClearSteps();
  // With nothing bound there are no steps to build, and that counts as success.
  if (!bound_) return true;
  const bool external = tag_ == ANIMA::kExternalTag;
  // The pictures of an external animation come from its own container,
  // which is given back whatever happens.
  if (external) EmbeddedFileContainer().Swap(*ownContainer_);
  bool built = false;
  try {
    BuildEachStep();
    built = true;
  } catch (const Exception&) {
  } catch (const EReadError&) {
  } catch (const EWriteError&) {
  } catch (const std::bad_alloc&) {
  }
  if (external) EmbeddedFileContainer().Swap(*ownContainer_);
  if (!built) {
    LogPrintf(" [File Error..., Skip] ");
    // Steps built before the failure are dropped, so a failed build leaves none.
    ClearSteps();
  }
  return built;
}

void TAnimPreview::BuildEachStep() {
  const int32_t H = PlayerGeometry().Height();
  for (const CAN* record : bound_->Steps) {
    EAnimStep* step = new EAnimStep();
    steps_.push_back(step);
    step->Key = record->Key();
    step->X = record->StartX();
    step->Y = record->StartY();
    step->EndX = record->EndX();
    step->EndY = record->EndY();
    step->StepX = record->StepX();
    step->StepY = record->StepY();
    int32_t maxWidth = 0, maxHeight = 0;
    {
      ELogoFile file(record->Path().c_str() ? record->Path().c_str() : "");
      // Record picture numbers count from 1 and the file's from 0. The largest width and height
      // are kept for the row flip below.
      for (int32_t n = record->FirstPicture() - 1; n <= record->LastPicture() - 1; ++n) {
        const int32_t entry = file.AddPictureByNumber(n);
        if (entry < 0) break;  // the picture table is full
        maxWidth = std::max<int32_t>(maxWidth, file.Entry(entry).Width);
        maxHeight = std::max<int32_t>(maxHeight, file.Entry(entry).Height);
      }
      // The copies outlive file, which ends with this block.
      const int32_t used = file.UsedPictureCount();
      for (int32_t e = 0; e < used; ++e) {
        JBitmap* picture = file.LoadPicture(e);
        if (!picture) continue;
        JBitmap* copy = new JBitmap();
        copy->Assign(*picture);
        step->Pictures.push_back(copy);
      }
    }
    // Record coordinates count up from the bottom edge; this turns them into the row of the
    // picture's top. H 64, Y 0 and a tallest picture of 16 give row 48.
    step->Y = H - step->Y - maxHeight;
    step->EndY = H - step->EndY - maxHeight;
    // A step is negated when its end lies before its start, so a positive stored step moves toward
    // the end.
    if (step->EndX < step->X) step->StepX = -step->StepX;
    if (step->EndY < step->Y) step->StepY = -step->StepY;
  }
}

TRect TAnimPreview::GetArea() const {
  if (!bound_) return TRect();
  const int32_t H = PlayerGeometry().Height();
  // Y1 and Y2 become top-down rows, and the area includes both corners, hence +1 on right and
  // bottom. H 64, Y1 0 and Y2 15 give top 48, bottom 64.
  const int32_t r1 = H - bound_->Y1 - 1, r2 = H - bound_->Y2 - 1;
  return TRect(std::min(bound_->X1, bound_->X2), std::min(r1, r2), std::max(bound_->X1, bound_->X2) + 1,
               std::max(r1, r2) + 1);
}

bool TAnimPreview::StepDue(int32_t speed) {
  // Speed 10 gives 20 ms and speed 1 gives 200 ms; a speed of 11 or more gives 0 or less, making a
  // move due on every call.
  const int32_t interval = (11 - speed) * 20;
  elapsed_ = GetFrameClockMs() - start_;
  // After Play resets nextDue_, the first move falls one interval after the start.
  if (nextDue_ == -1) nextDue_ = interval;
  if (elapsed_ < nextDue_) return false;
  // The next move is timed from this check, not from the missed due time, so a late frame causes
  // no burst of catch-up moves.
  nextDue_ = elapsed_ + interval;
  return true;
}

void TAnimPreview::DrawStep(JBitmap& target, int32_t x, int32_t y, const JBitmap& picture, uint16_t key) {
  const int32_t W = target.Width(), H = target.Height();
  if (!target.Bits() || !picture.Bits() || x >= W || y >= H) return;
  // left and columns clip the picture to the target: a 16-wide picture at x 60 on a 64-wide target
  // draws 4 columns.
  const int32_t left = x < 0 ? -x : 0;
  const int32_t columns = std::min(picture.Width(), W - x);
  // Key 0xFFFF draws every pixel; otherwise source pixels whose whole value equals the key's low
  // byte are skipped, leaving the target visible.
  const uint32_t keyValue = key & 0xFF;
  for (int32_t i = y < 0 ? -y : 0; i < picture.Height() && y + i < H; ++i) {
    const uint32_t* src = picture.ScanLine(i);
    uint32_t* dst = target.ScanLine(y + i);
    for (int32_t c = left; c < columns; ++c) {
      if (key == 0xFFFF || src[c] != keyValue) dst[x + c] = src[c];
    }
  }
}

void TAnimPreview::DrawNextPicture(EAnimStep& step, JBitmap& target) {
  const int32_t count = static_cast<int32_t>(step.Pictures.size());
  // Passing the last picture wraps to the first and marks the whole sequence as shown. A step
  // without pictures is marked on its first call and draws nothing.
  if (step.PictureIndex >= count) {
    step.Wrapped = 1;
    step.PictureIndex = 0;
  }
  if (count > 0) DrawStep(target, step.X, step.Y, *step.Pictures[static_cast<size_t>(step.PictureIndex)], step.Key);
  ++step.PictureIndex;
}

int32_t TAnimPreview::Play(JBitmap& screen, const std::function<bool()>& stopRequested, bool restore) {
  if (!bound_) return 1;
  // At the end of each pass, background holds the screen with the current animation area pasted
  // in: the frame that is presented.
  JBitmap background;
  background.Assign(screen);
  start_ = GetFrameClockMs();
  nextDue_ = -1;
  JBitmap work;
  work.Assign(screen);
  const TRect area = GetArea();
  // The first picture of each step is drawn before the loop, so the first presented frame already
  // shows the animation.
  for (EAnimStep* step : steps_) DrawNextPicture(*step, work);
  bool done = false;
  while (!done && !stopRequested()) {
    // Each frame starts from the unchanged screen and takes only the GetArea rectangle from work.
    background.Assign(screen);
    work.CopyRectTo(background, area, area);
    PresentFrame(background);
    if (StepDue(bound_->Speed)) {
      // work is rebuilt from the screen so that pictures at old positions are erased before the
      // steps draw at their new ones.
      work.Assign(screen);
      done = true;
      for (EAnimStep* s : steps_) {
        s->X += s->StepX;
        s->Y += s->StepY;
        // A step of 0 goes to its end at the first move, whichever side the
        // end lies on, so that every animation ends.
        if (s->StepX == 0 || (s->StepX >= 1 && s->X > s->EndX) || (s->StepX < 1 && s->X < s->EndX)) s->X = s->EndX;
        if (s->StepY == 0 || (s->StepY >= 1 && s->Y > s->EndY) || (s->StepY < 1 && s->Y < s->EndY)) s->Y = s->EndY;
        DrawNextPicture(*s, work);
        // Play ends after a move in which every step is at its end on both axes and has wrapped
        // its pictures; with no steps, the first due move ends it.
        if (s->X != s->EndX || s->Y != s->EndY || !s->Wrapped) done = false;
      }
    }
  }
  // With restore, the screen keeps the last presented frame, animation included.
  if (restore) screen.Assign(background);
  // 0 when stopRequested is true at return; 1 when the animation ran to its end or nothing was
  // bound.
  return stopRequested() ? 0 : 1;
}
