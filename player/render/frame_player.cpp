/*
 * Plays a message's frames onto the sign through two full-screen bitmaps: effects draw into the
 * effect screen, whose key-colour pixels are transparent, and ShowScreen lays it over the
 * background screen and presents the result. The background screen holds a background layer of one
 * of three kinds: the clear colour, a pooled back-logo picture, or a cached copy. PlayFrames walks
 * the frames. For each one, PlayFrame loads its text into the work buffer, prerenders its
 * back-logo pictures into the pool, and runs the function codes of each line group, or of the
 * whole frame for sub-type 2. Holds keep presenting the area picture while blinking, re-rendered
 * tokens and back-logo steps change it. Every loop checks stop_, which Stop sets.
 */
#include "player/render/frame_player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "player/foundation/clocks.h"
#include "player/foundation/function_code.h"
#include "player/foundation/player_utils.h"
#include "player/render/font.h"
#include "player/foundation/link_step.h"
#include "player/foundation/sign_geometry.h"

// When this is 1, Stop waits, yielding, until PlayFrames clears running_. With any other value,
// Stop only sets the flag.
std::atomic<uint8_t> DisplayThreadFlag{0};

namespace {

// Filling with the key colour makes the area transparent once ShowScreen draws the effect screen
// keyed.
void FillKeyed(JBitmap& b, const TRect& r) { b.FillRect(r, kEmptyColour); }
void FillWhole(JBitmap& b, uint32_t colour) { b.FillRect(TRect(0, 0, b.Width(), b.Height()), colour); }

}  // namespace

// Makes one line image per work-buffer line, each with the geometry's column count and row height.
// spare_ takes the place of any pool picture whose bitmap got no surface.
EFramePlayer::EFramePlayer(EWorkBuffer& page, EFont& font) : page_(page), font_(font) {
  const PlayerGeometrySet& g = PlayerGeometry();
  for (int32_t i = 0; i < EWorkBuffer::kLines; ++i)
    lines_.push_back(std::make_unique<ELineImage>(g.Columns, g.RowHeight, i, page_, font_));
  spare_.SetSize(g.Columns, g.Height());
  FillWhole(spare_, kClearColour);
}

EFramePlayer::~EFramePlayer() { FreePicturePool(); }

void EFramePlayer::SetRandomChooser(std::function<int32_t(uint32_t, int32_t)> chooser) {
  chooser_ = std::move(chooser);
}

// pool_ comes from realloc, so it is released with free. Entries that point at spare_ are shared
// with the player and must not be deleted.
void EFramePlayer::FreePicturePool() {
  for (uint32_t i = 0; i < poolCount_; ++i)
    if (pool_[i] != &spare_) delete pool_[i];
  std::free(pool_);
  pool_ = nullptr;
  poolCount_ = 0;
}

int32_t EFramePlayer::ScreenHeight() const { return PlayerGeometry().Height(); }

// Screens that already match the geometry and have a surface are kept as they are, contents
// included. Resized screens start fully cleared, so no layer is pending.
void EFramePlayer::FitScreens() {
  const int32_t w = PlayerGeometry().Columns, h = ScreenHeight();
  if (effectScreen_.Width() == w && effectScreen_.Height() == h && effectScreen_.Surface()) return;
  effectScreen_.SetSizeInPpMemory(w, h, 1);
  backgroundScreen_.SetSizeInPpMemory(w, h, 1);
  // Without post-processor memory the screens live in ordinary memory.
  if (!effectScreen_.Surface()) effectScreen_.SetSize(w, h);
  if (!backgroundScreen_.Surface()) backgroundScreen_.SetSize(w, h);
  FillWhole(effectScreen_, kEmptyColour);
  FillWhole(backgroundScreen_, kClearColour);
  layerPending_ = false;
}

// A new playback calls this first, so any earlier PlayFrames run has left its loop before the
// flags are reset.
void EFramePlayer::Stop() {
  stop_ = true;
  if (DisplayThreadFlag == 1)
    while (running_) std::this_thread::yield();
}

void EFramePlayer::PlayFrames() {
  Stop();
  stop_ = false;
  FitScreens();
  screenRect_ = TRect(0, 0, effectScreen_.Width(), effectScreen_.Height());
  if (clearAtStart_) {
    FillWhole(effectScreen_, kEmptyColour);
    FillWhole(backgroundScreen_, kClearColour);
    layerPending_ = false;
  }
  running_ = true;
  // A player without a frames callback plays an empty list and only toggles running_.
  const std::vector<EPlayableFrame*> frames = frames_ ? frames_() : std::vector<EPlayableFrame*>{};
  for (EPlayableFrame* frame : frames) {
    if (stop_) break;
    if (!frame) continue;
    // With a fixed offset of 1 or more, the columns left of it keep their pixels from the previous
    // frame. Only the rest of the effect screen is keyed clear.
    if (frame->FixedOffset() >= 1)
      FillKeyed(effectScreen_, TRect(frame->FixedOffset(), 0, screenRect_.right, screenRect_.bottom));
    else
      FillWhole(effectScreen_, kEmptyColour);
    FillWhole(backgroundScreen_, kClearColour);
    layerPending_ = false;
    PlayFrame(*frame);
    if (frameObserver_) frameObserver_(frame->Type());
  }
  frame_ = nullptr;
  running_ = false;
}

void EFramePlayer::PlayFrame(EPlayableFrame& frame) {
  if (frame.Type() == kFrameCall) return;
  // The pool pictures are drawn again below.
  MaterializeLayer();
  if (frame.HasBackLogo()) frame.FitBackLogoRange();
  rainbowPhase_ = 0;
  backPictureIndex_ = -1;
  backLoops_ = 0;
  frame_ = &frame;
  LoadFramePage();
  if (frame.Type() == kFrameAnimation) {
    PlayAnimation();
  } else {
    PrerenderBackLogo();
    if (frame.Type() == kFrameText && frame.HasBackLogo()) {
      int32_t cells = 0;
      for (int32_t i = 0; i < EWorkBuffer::kLines; ++i) cells += page_.Counts[i];
      if (cells == 0) {
        ETextCell blank;
        blank.Code = ' ';
        blank.FontAndToken = 1;
        blank.BackColour = kEmptyColour;
        blank.ForeColour = 0;
        page_.Cells[0][0] = blank;
        page_.Counts[0] = 1;
      }
    }
    // Sub-type 2 composes every line group into one picture, and the codes of a single group drive
    // it. Other sub-types run each group's own codes in turn.
    if (frame.SubType() == 2)
      PlayWholeFrame();
    else
      PlayLineGroups();
  }
  if (frame.HasBackLogo()) {
    // Speed 0 gives r = 120 and 1000 / 120 = 8. Any speed of 120 or more gives r = 0, which the
    // guard keeps from being a divisor.
    const int32_t r = 120 / (frame.BackLogoSpeed() + 1);
    LogPrintf("[Logo:%d fr:%d Tk:%d] ", backPictureIndex_ + 1, r, r ? 1000 / r : 0);
  }
}

void EFramePlayer::LoadFramePage() {
  if (frame_) frame_->Text().ToWorkBuffer(page_, PlayerGeometry().Rows);
}

// A count outside 1 to kMaxPooledPictures leaves the pool unused, and BackLogoStep then draws each
// picture straight from the frame. The pool only grows. A failed realloc keeps the old pool and
// skips the prerender.
void EFramePlayer::PrerenderBackLogo() {
  const int32_t n = frame_->BackLogoFrameCount();
  if (n < 1 || n > kMaxPooledPictures) return;
  const uint32_t t0 = GetElapsedMs();
  if (poolCount_ < static_cast<uint32_t>(n)) {
    auto** grown = static_cast<JBitmap**>(std::realloc(pool_, sizeof(JBitmap*) * static_cast<size_t>(n)));
    if (!grown) return;
    pool_ = grown;
    for (uint32_t i = poolCount_; i < static_cast<uint32_t>(n); ++i) {
      auto* b = new JBitmap;
      b->SetSize(PlayerGeometry().Columns, ScreenHeight());
      if (!b->Surface()) {
        delete b;
        b = &spare_;
      }
      pool_[i] = b;
      // ServeLink is called once per allocated picture and once per drawn picture, so it keeps
      // running through a long prerender.
      ServeLink();
    }
    poolCount_ = static_cast<uint32_t>(n);
  }
  for (int32_t i = 0; i < n; ++i) {
    ServeLink();
    frame_->DrawBackLogo(*pool_[i], i);
  }
  LogPrintf(" [decomp:%2.2f sec] ", (GetElapsedMs() - t0) / 1000.0);
}

void EFramePlayer::PlayLineGroups() {
  const int32_t rows = PlayerGeometry().Rows, rowHeight = PlayerGeometry().RowHeight;
  int32_t y = 0, h = 0;
  for (int32_t line = rows - 1; line >= 0 && !stop_; --line) {
    h += rowHeight;
    if (line != 0 && frame_->LineSplit(line - 1) != 0) continue;
    ELineImage& image = *lines_[static_cast<size_t>(line)];
    image.SetHeight(h);
    areaHeight_ = h;
    ResetStepClock();
    const uint8_t type = frame_->Type();
    // Graphic and background frames have no blinking cells, so steady_ is the same picture as
    // full_. AreaPicture shows steady_ in blink phase 1 and full_ otherwise.
    if (type == kFrameGraphic) {
      frame_->RenderGraphicItems(full_);
      steady_.Assign(full_);
    } else if (type == kFrameBackground) {
      full_.SetSize(PlayerGeometry().Columns, ScreenHeight());
      FillWhole(full_, kEmptyColour);
      frame_->CopyBackgroundPixels(full_);
      steady_.Assign(full_);
    } else {
      image.RenderCells(full_, steady_, 0, page_.Counts[line] - 1);
    }
    pictureLine_ = line;
    areaLeft_ = frame_->FixedOffset();
    areaWidth_ = screenRect_.right - areaLeft_;
    areaTop_ = y;
    // areaRect_ is in screen coordinates. The group's pictures are in area coordinates, which
    // AreaToScreen offsets by areaLeft_ and areaTop_.
    areaRect_ = TRect(areaLeft_, y, screenRect_.right, y + h);
    RunGroupCodes(line);
    y += h;
    h = 0;
  }
}

void EFramePlayer::PlayWholeFrame() {
  areaTop_ = 0;
  areaHeight_ = effectScreen_.Height();
  areaLeft_ = frame_->FixedOffset();
  areaWidth_ = screenRect_.right - areaLeft_;
  areaRect_ = TRect(areaLeft_, 0, screenRect_.right, areaHeight_);
  ResetStepClock();
  RunWholeFrameCodes();
}

void EFramePlayer::RunGroupCodes(int32_t line) {
  if (stop_) return;
  lastEffect_ = 0;
  codeLine_ = line;
  const bool background = frame_->Type() == kFrameBackground;
  const bool hasCells = page_.Counts[line] > 0;
  if (line > 0 && !hasCells && !background) return;
  if (frame_->Type() == kFrameFixed) {
    Hold(0);
    return;
  }
  std::string s(page_.FunctionCodes[line], strnlen(page_.FunctionCodes[line], EWorkBuffer::kFunctionCodeSize));
  if (hasCells && s.empty()) s = "w";
  if (line == 0 && frame_->HasBackLogo() && s.find("&a") == std::string::npos) s += "&a";
  // A background frame with no codes simply stays up for one second.
  if (s.empty() && background) {
    Hold(1);
    return;
  }
  if (s.compare(0, 2, "&a") == 0 && background) Hold(0);
  RunCodes(s.c_str(), false);
}

// The whole frame runs the codes of the topmost line of the last group, the same line that
// PlayLineGroups would reach first. The picture is composed centred before any code runs.
void EFramePlayer::RunWholeFrameCodes() {
  if (stop_) return;
  lastEffect_ = 0;
  codeLine_ = PlayerGeometry().Rows - 1;
  while (codeLine_ > 0 && frame_->LineSplit(codeLine_ - 1) != 0) --codeLine_;
  std::string s(page_.FunctionCodes[codeLine_],
                strnlen(page_.FunctionCodes[codeLine_], EWorkBuffer::kFunctionCodeSize));
  ComposeWholeFrame(false);
  if (frame_->HasBackLogo() && s.find("&a") == std::string::npos) s += "&a";
  if (s.empty()) {
    Hold(1);
    return;
  }
  if (s == "&a") Hold(0);
  RunCodes(s.c_str(), true);
}

// ParseFunctionCode returns the position after one code, or null at the end. "&" marks an extended
// code, so the check is made before parsing.
void EFramePlayer::RunCodes(const char* s, bool wholeFrame) {
  const char* p = s;
  char letter = 0;
  int32_t count = 0;
  while (!stop_) {
    const bool extended = p && *p == '&';
    const char* next = ParseFunctionCode(p, &letter, &count);
    if (!next) break;
    p = next;
    const uint8_t l = static_cast<uint8_t>(letter);
    // A plain 'T' directly followed by 't' runs as the single effect '<' with the count of the
    // 'T'. The 't' is parsed and dropped, and observers are told '<'.
    if (!extended && l == 'T' && *p == 't') {
      char skipped = 0;
      int32_t skippedCount = 0;
      p = ParseFunctionCode(p, &skipped, &skippedCount);
      RunEffect('<', count);
      if (codeObserver_) codeObserver_('<', false);
      if (wholeFrame) ComposeWholeFrame(false);
      if (!p) break;
      continue;
    }
    if (extended) {
      RunExtendedEffect(l, count);
    } else if (wholeFrame && l == 'T') {
      // Every line group travels in by codes of its own, which are told.
      TravelWholeFrame(count);
      ComposeWholeFrame(true);
      lastEffect_ = 'T';
      continue;
    } else {
      RunEffect(l, count);
      // Every drawing effect other than 'w' and 'p' recomposes the whole-frame picture, so the
      // next effect starts from the centred layout.
      if (wholeFrame && l != 'w' && l != 'p') ComposeWholeFrame(false);
    }
    if (codeObserver_) codeObserver_(l, extended);
  }
}

// With areaWidth_ 96, a 40-pixel group lands at 28. A 120-pixel group lands at 0, or at -24 after
// a travel.
int32_t EFramePlayer::WholeFrameX(int32_t w, bool rightAlign) const {
  // A group that fits is centred, where its travel ends; a wider one shows
  // its start, or after a travel its end at the right edge.
  if (w < areaWidth_) return (areaWidth_ - w) / 2;
  return rightAlign ? areaWidth_ - w : 0;
}

// This holds only during a hold whose composition was made for the same area size. Each group is
// rendered again and compared, in order, with the entry ComposeWholeFrame stored. The first
// difference, or a picture with version 0, means the frame must be composed anew.
bool EFramePlayer::ComposesAsBefore(bool rightAlign) {
  if (!holding_ || !composedValid_ || composedWidth_ != areaWidth_ || composedHeight_ != areaHeight_) return false;
  const int32_t rows = PlayerGeometry().Rows, rowHeight = PlayerGeometry().RowHeight;
  JBitmap all, still;
  size_t n = 0;
  int32_t y = 0, h = 0;
  for (int32_t line = rows - 1; line >= 0; --line) {
    h += rowHeight;
    if (line != 0 && frame_->LineSplit(line - 1) != 0) continue;
    ComposedLine c{nullptr, 0, 0, y, h};
    if (page_.Counts[line] > 0) {
      ELineImage& image = *lines_[static_cast<size_t>(line)];
      image.SetHeight(h);
      const ELineImage::Pictures p = image.RenderPictures(all, still, 0, page_.Counts[line] - 1);
      // Pictures drawn anew each time are never the same.
      if (p.version == 0) return false;
      c = {p.all, p.version, WholeFrameX(p.all->Width(), rightAlign), y, h};
    }
    if (n >= composed_.size() || !(composed_[n] == c)) return false;
    ++n;
    y += h;
    h = 0;
  }
  return n == composed_.size();
}

// Each group's full and steady pictures are copied to the same place in full_ and steady_, where
// WholeFrameX puts them. The clear lambda clamps its strips to the bitmap. A negative x, for a
// wide picture aligned right, therefore clears no left strip.
void EFramePlayer::ComposeWholeFrame(bool rightAlign) {
  full_.SetSize(areaWidth_, areaHeight_);
  steady_.SetSize(full_.Width(), full_.Height());
  const int32_t width = full_.Width(), height = full_.Height();
  // Only what no line's picture covers is filled with the key colour.
  auto clear = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const TRect r(std::max(left, 0), std::max(top, 0), std::min(right, width), std::min(bottom, height));
    if (r.right <= r.left || r.bottom <= r.top) return;
    full_.FillRect(r, kEmptyColour);
    steady_.FillRect(r, kEmptyColour);
  };
  const int32_t rows = PlayerGeometry().Rows, rowHeight = PlayerGeometry().RowHeight;
  JBitmap all, still;
  composed_.clear();
  int32_t y = 0, h = 0;
  for (int32_t line = rows - 1; line >= 0; --line) {
    h += rowHeight;
    if (line != 0 && frame_->LineSplit(line - 1) != 0) continue;
    bool drawn = false;
    ComposedLine c{nullptr, 0, 0, y, h};
    if (page_.Counts[line] > 0) {
      ELineImage& image = *lines_[static_cast<size_t>(line)];
      image.SetHeight(h);
      const ELineImage::Pictures p = image.RenderPictures(all, still, 0, page_.Counts[line] - 1);
      const int32_t w = p.all->Width();
      const int32_t x = WholeFrameX(w, rightAlign);
      c = {p.all, p.version, x, y, h};
      if (p.all->Surface() && p.steady->Surface()) {
        const int32_t ph = p.all->Height();
        CopySurfaceRect(p.all->Surface(), full_.Surface(), 0, 0, x, y, w, ph);
        CopySurfaceRect(p.steady->Surface(), steady_.Surface(), 0, 0, x, y, p.steady->Width(), p.steady->Height());
        clear(0, y, x, y + h);
        clear(x + w, y, width, y + h);
        clear(x, y + ph, x + w, y + h);
        drawn = true;
      }
    }
    if (!drawn) clear(0, y, width, y + h);
    composed_.push_back(c);
    y += h;
    h = 0;
  }
  clear(0, y, width, height);
  // The composition counts as reusable only while a hold is running, because HoldAt drops it both
  // when a hold starts and when it ends.
  composedValid_ = holding_;
  composedWidth_ = areaWidth_;
  composedHeight_ = areaHeight_;
}

// Lets every group travel in by its own codes. Each line's codes become 'T' and the character '0'
// + n (n = 3 gives "T3"), and the frame plays once as line groups. The codes, sub-type 2 and the
// area fields are then put back for the whole-frame run.
void EFramePlayer::TravelWholeFrame(int32_t n) {
  const TRect savedRect = areaRect_;
  const int32_t savedTop = areaTop_, savedHeight = areaHeight_, savedLeft = areaLeft_, savedWidth = areaWidth_;
  const int32_t savedCodeLine = codeLine_, savedPictureLine = pictureLine_;
  char saved[EWorkBuffer::kLines][EWorkBuffer::kFunctionCodeSize];
  std::memcpy(saved, page_.FunctionCodes, sizeof saved);
  for (auto& codes : page_.FunctionCodes) {
    codes[0] = 'T';
    codes[1] = static_cast<char>('0' + n);
    codes[2] = '\0';
  }
  frame_->SetSubType(0);
  PlayLineGroups();
  frame_->SetSubType(2);
  std::memcpy(page_.FunctionCodes, saved, sizeof saved);
  areaRect_ = savedRect;
  areaTop_ = savedTop;
  areaHeight_ = savedHeight;
  areaLeft_ = savedLeft;
  areaWidth_ = savedWidth;
  codeLine_ = savedCodeLine;
  pictureLine_ = savedPictureLine;
}

// Effect and back-logo steps and the blink all count from the start of the group. A value of -1
// makes the first check schedule its step one interval ahead.
void EFramePlayer::ResetStepClock() {
  stepClockStart_ = GetFrameClockMs();
  elapsed_ = 0;
  nextEffectStep_ = -1;
  nextBackStep_ = -1;
  nextBlinkToggle_ = kBlinkHalfPeriodMs;
}

void EFramePlayer::UpdateElapsed() {
  // The subtraction is unsigned, so the elapsed time stays right across a wrap of the 32-bit
  // clock.
  elapsed_ = static_cast<uint32_t>(GetFrameClockMs()) - static_cast<uint32_t>(stepClockStart_);
}

// The blink phase flips at most once per call, each kBlinkHalfPeriodMs. Pictures that hold tokens
// are rendered again once per blink cycle, when phase 0 returns. That happens only while not
// pitching, and a version bump tells HoldAt to redraw.
JBitmap& EFramePlayer::AreaPicture() {
  UpdateElapsed();
  if (elapsed_ >= nextBlinkToggle_) {
    nextBlinkToggle_ = elapsed_ + kBlinkHalfPeriodMs;
    blinkPhase_ ^= 1;
  }
  if (blinkPhase_ == 1) {
    rerenderDue_ = true;
    return steady_;
  }
  if (rerenderDue_ && frame_ && !pitching_) {
    if (frame_->SubType() == 2) {
      if (!ComposesAsBefore(lastEffect_ == 'T')) {
        ComposeWholeFrame(lastEffect_ == 'T');
        ++areaPictureVersion_;
      }
    } else if (pictureLine_ >= 0 && pictureLine_ < EWorkBuffer::kLines) {
      ELineImage& image = *lines_[static_cast<size_t>(pictureLine_)];
      if (image.HasToken()) {
        image.RenderCells(full_, steady_, 0, page_.Counts[pictureLine_] - 1);
        ++areaPictureVersion_;
      }
    }
    rerenderDue_ = false;
  }
  return full_;
}

// The next step is scheduled from now, not from when it was due, so late steps are never caught
// up.
bool EFramePlayer::BackLogoStepDue(uint8_t speed) {
  if (nextBackStep_ == -1) nextBackStep_ = BackLogoInterval(speed);
  if (static_cast<uint32_t>(nextBackStep_) > elapsed_) return false;
  nextBackStep_ = static_cast<int32_t>(elapsed_ + static_cast<uint32_t>(BackLogoInterval(speed)));
  return true;
}

// Moves to the next back-logo picture when one is due, or on the first call, and wraps to 0 while
// counting loops. The return value says whether the layer changed. restore marks the layer for
// redrawing even when it is unchanged.
bool EFramePlayer::BackLogoStep(bool restore) {
  if (!frame_) return false;
  if (BackLogoStepDue(frame_->BackLogoSpeed()) || backPictureIndex_ == -1) {
    const int32_t n = frame_->BackLogoFrameCount();
    ++backPictureIndex_;
    if (backPictureIndex_ >= n) {
      backPictureIndex_ = 0;
      ++backLoops_;
    }
    const Layer before = layer_;
    const JBitmap* pictureBefore = layerPicture_;
    JBitmap* pooled = n > 0 && n <= kMaxPooledPictures && static_cast<uint32_t>(backPictureIndex_) < poolCount_
                          ? pool_[backPictureIndex_]
                          : nullptr;
    if (n <= 0) {
      layer_ = Layer::Clear;
      layerPicture_ = nullptr;
    } else if (pooled && pooled->DrawMode() == JBitmap::kPlain && pooled->Width() == backgroundScreen_.Width() &&
               pooled->Height() == backgroundScreen_.Height()) {
      // The picture covers the screen: it is the layer itself, no copy
      // of it is needed.
      layer_ = Layer::Pool;
      layerPicture_ = pooled;
    } else {
      // A picture that is keyed or not screen-sized covers only part of the screen. The layer
      // still pending is drawn first so that it shows around the picture. The background screen
      // then holds the new layer already, so nothing is left pending.
      MaterializeLayer();
      if (pooled)
        pooled->DrawTo(backgroundScreen_, 0, 0);
      else
        frame_->DrawBackLogo(backgroundScreen_, backPictureIndex_);
      backgroundCache_.Assign(backgroundScreen_);
      layer_ = Layer::Cache;
      layerPicture_ = nullptr;
      return true;
    }
    const bool changed = layer_ != before || layerPicture_ != pictureBefore;
    if (changed || restore) layerPending_ = true;
    return changed;
  }
  if (restore) layerPending_ = true;
  return false;
}

// Draws a pending layer onto the background screen once. Nothing happens when no layer is pending.
void EFramePlayer::MaterializeLayer() {
  if (!layerPending_) return;
  layerPending_ = false;
  DrawBackgroundLayer();
}

// Composes the effect screen over the layer into the background screen in one pass. A false
// result, such as for no layer, leaves the caller to draw the layer and the effect separately.
bool EFramePlayer::ComposeOverLayer() {
  const PixelSurface* effect = effectScreen_.Surface();
  PixelSurface* background = backgroundScreen_.Surface();
  switch (layer_) {
    case Layer::Clear: return CopySurfaceOverColour(effect, background, kClearColour);
    case Layer::Pool: return ComposeSurfaceOver(effect, layerPicture_->Surface(), background);
    case Layer::Cache: return ComposeSurfaceOver(effect, backgroundCache_.Surface(), background);
    case Layer::None: break;
  }
  return false;
}

void EFramePlayer::DrawBackgroundLayer() {
  switch (layer_) {
    case Layer::Clear: FillWhole(backgroundScreen_, kClearColour); break;
    case Layer::Pool: layerPicture_->DrawTo(backgroundScreen_, 0, 0); break;
    case Layer::Cache:
      if (backgroundCache_.Surface()) backgroundCache_.DrawTo(backgroundScreen_, 0, 0);
      break;
    case Layer::None: break;
  }
}

bool EFramePlayer::ClearsBackground() const {
  return frame_ && !frame_->HasBackLogo() && frame_->Type() != kFrameBackground;
}

// Returns whether b now holds the layer at the effect screen's size. A pooled picture of another
// size is still copied, but the result is false.
bool EFramePlayer::CopyBackgroundLayer(JBitmap& b) const {
  const int32_t w = effectScreen_.Width(), h = effectScreen_.Height();
  switch (layer_) {
    case Layer::Clear:
      b.SetSize(w, h);
      if (!b.Surface()) return false;
      FillWhole(b, kClearColour);
      return true;
    case Layer::Pool: b.Assign(*layerPicture_); return layerPicture_->Width() == w && layerPicture_->Height() == h;
    case Layer::Cache:
      if (backgroundCache_.Width() != w || backgroundCache_.Height() != h) return false;
      b.Assign(backgroundCache_);
      return true;
    case Layer::None: break;
  }
  return false;
}

// With a 50 ms interval, a first call at 0 schedules the step for 50. A call at 60 then returns
// true and schedules 110.
bool EFramePlayer::StepDue(int32_t speed) {
  UpdateElapsed();
  if (nextEffectStep_ == -1) nextEffectStep_ = StepInterval(speed);
  if (elapsed_ < static_cast<uint32_t>(nextEffectStep_)) return false;
  nextEffectStep_ = static_cast<int32_t>(elapsed_ + static_cast<uint32_t>(StepInterval(speed)));
  return true;
}

// Mode 1 presents the effect screen by itself, with no background. Without a pending layer, the
// effect is drawn over the last composite the background screen still shows. Callers mark the
// layer pending, through BackLogoStep's restore, when the old effect pixels must go.
void EFramePlayer::ShowScreen(int32_t mode) {
  if (mode == 1) {
    effectScreen_.PresentFrame();
    return;
  }
  effectScreen_.SetDrawMode(JBitmap::kKeyed);
  // The effect screen goes keyed over the clear colour (a frame without a
  // background layer) or over the layer of the last step, in one pass
  // where the sizes allow.
  if (ClearsBackground()) {
    layerPending_ = false;
    if (!CopySurfaceOverColour(effectScreen_.Surface(), backgroundScreen_.Surface(), kClearColour)) {
      FillWhole(backgroundScreen_, kClearColour);
      effectScreen_.DrawTo(backgroundScreen_, 0, 0);
    }
  } else if (!layerPending_ || !ComposeOverLayer()) {
    MaterializeLayer();
    effectScreen_.DrawTo(backgroundScreen_, 0, 0);
  }
  layerPending_ = false;
  backgroundScreen_.PresentFrame();
}

// Plain mode copies the key colour too, so the copied rectangle also erases what lay under it.
void EFramePlayer::CopyRectToScreen(JBitmap& b, const TRect& dst, const TRect& src) {
  b.SetDrawMode(JBitmap::kPlain);
  b.CopyRectTo(effectScreen_, dst, src);
}

void EFramePlayer::DrawToScreen(JBitmap& b, int32_t x, int32_t y) {
  b.SetDrawMode(JBitmap::kPlain);
  if (b.Surface()) b.DrawTo(effectScreen_, x, y);
}

TRect EFramePlayer::AreaToScreen(const TRect& r) const {
  return TRect(r.left + areaLeft_, r.top + areaTop_, r.right + areaLeft_, r.bottom + areaTop_);
}

// 3,000,000 seconds would be 3e9 ms, which is past INT32_MAX and is cut to it.
void EFramePlayer::Hold(int32_t seconds) {
  const int64_t ms = static_cast<int64_t>(seconds) * 1000;
  HoldMs(ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms));
}

// A picture that fits is centred in the area. With areaLeft_ 8, areaWidth_ 88 and a width of 40, x
// = 8 + 24 = 32.
int32_t EFramePlayer::HoldX(const JBitmap& p) const {
  if (frame_ && frame_->Type() == kFrameFixed) return 0;
  if (p.Width() > areaWidth_) return lastEffect_ == 'T' ? areaLeft_ + areaWidth_ - p.Width() : areaLeft_;
  return areaLeft_ + (areaWidth_ - p.Width()) / 2;
}

void EFramePlayer::HoldMs(int32_t ms) { HoldAt(HoldX(AreaPicture()), ms); }

// The guard clears holding_ and composedValid_ on every exit, exceptions included. A negative time
// holds for 0 ms, yet the loop presents at least once and ends only when more time than total has
// passed.
void EFramePlayer::HoldAt(int32_t x, int64_t ms) {
  // Compositions of the area pictures before the hold may have been
  // drawn over since.
  composedValid_ = false;
  holding_ = true;
  struct EndHold {
    EFramePlayer& p;
    ~EndHold() {
      p.holding_ = false;
      p.composedValid_ = false;
    }
  } endHold{*this};
  FillKeyed(effectScreen_, areaRect_);
  UpdateElapsed();
  const uint32_t start = elapsed_;
  const int64_t total = ms < 0 ? 0 : ms;
  // The picture the last pass drew, and its rendering. While neither it
  // nor the background layer changes, the screen that pass composed is
  // presented again as it stands.
  const JBitmap* drawn = nullptr;
  uint64_t drawnVersion = 0;
  while (!stop_) {
    JBitmap& p = AreaPicture();
    const bool same = drawn == &p && drawnVersion == areaPictureVersion_;
    // A screen that ShowScreen clears needs no background layer drawn.
    const bool newLayer = BackLogoStep(!same && !ClearsBackground());
    if (same && !newLayer) {
      backgroundScreen_.PresentFrame();
    } else {
      // Only this loop draws on the effect screen while the frame is held:
      // it still holds the picture when only the layer is new.
      if (!same) DrawToScreen(p, x, areaTop_);
      ShowScreen(0);
    }
    drawn = &p;
    drawnVersion = areaPictureVersion_;
    UpdateElapsed();
    if (static_cast<int64_t>(elapsed_ - start) > total || stop_) break;
  }
  // After the loop, the background takes one last step and the full picture, not its blink phase,
  // is drawn, so the hold ends with every cell shown.
  BackLogoStep();
  DrawToScreen(full_, x, areaTop_);
  ShowScreen(0);
}
